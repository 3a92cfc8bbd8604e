/*
 * Converts between UTF-16 bytes and per-unit byte sequences by shifting bits alone, without
 * checking that the units form valid text. The way back takes its steps from UnitSequenceLength,
 * so the ranges there must match the lead bytes the way out writes.
 */
#include "files/utf16_units.h"

#include <cstdint>

namespace qdr::files {

std::size_t UnitSequenceLength(unsigned char lead) {
  // A 16-bit unit shifted right by 12 is at most 0xF, so three-byte leads end at 0xEF and bytes
  // from 0xF0 on count as single.
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  return 1;
}

std::string Utf16ToUnitBytes(std::string_view utf16, ByteOrder order) {
  std::string bytes;
  bytes.reserve(utf16.size());
  for (std::size_t at = 0; at + 1 < utf16.size(); at += 2) {
    const auto first = static_cast<unsigned char>(utf16[at]), second = static_cast<unsigned char>(utf16[at + 1]);
    const std::uint16_t unit = order == ByteOrder::kLittleEndian ? static_cast<std::uint16_t>(first | second << 8)
                                                                 : static_cast<std::uint16_t>(first << 8 | second);
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
    } else if (unit < 0x800) {
      bytes += static_cast<char>(0xC0 | unit >> 6);
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Unit 0x20AC becomes E2 82 AC: its top 4 bits, then twice 6 bits.
      bytes += static_cast<char>(0xE0 | unit >> 12);
      bytes += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return bytes;
}

std::string UnitBytesToUtf16(std::string_view bytes, ByteOrder order) {
  std::string utf16;
  utf16.reserve(bytes.size() * 2);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    std::size_t length = UnitSequenceLength(static_cast<unsigned char>(bytes[at]));
    // A sequence cut off by the end is taken byte by byte, which keeps at + 1 and at + 2 below in
    // range.
    if (bytes.size() - at < length) length = 1;
    unsigned unit = byte(at);
    if (length == 2) unit = (byte(at) & 0x1F) << 6 | (byte(at + 1) & 0x3F);
    if (length == 3) unit = (byte(at) & 0x0F) << 12 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F);
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (order == ByteOrder::kLittleEndian) {
      utf16 += low;
      utf16 += high;
    } else {
      utf16 += high;
      utf16 += low;
    }
    at += length;
  }
  return utf16;
}

}  // namespace qdr::files
