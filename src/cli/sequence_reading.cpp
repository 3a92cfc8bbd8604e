/*
 * Puts into words what reading a sequence file gave: a count of the lines, a warning about lines
 * that were bent, and a refusal for a file without a hex byte. The three public functions only
 * build text from the file's name and the reading; printing it and stopping the upload are left to
 * the caller. An empty string from the warning or the refusal means there is nothing to say. The
 * helpers keep quoted file content short and printable, whatever bytes it holds.
 */
#include "cli/sequence_reading.h"

#include <cstdio>

namespace qdr::cli {
namespace {

// a line longer than this is shown cut, with its length
constexpr std::size_t kShownCharacters = 20;
// lines named one by one before "and N more"
constexpr std::size_t kShownLines = 3;

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Hex2(unsigned value) {
  // Two digits and the closing NUL: 10 gives "0A". A value above FF would be cut to its first two
  // digits.
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value);
  return digits;
}

// The line in quotes, as a terminal can show it: control characters and bytes outside
// ASCII escaped (a file of NUL bytes is one line of them).
std::string Quoted(const std::string& text) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShownCharacters; ++i) {
    // Unsigned, because a plain char may be negative from 0x80 up: byte C3 would then reach Hex2
    // sign-extended and show as FF.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') shown += std::string("\\") + static_cast<char>(c);
    else if (c == '\t') shown += "\\t";
    else if (c == '\r') shown += "\\r";
    else if (c == '\0') shown += "\\0";
    else if (c < 0x20 || c >= 0x7F) shown += "\\x" + Hex2(c);
    else shown += static_cast<char>(c);
  }
  shown += "\"";
  // Both the limit and the count are in bytes of the line, not in escaped characters: a line of 25
  // bytes shows its first 20, then "... (25 characters)".
  if (text.size() > kShownCharacters) shown += "... (" + Count(text.size(), "character", "characters") + ")";
  return shown;
}

// 'line 3 "xyz" read as 00, line 5 "1G" read as 10 and 4 more'
std::string BentLines(const files::SequenceReading& reading) {
  std::string text;
  for (std::size_t i = 0; i < reading.bent.size() && i < kShownLines; ++i) {
    const files::BentSequenceLine& line = reading.bent[i];
    text += (i ? ", line " : "line ") + std::to_string(line.number) + " " + Quoted(line.text) + " read as " +
            Hex2(line.value);
  }
  // Seven bent lines give three by name, then "and 4 more".
  if (reading.bent.size() > kShownLines) text += " and " + std::to_string(reading.bent.size() - kShownLines) + " more";
  return text;
}

}  // namespace

std::string SequenceReadText(const std::string& file, const files::SequenceReading& reading) {
  std::string text = file + ": " + Count(reading.lines, "line", "lines") + " read";
  // Returns early, since the wording below needs at least one line for "it" or "them" to refer to.
  if (reading.lines == 0) return text + "; all " + std::to_string(files::kSequenceLength) + " sequence bytes are 00";
  if (reading.lines < files::kSequenceLength)
    text += "; the " + std::to_string(files::kSequenceLength - reading.lines) + " bytes after " +
            (reading.lines == 1 ? "it" : "them") + " are 00";
  return text;
}

std::string SequenceBentText(const std::string& file, const files::SequenceReading& reading) {
  if (reading.bent.empty()) return {};
  return "warning: " + file + ": " + Count(reading.bent.size(), "line is", "lines are") +
         " not one or two hex digits: " + BentLines(reading);
}

std::string SequenceRefusalText(const std::string& file, const files::SequenceReading& reading) {
  const std::string zeros =
      "; nothing was sent (--allow-empty uploads it as " + std::to_string(files::kSequenceLength) + " bytes 00)";
  // Tested first, so the messages below have at least one line to count.
  if (reading.lines == 0) return file + ": the sequence file is empty" + zeros;
  if (reading.Blank())
    return file + ": the sequence file holds only blank lines (" + Count(reading.lines, "line", "lines") + ")" + zeros;
  // These lines hold text, and a bent line need not read as 00 ("1G" gives 10), so this ending
  // does not promise zeros as the two above do.
  if (reading.HoldsNoHexByte())
    return file + ": no line of the sequence file is one or two hex digits (" +
           Count(reading.lines, "line", "lines") + ": " + BentLines(reading) +
           "); nothing was sent (--allow-empty uploads it as read)";
  return {};
}

}  // namespace qdr::cli
