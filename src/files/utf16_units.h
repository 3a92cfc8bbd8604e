#pragma once
// UTF-16 text as bytes that the byte-level INI document reads: each 16-bit code unit becomes
// its own sequence of one to three bytes, shaped as UTF-8 shapes that number (a lone
// surrogate too, a pair as two sequences). ASCII stays one byte, every other unit becomes
// bytes of 0x80 and above, and every unit maps back exactly, valid UTF-16 or not.
#include <cstddef>
#include <string>
#include <string_view>

namespace qdr::files {

enum class ByteOrder { kLittleEndian, kBigEndian };

// The units of utf16 (without a byte-order mark) as byte sequences; an odd last byte is
// ignored.
std::string Utf16ToUnitBytes(std::string_view utf16, ByteOrder order);

// The reverse of Utf16ToUnitBytes, for its output with ASCII bytes added or taken away.
std::string UnitBytesToUtf16(std::string_view bytes, ByteOrder order);

// Length of the sequence that starts with lead: 1, 2 or 3 (1 for a byte that starts none).
std::size_t UnitSequenceLength(unsigned char lead);

}  // namespace qdr::files
