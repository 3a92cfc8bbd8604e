#include "common/debug_output.h"

#include <mutex>
#include <utility>

namespace qdr {
namespace {
DebugSink& Sink() {
  static DebugSink sink;
  return sink;
}

// the jigs of a production line run on threads of their own: one text at a time reaches
// the sink, whole
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void SetDebugSink(DebugSink sink) {
  const std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

void DebugOutput(std::string_view text) {
  const std::lock_guard lock(SinkMutex());
  if (const auto& sink = Sink()) sink(text);
}

}  // namespace qdr
