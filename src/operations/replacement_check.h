#pragma once
// Whether the driver found alone on a bus may take the place of a driver of a snapshot,
// and with which settings. Both front ends ask it before their question.
#include <string>

#include "common/phrase.h"
#include "operations/restore.h"

namespace qdr {

struct ReplacementCheck {
  // Why nothing may be written, in words for the user; empty when the replacement may go ahead.
  Phrase refusal;
  DeviceSettings written;  // what the new driver gets (RestoredSettings), once it may
  [[nodiscard]] bool Allowed() const { return refusal.Empty(); }
};

// Checks candidate (FindReplacement's) against original, the snapshot's driver it is to
// replace: the scan kept its module, found exactly one driver, read it out; that driver is
// not itself a driver of saved (it would lose its own settings); the settings it gets are
// ones the configurator sends (SettingsRefusal). file names the snapshot in the reasons.
[[nodiscard]] ReplacementCheck CheckReplacement(const ReplacementCandidate& candidate, const InstallationSnapshot& saved,
                                                const SnapshotDriver& original, const std::string& file);

// What went wrong in InstallReplacement of driver in original's place, in words for the
// user; empty when it went through (stored and read back, and with the check after a
// reset kept). A read-back that differs, before or after the reset, is named; its
// differences are the result's to list.
[[nodiscard]] Phrase ReplacementFailure(const ReplacementResult& result, const SnapshotDriver& driver,
                                             const SnapshotDriver& original);

}  // namespace qdr
