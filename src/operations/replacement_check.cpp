#include "operations/replacement_check.h"

#include "operations/operation_status.h"
#include "protocol/device_identity.h"

namespace qdr {

ReplacementCheck CheckReplacement(const ReplacementCandidate& candidate, const InstallationSnapshot& saved,
                                  const SnapshotDriver& original, const std::string& file) {
  ReplacementCheck check;
  if (candidate.moduleStopped) {
    check.refusal = "the interface module stopped answering during the scan; nothing was written";
    return check;
  }
  if (candidate.found.empty()) {
    check.refusal = "No Quadrel found on I2C-Bus.";
    return check;
  }
  if (!candidate.Alone()) {
    std::string list;
    for (const int address7 : candidate.found) list += (list.empty() ? "" : ", ") + DeviceListText(address7);
    check.refusal = std::to_string(candidate.found.size()) + " Quadrels answer on this bus (" + list +
                    "): the address change goes to the general-call address and every one of them would take it. "
                    "Leave only the new driver on the bus and try again; nothing was written.";
    return check;
  }
  if (candidate.status != TransferDone || !candidate.driver) {
    check.refusal = FailureText(candidate.status, candidate.found[0]) + "; nothing was written";
    return check;
  }
  const SnapshotDriver& driver = *candidate.driver;
  // a driver of the installation put on the bench by mistake would lose its own settings
  for (const auto& module : saved.modules)
    for (const auto& other : module.drivers)
      if (other.serial == driver.serial && other.serial != original.serial) {
        check.refusal = "the driver on the bus is " + driver.serial + ", itself a driver of " + file + " (module " +
                        module.serial + ", " + DeviceListText(other.address7) + "), not a new one; nothing was written";
        return check;
      }
  check.written = RestoredSettings(original, driver);
  if (const std::string refusal = SettingsRefusal(check.written, driver.settings); !refusal.empty())
    check.refusal = file + ": driver " + original.serial + ": " + refusal + "; nothing was written";
  return check;
}

std::string ReplacementFailure(const ReplacementResult& result, const SnapshotDriver& driver,
                               const SnapshotDriver& original) {
  if (result.rescan != TransferDone)
    return "the bus could not be read again after the question: " + FailureText(result.rescan, driver.address7) +
           "; nothing was written";
  if (result.busChanged)
    return "the bus changed while you were asked: " + driver.serial + " is no longer alone at " +
           DeviceListText(driver.address7) + "; nothing was written. Try again.";
  if (result.status != TransferDone)
    return "the address change did not go through: " + FailureText(result.status, original.address7);
  if (result.restore.status != TransferDone) return FailureText(result.restore.status, original.address7);
  if (!result.restore.otherSerial.empty())
    return result.restore.otherSerial + " answers at " + DeviceListText(original.address7) + ", not " + driver.serial +
           (result.addressChanged ? ", after the address change went out" : "") + "; the settings were not written";
  if (!result.restore.differences.empty()) return "the driver reads back otherwise than written:";
  return {};
}

}  // namespace qdr
