#pragma once
// Putting an installation back from its snapshot: each driver matched by serial gets its
// saved settings through the store after a load, and is read back to confirm them. A
// driver found at another address keeps that address: the address change goes to the
// general-call address, which every driver on the bus takes.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "kit/viakit.h"
#include "operations/installation_diff.h"
#include "operations/snapshot.h"

namespace qdr {

// What a restore writes into one driver: the snapshot's settings. Register 0x11 is the
// snapshot's when both the snapshot and the driver have it; otherwise what the window's
// store writes for the driver as it is (its own channel configuration, or 0x01 before
// firmware 1100).
[[nodiscard]] DeviceSettings RestoredSettings(const SnapshotDriver& saved, const SnapshotDriver& live);

// One driver a restore writes: the snapshot's entry and the driver as the bus has it now.
struct RestoreTarget {
  std::size_t module = 0;  // index into the modules the live snapshot was taken of
  SnapshotDriver saved;
  SnapshotDriver live;
  DeviceSettings written;                  // RestoredSettings(saved, live)
  std::vector<SettingDifference> pending;  // what the write changes (empty: already as saved)
  [[nodiscard]] bool Moved() const { return saved.address7 != live.address7; }
};

// The drivers of saved found by serial in live (module indexes as in live), in the
// snapshot's order.
[[nodiscard]] std::vector<RestoreTarget> PlanRestore(const InstallationSnapshot& saved, const InstallationSnapshot& live);

struct RestoreResult {
  TransferStatus status = TransferDone;  // the store after the load, then the read-back
  // the read-back against what was written; with status TransferDone and this empty the
  // driver holds and keeps the settings
  std::vector<SettingDifference> differences;
  [[nodiscard]] bool Ok() const { return status == TransferDone && differences.empty(); }
};

// On a module set up for I2C: the store after a load of written into the driver at
// address7, then a read-out (without the mode write-back) compared with what was written.
[[nodiscard]] RestoreResult WriteAndVerify(ViakitHandle handle, int address7, const DeviceSettings& written,
                                           bool hasChannelConfig);

// Restores every target on its module (set up for I2C for its writes and switched off
// after), hearing each before it is written. One result per target, in order.
[[nodiscard]] std::vector<RestoreResult> RestoreDrivers(const std::vector<ViakitHandle>& modules,
                                                        const std::vector<RestoreTarget>& targets,
                                                        const std::function<void(std::size_t target)>& step = {});

// Preparing a replacement: the driver alone on the bus of handle (a module set up for I2C)
// takes the place and the settings of the snapshot's driver saved.
struct ReplacementResult {
  std::vector<int> found;    // the bus scan's drivers
  bool moduleStopped = false;
  std::optional<SnapshotDriver> driver;  // the lone driver as read before anything was written
  bool addressChanged = false;
  TransferStatus status = TransferDone;  // reading it, changing its address
  RestoreResult restore;                 // its settings, once at its new address

  // Whether the scan found exactly one driver: only then is anything written.
  [[nodiscard]] bool Alone() const { return !moduleStopped && found.size() == 1; }
  [[nodiscard]] bool Ok() const { return Alone() && status == TransferDone && restore.Ok(); }
};

// Scans the bus; with anything but exactly one driver nothing is written. Reads the lone
// driver out; moves it to saved's address when it sits elsewhere (the general-call address
// change, then a probe at the new address); then WriteAndVerify of saved's settings
// (RestoredSettings against the driver as read).
[[nodiscard]] ReplacementResult PrepareReplacement(ViakitHandle handle, const SnapshotDriver& saved,
                                                   const std::function<void(int address7)>& scanStep = {});

}  // namespace qdr
