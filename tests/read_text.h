#pragma once
// Tests read what the programs wrote with the same bounded reader, with room to spare.
#include "common/file_read.h"

namespace qdr::test {
inline constexpr FileKind kAnyFile{"file", 64 * 1024 * 1024};
}  // namespace qdr::test
