// The installation view's writes: the bus restored from a snapshot, and a new driver put in
// the place of a missing one. Both show what they will write, ask, then write through the
// same operations as quadrelctl restore.
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

#include "installation/installation_table.h"
#include "installation/installation_text.h"
#include "installation/installation_view.h"
#include "operations/operation_status.h"
#include "operations/replacement_check.h"
#include "operations/restore.h"
#include "platform/prompter.h"
#include "platform/pump_messages.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr::ui {
namespace {

namespace col = installation_columns;
using namespace installation_text;

const QString kRestoreCaption = QStringLiteral("Restore");
const QString kReplaceCaption = QStringLiteral("Replace driver");

// the row of the driver on the bus at place (module by serial)
int RowOf(const QTableWidget& table, const InstallationSnapshot& live, const DriverPlace& place) {
  return RowOfPlace(table, {ModuleIndex(live, place.module), place.address7});
}

QString RestoreResultText(const RestoreResult& result, int address7) {
  if (!result.otherSerial.empty())
    return QStringLiteral("failed: %1 answers there now; nothing was written").arg(Q(result.otherSerial));
  if (result.status != TransferDone) return QStringLiteral("failed: %1").arg(Q(FailureText(result.status, address7)));
  if (!result.differences.empty())
    return QStringLiteral("failed: reads back otherwise than written (%1)").arg(DifferenceNames(result.differences));
  return QStringLiteral("restored: stored and read back");
}

}  // namespace

void CInstallationDlg::ShowPlanned(const InstallationSnapshot& saved, const RestorePlan& plan) {
  ShowComparison(saved);  // missing and new drivers, and the cells that differ
  const InstallationSnapshot& live = read_->snapshot;
  table_->setSortingEnabled(false);
  for (const DriverChange& change : DiffInstallation(saved, live).changes) {
    if (change.kind == DriverChangeKind::Missing) {
      for (int row = 0; row < table_->rowCount(); ++row)
        if (!PlaceOfRow(*table_, row).onBus && table_->item(row, col::Serial)->text() == Q(change.serial))
          SetRowState(*table_, row, QStringLiteral("missing: not on the bus, not restored"));
      continue;
    }
    const int row = RowOf(*table_, live, change.live);
    if (row < 0) continue;
    if (change.kind == DriverChangeKind::New)
      SetRowState(*table_, row, QStringLiteral("new: not in the snapshot, left alone"));
    else if (change.kind == DriverChangeKind::Replaced && change.differences.empty())
      SetRowState(*table_, row, QStringLiteral("replaces %1: holds the saved settings").arg(Q(change.serial)));
    else if (change.kind == DriverChangeKind::Replaced)
      SetRowState(*table_, row,
                  QStringLiteral("not restored: it is not the saved driver %1 (Replace driver… prepares a new driver "
                                 "alone on a bus)")
                      .arg(Q(change.serial)));
  }
  for (const RestoreTarget& target : plan.targets) {
    const int row = RowOfPlace(*table_, {static_cast<int>(target.module), target.live.address7});
    if (row < 0) continue;
    QString state = target.pending.empty()
                        ? QStringLiteral("will write its saved settings again (it holds them), then store")
                        : QStringLiteral("will write %1, then store").arg(Writes(target.pending));
    if (target.Moved())
      state += QStringLiteral("; it keeps its place (saved at %1)").arg(Q(DeviceListText(target.saved.address7)));
    if (!target.refusal.empty()) state = QStringLiteral("refused: %1").arg(Q(target.refusal));
    SetRowState(*table_, row, state);
  }
  for (const std::string& serial : plan.ambiguous)
    for (int row = 0; row < table_->rowCount(); ++row)
      if (PlaceOfRow(*table_, row).onBus && table_->item(row, col::Serial)->text() == Q(serial))
        SetRowState(*table_, row, QStringLiteral("not restored: this serial answers at more than one place"));
  table_->setSortingEnabled(true);
  FitColumns();
}

