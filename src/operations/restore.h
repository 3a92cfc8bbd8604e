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

// Preparing a replacement: the new driver must be alone on its bus, since the address
// change goes to the general-call address and every driver there would take it.
struct ReplacementCandidate {
  std::vector<int> found;  // the bus scan's drivers
  bool moduleStopped = false;
  TransferStatus status = TransferDone;  // reading the lone driver out
  std::optional<SnapshotDriver> driver;  // the lone driver as read

  // Whether the scan found exactly one driver: only then may anything be written.
  [[nodiscard]] bool Alone() const { return !moduleStopped && found.size() == 1; }
};

// Scans the bus of handle (a module set up for I2C) and, when exactly one driver answers,
// reads it out. Only reads.
[[nodiscard]] ReplacementCandidate FindReplacement(ViakitHandle handle,
                                                   const std::function<void(int address7)>& scanStep = {});

struct ReplacementResult {
  bool addressChanged = false;
  TransferStatus status = TransferDone;  // the address change and its probe
  RestoreResult restore;                 // the settings, once at the new address
  [[nodiscard]] bool Ok() const { return status == TransferDone && restore.Ok(); }
};

// The lone driver takes saved's place: when it sits elsewhere the address change to
// saved's address (then a probe there); then WriteAndVerify of saved's settings
// (RestoredSettings against the driver as read). Call it only for a candidate Alone().
[[nodiscard]] ReplacementResult InstallReplacement(ViakitHandle handle, const SnapshotDriver& driver,
                                                   const SnapshotDriver& saved);

}  // namespace qdr
