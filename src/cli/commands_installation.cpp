// Installations: a whole bus saved, compared and put back, a replacement driver prepared,
// and a driver that shows itself.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <ctime>

#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "common/atomic_file.h"
#include "common/utc_time.h"
#include "files/configuration_check.h"
#include "files/snapshot_file.h"
#include "operations/apply_settings.h"
#include "operations/compare_configuration.h"
#include "operations/identify.h"
#include "operations/installation_diff.h"
#include "operations/kept_check.h"
#include "operations/operation_status.h"
#include "operations/replacement_check.h"
#include "operations/restore.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"

namespace qdr::cli {
namespace {

// Restore asks this after it has printed every planned write, so the user agrees to a list already
// on the screen. A dry run returns before the question.
constexpr const char* kRestoreQuestion =
    "All existing data will be overwritten.\nWrite the snapshot's settings into these drivers and store them?";
// The question for --replace also names the address, because there the driver itself may move to
// another one.
constexpr const char* kReplaceQuestion =
    "All existing data will be overwritten.\nGive the driver on the bus this address and these settings, and store "
    "them?";

std::string PlaceText(const DriverPlace& place) { return "module " + place.module + ", " + DeviceListText(place.address7); }

std::string DriverCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " driver" : " drivers"); }

// Reads every module (or --interface N) into live; kOk or the exit status after saying why.
int ReadInstallation(Session& session, std::vector<ViakitHandle>& modules, InstallationSnapshot& live) {
  // The handles land in the caller's vector and stay there even when the read fails later. Restore
  // hands the same vector to RestoreDrivers, so its order must not change after this call.
  if (const int status = session.ChooseModules(modules); status != kOk) return status;
  // The callback gets an index into modules, not a module number, so the index is turned into a
  // handle and then into the number shown to the user.
  SnapshotResult taken = TakeSnapshot(modules, [&](std::size_t module, int address7) {
    session.Out().Progress("Reading the bus of module " + std::to_string(session.ModuleNumber(modules[module])), address7,
                           report::kLastAddress7);
  });
  // Progress is closed before the status is looked at, so a failed read ends it as well and the
  // reason is printed after it.
  session.Out().EndProgress();
  if (const int status = session.CheckBusRead(taken, modules); status != kOk) return status;
  // live is filled only once the read has passed its check. On a failure the caller's snapshot is
  // left as it was.
  live = std::move(taken.snapshot);
  return kOk;
}

// Starting from json::array() makes a driver without differences give [] rather than null, so a
// reader of the output can loop over it without a special case.
nlohmann::json DifferencesJson(const std::vector<SettingDifference>& differences) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& d : differences) list.push_back({{"name", d.name}, {"snapshot", d.expected}, {"live", d.actual}});
  return list;
}

// The lines are indented to sit under the driver line printed before them. They also serve after a
// write, where the first value is what was expected and the second is what was read back.
void PrintDifferences(Session& session, const std::vector<SettingDifference>& differences) {
  for (const auto& d : differences) session.Out().Out("  " + d.name + ": " + d.expected + " saved, " + d.actual + " now");
}

// These words are the "kind" values of diff --json, so changing one changes the output that
// scripts read. The switch has no default label, which lets a compiler that checks enum switches
// warn here about a new kind.
const char* KindText(DriverChangeKind kind) {
  switch (kind) {
    case DriverChangeKind::Changed: return "changed";
    case DriverChangeKind::Moved: return "moved";
    case DriverChangeKind::Missing: return "missing";
    case DriverChangeKind::New: return "new";
    case DriverChangeKind::Replaced: return "replaced";
  }
  return "";
}

// Each leading word is padded to nine characters, as in "moved" plus four spaces or "replaced"
// plus one, so that the serials line up. A missing driver is shown with its saved place and a new
// one with its live place, the one side each of them has.
std::string ChangeLine(const DriverChange& change) {
  switch (change.kind) {
    case DriverChangeKind::Changed: return "changed  " + change.serial + "  " + PlaceText(change.saved);
    case DriverChangeKind::Moved:
      return "moved    " + change.serial + "  " + PlaceText(change.saved) + " -> " + PlaceText(change.live);
    case DriverChangeKind::Missing: return "missing  " + change.serial + "  " + PlaceText(change.saved);
    case DriverChangeKind::New: return "new      " + change.serial + "  " + PlaceText(change.live);
    case DriverChangeKind::Replaced:
      return "replaced " + change.serial + " by " + change.liveSerial + "  " + PlaceText(change.saved) +
             (change.differences.empty() ? "  (holds its settings)" : "");
  }
  return "";
}

