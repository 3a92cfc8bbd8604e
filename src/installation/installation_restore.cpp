// The installation view's writes: the bus restored from a snapshot, and a new driver put in
// the place of a missing one. Both show what they will write, ask, then write through the
// same operations as quadrelctl restore.
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <algorithm>

#include "installation/installation_table.h"
#include "installation/installation_text.h"
#include "installation/installation_view.h"
#include "operations/operation_status.h"
#include "operations/replacement_check.h"
#include "operations/restore.h"
#include "platform/prompter.h"
#include "platform/pump_messages.h"
#include "platform/translated.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr::ui {
namespace {

namespace col = installation_columns;
using namespace installation_text;

QString RestoreCaption() { return QCoreApplication::translate("CInstallationDlg", "Restore"); }
QString ReplaceCaption() { return QCoreApplication::translate("CInstallationDlg", "Replace driver"); }

// the row of the driver on the bus at place (module by serial)
int RowOf(const QTableWidget& table, const InstallationSnapshot& live, const DriverPlace& place) {
  return RowOfPlace(table, {ModuleIndex(live, place.module), place.address7});
}

// The order of the tests matters: another serial means that nothing was written, a failed transfer
// comes next, and differences count only once the transfer is done. What passes all three is a
// success.
QString RestoreResultText(const RestoreResult& result, int address7) {
  if (!result.otherSerial.empty())
    return QCoreApplication::translate("CInstallationDlg", "failed: %1 answers there now; nothing was written")
        .arg(Q(result.otherSerial));
  if (result.status != TransferDone)
    return QCoreApplication::translate("CInstallationDlg", "failed: %1")
        .arg(Translated(FailurePhrase(result.status, address7)));
  if (!result.differences.empty())
    return QCoreApplication::translate("CInstallationDlg", "failed: reads back otherwise than written (%1)")
        .arg(DifferenceNames(result.differences));
  return QCoreApplication::translate("CInstallationDlg", "restored: stored and read back");
}

}  // namespace

// Works in passes over the same State column: the comparison first, then the changes, the plan's
// targets and last the ambiguous serials. Where two passes reach the same row, the later text is
// the one left standing, so their order matters.
void CInstallationDlg::ShowPlanned(const InstallationSnapshot& saved, const InstallationDiff& diff,
                                   const RestorePlan& plan) {
  ShowComparison(saved, diff);  // missing and new drivers, and the cells that differ
  const InstallationSnapshot& live = read_->snapshot;
  // With sorting on, setting a cell can move its row at once, and the row numbers found below
  // would then point to other drivers.
  table_->setSortingEnabled(false);
  for (const DriverChange& change : diff.changes) {
    if (change.kind == DriverChangeKind::Missing) {
      // A missing driver has no live place to look up, so its row is found by serial among the
      // rows that are not on the bus.
      for (int row = 0; row < table_->rowCount(); ++row)
        if (!PlaceOfRow(*table_, row).onBus && table_->item(row, col::Serial)->text() == Q(change.serial))
          SetRowState(*table_, row, tr("missing: not on the bus, not restored"));
      continue;
    }
    const int row = RowOf(*table_, live, change.live);
    if (row < 0) continue;
    if (change.kind == DriverChangeKind::New)
      SetRowState(*table_, row, tr("new: not in the snapshot, left alone"));
    else if (change.kind == DriverChangeKind::Replaced && change.differences.empty())
      SetRowState(*table_, row, tr("replaces %1: holds the saved settings").arg(Q(change.serial)));
    else if (change.kind == DriverChangeKind::Replaced)
      SetRowState(*table_, row,
                  tr("not restored: it is not the saved driver %1 (Replace driver… prepares a new driver "
                     "alone on a bus)")
                      .arg(Q(change.serial)));
  }
  for (const RestoreTarget& target : plan.targets) {
    const int row = RowOfPlace(*table_, {static_cast<int>(target.module), target.live.address7});
    if (row < 0) continue;
    // A target that already holds its saved settings is still written and stored, so it gets a
    // text of its own and not an empty list of writes.
    QString state = target.pending.empty() ? tr("will write its saved settings again (it holds them), then store")
                                           : tr("will write %1, then store").arg(Writes(target.pending));
    if (target.Moved()) state += tr("; it keeps its place (saved at %1)").arg(Q(DeviceListText(target.saved.address7)));
    // Replaces the whole text, the note about the place included, since a refused target gets no
    // writes.
    if (!target.refusal.Empty()) state = tr("refused: %1").arg(Translated(target.refusal));
    SetRowState(*table_, row, state);
  }
  for (const std::string& serial : plan.ambiguous)
    for (int row = 0; row < table_->rowCount(); ++row)
      if (PlaceOfRow(*table_, row).onBus && table_->item(row, col::Serial)->text() == Q(serial))
        SetRowState(*table_, row, tr("not restored: this serial answers at more than one place"));
  table_->setSortingEnabled(true);
  FitColumns();
}

