#include "common/debug_output.h"

#include <utility>

namespace qdr {
namespace {
DebugSink& Sink() {
  static DebugSink sink;
  return sink;
}
}  // namespace

void SetDebugSink(DebugSink sink) { Sink() = std::move(sink); }

void DebugOutput(std::string_view text) {
  if (const auto& sink = Sink()) sink(text);
}

}  // namespace qdr
