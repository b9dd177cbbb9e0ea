// Wiping of holders that held a password, in a way the compiler keeps.
#pragma once

#include <cstddef>

inline void WipeText(char* text, std::size_t size)
{
    volatile char* p = text;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}
