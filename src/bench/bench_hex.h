#pragma once
// How the bench file writes a number in hex, for its reader's messages and its writer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qdr::sim {

// "0x" and at least `digits` upper-case hex digits.
inline std::string BenchHex(std::uint64_t value, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return "0x" + text;
}

}  // namespace qdr::sim
