/*
 * Writes saved settings back into drivers and confirms them by reading, for a whole installation
 * or for one replacement driver. PlanRestore compares two snapshots without touching a bus;
 * RestoreDrivers then carries its targets out module by module. FindReplacement and
 * InstallReplacement handle the lone new driver, moving it to the saved address first when it sits
 * elsewhere. Both ways end in WriteAndVerify, which checks the serial at the address before it
 * writes. RestoredSettings and SettingsRefusal decide what may be sent, and have to be consulted
 * before the writes, which do not check ranges here.
 */
#include "operations/restore.h"

#include <algorithm>

#include "operations/address_change.h"
#include "operations/apply_settings.h"
#include "operations/bus_scan.h"
#include "operations/kept_check.h"
#include "operations/read_bus.h"
#include "operations/operation_status.h"
#include "operations/read_out.h"
#include "operations/store.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

// Everything but the channel configuration is copied as saved. A snapshot taken without that
// register leaves a driver that has it with its own value, and a snapshot that has it does not
// force its value on a driver without it.
DeviceSettings RestoredSettings(const SnapshotDriver& saved, const SnapshotDriver& live) {
  DeviceSettings written = saved.settings;
  if (!(saved.hasChannelConfig && live.hasChannelConfig))
    written.channelConfig =
        ChannelConfigOfDriver(FirmwareNumber(live.firmware),
                              live.hasChannelConfig ? std::optional(live.settings.channelConfig) : std::nullopt);
  return written;
}

// Stops at the first value refused, so the user may meet a second one after correcting the first.
// Currents are compared as register codes but worded in milliamps, and channels count from 1 in
// the text.
Phrase SettingsRefusal(const DeviceSettings& settings, const DeviceSettings& holds) {
  using std::to_string;
  for (std::size_t i = 0; i < settings.currents.size(); ++i)
    if ((settings.currents[i] < reg::kMinCurrentCode || settings.currents[i] > reg::kMaxCurrentCode) &&
        settings.currents[i] != holds.currents[i])
      return {QDR_TRANSLATE_NOOP("core", "current %1 is %2 mA; a restore sends %3 to %4 mA only"),
              {to_string(i + 1), to_string(settings.currents[i] * reg::kMilliampsPerCode), to_string(reg::kMinMilliamps),
               to_string(reg::kMaxMilliamps)}};
  for (std::size_t i = 0; i < settings.levels.size(); ++i)
    if ((settings.levels[i] < reg::kMinLevel || settings.levels[i] > reg::kMaxLevel) &&
        settings.levels[i] != holds.levels[i])
      return {QDR_TRANSLATE_NOOP("core", "level %1 is %2; a level is %3 to %4"),
              {to_string(i + 1), to_string(settings.levels[i]), to_string(reg::kMinLevel), to_string(reg::kMaxLevel)}};
  if ((settings.startSlot < 0 || settings.startSlot > reg::kWordMask) && settings.startSlot != holds.startSlot)
    return {QDR_TRANSLATE_NOOP("core", "start slot %1 does not fit the register's 12 bits"),
            {to_string(settings.startSlot)}};
  return {};
}

bool RestorePlan::Refused() const {
  return !ambiguous.empty() ||
         std::any_of(targets.begin(), targets.end(), [](const RestoreTarget& t) { return !t.refusal.Empty(); });
}

// A saved serial that live lacks ends up in neither targets nor ambiguous: a caller that wants to
// report missing drivers has to find them itself.
RestorePlan PlanRestore(const InstallationSnapshot& saved, const InstallationSnapshot& live) {
  RestorePlan plan;
  for (const auto& savedModule : saved.modules)
    for (const auto& driver : savedModule.drivers) {
      // Matches are gathered over all modules before anything is planned, since a second one may
      // turn up on a later module and make the first ambiguous.
      std::vector<RestoreTarget> found;
      for (std::size_t m = 0; m < live.modules.size(); ++m)
        for (const auto& onBus : live.modules[m].drivers) {
          if (onBus.serial != driver.serial) continue;
          RestoreTarget target{m, driver, onBus, RestoredSettings(driver, onBus), {}, {}};
          target.pending = CompareSettings(target.written, onBus.settings, onBus.hasChannelConfig);
          // RestoreDrivers looks at neither pending nor refusal: Refused() must be asked before
          // the targets are handed to it.
          target.refusal = SettingsRefusal(target.written, onBus.settings);
          found.push_back(std::move(target));
        }
      if (found.size() > 1)
        plan.ambiguous.push_back(driver.serial);
      else if (found.size() == 1)
        plan.targets.push_back(std::move(found[0]));
    }
  return plan;
}

