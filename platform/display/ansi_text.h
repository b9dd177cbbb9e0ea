// Text from the real display (UTF-8) into the ANSI code page that the
// controls work in: Windows-1252, whose 0x80..0x9F row holds typographic
// marks where Latin-1 has control codes.
#pragma once

#include <string>
#include <string_view>

// Characters outside the code page, control codes and malformed sequences
// are dropped.
std::string AnsiFromUtf8(std::string_view utf8);