// the 7-bit address as a number, as every --json output gives it
nlohmann::json PlaceJson(const DriverPlace& place) { return {{"module", place.module}, {"address", place.address7}}; }

// Reads the bus, compares it with the file and prints the result as JSON or as text. The exit
// status is the same for both forms: kFailed when the diff is not complete, so a script can test
// it without parsing anything.
int DiffSnapshot(Session& session, const std::string& file, const InstallationSnapshot& saved) {
  std::vector<ViakitHandle> modules;
  InstallationSnapshot live;
  if (const int status = ReadInstallation(session, modules, live); status != kOk) return status;
  const InstallationDiff diff = DiffInstallation(saved, live);
  if (session.Opts().json) {
    nlohmann::json changes = nlohmann::json::array();
    for (const auto& change : diff.changes) {
      nlohmann::json entry = {{"kind", KindText(change.kind)}, {"serial", change.serial}};
      // For a replaced driver "serial" is the one in the snapshot, so the serial found on the bus
      // needs a key of its own.
      if (change.kind == DriverChangeKind::Replaced) entry["live_serial"] = change.liveSerial;
      // A new driver has no saved place and a missing one has no live place. The key is left out
      // in those cases rather than filled with an empty place.
      if (change.kind != DriverChangeKind::New) entry["saved"] = PlaceJson(change.saved);
      if (change.kind != DriverChangeKind::Missing) entry["live"] = PlaceJson(change.live);
      entry["differences"] = DifferencesJson(change.differences);
      changes.push_back(entry);
    }
    session.Out().Out(JsonText({{"snapshot", file}, {"complete", diff.Complete()}, {"changes", changes}}));
  } else {
    for (const auto& change : diff.changes) {
      session.Out().Out(ChangeLine(change));
      PrintDifferences(session, change.differences);
    }
    // The count is taken from the snapshot, not from the bus, because the sentence speaks of the
    // installation in the file.
    std::size_t drivers = 0;
    for (const auto& module : saved.modules) drivers += module.drivers.size();
    session.Out().Out(diff.Complete() ? "The bus holds the installation of " + file + " (" + DriverCount(drivers) + ")."
                                      : "The bus differs from " + file + ".");
  }
  return diff.Complete() ? kOk : kFailed;
}

// Compares one driver, the one StartOnDevice settles on, with a configuration file. As with a
// snapshot, a difference gives kFailed, so a bus error and a mismatch share a status when Check
// also returns kFailed; the printed text tells them apart.
int DiffConfiguration(Session& session, const std::string& file, const files::ConfigurationValues& values) {
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  const ConfigurationComparison comparison = CompareWithConfiguration(session.Handle(), Address8(address7), values);
  // The rows are used only after the read-out has passed this check, since a broken transfer would
  // leave nothing sound to compare.
  if (const int status = session.Check(comparison.readOut.status, address7); status != kOk) return status;
  if (session.Opts().json) {
    nlohmann::json rows = nlohmann::json::array();
    // JSON carries every setting with its "differs" flag, while the text form below prints just
    // the settings that differ.
    for (const auto& row : comparison.rows)
      rows.push_back({{"name", row.name},
                      {"quadrel", row.driver},
                      {"file", row.file},
                      {"apply_writes", row.stored},
                      {"differs", row.differs}});
    session.Out().Out(JsonText({{"file", file}, {"address", address7}, {"equal", comparison.Equal()}, {"settings", rows}}));
  } else {
    // Three values can appear in a line: the file's, the one apply would store if that is another,
    // and the driver's. An example is "name: 5 in the file (apply writes 4), 3 in the Quadrel".
    for (const auto& row : comparison.rows)
      if (row.differs)
        session.Out().Out(row.name + ": " + row.file + " in the file" +
                          (row.StoreWritesOther() ? " (apply writes " + row.stored + ")" : "") + ", " + row.driver +
                          " in the Quadrel");
    session.Out().Out(comparison.Equal() ? "The Quadrel at " + DeviceListText(address7) + " holds the settings of " + file + "."
                                         : "The Quadrel at " + DeviceListText(address7) + " differs from " + file + ".");
  }
  return comparison.Equal() ? kOk : kFailed;
}

