#pragma once
// Putting an installation back from its snapshot: each driver matched by serial gets its
// saved settings through the store after a load, and is read back to confirm them. A
// driver found at another address keeps that address: the address change goes to the
// general-call address, which every driver on the bus takes.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "common/phrase.h"
#include "kit/viakit.h"
#include "operations/address_change.h"
#include "operations/installation_diff.h"
#include "operations/snapshot.h"

namespace qdr {

// What a restore writes into one driver: the snapshot's settings. Register 0x11 is the
// snapshot's when both the snapshot and the driver have it; otherwise what the window's
// store writes for the driver as it is (its own channel configuration, or 0x01 before
// firmware 1100).
[[nodiscard]] DeviceSettings RestoredSettings(const SnapshotDriver& saved, const SnapshotDriver& live);

// Why a restore does not send these settings to a driver that holds holds, naming the first
// value outside what the configurator ever sends (currents 80..1000 mA, 12-bit levels and
// start slot): a snapshot edited by hand must not drive an LED past its current. A value
// the driver holds already changes nothing and is not refused (a channel left at 0 mA).
// Empty when they may be sent.
[[nodiscard]] Phrase SettingsRefusal(const DeviceSettings& settings, const DeviceSettings& holds);

// One driver a restore writes: the snapshot's entry and the driver as the bus has it now.
struct RestoreTarget {
  std::size_t module = 0;  // index into the modules the live snapshot was taken of
  SnapshotDriver saved;
  SnapshotDriver live;
  DeviceSettings written;                  // RestoredSettings(saved, live)
  std::vector<SettingDifference> pending;  // what the write changes (empty: already as saved)
  Phrase refusal;                          // SettingsRefusal(written, live.settings)
  [[nodiscard]] bool Moved() const { return saved.address7 != live.address7; }
};

struct RestorePlan {
  std::vector<RestoreTarget> targets;  // the snapshot's order
  // serials of the snapshot that answer at more than one place on the bus: which of them
  // is the snapshot's driver cannot be told, so none is written
  std::vector<std::string> ambiguous;
  // Whether anything stands in the way of the writes: an ambiguous serial, a refusal.
  [[nodiscard]] bool Refused() const;
};

// The drivers of saved found by serial in live (module indexes as in live).
[[nodiscard]] RestorePlan PlanRestore(const InstallationSnapshot& saved, const InstallationSnapshot& live);

struct RestoreResult {
  TransferStatus status = TransferDone;  // reading the serial, the writes and store, the read-back
  // the serial found at the address when it is not the one expected: nothing was written
  std::string otherSerial;
  // the read-back against what was written; with status TransferDone and this empty the
  // driver holds the settings and took the store command
  std::vector<SettingDifference> differences;
  // with the check after a reset: it was begun (the read-back matched; a failure of status
  // is then the reset's or its read-out's), and what the driver held otherwise than
  // written after the reset, which it did not keep
  bool keptChecked = false;
  std::vector<SettingDifference> afterReset;
  [[nodiscard]] bool Ok() const {
    return status == TransferDone && otherSerial.empty() && differences.empty() && afterReset.empty();
  }
};

// The most exchanges WriteAndVerify makes, for an information block read in the smallest
// pieces a module sends; with the check after a reset, kKeptCheckExchanges more.
inline constexpr unsigned kWriteAndVerifyExchanges = 48;

// On a module set up for I2C, the driver at address7: its information block read first,
// and nothing written unless it gives serial (the bus may have changed since it was read).
// Then the ten writes of a store after a load, and the store command only when every one
// went through the module and the driver still answers a probe after them (a driver keeping
// half the old settings and half the new is worse than one keeping the old); a probe; a
// read-out (without the mode write-back) compared with what was written. With checkKept
// and a read-back as written, then CheckKeptAfterReset against what was written.
[[nodiscard]] RestoreResult WriteAndVerify(ViakitHandle handle, int address7, const std::string& serial,
                                           const DeviceSettings& written, bool hasChannelConfig,
                                           bool checkKept = false);

// Restores every target on its module (set up for I2C for its writes and switched off
// after), asking step before each is written: false stops there, and the targets from it on
// are left as they are. One result per target restored, in order. checkKept as for
// WriteAndVerify.
[[nodiscard]] std::vector<RestoreResult> RestoreDrivers(const std::vector<ViakitHandle>& modules,
                                                        const std::vector<RestoreTarget>& targets,
                                                        const std::function<bool(std::size_t target)>& step = {},
                                                        bool checkKept = false);

// Preparing a replacement: the new driver must be alone on its bus, since the address
// change goes to the general-call address and every driver there would take it.
struct ReplacementCandidate {
  std::vector<int> found;    // the bus scan's drivers
  std::vector<int> unclear;  // addresses the scan could not tell
  bool moduleStopped = false;
  TransferStatus status = TransferDone;  // reading the lone driver out
  std::optional<SnapshotDriver> driver;  // the lone driver as read

  // Whether the scan found exactly one driver and heard every other address clearly: only
  // then may anything be written.
  [[nodiscard]] bool Alone() const { return !moduleStopped && found.size() == 1 && unclear.empty(); }
};

// Scans the bus of handle (a module set up for I2C) and, when exactly one driver answers,
// reads it out. Only reads.
[[nodiscard]] ReplacementCandidate FindReplacement(ViakitHandle handle,
                                                   const std::function<void(int address7)>& scanStep = {});

struct ReplacementResult {
  // the bus scanned again just before the address change no longer holds the candidate
  // alone at its address: nothing was written
  bool busChanged = false;
  // the front end said no after that scan, before the first write: nothing was written
  bool stopped = false;
  TransferStatus rescan = TransferDone;  // that scan, or its read-out, failed: nothing was written
  bool addressChanged = false;
  // the address change went out and the probes could not tell where the driver is: it may
  // be at its old address or at the new one; nothing more was written
  bool addressUnknown = false;
  TransferStatus status = TransferDone;  // the address change and its probe
  RestoreResult restore;                 // the settings, once at the new address
  [[nodiscard]] bool Ok() const {
    return !busChanged && !stopped && rescan == TransferDone && status == TransferDone && !addressUnknown &&
           restore.Ok();
  }
};

// The lone driver takes saved's place. The bus is scanned again first (the user may have
// taken time to confirm): unless driver is still alone at its address with its serial,
// nothing is written. Then, when it sits elsewhere, the address change to saved's address
// (then a probe there); then WriteAndVerify of saved's settings (RestoredSettings against
// the driver as read), with checkKept. proceed, when given, is asked once the scan found
// the driver as before, right before the first write: false writes nothing (stopped).
[[nodiscard]] ReplacementResult InstallReplacement(ViakitHandle handle, const SnapshotDriver& driver,
                                                   const SnapshotDriver& saved, bool checkKept = false,
                                                   const std::function<bool()>& proceed = {});

// The most exchanges InstallReplacement makes from proceed on: the address change, then
// WriteAndVerify; with the check after a reset, kKeptCheckExchanges more.
inline constexpr unsigned kReplacementWriteExchanges = kAddressChangeExchanges + kWriteAndVerifyExchanges;

}  // namespace qdr
