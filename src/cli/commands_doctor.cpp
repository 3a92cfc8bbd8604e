// doctor: why no module is found, and what fixes it.
#include "cli/commands.h"

namespace qdr::cli {

int Doctor(Session& session) {
  session.Out().Error("doctor is not built yet");
  return kFailed;
}

}  // namespace qdr::cli
