// ANSI text helpers of the old system: length, case-blind compare, upper
// case of the ANSI code page, and the small printf.
#pragma once

#include "platform/types.h"

std::int16_t lstrlen(const char* text);
std::int16_t lstrcmpi(const char* a, const char* b);
char* AnsiUpper(char* text); // in place; returns text
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

// Formats %d %u %x %X %c %s and %ld %lu %lx (l: a 32-bit argument), with
// optional width and '0' or '-' flags. 16-bit arguments arrive as int.
// Writes at most 1024 bytes, the terminating zero included; returns the
// count of characters written.
std::int16_t wsprintf(char* out, const char* format, ...);
