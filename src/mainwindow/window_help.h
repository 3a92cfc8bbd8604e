#pragma once
// The manual page that quadrel-configurator --help prints, and its usage line.

namespace qdr::ui {

extern const char* const kWindowHelp;
extern const char* const kWindowUsage;

}  // namespace qdr::ui
