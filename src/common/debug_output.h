#pragma once
// Diagnostic text of the core ("Version: 1100", sequence-file lines, device transfer
// errors). Silent until a front end routes it: the window to a logging category, the
// command-line tool to stderr under --debug.
#include <functional>
#include <string_view>

namespace qdr {

using DebugSink = std::function<void(std::string_view text)>;

// Routes all later debug output to sink; an empty sink silences it again.
void SetDebugSink(DebugSink sink);

// Hands text to the routed sink as it stands (callers include their own line ends).
void DebugOutput(std::string_view text);

}  // namespace qdr
