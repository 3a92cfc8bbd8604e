#pragma once
// What quadrelctl says about a sequence file it read, before anything is sent: how many
// lines gave bytes, the lines whose reading bent them, and why a file with no hex byte at
// all is refused.
#include <string>

#include "files/sequence_file.h"

namespace qdr::cli {

// "glow.xseq: 4 lines read; the 251 bytes after them are 00"
std::string SequenceReadText(const std::string& file, const files::SequenceReading& reading);

// 'warning: glow.xseq: 1 line is not one or two hex digits: line 3 "xyz" read as 00'; the
// first few lines, then how many more. "" when every line is one or two hex digits.
std::string SequenceBentText(const std::string& file, const files::SequenceReading& reading);

// Why a file that gives no byte of its own (Blank, or HoldsNoHexByte) is not uploaded
// without --allow-empty: "glow.xseq: the sequence file is empty; nothing was sent
// (--allow-empty uploads it as 255 bytes 00)". "" for a file that holds a hex byte.
std::string SequenceRefusalText(const std::string& file, const files::SequenceReading& reading);

}  // namespace qdr::cli
