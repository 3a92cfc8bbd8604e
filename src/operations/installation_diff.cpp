/*
 * Compares two snapshots in three passes over one list of live drivers. Saved drivers are first
 * paired by serial, then those still missing are paired by place, and what is left over is new.
 * The matched flag carries the state between passes, so a live driver is used once at most.
 */
#include "operations/installation_diff.h"

#include <algorithm>

namespace qdr {
namespace {

// Points into the live snapshot, which must outlive the comparison.
struct LiveDriver {
  const SnapshotDriver* driver;
  DriverPlace place;
  bool matched = false;
};

}  // namespace

// No changes at all also counts as complete.
bool InstallationDiff::Complete() const {
  return std::all_of(changes.begin(), changes.end(), [](const DriverChange& change) {
    return change.kind == DriverChangeKind::Replaced && change.differences.empty();
  });
}

std::vector<SettingDifference> CompareDrivers(const SnapshotDriver& saved, const SnapshotDriver& live) {
  return CompareSettings(saved.settings, live.settings, saved.hasChannelConfig && live.hasChannelConfig);
}

InstallationDiff DiffInstallation(const InstallationSnapshot& saved, const InstallationSnapshot& live) {
  std::vector<LiveDriver> onBus;
  for (const auto& module : live.modules)
    for (const auto& driver : module.drivers) onBus.push_back({&driver, {module.serial, driver.address7}});
  const auto find = [&](auto&& match) {
    // Takes the first unmatched driver in bus order, so if two live drivers share a serial, the
    // second stays free for the later passes.
    return std::find_if(onBus.begin(), onBus.end(), [&](const LiveDriver& d) { return !d.matched && match(d); });
  };

  InstallationDiff diff;
  std::vector<const SnapshotDriver*> missing;  // the saved driver of each Missing change, in order
  for (const auto& module : saved.modules)
    for (const auto& driver : module.drivers) {
      DriverChange change;
      change.serial = driver.serial;
      change.saved = {module.serial, driver.address7};
      const auto found = find([&](const LiveDriver& d) { return d.driver->serial == driver.serial; });
      if (found == onBus.end()) {
        change.kind = DriverChangeKind::Missing;
        missing.push_back(&driver);
        diff.changes.push_back(change);
        continue;
      }
      found->matched = true;
      change.live = found->place;
      change.differences = CompareDrivers(driver, *found->driver);
      change.kind = change.live == change.saved ? DriverChangeKind::Changed : DriverChangeKind::Moved;
      // A driver at its place with equal settings leaves no entry; a moved one is listed even when
      // its settings agree.
      if (change.kind == DriverChangeKind::Moved || !change.differences.empty()) diff.changes.push_back(change);
    }
  // a missing driver's place taken by a driver the snapshot does not know: its replacement
  std::size_t next = 0;
  // Runs only after all serials are paired. If saved A sat at 16 and B at 17, and B now sits at
  // 16, B is already matched as moved and A stays missing instead of being replaced by B.
  for (auto& change : diff.changes) {
    if (change.kind != DriverChangeKind::Missing) continue;
    // Advances for each missing change, replaced or not, to stay in step with the list built
    // above.
    const SnapshotDriver* original = missing[next++];
    const auto replacement = find([&](const LiveDriver& d) { return d.place == change.saved; });
    if (replacement == onBus.end()) continue;
    replacement->matched = true;
    change.kind = DriverChangeKind::Replaced;
    change.liveSerial = replacement->driver->serial;
    change.live = replacement->place;
    change.differences = CompareDrivers(*original, *replacement->driver);
  }
  for (const auto& d : onBus)
    if (!d.matched) {
      DriverChange change;
      change.kind = DriverChangeKind::New;
      change.serial = d.driver->serial;
      change.live = d.place;
      diff.changes.push_back(change);
    }
  return diff;
}

}  // namespace qdr
