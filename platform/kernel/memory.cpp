/*
 * Hands out C heap memory in two ways: a global block sits in a table slot and is named by a
 * handle, while a local block is its bare pointer. Both kinds share one live count and one running
 * total. A global block's memory is reached through GlobalLock, and GlobalFree empties the slot
 * for a later GlobalAlloc to take.
 */
#include "platform/kernel/memory.h"

#include "platform/kernel/failures.h"

#include <cstdlib>
#include <vector>

namespace {

struct GlobalBlock {
    void* memory = nullptr;
    DWORD bytes = 0;
    std::uint16_t lockCount = 0;
};

// Handle h names blocks[h - 1]; freed slots are reused.
struct GlobalMemoryRecord {
    std::vector<GlobalBlock> globals;
    std::uint32_t liveBlocks = 0;
    std::uint64_t allocations = 0;
};

GlobalMemoryRecord GlobalMemory;

// The pointer returned goes into the vector, so it holds only until FreeGlobalSlot grows the
// table.
GlobalBlock* BlockOf(HGLOBAL handle)
{
    if (handle == 0 || handle > GlobalMemory.globals.size())
        return nullptr;
    GlobalBlock& block = GlobalMemory.globals[handle - 1];
    return block.memory ? &block : nullptr;
}

HGLOBAL FreeGlobalSlot()
{
    // The lowest free slot wins: with handles 1, 2 and 3 given out and 2 freed, the next block is
    // 2 again, so a handle means nothing once freed.
    for (std::size_t i = 0; i < GlobalMemory.globals.size(); ++i)
        if (GlobalMemory.globals[i].memory == nullptr)
            return static_cast<HGLOBAL>(i + 1);
    // Stopping at 0xFFFF slots keeps the highest handle at 0xFFFF and leaves 0 to mean failure.
    if (GlobalMemory.globals.size() >= 0xFFFF)
        return 0;
    GlobalMemory.globals.emplace_back();
    return static_cast<HGLOBAL>(GlobalMemory.globals.size());
}

void* AllocateBytes(std::size_t bytes, bool zeroed)
{
    // A zero-byte request still gets a distinct block.
    std::size_t size = bytes == 0 ? 1 : bytes;
    return zeroed ? std::calloc(size, 1) : std::malloc(size);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes)
{
    if (ShouldFail(Failure::GlobalAlloc))
        return 0;
    HGLOBAL handle = FreeGlobalSlot();
    if (handle == 0)
        return 0;
    void* memory = AllocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
    // The slot is still marked empty at this point, so a failed allocation leaves it for the next
    // call.
    if (memory == nullptr)
        return 0;
    GlobalMemory.globals[handle - 1] = GlobalBlock{memory, bytes, 0};
    ++GlobalMemory.liveBlocks;
    ++GlobalMemory.allocations;
    return handle;
}

void* GlobalLock(HGLOBAL handle)
{
    GlobalBlock* block = BlockOf(handle);
    if (block == nullptr)
        return nullptr;
    ++block->lockCount;
    return block->memory;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    GlobalBlock* block = BlockOf(handle);
    if (block == nullptr || block->lockCount == 0)
        return FALSE;
    --block->lockCount;
    // TRUE means still locked: after two locks the first unlock gives TRUE and the second FALSE.
    return block->lockCount != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    GlobalBlock* block = BlockOf(handle);
    if (block == nullptr)
        return handle;
    std::free(block->memory);
    *block = GlobalBlock{};
    --GlobalMemory.liveBlocks;
    return 0;
}

DWORD GlobalCompact(DWORD)
{
    // Memory is not moved here; report a generous largest free block.
    return 0x7FFFFFFF;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes)
{
    if (ShouldFail(Failure::LocalAlloc))
        return nullptr;
    void* memory = AllocateBytes(bytes, (flags & LMEM_ZEROINIT) != 0);
    if (memory != nullptr) {
        ++GlobalMemory.liveBlocks;
        ++GlobalMemory.allocations;
    }
    return memory;
}

HLOCAL LocalFree(HLOCAL block)
{
    if (block != nullptr) {
        std::free(block);
        --GlobalMemory.liveBlocks;
    }
    return nullptr;
}

std::uint32_t LiveMemoryBlocks()
{
    return GlobalMemory.liveBlocks;
}

std::uint64_t MemoryAllocationCount()
{
    return GlobalMemory.allocations;
}
