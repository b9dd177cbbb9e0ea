#include "platform/types.h"

#include <array>

// Never written: only the addresses of its bytes are used, as resource numbers.
char resourceNumberNames[0x10000];

namespace {

constexpr std::size_t farPointerSlots = 1024;

struct FarPointerTableRecord {
    std::array<const void*, farPointerSlots> targets{};
    std::size_t next = 0;
};

FarPointerTableRecord FarPointerTable;

} // namespace

LPARAM FarPointer(const void* address)
{
    if (address == nullptr)
        return 0;
    std::size_t slot = FarPointerTable.next;
    FarPointerTable.next = (FarPointerTable.next + 1) % farPointerSlots;
    FarPointerTable.targets[slot] = address;
    // Selector in the high word (never 0), offset 0 in the low word.
    return MAKELPARAM(0, static_cast<WORD>(slot + 1));
}

void* FarPointerTarget(LPARAM token)
{
    WORD selector = HIWORD(static_cast<DWORD>(token));
    if (selector == 0 || selector > farPointerSlots)
        return nullptr;
    return const_cast<void*>(FarPointerTable.targets[selector - 1]);
}