// Currents are held as register codes and multiplied by kMilliampsPerCode for display; levels are
// printed as they are. With 32-bit values the longest text is 179 characters (nine numbers of up
// to 11, two hex fields of up to 8, the rest fixed), so it fits the buffer. Recount this when
// adding a field.
std::string SettingsLine(const DeviceSettings& s, bool withChannelConfig) {
  char text[200];
  std::snprintf(text, sizeof text,
                "control 0x%02X, currents %d %d %d %d mA, levels %d %d %d %d, options 0x%02X, start slot %d", s.control,
                s.currents[0] * reg::kMilliampsPerCode, s.currents[1] * reg::kMilliampsPerCode,
                s.currents[2] * reg::kMilliampsPerCode, s.currents[3] * reg::kMilliampsPerCode, s.levels[0], s.levels[1],
                s.levels[2], s.levels[3], s.options, s.startSlot);
  std::string line = text;
  // Only some drivers have a channel configuration, so the caller passes the driver's own
  // hasChannelConfig. The buffer can be used again here because line already holds a copy of the
  // first part.
  if (withChannelConfig) {
    std::snprintf(text, sizeof text, ", channel configuration 0x%02X", s.channelConfig);
    line += text;
  }
  return line;
}

// Finds the replacement on the bus, checks it against the saved driver, shows what will happen,
// asks, and then writes. Everything up to the question only reads, which is why a dry run can
// share the whole path and stop just before it.
int RestoreReplacement(Session& session, const InstallationSnapshot& saved, const std::string& file) {
  const std::string& serial = session.Opts().replace;
  // An unknown serial is caught before the session is started, so a typing error costs no bus scan
  // and counts as a usage error.
  const SnapshotDriver* original = FindDriver(saved, serial);
  if (original == nullptr) return UsageError(session, "there is no driver " + serial + " in " + file);
  // A run that cannot ask its question ends here, before the scan. A dry run asks nothing and may
  // go on.
  if (!session.Opts().dryRun && session.Out().RefusesQuestions()) return kUsage;
  if (const int status = session.Start(); status != kOk) return status;
  const ReplacementCandidate candidate = FindReplacement(session.Handle(), [&](int address7) {
    session.Out().Progress("Scanning the I2C bus", address7, report::kLastAddress7);
  });
  session.Out().EndProgress();
  const ReplacementCheck check = CheckReplacement(candidate, saved, *original, file);
  // This check has to come before candidate.driver is dereferenced below, where there is no
  // further test that a driver was found.
  if (!check.Allowed()) {
    session.Out().Error(check.refusal.English());
    return kFailed;
  }
  const SnapshotDriver& driver = *candidate.driver;
  const DeviceSettings& written = check.written;
  // The replacement may already answer at the saved address. Then the text says it stays, and
  // otherwise it names both the present address and the new one.
  const std::string move = driver.address7 == original->address7
                               ? "stays at " + DeviceListText(driver.address7)
                               : "moves from " + DeviceListText(driver.address7) + " to " + DeviceListText(original->address7);
  session.Out().Out(driver.serial + " takes the place of " + serial + ": it " + move + " and gets " +
                    SettingsLine(written, driver.hasChannelConfig));
  if (session.Opts().dryRun) {
    session.Out().Out("Dry run: nothing was written.");
    return kOk;
  }
  if (const int status = Confirmed(session, kReplaceQuestion); status != kOk) return status;
  // the address change, the writes, the store and the read-back are one unit: an interrupt
  // lets it finish; one during the scan before it writes nothing
  const bool verifyStore = session.Opts().verifyStore;
  // result is declared outside the block because it is read after the guard has gone; the guard
  // covers the writing and not the messages that follow.
  ReplacementResult result;
  {
    InterruptGuard guard;
    // The callback is the last point at which an interrupt can still stop the work. Returning
    // false leaves the driver untouched; once BeginUnit has run, the unit goes on to its end.
    result = InstallReplacement(session.Handle(), driver, *original, verifyStore, [&] {
      if (InterruptGuard::Interrupted()) return false;
      // The guard is told which driver is being written and how many exchanges to expect.
      // --verify-store makes the unit longer, so its exchanges are added.
      guard.BeginUnit(DriverText(driver.address7) + " (" + driver.serial + ")",
                      kReplacementWriteExchanges + (verifyStore ? kKeptCheckExchanges : 0));
      return true;
    });
    guard.EndUnit();
  }
  // An abandoned unit is tested first, because its result does not describe a finished piece of
  // work. The driver is not addressed again on this path.
  if (InterruptGuard::Abandoned()) return kFailed;
  if (result.stopped) {
    session.Out().Error("interrupted before the writes into " + driver.serial + "; nothing was written");
    return kFailed;
  }
  // where the driver answers now
  const int address7 = result.addressChanged ? original->address7 : driver.address7;
  // An empty text means success. After a failure the driver may already have moved: if the address
  // change went through but a later step failed, address7 is the saved driver's address, and
  // AfterUnit gets that one.
  if (const std::string failure = ReplacementFailure(result, driver, *original).English(); !failure.empty()) {
    session.Out().Error(failure);
    // The first list holds what read back wrong after the writes, the second what was wrong after
    // the reset.
    PrintDifferences(session, result.restore.differences);
    PrintDifferences(session, result.restore.afterReset);
    return AfterUnit(session, address7, kFailed);
  }
  session.Out().Out(driver.serial + " now holds the place and the settings of " + serial + " (" +
                    DeviceListText(original->address7) + "), " +
                    (verifyStore ? "stored, read back and kept after a reset." : "stored and read back."));
  return AfterUnit(session, address7, kOk);
}

}  // namespace

