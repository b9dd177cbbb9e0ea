// The text of a profile file, looked up and edited in place. Each line keeps
// its own bytes, its line end included, so an edit touches nothing but the
// lines it is about. CR, LF and CRLF all end a line. A UTF-8 byte-order mark
// at the start is passed over when reading and kept when editing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of `key` in the first section named `section`, blanks around it
// dropped; nothing when the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, const char* section,
                                            const char* key);

// False when the names or the value would not read back as written: a line
// break, a ']' in a section name, an '=' in a key, blanks around the value...
bool IsWritableProfileEntry(const char* section, const char* key, const char* value);

// The text after setting `key` of `section` to `value`. A null value removes
// the key from the section, a null key removes the section (every copy of
// either, so that it reads as missing afterwards).
std::string EditProfileText(std::string_view text, const char* section, const char* key,
                            const char* value);

// The number of a value: leading blanks, an optional sign, decimal digits up
// to the first other character, modulo 2^16; 0 when there is no digit.
std::uint16_t ProfileValueNumber(std::string_view value);