// Goes in stages: identity, writes and store, read-back, then the optional reset check. The first
// stage that fails or disagrees ends it, and result tells which by the field it filled.
RestoreResult WriteAndVerify(ViakitHandle handle, int address7, const std::string& serial,
                             const DeviceSettings& written, bool hasChannelConfig, bool checkKept) {
  RestoreResult result;
  // The 7-bit address moves up one bit: 0x20 becomes 0x40.
  const auto address8 = static_cast<std::uint8_t>(address7 * 2);
  InfoBlock block{};
  std::size_t length = 0;
  // Set up before the read, so that a stray report arriving during it is noticed by Clean() below.
  const StrayWatch watch(handle);
  result.status = ReadInfoBlock(handle, address8, block, &length);
  if (result.status != TransferDone) return result;
  // no serial to go by, or one that may be another request's reply: nothing is written
  if (length < kIdentityBlockLength || !watch.Clean()) {
    result.status = TransferReplyStray;
    return result;
  }
  if (SerialText(block) != serial) {
    // The status stays TransferDone here, since the exchange itself worked. Callers must ask Ok()
    // or look at otherSerial, not at status alone.
    result.otherSerial = SerialText(block);
    return result;
  }
  result.status = WriteAndStore(handle, address8, written).status;
  if (result.status != TransferDone) return result;
  DeviceReadOut readBack;
  // No mode write-back: it would clear bits 6 and 7 of the control register just written.
  result.status = ReadOut(handle, address8, readBack, false).status;
  if (result.status != TransferDone) return result;
  // Settings() has a value here because a read-out that went through has read every register the
  // firmware has. The channel configuration counts when it was read at all; a value of 0 counts
  // too.
  result.differences = CompareSettings(SettingsAsKept(written), *readBack.Settings(), hasChannelConfig && readBack.channelConfig);
  if (!checkKept || !result.differences.empty()) return result;
  // Set before the check runs, so that a failed status can be put down to the reset and not to the
  // writes.
  result.keptChecked = true;
  const KeptCheck kept = CheckKeptAfterReset(handle, address8, written);
  result.status = kept.status;
  result.afterReset = kept.differences;
  return result;
}

// Each target gets its own set-up and switch-off, even when several share a module. A target that
// fails does not stop the ones after it.
std::vector<RestoreResult> RestoreDrivers(const std::vector<ViakitHandle>& modules,
                                          const std::vector<RestoreTarget>& targets,
                                          const std::function<bool(std::size_t target)>& step, bool checkKept) {
  std::vector<RestoreResult> results;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (step && !step(i)) break;
    const ViakitHandle handle = modules[targets[i].module];
    if (!SetUpModule(handle)) {  // nothing reaches a bus whose I2C function is not on
      RestoreResult refused;
      refused.status = TransferRequestFailed;
      results.push_back(refused);
      // The refused result keeps results in step with targets: entry i belongs to target i.
      continue;
    }
    results.push_back(WriteAndVerify(handle, targets[i].live.address7, targets[i].saved.serial, targets[i].written,
                                     targets[i].live.hasChannelConfig, checkKept));
    SetI2cMode(handle, 0);
  }
  return results;
}

ReplacementCandidate FindReplacement(ViakitHandle handle, const std::function<void(int address7)>& scanStep) {
  ReplacementCandidate candidate;
  // The callback always lets the scan go on, because ending it early could miss a second driver.
  const ScanResult scan = ScanBus(handle, [&](int address7, bool) {
    if (scanStep) scanStep(address7);
    return true;
  });
  candidate.found = scan.found;
  candidate.unclear = scan.unclear;
  candidate.moduleStopped = scan.moduleStopped;
  if (!candidate.Alone()) return candidate;
  DeviceReadOut readOut;
  candidate.status = ReadOut(handle, static_cast<std::uint8_t>(candidate.found[0] * 2), readOut, false).status;
  if (candidate.status == TransferDone) candidate.driver = SnapshotOf(candidate.found[0], readOut);
  return candidate;
}

ReplacementResult InstallReplacement(ViakitHandle handle, const SnapshotDriver& driver, const SnapshotDriver& saved,
                                     bool checkKept, const std::function<bool()>& proceed) {
  ReplacementResult result;
  const ReplacementCandidate now = FindReplacement(handle);
  // A stopped module also makes Alone() false, so it is tested first; otherwise it would be
  // reported as a changed bus. The read-out's status means something only when a lone driver was
  // read.
  if (now.moduleStopped || (now.Alone() && now.status != TransferDone)) {
    result.rescan = now.moduleStopped ? TransferReplyFailed : now.status;
    return result;
  }
  // The order of the tests protects the dereference: driver is filled only for a lone driver that
  // was read.
  if (!now.Alone() || now.driver->serial != driver.serial || now.driver->address7 != driver.address7) {
    result.busChanged = true;
    return result;
  }
  if (proceed && !proceed()) {
    result.stopped = true;
    return result;
  }
  // the driver as it is now, read after the question
  SnapshotDriver moved = *now.driver;
  // A driver already at the saved address skips the general-call write altogether.
  if (moved.address7 != saved.address7) {
    const AddressChangeResult change = ChangeAddress(handle, moved.address7, saved.address7);
    switch (change.outcome) {
      case AddressChangeOutcome::Moved: break;
      case AddressChangeOutcome::NotMoved:
        // The change may have been sent without a failure and still not have moved the driver.
        // TransferDone would then pass for success, so it becomes TransferNoAnswer.
        result.status = change.status == TransferDone ? TransferNoAnswer : change.status;
        return result;
      case AddressChangeOutcome::Unknown:
        result.addressUnknown = true;
        // A module failure seen by either probe explains the doubt best, so it goes before the
        // status of the change itself.
        result.status = ModuleFailed(change.atNew) ? change.atNew : ModuleFailed(change.atOld) ? change.atOld : change.status;
        return result;
    }
    result.addressChanged = true;
    moved.address7 = saved.address7;
  }
  // The serial expected is the new driver's, not the saved one's, and it is read again at the
  // final address before any setting goes out.
  result.restore =
      WriteAndVerify(handle, saved.address7, moved.serial, RestoredSettings(saved, moved), moved.hasChannelConfig, checkKept);
  return result;
}

}  // namespace qdr