void CInstallationDlg::OnRestore() {
  std::optional<InstallationSnapshot> saved = ChooseSnapshot(kRestoreCaption);
  if (!saved || !Begin(true)) return;
  if (!ReadIntoTable()) {
    Say(summary_->text() + QStringLiteral(" Nothing was written: a restore needs every driver read."), true);
    End(false);
    return;
  }
  const RestorePlan plan = PlanRestore(*saved, read_->snapshot);
  ShowPlanned(*saved, plan);
  saved_ = saved;
  QString refusal;
  if (plan.Refused())
    refusal = QStringLiteral("Nothing was written: a driver of %1 cannot be restored (the State column says why).")
                  .arg(savedFile_);
  else if (plan.targets.empty())
    refusal = QStringLiteral("No driver of %1 is on the bus; nothing was written.").arg(savedFile_);
  if (!refusal.isEmpty()) {
    Say(refusal, true);
    ShowMessage(this, refusal, kRestoreCaption, Buttons::Ok, Icon::Error);
    End(false);
    return;
  }
  const std::vector<RestoreTarget>& targets = plan.targets;
  const QString question =
      QStringLiteral("All existing data will be overwritten.\r\nWrite the settings of %1 into %2 and store them?\r\n"
                     "The State column shows what each one gets.")
          .arg(savedFile_, targets.size() == 1 ? QStringLiteral("1 driver") : QStringLiteral("these %1 drivers").arg(targets.size()));
  if (ShowMessage(this, question, kRestoreCaption, Buttons::YesNoSafeNo, Icon::Warning) != Answer::Yes) {
    Say(QStringLiteral("Nothing was written."));
    End(false);
    return;
  }

  progress_->setRange(0, static_cast<int>(targets.size()));
  const auto rowOf = [&](std::size_t i) {
    return RowOfPlace(*table_, {static_cast<int>(targets[i].module), targets[i].live.address7});
  };
  const std::vector<RestoreResult> results = RestoreDrivers(modules_, targets, [&](std::size_t i) {
    progress_->setValue(static_cast<int>(i));
    SetRowState(*table_, rowOf(i), QStringLiteral("restoring…"));
    Say(QStringLiteral("Restoring %1 of %2: %3…").arg(i + 1).arg(targets.size()).arg(Q(targets[i].saved.serial)));
    return GoOn();  // a stop lets the driver in progress finish; none starts after it
  });
  std::size_t restored = 0, failed = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i >= results.size()) {
      SetRowState(*table_, rowOf(i), QStringLiteral("not done: stopped before its writes; nothing was written"));
      continue;
    }
    SetRowState(*table_, rowOf(i), RestoreResultText(results[i], targets[i].live.address7));
    ++(results[i].Ok() ? restored : failed);
  }
  const std::size_t notDone = targets.size() - results.size();
  // what no restore mends: drivers of the snapshot the bus does not have, or has replaced
  std::size_t notRestorable = 0;
  for (const DriverChange& change : DiffInstallation(*saved, read_->snapshot).changes)
    if (change.kind == DriverChangeKind::Missing ||
        (change.kind == DriverChangeKind::Replaced && !change.differences.empty()))
      ++notRestorable;
  if (failed == 0 && notDone == 0) {
    Say(QStringLiteral("Restored %1 from %2: each stored and read back.%3")
            .arg(Drivers(restored), savedFile_,
                 notRestorable == 0 ? QString()
                                    : QStringLiteral(" %1 of the snapshot not restored: missing or replaced (see "
                                                     "their rows).")
                                          .arg(Drivers(notRestorable))),
        notRestorable > 0);
  } else {
    const QString text = QStringLiteral("%1The installation was not restored in full: %2 restored, %3 failed, %4 not "
                                        "done. The State column says why.")
                             .arg(notDone > 0 ? QStringLiteral("Stopped. ") : QString())
                             .arg(restored)
                             .arg(failed)
                             .arg(notDone);
    Say(text, true);
    ShowMessage(this, text, kRestoreCaption, Buttons::Ok, Icon::Error);
  }
  End(!results.empty());
}

