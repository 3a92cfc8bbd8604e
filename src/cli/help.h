#pragma once

namespace qdr::cli {

// The manual page that --help prints.
extern const char* const kHelpText;

}  // namespace qdr::cli
