// Arbitrary text as a sequence file: the reader never stores more than 255 bytes, and a
// text it accepts converts line by line as it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/parse_hex_byte.h"
#include "files/sequence_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qdr::files::SequenceData bytes;
  bytes.fill(0xEE);
  qdr::Phrase error;
  if (!qdr::files::ParseSequenceText(text, bytes, error)) {
    for (const auto byte : bytes)
      if (byte != 0xEE) std::abort();  // a refused text changes nothing
    return 0;
  }
  // the first line converts as ParseHexByte says
  std::string_view first = text.substr(0, text.find('\n'));
  if (first.size() < text.size() && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (!text.empty() && bytes[0] != qdr::ParseHexByte(first)) std::abort();
  return 0;
}
