/*
 * Converts one or two hexadecimal digits to a byte without reporting faults; IsHexByte is the
 * separate test that tells a written 0 from unreadable text.
 */
#include "common/parse_hex_byte.h"

namespace qdr {
namespace {
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

std::uint8_t ParseHexByte(std::string_view text) {
  if (text.size() == 1) return static_cast<std::uint8_t>(DigitValue(text[0]));
  if (text.size() != 2) return 0;
  // "a0" gives 10 * 16 + 0 = 160; "FF" gives 255, the largest result.
  return static_cast<std::uint8_t>(DigitValue(text[0]) * 16 + DigitValue(text[1]));
}

bool IsHexByte(std::string_view text) {
  if (text.empty() || text.size() > 2) return false;
  for (const char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

}  // namespace qdr