void CInstallationDlg::OnReplace() {
  if (running_ || !saved_ || !read_) return;
  const InstallationSnapshot& live = read_->snapshot;
  // the missing driver: the chosen row, or the only one
  int missingRow = table_->currentRow();
  if (missingRow < 0 || PlaceOfRow(*table_, missingRow).onBus) {
    missingRow = -1;
    for (int row = 0; row < table_->rowCount(); ++row)
      if (!PlaceOfRow(*table_, row).onBus) {
        if (missingRow >= 0) {
          Say(QStringLiteral("Several drivers are missing: choose the row of the one to replace."), true);
          return;
        }
        missingRow = row;
      }
  }
  if (missingRow < 0) return;
  if (host_.modules() != modules_) {  // a Connect since the read: its handles are gone
    Say(QStringLiteral("The interface modules changed since the bus was read: read it again first."), true);
    return;
  }
  const SnapshotDriver* original = FindBySerial(*saved_, table_->item(missingRow, col::Serial)->text().toStdString());
  if (original == nullptr) return;
  // the new driver: alone on the bus of its module, and not a driver of the snapshot
  std::vector<std::size_t> lone;
  for (std::size_t m = 0; m < live.modules.size(); ++m) {
    const auto& drivers = live.modules[m].drivers;
    if (drivers.size() == 1 && FindBySerial(*saved_, drivers[0].serial) == nullptr) lone.push_back(m);
  }
  if (lone.size() != 1) {
    const QString text =
        lone.empty()
            ? QStringLiteral("Put the new driver alone on the bus of a module (no other driver on that bus), read the "
                             "bus, then choose Replace driver again. The address change goes to the general-call "
                             "address, which every driver on a bus takes.")
            : QStringLiteral("%1 modules each hold a new driver alone on their bus: leave only the one to use, read "
                             "the bus, then choose Replace driver again.")
                  .arg(lone.size());
    Say(text, true);
    ShowMessage(this, text, kReplaceCaption, Buttons::Ok, Icon::Error);
    return;
  }
  const std::size_t module = lone[0];
  if (!Begin(true)) return;
  const ViakitHandle handle = modules_[module];
  SetUpModule(handle);
  progress_->setRange(0, report::kLastAddress7);
  Say(QStringLiteral("Scanning the bus of module %1…").arg(ModuleText(module)));
  const ReplacementCandidate candidate = FindReplacement(handle, [&](int address7) {
    progress_->setValue(address7);
    PumpMessages();
  });
  const std::string file = savedFile_.toStdString();
  const ReplacementCheck check = CheckReplacement(candidate, *saved_, *original, file);
  if (!check.Allowed()) {
    SetI2cMode(handle, 0);
    Say(Q(check.refusal), true);
    ShowMessage(this, Q(check.refusal), kReplaceCaption, Buttons::Ok, Icon::Error);
    End(false);
    return;
  }
  const SnapshotDriver& driver = *candidate.driver;
  const QString where = driver.address7 == original->address7
                            ? QStringLiteral("stays at %1").arg(Q(DeviceListText(driver.address7)))
                            : QStringLiteral("moves from %1 to %2")
                                  .arg(Q(DeviceListText(driver.address7)), Q(DeviceListText(original->address7)));
  const QString question = QStringLiteral("%1 takes the place of %2: it %3 and gets the settings %2 has in %4.\r\n"
                                          "All existing data will be overwritten.\r\nGive the driver on the bus this "
                                          "address and these settings, and store them?")
                               .arg(Q(driver.serial), Q(original->serial), where, savedFile_);
  if (ShowMessage(this, question, kReplaceCaption, Buttons::YesNoSafeNo, Icon::Warning) != Answer::Yes) {
    SetI2cMode(handle, 0);
    Say(QStringLiteral("Nothing was written."));
    End(false);
    return;
  }
  Say(QStringLiteral("Writing %1…").arg(Q(driver.serial)));
  PumpMessages();
  const ReplacementResult result = InstallReplacement(handle, driver, *original);
  SetI2cMode(handle, 0);
  const std::string failure = ReplacementFailure(result, driver, *original);
  if (!failure.empty()) {
    QString text = Q(failure);
    for (const auto& d : result.restore.differences)
      text += QStringLiteral("\r\n  %1: %2 written, %3 read back").arg(Q(d.name), Q(d.expected), Q(d.actual));
    Say(QStringLiteral("Not replaced: %1").arg(Q(failure)), true);
    ShowMessage(this, text, kReplaceCaption, Buttons::Ok, Icon::Error);
  } else {
    const QString done = QStringLiteral("%1 now holds the place and the settings of %2 (%3), stored and read back. "
                                        "Put it in the installation and read the bus.")
                             .arg(Q(driver.serial), Q(original->serial), Q(DeviceListText(original->address7)));
    SetRowState(*table_, missingRow, QStringLiteral("replaced by %1 on module %2: stored and read back")
                                         .arg(Q(driver.serial), ModuleText(module)));
    Say(done);
  }
  End(!result.busChanged && result.rescan == TransferDone, true);  // past the rescan, writes went out
}

}  // namespace qdr::ui
