/*
 * Parses the text of a sequence file into bytes, one line at a time, and notes the lines whose
 * value is not what they show. The overloads without a reading forward to those with one, and
 * reading by path puts the file checks in front of the parse. Results are built in locals and
 * handed over at the end, so a refusal leaves the caller's out and reading as they were.
 */
#include "files/sequence_file.h"

#include "common/file_read.h"
#include "common/debug_output.h"
#include "common/parse_hex_byte.h"

namespace qdr::files {
namespace {

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

}  // namespace

bool SequenceReading::Blank() const {
  // One line of proper hex digits is enough to make the file not blank; with no lines both counts
  // are 0 and the answer is true.
  if (bent.size() != lines) return false;
  for (const BentSequenceLine& line : bent)
    if (!IsBlank(line.text)) return false;
  return true;
}

bool ParseSequenceText(std::string_view text, SequenceData& out, Phrase& error) {
  SequenceReading reading;
  return ParseSequenceText(text, out, reading, error);
}

bool ParseSequenceText(std::string_view text, SequenceData& out, SequenceReading& reading, Phrase& error) {
  SequenceData bytes{};
  SequenceReading read;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // next is taken before end is clamped, so a last line without a line end still moves start to
    // the end of the text and ends the loop.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A CR is dropped only in front of an LF; one at the very end of the text stays part of the
    // line.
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
    read.lines = lineNumber;
    if (!IsHexByte(line)) read.bent.push_back({lineNumber, std::string(line), bytes[lineNumber - 1]});
  }
  out = bytes;
  reading = std::move(read);
  return true;
}

bool ReadSequenceFile(const std::string& path, SequenceData& out, Phrase& error) {
  SequenceReading reading;
  return ReadSequenceFile(path, out, reading, error);
}

bool ReadSequenceFile(const std::string& path, SequenceData& out, SequenceReading& reading, Phrase& error) {
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, kSequenceFile, text, readError)) {
    error = {"%1", {readError}};  // the system's words, as it gives them
    return false;
  }
  Phrase refusal;
  if (!ParseSequenceText(text, out, reading, refusal)) {
    error = {"%1: %2", {path, refusal}};
    return false;
  }
  return true;
}

}  // namespace qdr::files
