#pragma once
// Sequence files: plain text, one sequence byte per line as one or two hexadecimal digits,
// line 1 giving byte 0. Lines end with CR LF or LF; the last needs no end. Each line is
// converted as device-list entries are (ParseHexByte), so a line that is not one or two
// hex digits gives 0. Bytes for which the file has no line are 0.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_read.h"
#include "common/phrase.h"
#include "protocol/register_map.h"

namespace qdr::files {

using reg::kSequenceLength;
using SequenceData = std::array<std::uint8_t, kSequenceLength>;

// A sequence file is 255 short lines; a few KiB leave room for any line ends and spaces.
inline constexpr FileKind kSequenceFile{"sequence file", 16 * 1024};

// Converts the text of a sequence file. Each line goes to the debug output as it is read,
// followed by "\n". Lines after the 255th that are empty are ignored; a non-empty one
// refuses the text, since dropping it would upload another sequence than the file's.
// Returns true and fills out; false with error ("line 256: ...") and out unchanged.
[[nodiscard]] bool ParseSequenceText(std::string_view text, SequenceData& out, Phrase& error);

// Reads and converts the sequence file at path. Returns true and fills out; false with an
// error naming the path and what was wrong (cannot be read, not a regular file, larger
// than kSequenceFile allows, too many lines), out unchanged.
[[nodiscard]] bool ReadSequenceFile(const std::string& path, SequenceData& out, Phrase& error);

}  // namespace qdr::files
