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
struct MemoryState {
    std::vector<GlobalBlock> globals;
    std::uint32_t liveBlocks = 0;
    std::uint64_t allocations = 0;
};

MemoryState memoryState;

GlobalBlock* BlockOf(HGLOBAL handle)
{
    if (handle == 0 || handle > memoryState.globals.size())
        return nullptr;
    GlobalBlock& block = memoryState.globals[handle - 1];
    return block.memory ? &block : nullptr;
}

HGLOBAL FreeGlobalSlot()
{
    for (std::size_t i = 0; i < memoryState.globals.size(); ++i)
        if (memoryState.globals[i].memory == nullptr)
            return static_cast<HGLOBAL>(i + 1);
    if (memoryState.globals.size() >= 0xFFFF)
        return 0;
    memoryState.globals.emplace_back();
    return static_cast<HGLOBAL>(memoryState.globals.size());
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
    if (memory == nullptr)
        return 0;
    memoryState.globals[handle - 1] = GlobalBlock{memory, bytes, 0};
    ++memoryState.liveBlocks;
    ++memoryState.allocations;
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
    return block->lockCount != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    GlobalBlock* block = BlockOf(handle);
    if (block == nullptr)
        return handle;
    std::free(block->memory);
    *block = GlobalBlock{};
    --memoryState.liveBlocks;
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
        ++memoryState.liveBlocks;
        ++memoryState.allocations;
    }
    return memory;
}

HLOCAL LocalFree(HLOCAL block)
{
    if (block != nullptr) {
        std::free(block);
        --memoryState.liveBlocks;
    }
    return nullptr;
}

std::uint32_t LiveMemoryBlocks()
{
    return memoryState.liveBlocks;
}

std::uint64_t MemoryAllocationCount()
{
    return memoryState.allocations;
}
