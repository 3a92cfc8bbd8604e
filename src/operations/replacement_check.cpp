#include "operations/replacement_check.h"

#include "operations/bus_scan.h"
#include "operations/operation_status.h"
#include "protocol/device_identity.h"

namespace qdr {

ReplacementCheck CheckReplacement(const ReplacementCandidate& candidate, const InstallationSnapshot& saved,
                                  const SnapshotDriver& original, const std::string& file) {
  ReplacementCheck check;
  if (candidate.moduleStopped) {
    check.refusal = {
        QDR_TRANSLATE_NOOP("core", "the interface module stopped answering during the scan; nothing was written"), {}};
    return check;
  }
  if (candidate.found.empty()) {
    check.refusal = {QDR_TRANSLATE_NOOP("core", "No Quadrel found on I2C-Bus."), {}};
    return check;
  }
  // Alone() fails here too, but its message below would read "1 Quadrels answer" and name a single
  // address. This case goes first so that the user hears about the addresses the scan could not
  // tell.
  if (candidate.found.size() == 1 && !candidate.unclear.empty()) {
    check.refusal = {QDR_TRANSLATE_NOOP("core",
                                        "%1: another driver may be on this bus, and the address change goes to the "
                                        "general-call address, which every driver takes. Scan again; nothing was "
                                        "written."),
                     {IncompletePhrase(candidate.unclear)}};
    return check;
  }
  // With a stopped module, an empty scan and unclear addresses beside one driver ruled out above,
  // this is left with two or more drivers found.
  if (!candidate.Alone()) {
    std::string list;
    for (const int address7 : candidate.found) list += (list.empty() ? "" : ", ") + DeviceListText(address7);
    check.refusal = {QDR_TRANSLATE_NOOP("core",
                                        "%1 Quadrels answer on this bus (%2): the address change goes to the "
                                        "general-call address and every one of them would take it. Leave only the new "
                                        "driver on the bus and try again; nothing was written."),
                     {std::to_string(candidate.found.size()), list}};
    return check;
  }
  // Alone() holds from here on, so found[0] exists. The test of driver guards the dereference
  // below.
  if (candidate.status != TransferDone || !candidate.driver) {
    check.refusal = {QDR_TRANSLATE_NOOP("core", "%1; nothing was written"),
                     {FailurePhrase(candidate.status, candidate.found[0])}};
    return check;
  }
  const SnapshotDriver& driver = *candidate.driver;
  // a driver of the installation put on the bench by mistake would lose its own settings
  for (const auto& module : saved.modules)
    for (const auto& other : module.drivers)
      if (other.serial == driver.serial && other.serial != original.serial) {
        // A match with original's own serial does not come here: that is the saved driver itself,
        // going back to its place.
        check.refusal = {QDR_TRANSLATE_NOOP("core",
                                            "the driver on the bus is %1, itself a driver of %2 (module %3, %4), not a "
                                            "new one; nothing was written"),
                         {driver.serial, file, module.serial, DeviceListText(other.address7)}};
        return check;
      }
  // Filled before the settings are judged, so it holds values even when the next test refuses
  // them. Go by Allowed(), not by written.
  check.written = RestoredSettings(original, driver);
  // Judged against what the new driver holds, not what original held: a channel saved at 0 mA
  // passes only if the new driver has 0 there as well.
  if (Phrase refusal = SettingsRefusal(check.written, driver.settings); !refusal.Empty())
    check.refusal = {QDR_TRANSLATE_NOOP("core", "%1: driver %2: %3; nothing was written"),
                     {file, original.serial, std::move(refusal)}};
  return check;
}

// The tests follow the order in which InstallReplacement can end, so the phrase names the step
// that stopped it.
Phrase ReplacementFailure(const ReplacementResult& result, const SnapshotDriver& driver,
                          const SnapshotDriver& original) {
  if (result.rescan != TransferDone)
    return {QDR_TRANSLATE_NOOP("core", "the bus could not be read again after the question: %1; nothing was written"),
            {FailurePhrase(result.rescan, driver.address7)}};
  if (result.stopped)
    return {QDR_TRANSLATE_NOOP("core", "stopped before the first write; nothing was written"), {}};
  if (result.busChanged)
    return {QDR_TRANSLATE_NOOP("core",
                               "the bus changed while you were asked: %1 is no longer alone at %2; nothing was "
                               "written. Try again."),
            {driver.serial, DeviceListText(driver.address7)}};
  // Must come before the test of status: an unknown outcome may carry a failed status too, and
  // that phrase would claim the change did not go through when nobody can tell.
  if (result.addressUnknown)
    return {QDR_TRANSLATE_NOOP("core",
                               "the address change went out, but where the driver is now could not be told: %1 may "
                               "be at %2 or at %3; its settings were not written. Scan the bus to see where it is."),
            {driver.serial, DeviceListText(driver.address7), DeviceListText(original.address7)}};
  if (result.status != TransferDone)
    return {QDR_TRANSLATE_NOOP("core", "the address change did not go through: %1"),
            {FailurePhrase(result.status, original.address7)}};
  // From here on the driver is expected at original's address, whether it was moved there or sat
  // there already.
  if (result.restore.status != TransferDone) return FailurePhrase(result.restore.status, original.address7);
  if (!result.restore.otherSerial.empty())
    return {result.addressChanged
                ? QDR_TRANSLATE_NOOP("core",
                                     "%1 answers at %2, not %3, after the address change went out; the settings "
                                     "were not written")
                : QDR_TRANSLATE_NOOP("core", "%1 answers at %2, not %3; the settings were not written"),
            {result.restore.otherSerial, DeviceListText(original.address7), driver.serial}};
  if (!result.restore.differences.empty())
    return {QDR_TRANSLATE_NOOP("core", "the driver reads back otherwise than written:"), {}};
  // WriteAndVerify begins the reset check only after a matching read-back, so this list and
  // differences are not filled together.
  if (!result.restore.afterReset.empty())
    return {QDR_TRANSLATE_NOOP("core", "the driver did not keep its settings: after a reset it reads otherwise than written:"),
            {}};
  // Each condition of ReplacementResult::Ok() has been tested above, so an empty phrase and Ok()
  // agree.
  return {};
}

}  // namespace qdr
