// The text of a profile file, looked up and edited in place. Each line keeps
// its own bytes, so an edit touches nothing but the line it is about.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of `key` in the first section named `section`, blanks around it
// dropped; nothing when the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, const char* section,
                                            const char* key);

// False when the names or the value would not read back as one entry of one
// section (a line break, a ']' in a section name, an '=' in a key, ...).
bool IsWritableProfileEntry(const char* section, const char* key, const char* value);

// The text after setting `key` of `section` to `value`; a null value removes
// the key, a null key removes the section.
std::string EditProfileText(std::string_view text, const char* section, const char* key,
                            const char* value);

// The number of a value: leading blanks, an optional sign, decimal digits up
// to the first other character, modulo 2^16; 0 when there is no digit.
std::uint16_t ProfileValueNumber(std::string_view value);
