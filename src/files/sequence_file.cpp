#include "files/sequence_file.h"

#include "common/file_read.h"
#include "common/debug_output.h"
#include "common/parse_hex_byte.h"

namespace qdr::files {

bool ParseSequenceText(std::string_view text, SequenceData& out, std::string& error) {
  SequenceData bytes{};
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = next;
    ++lineNumber;

    DebugOutput(std::string(line) + "\n");
    if (lineNumber > kSequenceLength) {
      if (line.empty()) continue;
      error = "line " + std::to_string(lineNumber) + ": more than " +
              std::to_string(kSequenceLength) + " sequence bytes; a sequence holds " +
              std::to_string(kSequenceLength);
      return false;
    }
    bytes[lineNumber - 1] = ParseHexByte(line);
  }
  out = bytes;
  return true;
}

bool ReadSequenceFile(const std::string& path, SequenceData& out, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, kSequenceFile, text, error)) return false;
  if (!ParseSequenceText(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace qdr::files
