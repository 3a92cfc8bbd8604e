#pragma once
// An installation compared with its snapshot, driver by driver. Drivers are matched by
// serial, which a driver keeps wherever it goes; a driver whose serial is gone while a
// driver the snapshot does not know sits at its address on the same module is taken for
// its replacement.
#include <cstddef>
#include <string>
#include <vector>

#include "operations/settings_rows.h"
#include "operations/snapshot.h"

namespace qdr {

// Where a driver sits: its module (by serial) and its 7-bit address.
struct DriverPlace {
  std::string module;
  int address7 = 0;
  bool operator==(const DriverPlace&) const = default;
};

enum class DriverChangeKind {
  Changed,   // at its place, with settings that differ
  Moved,     // found at another place (settings compared too)
  Missing,   // the snapshot's driver is not on the bus
  New,       // a driver the snapshot does not have
  Replaced,  // another driver sits in its place (settings compared with the snapshot's)
};

struct DriverChange {
  DriverChangeKind kind = DriverChangeKind::Changed;
  std::string serial;      // the snapshot's driver; for New the new driver
  std::string liveSerial;  // Replaced: the driver now in its place
  DriverPlace saved;       // where the snapshot has it (not for New)
  DriverPlace live;        // where it is now (not for Missing)
  std::vector<SettingDifference> differences;  // snapshot value against live value

  // Whether no restore puts the snapshot's driver back: it is not on the bus, or another
  // driver with other settings sits in its place (a replacement is prepared on its own).
  [[nodiscard]] bool BeyondRestore() const {
    return kind == DriverChangeKind::Missing || (kind == DriverChangeKind::Replaced && !differences.empty());
  }
};

struct InstallationDiff {
  std::vector<DriverChange> changes;  // the snapshot's order, then the new drivers in bus order
  // Whether the bus is the installation the snapshot saved: every driver in its place
  // with its settings; a replacement counts when it holds the settings of the one it replaced.
  [[nodiscard]] bool Complete() const;
};

[[nodiscard]] InstallationDiff DiffInstallation(const InstallationSnapshot& saved, const InstallationSnapshot& live);

// The driver's settings as a snapshot can compare them: register 0x11 only when both have it.
[[nodiscard]] std::vector<SettingDifference> CompareDrivers(const SnapshotDriver& saved, const SnapshotDriver& live);

}  // namespace qdr
