#include "files/sequence_file.h"

#include "common/file_read.h"
#include "common/debug_output.h"
#include "common/parse_hex_byte.h"

namespace qdr::files {

bool ParseSequenceText(std::string_view text, SequenceData& out, Phrase& error) {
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
      error = {QDR_TRANSLATE_NOOP("core", "line %1: more than %2 sequence bytes; a sequence holds %2"),
               {std::to_string(lineNumber), std::to_string(kSequenceLength)}};
      return false;
    }
    bytes[lineNumber - 1] = ParseHexByte(line);
  }
  out = bytes;
  return true;
}

bool ReadSequenceFile(const std::string& path, SequenceData& out, Phrase& error) {
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, kSequenceFile, text, readError)) {
    error = {"%1", {readError}};  // the system's words, as it gives them
    return false;
  }
  Phrase refusal;
  if (!ParseSequenceText(text, out, refusal)) {
    error = {"%1: %2", {path, refusal}};
    return false;
  }
  return true;
}

}  // namespace qdr::files