// Chooses a snapshot, reads the bus, plans, shows the plan, asks, writes and reports, in that
// order. Once Begin has succeeded, each return has to call End first.
void CInstallationDlg::OnRestore() {
  std::optional<InstallationSnapshot> saved = ChooseSnapshot(RestoreCaption());
  // The file is chosen before Begin, so a cancelled choice leaves nothing to end.
  if (!saved || !Begin(true)) return;
  if (!ReadIntoTable()) {
    Say(summary_->text() + tr(" Nothing was written: a restore needs every driver read."), true);
    End(false);
    return;
  }
  const RestorePlan plan = PlanRestore(*saved, read_->snapshot);
  const InstallationDiff diff = DiffInstallation(*saved, read_->snapshot);
  ShowPlanned(*saved, diff, plan);
  // Kept from here on, even if the restore is then refused or declined: OnReplace takes the
  // missing driver's settings from it.
  saved_ = saved;
  QString refusal;
  // One refused driver stops the whole restore before the question, so the bus is not left half
  // restored by a plan known to fail.
  if (plan.Refused())
    refusal = tr("Nothing was written: a driver of %1 cannot be restored (the State column says why).").arg(savedFile_);
  else if (plan.targets.empty())
    refusal = tr("No driver of %1 is on the bus; nothing was written.").arg(savedFile_);
  if (!refusal.isEmpty()) {
    Say(refusal, true);
    ShowMessage(this, refusal, RestoreCaption(), Buttons::Ok, Icon::Error);
    End(false);
    return;
  }
  const std::vector<RestoreTarget>& targets = plan.targets;
  const QString question =
      tr("All existing data will be overwritten.\r\nWrite the settings of %1 into %2 and store them?\r\n"
         "The State column shows what each one gets.")
          .arg(savedFile_, targets.size() == 1 ? tr("1 driver") : tr("these %1 drivers").arg(targets.size()));
  // Any answer but Yes, closing the box included, ends without a write.
  if (ShowMessage(this, question, RestoreCaption(), Buttons::YesNoSafeNo, Icon::Warning) != Answer::Yes) {
    Say(tr("Nothing was written."));
    End(false);
    return;
  }

  progress_->setRange(0, static_cast<int>(targets.size()));
  // Looks the row up by place at each use. ShowPlanned has turned sorting on again, so a new State
  // text may move rows and a stored number would go stale.
  const auto rowOf = [&](std::size_t i) {
    return RowOfPlace(*table_, {static_cast<int>(targets[i].module), targets[i].live.address7});
  };
  // results follows the order of targets and is shorter than it after a stop, which is how the
  // code below tells the drivers that were not begun.
  const std::vector<RestoreResult> results = RestoreDrivers(modules_, targets, [&](std::size_t i) {
    progress_->setValue(static_cast<int>(i));
    SetRowState(*table_, rowOf(i), tr("restoring…"));
    Say(tr("Restoring %1 of %2: %3…").arg(i + 1).arg(targets.size()).arg(Q(targets[i].saved.serial)));
    return GoOn();  // a stop lets the driver in progress finish; none starts after it
  });
  std::size_t restored = 0, failed = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // With 5 targets and 3 results, indexes 3 and 4 land here and notDone becomes 2.
    if (i >= results.size()) {
      SetRowState(*table_, rowOf(i), tr("not done: stopped before its writes; nothing was written"));
      continue;
    }
    SetRowState(*table_, rowOf(i), RestoreResultText(results[i], targets[i].live.address7));
    // The conditional yields the counter itself, so exactly one of the two goes up for each
    // result.
    ++(results[i].Ok() ? restored : failed);
  }
  const std::size_t notDone = targets.size() - results.size();
  // These drivers were never among the writes, so they do not make the restore a failure; they
  // only add a sentence to the success message and set its flag.
  const auto notRestorable = static_cast<std::size_t>(std::count_if(
      diff.changes.begin(), diff.changes.end(), [](const DriverChange& change) { return change.BeyondRestore(); }));
  if (failed == 0 && notDone == 0) {
    Say(tr("Restored %1 from %2: each stored and read back.%3")
            .arg(Drivers(restored), savedFile_,
                 notRestorable == 0 ? QString()
                                    : tr(" %1 of the snapshot not restored: missing or replaced (see "
                                         "their rows).")
                                          .arg(Drivers(notRestorable))),
        notRestorable > 0);
  } else {
    const QString text = tr("%1The installation was not restored in full: %2 restored, %3 failed, %4 not "
                            "done. The State column says why.")
                             .arg(notDone > 0 ? tr("Stopped. ") : QString())
                             .arg(restored)
                             .arg(failed)
                             .arg(notDone);
    Say(text, true);
    ShowMessage(this, text, RestoreCaption(), Buttons::Ok, Icon::Error);
  }
  // False when the stop came before the first driver, as in the early returns above. A single
  // result is enough for true, even a failed one, because its driver may have been written to.
  End(!results.empty());
}

