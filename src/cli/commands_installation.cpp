// Installations: a whole bus saved, compared and put back, and a driver that shows itself.
#include "cli/commands.h"

namespace qdr::cli {

int Snapshot(Session& session) { return UsageError(session, "snapshot is not built yet"); }
int Diff(Session& session) { return UsageError(session, "diff is not built yet"); }
int Restore(Session& session) { return UsageError(session, "restore is not built yet"); }
int Identify(Session& session) { return UsageError(session, "identify is not built yet"); }

}  // namespace qdr::cli
