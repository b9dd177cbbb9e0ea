// Global and local memory blocks.
#pragma once

#include "platform/types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

// Global blocks may exceed 64 KB; a block stays where it is while locked.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block); // 0 on success, the block on failure
DWORD GlobalCompact(DWORD bytesWanted);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalFree(HLOCAL block); // nullptr on success, the block on failure

// For tests and benchmarks: blocks now live, and allocations made so far.
std::uint32_t LiveMemoryBlocks();
std::uint64_t MemoryAllocationCount();
