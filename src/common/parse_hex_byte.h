#pragma once
#include <cstdint>
#include <string_view>

namespace qdr {

// Turns one or two hexadecimal digits into a byte, the way device-list entries and
// sequence-file lines are read: a single character gets a leading '0', any text that is
// then not exactly two characters gives 0, and a character that is not a hexadecimal
// digit counts as 0 ("1G" gives 0x10, "100" gives 0, "7F " gives 0).
std::uint8_t ParseHexByte(std::string_view text);

// Whether ParseHexByte reads text as it is written: one or two hexadecimal digits, in
// either case ("7", "a0", "FF"); "", "1G", "100" and "7F " are not.
bool IsHexByte(std::string_view text);

}  // namespace qdr
