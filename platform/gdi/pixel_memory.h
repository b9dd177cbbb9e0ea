// Memory for a surface's pixels. A screen-sized surface is read whole at
// every palette step; in 2 MB pages a read of it misses the processor's
// address cache a few times instead of once every 4 KB. Blocks under 1 MB
// come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>

void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* memory, std::size_t bytes);

template <class T> struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePixelMemory(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) { FreePixelMemory(memory, count * sizeof(T)); }

    template <class U> bool operator==(const PixelAllocator<U>&) const { return true; }
};
