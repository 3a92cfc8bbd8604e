#pragma once
// Sequence files: plain text, one sequence byte per line as one or two hexadecimal digits,
// line 1 giving byte 0. Lines end with CR LF or LF; the last needs no end. Each line is
// converted as device-list entries are (ParseHexByte), so a line that is not one or two
// hex digits gives 0. Bytes for which the file has no line are 0.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_read.h"
#include "common/phrase.h"
#include "protocol/register_map.h"

namespace qdr::files {

using reg::kSequenceLength;
using SequenceData = std::array<std::uint8_t, kSequenceLength>;

// A sequence file is 255 short lines; a few KiB leave room for any line ends and spaces.
inline constexpr FileKind kSequenceFile{"sequence file", 16 * 1024};

// A line whose reading is not what it shows: not one or two hex digits (IsHexByte), so
// that ParseHexByte bends it ("xyz" and "" read as 00, "1G" as 10).
struct BentSequenceLine {
  std::size_t number = 0;   // 1-based
  std::string text;         // as in the file, without its line end
  std::uint8_t value = 0;   // the byte it was read as
};

// What the reading of a sequence file made of it, for the user to be told: a file of
// nothing readable uploads a sequence of zeros without a word otherwise.
struct SequenceReading {
  std::size_t lines = 0;                 // lines that gave a sequence byte (at most 255)
  std::vector<BentSequenceLine> bent;    // those that are not one or two hex digits, in order

  // No line, or only lines of blanks (spaces, tabs): the file gives no byte of its own.
  [[nodiscard]] bool Blank() const;
  // No line is one or two hex digits (also when Blank()).
  [[nodiscard]] bool HoldsNoHexByte() const { return bent.size() == lines; }
};

// Converts the text of a sequence file. Each line goes to the debug output as it is read,
// followed by "\n". Lines after the 255th that are empty are ignored; a non-empty one
// refuses the text, since dropping it would upload another sequence than the file's.
// Returns true and fills out; false with error ("line 256: ...") and out unchanged.
[[nodiscard]] bool ParseSequenceText(std::string_view text, SequenceData& out, Phrase& error);
// The same, also saying what the reading made of the text; reading is set only on success.
[[nodiscard]] bool ParseSequenceText(std::string_view text, SequenceData& out, SequenceReading& reading,
                                     Phrase& error);

// Reads and converts the sequence file at path. Returns true and fills out; false with an
// error naming the path and what was wrong (cannot be read, not a regular file, larger
// than kSequenceFile allows, too many lines), out unchanged.
[[nodiscard]] bool ReadSequenceFile(const std::string& path, SequenceData& out, Phrase& error);
// The same, also saying what the reading made of the file; reading is set only on success.
[[nodiscard]] bool ReadSequenceFile(const std::string& path, SequenceData& out, SequenceReading& reading,
                                    Phrase& error);

}  // namespace qdr::files