// Reads every driver first and writes the file last, so a failed bus read leaves an existing file
// of that name as it was.
int Snapshot(Session& session) {
  if (!ArgCount(session, 1, "snapshot FILE")) return kUsage;
  const std::string& file = session.Opts().args[0];
  // The target file is checked before the bus is read, so the user does not wait for a full read
  // that could not be saved.
  if (const std::string refusal = CheckReplaceable(file); !refusal.empty()) {
    session.Out().Error(refusal);
    return kFailed;
  }
  std::vector<ViakitHandle> modules;
  InstallationSnapshot snapshot;
  if (const int status = ReadInstallation(session, modules, snapshot); status != kOk) {
    // ReadInstallation has already said what went wrong; this adds what it means for the file.
    session.Out().Error(file + " was not written");
    return status;
  }
  // The time is set after the read and before the save, so the file and the --json output below
  // carry the same one.
  snapshot.taken = NowIso8601();
  if (const std::string error = files::SaveSnapshotFile(file, snapshot); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  std::size_t drivers = 0;
  for (const auto& module : snapshot.modules) drivers += module.drivers.size();
  if (session.Opts().json)
    session.Out().Out(files::SnapshotText(snapshot));
  else
    session.Out().Out("Saved " + DriverCount(drivers) + " on " + std::to_string(snapshot.modules.size()) +
                      (snapshot.modules.size() == 1 ? " module" : " modules") + " to " + file);
  return kOk;
}

// The kind of file is found by trying the snapshot reader first and the configuration reader
// second. The two error texts are kept apart because both may be needed at the end.
int Diff(Session& session) {
  if (!ArgCount(session, 1, "diff SNAPSHOT.json | diff CONFIG.cfg [--device ADDR]")) return kUsage;
  const std::string& file = session.Opts().args[0];
  // a file is what it reads as, each reader with its own limits and its own reasons
  InstallationSnapshot saved;
  std::string snapshotError;
  if (files::LoadSnapshotFile(file, saved, snapshotError)) {
    // A device choice is refused here rather than ignored, since otherwise the user could take a
    // comparison of the whole bus for one of a single driver.
    if (session.Opts().device || !session.Opts().deviceSerial.empty())
      return UsageError(session, file + " is a snapshot of the whole bus: diff compares every driver in it, so "
                                        "--device goes only with a configuration file");
    return DiffSnapshot(session, file, saved);
  }
  files::ConfigurationValues values;
  std::string configurationError, warning;
  std::vector<files::BentValue> bent;
  if (files::LoadConfigurationForDriver(file, values, configurationError, warning, &bent)) {
    // The warning and the bent values from loading go through this check before any driver is
    // touched; a status other than kOk ends the command.
    if (const int status = CheckDriverConfiguration(session, file, warning, bent); status != kOk) return status;
    return DiffConfiguration(session, file, values);
  }
  // a file that cannot be read at all (missing, a folder, no permission) is one reason
  if (snapshotError == configurationError) {
    session.Out().Error(snapshotError);
    return kFailed;
  }
  // Neither reader accepted the file, and the command cannot know which kind was meant, so both
  // reasons are given.
  session.Out().Error(file + " is neither a snapshot nor a configuration file");
  session.Out().Error("as a snapshot: " + snapshotError);
  session.Out().Error("as a configuration file: " + configurationError);
  return kFailed;
}

// Works in three stages: compare and print the plan, ask, then write driver by driver and report
// each one. The diff supplies the messages and the complete flag, while the writes come from
// PlanRestore alone.
int Restore(Session& session) {
  if (!ArgCount(session, 1, "restore SNAPSHOT.json [--dry-run] [--replace SERIAL] [--verify-store]")) return kUsage;
  const std::string& file = session.Opts().args[0];
  InstallationSnapshot saved;
  std::string error;
  if (!files::LoadSnapshotFile(file, saved, error)) {
    session.Out().Error(error);
    return kFailed;
  }
  // --replace leaves before the reading of all modules, because it works on one session handle and
  // has its own checks and question.
  if (!session.Opts().replace.empty()) return RestoreReplacement(session, saved, file);
  const bool dryRun = session.Opts().dryRun;
  // a command that will be refused its question refuses before it reads the bus
  if (!dryRun && session.Out().RefusesQuestions()) return kUsage;

  std::vector<ViakitHandle> modules;
  InstallationSnapshot live;
  if (const int status = ReadInstallation(session, modules, live); status != kOk) return status;
  const RestorePlan plan = PlanRestore(saved, live);
  // This is a reference into plan, so plan must stay alive and unchanged until the results have
  // been reported.
  const std::vector<RestoreTarget>& targets = plan.targets;
  bool complete = true;
  for (const auto& change : DiffInstallation(saved, live).changes) {
    // A single change that a restore cannot undo makes complete false for good. It decides the dry
    // run's status and is carried into the final one, even if every write succeeds.
    complete = complete && !change.BeyondRestore();
    // The order of the tests matters for replaced drivers: the case with no differences comes
    // before the general one, which would otherwise catch it and call it not restored. A changed
    // driver has no line here.
    if (change.kind == DriverChangeKind::Missing) {
      session.Out().Out("missing  " + change.serial + "  " + PlaceText(change.saved) + ": not on the bus, not restored");
    } else if (change.kind == DriverChangeKind::Replaced && change.differences.empty()) {
      session.Out().Out("replaced " + change.serial + " by " + change.liveSerial + "  " + PlaceText(change.saved) +
                        ": it holds the saved settings");
    } else if (change.kind == DriverChangeKind::Replaced) {
      session.Out().Out("replaced " + change.serial + " by " + change.liveSerial + "  " + PlaceText(change.saved) +
                        ": not restored, it is not the saved driver (restore --replace " + change.serial +
                        " prepares a replacement alone on a bus)");
    } else if (change.kind == DriverChangeKind::New) {
      session.Out().Out("new      " + change.serial + "  " + PlaceText(change.live) + ": not in the snapshot, left alone");
    } else if (change.kind == DriverChangeKind::Moved) {
      session.Out().Out("moved    " + change.serial + "  " + PlaceText(change.live) + ": saved at " +
                        PlaceText(change.saved) + "; it keeps its place (the address change would reach every driver "
                        "on the bus)");
    }
  }
  for (const auto& target : targets) {
    // The place is the live one, so a driver that has moved is written where it answers now and
    // not at its saved address.
    const DriverPlace place{live.modules[target.module].serial, target.live.address7};
    session.Out().Out(std::string(dryRun ? "would write " : "to write    ") + target.saved.serial + "  " + PlaceText(place) +
                      ": " + SettingsLine(target.written, target.live.hasChannelConfig) +
                      (session.Opts().verifyStore ? ", then store and check after a reset" : ", then store"));
    // Under each planned write come the settings that would change, with the saved value and the
    // present one.
    PrintDifferences(session, target.pending);
  }
  for (const auto& serial : plan.ambiguous)
    session.Out().Error(serial + " answers at more than one place on the bus; it is not restored");
  // Every refusal is printed before the command gives up, so the user sees all the reasons in one
  // run instead of one at a time.
  for (const auto& target : targets)
    if (!target.refusal.Empty())
      session.Out().Error(file + ": driver " + target.saved.serial + ": " + target.refusal.English());
  if (plan.Refused()) {
    session.Out().Error("nothing was written");
    return kFailed;
  }
  // With nothing to write, the command ends as a failure before asking, instead of reporting an
  // empty restore as a success.
  if (targets.empty()) {
    session.Out().Error("no driver of " + file + " is on the bus; nothing was written");
    return kFailed;
  }
  if (dryRun) {
    // the dry run's status is the one the restore would have, short of the bus failing
    session.Out().Out("Dry run: nothing was written.");
    if (!complete) session.Out().Error("the restore would not restore the installation in full");
    return complete ? kOk : kFailed;
  }
  if (const int status = Confirmed(session, kRestoreQuestion); status != kOk) return status;
  // an interrupt lets the driver in progress finish its writes, its store and its read-back,
  // and starts no further one
  std::vector<RestoreResult> results;
  {
    InterruptGuard guard;
    // This is the length of one driver's unit, not of the whole restore, because the guard is
    // given a new unit for each driver.
    const unsigned exchanges = kWriteAndVerifyExchanges + (session.Opts().verifyStore ? kKeptCheckExchanges : 0);
    results = RestoreDrivers(
        modules, targets,
        [&](std::size_t i) {
          // Each call closes the unit of the driver before it; at the first call none has been
          // opened. The interrupt is looked at between the two, where no driver is half-written.
          guard.EndUnit();
          if (InterruptGuard::Interrupted()) return false;
          // i counts from zero and the display from one, so the first of three drivers shows as 1
          // of 3.
          session.Out().Progress("Restoring", static_cast<int>(i + 1), static_cast<int>(targets.size()));
          guard.BeginUnit(DriverText(targets[i].live.address7) + " (" + targets[i].saved.serial + ")", exchanges);
          return true;
        },
        session.Opts().verifyStore);
    // The callback is not called again after the last driver, so its unit is closed here.
    guard.EndUnit();
    session.Out().EndProgress();
  }
  // The value starts from complete, not from true: a driver that is missing or replaced can fail
  // the command although all the writes went well.
  bool allOk = complete;
  UnitSummary summary;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string who = targets[i].saved.serial + "  " +
                            PlaceText({live.modules[targets[i].module].serial, targets[i].live.address7});
    // results is shorter than targets when the callback stopped the run. With five targets and an
    // interrupt during the second, there are two results, and indexes 2 to 4 are reported as not
    // done.
    if (i >= results.size()) {
      allOk = false;
      summary.Add(UnitSummary::NotWritten, targets[i].saved.serial);
      session.Out().Out("not done " + who + ": interrupted before its writes; nothing was written");
      continue;
    }
    const RestoreResult& result = results[i];
    allOk = allOk && result.Ok();
    // Drivers are written one after another, so only the last result can belong to the abandoned
    // one. With three results that is index 2; the earlier ones had finished.
    const bool abandoned = InterruptGuard::Abandoned() && i + 1 == results.size();
    summary.Add(abandoned ? UnitSummary::Abandoned : result.Ok() ? UnitSummary::Done : UnitSummary::Failed,
                targets[i].saved.serial);
    // The tests run from the least to the most progress: abandoned, another driver at the address,
    // a failed transfer, a wrong read-back, a wrong value after the reset. The first that fits
    // gives the message, so a new case must go in at its proper stage.
    if (abandoned) {
      session.Out().Out("abandoned " + who + ": may be half-written");
    } else if (!result.otherSerial.empty()) {
      session.Out().Out("failed   " + who + ": " + result.otherSerial + " answers there now; nothing was written");
    } else if (result.status != TransferDone) {
      // When keptChecked is set together with a failed transfer, the failure came in the check
      // after the reset. The text then says that storing and reading back had already worked.
      session.Out().Out("failed   " + who + ": " +
                        (result.keptChecked ? "stored and read back, but the check after a reset did not go through: "
                                            : "") +
                        FailureText(result.status, targets[i].live.address7));
    } else if (!result.differences.empty()) {
      session.Out().Out("failed   " + who + ": reads back otherwise than written");
      PrintDifferences(session, result.differences);
    } else if (!result.afterReset.empty()) {
      session.Out().Out("failed   " + who + ": stored and read back, but not kept after a reset");
      PrintDifferences(session, result.afterReset);
    } else {
      session.Out().Out("restored " + who + (result.keptChecked ? ": stored, read back and kept after a reset"
                                                                : ": stored and read back"));
    }
  }
  // An interrupt gives kFailed even if it came during the last driver and that one was finished
  // properly. The summary tells which drivers were done.
  if (InterruptGuard::Interrupted()) {
    session.Out().Error("interrupted; " + summary.Text());
    return kFailed;
  }
  if (!allOk) session.Out().Error("the installation was not restored in full");
  return allOk ? kOk : kFailed;
}

