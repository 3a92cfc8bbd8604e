#include "operations/restore.h"

#include "operations/address_change.h"
#include "operations/apply_settings.h"
#include "operations/bus_scan.h"
#include "operations/read_bus.h"
#include "operations/read_out.h"
#include "operations/store.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

DeviceSettings RestoredSettings(const SnapshotDriver& saved, const SnapshotDriver& live) {
  DeviceSettings written = saved.settings;
  if (!(saved.hasChannelConfig && live.hasChannelConfig))
    written.channelConfig =
        ChannelConfigOfDriver(FirmwareNumber(live.firmware),
                              live.hasChannelConfig ? std::optional(live.settings.channelConfig) : std::nullopt);
  return written;
}

std::vector<RestoreTarget> PlanRestore(const InstallationSnapshot& saved, const InstallationSnapshot& live) {
  std::vector<RestoreTarget> targets;
  for (const auto& savedModule : saved.modules)
    for (const auto& driver : savedModule.drivers)
      for (std::size_t m = 0; m < live.modules.size(); ++m)
        for (const auto& onBus : live.modules[m].drivers) {
          if (onBus.serial != driver.serial) continue;
          RestoreTarget target{m, driver, onBus, RestoredSettings(driver, onBus), {}};
          target.pending = CompareSettings(target.written, onBus.settings, onBus.hasChannelConfig);
          targets.push_back(std::move(target));
        }
  return targets;
}

RestoreResult WriteAndVerify(ViakitHandle handle, int address7, const DeviceSettings& written, bool hasChannelConfig) {
  RestoreResult result;
  const auto address8 = static_cast<std::uint8_t>(address7 * 2);
  result.status = StoreSettings(handle, address8, written);
  if (result.status != TransferDone) return result;
  DeviceReadOut readBack;
  result.status = ReadOut(handle, address8, readBack, false).status;
  if (result.status != TransferDone) return result;
  // the driver keeps 12 bits of a level and of the start slot
  DeviceSettings expected = written;
  for (int& level : expected.levels) level &= reg::kWordMask;
  expected.startSlot &= reg::kWordMask;
  result.differences = CompareSettings(expected, *readBack.Settings(), hasChannelConfig && readBack.channelConfig);
  return result;
}

std::vector<RestoreResult> RestoreDrivers(const std::vector<ViakitHandle>& modules,
                                          const std::vector<RestoreTarget>& targets,
                                          const std::function<void(std::size_t target)>& step) {
  std::vector<RestoreResult> results;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (step) step(i);
    const ViakitHandle handle = modules[targets[i].module];
    SetUpModule(handle);
    results.push_back(WriteAndVerify(handle, targets[i].live.address7, targets[i].written, targets[i].live.hasChannelConfig));
    SetI2cMode(handle, 0);
  }
  return results;
}

ReplacementCandidate FindReplacement(ViakitHandle handle, const std::function<void(int address7)>& scanStep) {
  ReplacementCandidate candidate;
  const ScanResult scan = ScanBus(handle, [&](int address7, bool) {
    if (scanStep) scanStep(address7);
    return true;
  });
  candidate.found = scan.found;
  candidate.moduleStopped = scan.moduleStopped;
  if (!candidate.Alone()) return candidate;
  DeviceReadOut readOut;
  candidate.status = ReadOut(handle, static_cast<std::uint8_t>(candidate.found[0] * 2), readOut, false).status;
  if (candidate.status == TransferDone) candidate.driver = SnapshotOf(candidate.found[0], readOut);
  return candidate;
}

ReplacementResult InstallReplacement(ViakitHandle handle, const SnapshotDriver& driver, const SnapshotDriver& saved) {
  ReplacementResult result;
  SnapshotDriver moved = driver;
  if (driver.address7 != saved.address7) {
    result.status = ChangeAddress(handle, saved.address7);
    if (result.status != TransferDone) return result;
    result.addressChanged = true;
    moved.address7 = saved.address7;
  }
  result.restore = WriteAndVerify(handle, saved.address7, RestoredSettings(saved, moved), moved.hasChannelConfig);
  return result;
}

}  // namespace qdr
