// Counts the program's heap allocations (malloc, calloc, realloc, and
// operator new through them), so that a benchmark can show that its
// measured loop makes none.
#pragma once

#include <cstdint>

std::uint64_t HeapAllocationCount();
