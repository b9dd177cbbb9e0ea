#include "platform/gdi/pixel_memory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t largePageBytes = std::size_t{2} << 20;

// From 1 MB up (a 1280 x 1024 screen and more): at most half of the last
// large page is left unused.
bool InLargePages(std::size_t bytes)
{
    return bytes >= largePageBytes / 2;
}

std::size_t WholeLargePages(std::size_t bytes)
{
    return (bytes + largePageBytes - 1) / largePageBytes * largePageBytes;
}

} // namespace

void* AllocatePixelMemory(std::size_t bytes)
{
    if (!InLargePages(bytes))
        return ::operator new(bytes);
    if (bytes > static_cast<std::size_t>(-1) - largePageBytes)
        throw std::bad_alloc();
    std::size_t rounded = WholeLargePages(bytes);
    void* memory = ::operator new (rounded, std::align_val_t{largePageBytes});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: where the system keeps large pages for those who ask (the
    // usual setting), it gives them; elsewhere the memory stays as it is.
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreePixelMemory(void* memory, std::size_t bytes)
{
    if (InLargePages(bytes))
        ::operator delete (memory, std::align_val_t{largePageBytes});
    else
        ::operator delete(memory);
}