// Lets one driver show itself for some seconds and then reports whether it was put back as it was.
// Ctrl+C is an ordinary way to end it, so stopping early still returns kOk.
int Identify(Session& session) {
  if (!ArgCount(session, 0, "identify [--seconds N]")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  const int seconds = session.Opts().seconds;
  session.Out().Error("the Quadrel at " + DeviceListText(address7) + " shows itself for " + std::to_string(seconds) +
                      " s; Ctrl+C ends it early");
  IdentifyResult result;
  {
    InterruptGuard guard;
    int steps = 0;
    result = IdentifyDriver(session.Handle(), Address8(address7), seconds, [&] {
      // Steps are turned into whole seconds, with the multiplication before the division so that
      // short steps are not lost. If a step were 250 ms, the first three calls would show 0 and
      // the fourth 1.
      session.Out().Progress("Identifying (s)", ++steps * static_cast<int>(kIdentifyStepMs) / 1000, seconds);
      // Returning false asks for an early end, and the outcome of putting the driver back is still
      // checked below.
      return !InterruptGuard::Interrupted();
    });
    session.Out().EndProgress();
  }
  // Without both values the run ends on the transfer status alone, and the messages below about
  // putting the driver back do not apply.
  if (!result.control || !result.levels) return session.Check(result.status, address7);
  // This is tested before the transfer status, because a driver left in a changed state matters
  // more to the user than the error that interrupted the showing. The reason is added only if the
  // transfer itself failed.
  if (!result.restored) {
    session.Out().Error("the Quadrel at " + DeviceListText(address7) + " could not be put back as it was" +
                        (result.restoreStatus != TransferDone ? ": " + FailureText(result.restoreStatus, address7) : "") +
                        "; its stored settings are unchanged (reset brings them back)");
    return kFailed;
  }
  // Here the driver is back as it was, but the showing broke off on a bus error, so the command
  // still fails.
  if (result.status != TransferDone) {
    session.Out().Error(FailureText(result.status, address7) + " while it showed itself; it is back as it was");
    return kFailed;
  }
  // a signal that came after the last step, while the driver was put back, stopped it too
  const bool stopped = result.stopped || InterruptGuard::Interrupted();
  session.Out().Out(std::string(stopped ? "Stopped; the" : "The") + " Quadrel at " + DeviceListText(address7) +
                    " is back as it was.");
  return kOk;
}

}  // namespace qdr::cli