// Settles from the last read which driver is missing and which module holds the new one, before it
// touches the bus. Then it searches that module's bus afresh, checks what it finds, asks, and
// writes. It needs both a snapshot and a read, and does nothing while another operation runs.
void CInstallationDlg::OnReplace() {
  if (running_ || !saved_ || !read_) return;
  const InstallationSnapshot& live = read_->snapshot;
  // the missing driver: the chosen row, or the only one
  int missingRow = table_->currentRow();
  // A chosen row counts only if its driver is not on the bus. Otherwise the table is searched, and
  // a single missing driver is taken without asking.
  if (missingRow < 0 || PlaceOfRow(*table_, missingRow).onBus) {
    missingRow = -1;
    for (int row = 0; row < table_->rowCount(); ++row)
      if (!PlaceOfRow(*table_, row).onBus) {
        // A second missing row makes the choice ambiguous, and guessing could give the new driver
        // the wrong address and settings.
        if (missingRow >= 0) {
          Say(tr("Several drivers are missing: choose the row of the one to replace."), true);
          return;
        }
        missingRow = row;
      }
  }
  if (missingRow < 0) return;
  if (host_.modules() != modules_) {  // a Connect since the read: its handles are gone
    Say(tr("The interface modules changed since the bus was read: read it again first."), true);
    return;
  }
  // The serial shown in the row is the key into the snapshot; a row whose serial is not found
  // there has no settings to pass on.
  const SnapshotDriver* original = FindDriver(*saved_, table_->item(missingRow, col::Serial)->text().toStdString());
  if (original == nullptr) return;
  // the new driver: alone on the bus of its module, and not a driver of the snapshot
  std::vector<std::size_t> lone;
  for (std::size_t m = 0; m < live.modules.size(); ++m) {
    const auto& drivers = live.modules[m].drivers;
    // Both conditions are needed: a second driver on the bus would take the address change too,
    // and a driver of the snapshot has a place of its own. With one unknown driver on module 0 and
    // three drivers on module 1, lone is {0}.
    if (drivers.size() == 1 && FindDriver(*saved_, drivers[0].serial) == nullptr) lone.push_back(m);
  }
  // None and several are both refused, each with its own instruction, since only a single
  // candidate says which driver is meant.
  if (lone.size() != 1) {
    const QString text =
        lone.empty() ? tr("Put the new driver alone on the bus of a module (no other driver on that bus), read the "
                          "bus, then choose Replace driver again. The address change goes to the general-call "
                          "address, which every driver on a bus takes.")
                     : tr("%1 modules each hold a new driver alone on their bus: leave only the one to use, read "
                          "the bus, then choose Replace driver again.")
                           .arg(lone.size());
    Say(text, true);
    ShowMessage(this, text, ReplaceCaption(), Buttons::Ok, Icon::Error);
    return;
  }
  // Found in live.modules and used in modules_ below, so the two lists have to keep the same
  // order.
  const std::size_t module = lone[0];
  if (!Begin(true)) return;
  // Once the module is set up, each way out calls SetI2cMode(handle, 0) and then End; a new early
  // return needs both.
  const ViakitHandle handle = modules_[module];
  // a module that took no switch report finds nobody: the search below says so
  (void)SetUpModule(handle);
  // The search reports the address it is at, so the bar runs to the last 7-bit address and not to
  // a count of drivers.
  progress_->setRange(0, report::kLastAddress7);
  Say(tr("Scanning the bus of module %1…").arg(ModuleText(module)));
  const ReplacementCandidate candidate = FindReplacement(handle, [&](int address7) {
    progress_->setValue(address7);
    PumpMessages();
  });
  const std::string file = savedFile_.toStdString();
  // Judges the driver found just now, not the one from the earlier read, as the bus may have
  // changed in between.
  const ReplacementCheck check = CheckReplacement(candidate, *saved_, *original, file);
  if (!check.Allowed()) {
    SetI2cMode(handle, 0);
    Say(Translated(check.refusal), true);
    ShowMessage(this, Translated(check.refusal), ReplaceCaption(), Buttons::Ok, Icon::Error);
    End(false);
    return;
  }
  // Dereferenced only after Allowed(), so a refused candidate never gets this far.
  const SnapshotDriver& driver = *candidate.driver;
  // The middle part of the question: it tells the user whether the driver's address changes or
  // only its settings.
  const QString where =
      driver.address7 == original->address7
          ? tr("stays at %1").arg(Q(DeviceListText(driver.address7)))
          : tr("moves from %1 to %2").arg(Q(DeviceListText(driver.address7)), Q(DeviceListText(original->address7)));
  const QString question = tr("%1 takes the place of %2: it %3 and gets the settings %2 has in %4.\r\n"
                              "All existing data will be overwritten.\r\nGive the driver on the bus this "
                              "address and these settings, and store them?")
                               .arg(Q(driver.serial), Q(original->serial), where, savedFile_);
  // The last point at which the driver is still as it was found; InstallReplacement below does the
  // writing.
  if (ShowMessage(this, question, ReplaceCaption(), Buttons::YesNoSafeNo, Icon::Warning) != Answer::Yes) {
    SetI2cMode(handle, 0);
    Say(tr("Nothing was written."));
    End(false);
    return;
  }
  Say(tr("Writing %1…").arg(Q(driver.serial)));
  // InstallReplacement takes no progress callback, so waiting messages are handled now, while the
  // new text can still be shown.
  PumpMessages();
  const ReplacementResult result = InstallReplacement(handle, driver, *original);
  // Called before the result is looked at, so that success and failure both pass through it.
  SetI2cMode(handle, 0);
  // An empty text means success, so the phrase decides between the two branches below.
  const QString failure = Translated(ReplacementFailure(result, driver, *original));
  if (!failure.isEmpty()) {
    // The box lists each setting that read back differently, while the summary line gets the
    // reason alone.
    QString text = failure;
    for (const auto& d : result.restore.differences)
      text += tr("\r\n  %1: %2 written, %3 read back")
                  .arg(TranslatedSetting(d.name), TranslatedSetting(d.expected), TranslatedSetting(d.actual));
    Say(tr("Not replaced: %1").arg(failure), true);
    ShowMessage(this, text, ReplaceCaption(), Buttons::Ok, Icon::Error);
  } else {
    const QString done = tr("%1 now holds the place and the settings of %2 (%3), stored and read back. "
                            "Put it in the installation and read the bus.")
                             .arg(Q(driver.serial), Q(original->serial), Q(DeviceListText(original->address7)));
    SetRowState(*table_, missingRow,
                tr("replaced by %1 on module %2: stored and read back").arg(Q(driver.serial), ModuleText(module)));
    Say(done);
  }
  // The first flag is false if the bus had changed or the rescan did not finish. A failure found
  // later, such as a setting that reads back differently, still gives true.
  End(!result.busChanged && result.rescan == TransferDone, true);  // past the rescan, writes went out
}

}  // namespace qdr::ui
