/*
 * Drives the installation window: reads the drivers of the connected modules into a table, saves
 * them as a snapshot and marks how the bus differs from a saved one. An operation runs between
 * Begin and End, and GoOn pumps messages in between, so clicks and close requests arrive while it
 * runs and are noted in flags. ReadIntoTable fills read_, which showing, saving and comparing draw
 * on. saved_ holds the snapshot last compared and is cleared by each new read.
 */
#include "installation/installation_view.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "common/utc_time.h"
#include "files/snapshot_file.h"
#include "installation/installation_table.h"
#include "installation/installation_text.h"
#include "operations/installation_diff.h"
#include "operations/operation_status.h"
#include "operations/replacement_check.h"
#include "operations/restore.h"
#include "platform/accessible_label.h"
#include "platform/prompter.h"
#include "platform/pump_messages.h"
#include "platform/translated.h"
#include "protocol/device_identity.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr::ui {
namespace {

namespace col = installation_columns;
using namespace installation_text;

}  // namespace

CInstallationDlg::CInstallationDlg(InstallationHost host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      host_(std::move(host)) {
  setWindowTitle(Caption());
  table_ = new QTableWidget(this);
  table_->setAccessibleName(tr("Drivers of the installation"));
  PrepareInstallationTable(*table_);

  summary_ = new QLabel(tr("Read the bus to see every driver."), this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ReadAsNews(summary_);  // a reader announces each new summary
  progress_ = new QProgressBar(this);
  progress_->setAccessibleName(tr("Progress"));
  progress_->setTextVisible(false);
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->hide();  // shown while an operation runs

  // In the order of the button constants, since the loop below uses one index for both. The macro
  // marks the texts for translation, and tr looks them up at run time.
  static const char* const kTexts[ButtonCount] = {QT_TRANSLATE_NOOP("CInstallationDlg", "&Read bus"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "S&top"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "S&how in main window"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "&Save snapshot…"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "&Compare with snapshot…"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "R&estore…"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "Re&place driver…"),
                                                  QT_TRANSLATE_NOOP("CInstallationDlg", "Close")};
  auto* buttons = new QHBoxLayout;
  for (int b = 0; b < ButtonCount; ++b) {
    buttons_[b] = new QPushButton(tr(kTexts[b]), this);
    // A dialog's buttons would otherwise react to Enter, which here is to activate the table's row
    // and reach OnSelect.
    buttons_[b]->setAutoDefault(false);
    if (b == Close) buttons->addStretch();
    buttons->addWidget(buttons_[b]);
  }
  buttons_[Stop]->setToolTip(tr("Stop after the driver in progress"));
  buttons_[Select]->setToolTip(tr("Select the driver of the chosen row in the main window (Enter)"));
  buttons_[Replace]->setToolTip(
      tr("Give a new driver, alone on the bus of a module, the place and settings of a missing one"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(table_, 1);
  layout->addWidget(progress_);
  layout->addWidget(summary_);

  connect(buttons_[Read], &QPushButton::clicked, this, &CInstallationDlg::OnRead);
  connect(buttons_[Stop], &QPushButton::clicked, this, &CInstallationDlg::OnStop);
  connect(buttons_[Select], &QPushButton::clicked, this, &CInstallationDlg::OnSelect);
  connect(buttons_[Save], &QPushButton::clicked, this, &CInstallationDlg::OnSaveSnapshot);
  connect(buttons_[Compare], &QPushButton::clicked, this, &CInstallationDlg::OnCompare);
  connect(buttons_[Restore], &QPushButton::clicked, this, &CInstallationDlg::OnRestore);
  connect(buttons_[Replace], &QPushButton::clicked, this, &CInstallationDlg::OnReplace);
  connect(buttons_[Close], &QPushButton::clicked, this, &QDialog::close);
  connect(table_, &QTableWidget::activated, this, &CInstallationDlg::OnSelect);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &CInstallationDlg::UpdateButtons);
  UpdateButtons();
  resize(1100, 420);
}

// A running operation still works on this dialog further up the call stack, so the window stays
// open: the event is refused, a stop is asked for, and End closes the window once the operation is
// over.
void CInstallationDlg::closeEvent(QCloseEvent* event) {
  if (running_) {
    // the operation stops at its next step (a restore after the driver it is writing)
    stopRequested_ = true;
    closeAfter_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// QDialog turns Escape into this call without a close event, so the delay is repeated here.
void CInstallationDlg::reject() {
  if (running_) {
    stopRequested_ = true;
    closeAfter_ = true;
    return;
  }
  QDialog::reject();
}

// On true the caller owes one End. On false nothing was started, and the reason is in the summary,
// except when an operation already runs: that call is dropped silently.
bool CInstallationDlg::Begin(bool writes) {
  if (running_) return false;
  if (host_.modules().empty()) {
    Say(tr("No interface module is connected: choose Connect in the main window first."), true);
    return false;
  }
  if (const QString refusal = host_.begin(writes); !refusal.isEmpty()) {
    Say(refusal, true);
    return false;
  }
  running_ = true;
  // A stop asked for during the previous operation must not end this one.
  stopRequested_ = false;
  progress_->show();
  UpdateButtons();
  return true;
}

void CInstallationDlg::End(bool wrote, bool replaced) {
  running_ = false;
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->hide();
  host_.end(wrote, replaced);
  UpdateButtons();
  // A close put off by closeEvent or reject is carried out now. It comes last, when the host has
  // been told and the buttons are set.
  if (closeAfter_) {
    closeAfter_ = false;
    QDialog::reject();
  }
}

// Called between the steps of an operation. Pumping first lets a click on Stop or a close request
// set stopRequested_ before it is tested, so it counts at this step. Once set, the flag stays
// until the next Begin.
bool CInstallationDlg::GoOn() {
  PumpMessages();
  if (host_.closeRequested && host_.closeRequested()) stopRequested_ = true;
  return !stopRequested_;
}

void CInstallationDlg::OnStop() {
  if (running_) stopRequested_ = true;
}

void CInstallationDlg::Say(const QString& text, bool failure) {
  summary_->setText(text);
  // An empty style sheet takes back the red of an earlier failure.
  summary_->setStyleSheet(failure ? QStringLiteral("color: #B00020;") : QString());
  TellReadersTextChanged(summary_);
}

QString CInstallationDlg::ModuleText(std::size_t module) const {
  if (!read_ || module >= read_->snapshot.modules.size()) return {};
  return Q(read_->snapshot.modules[module].serial);
}

void CInstallationDlg::UpdateButtons() {
  const bool idle = !running_;
  // All buttons follow idle first; the lines after this replace the value where a button has a
  // rule of its own, so they have to stay below.
  for (int b = 0; b < ButtonCount; ++b) buttons_[b]->setEnabled(idle);
  buttons_[Stop]->setEnabled(running_);
  buttons_[Close]->setEnabled(true);
  const int row = table_->currentRow();
  buttons_[Select]->setEnabled(idle && row >= 0 && PlaceOfRow(*table_, row).onBus);
  buttons_[Save]->setEnabled(idle && read_ && read_->Complete());
  // Replace needs a comparison's snapshot and at least one row that is not on the bus; a fresh
  // read clears both and so disables it again.
  bool missing = false;
  for (int r = 0; r < table_->rowCount(); ++r) missing = missing || !PlaceOfRow(*table_, r).onBus;
  buttons_[Replace]->setEnabled(idle && saved_ && missing);
}

void CInstallationDlg::FitColumns() {
  table_->resizeColumnsToContents();
  int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < table_->columnCount(); ++column) width += table_->columnWidth(column);
  const QMargins margins = layout()->contentsMargins();
  width += margins.left() + margins.right();
  // Caps the growth at the screen: a needed width of 1300 on a screen with 1280 available gives
  // 1280. Without a screen the needed width is its own limit. A window already wide enough keeps
  // its size.
  const int room = screen() != nullptr ? screen()->availableGeometry().width() : width;
  if (width > this->width()) resize(std::min(width, room), height());
}

bool CInstallationDlg::ReadIntoTable() {
  modules_ = host_.modules();
  // The old comparison and read are dropped before the new read starts, so a refresh of the
  // buttons meanwhile finds no snapshot to save or to replace from.
  saved_.reset();
  read_.reset();
  table_->setRowCount(0);
  const int perModule = report::kLastAddress7;
  // One step per address: for n modules, the last address of the last one gives (n - 1) *
  // perModule + perModule = n * perModule, the full range.
  progress_->setRange(0, static_cast<int>(modules_.size()) * perModule);
  Say(tr("Reading the bus…"));
  InstallationRead read = ReadInstallation(
      modules_,
      [&](std::size_t module, int address7) {
        progress_->setValue(static_cast<int>(module) * perModule + address7);
        // Once per module, not per address, since a screen reader announces each new summary.
        if (address7 == report::kFirstAddress7)
          Say(tr("Reading the bus of module %1 of %2…").arg(module + 1).arg(modules_.size()));
      },
      [this] { return GoOn(); });
  read.snapshot.taken = NowIso8601();
  read_ = std::move(read);
  ShowRead();
  return read_->Complete();
}

// Adds to the table without clearing it and reads *read_, so read_ must be set and the old rows
// gone; ReadIntoTable sees to both.
void CInstallationDlg::ShowRead() {
  const InstallationRead& read = *read_;
  for (std::size_t m = 0; m < read.snapshot.modules.size(); ++m)
    for (const SnapshotDriver& driver : read.snapshot.modules[m].drivers)
      AddInstallationRow(*table_, DriverCells(ModuleText(m), driver), tr("read"),
                         {static_cast<int>(m), driver.address7});
  for (const UnreadDriver& unread : read.unread) {
    // Only module and address are filled in; the other value cells stay empty. The row still
    // counts as on the bus, so its driver can be selected in the main window.
    QStringList cells(col::Count);
    cells[col::Module] = ModuleText(unread.module);
    cells[col::Address] = Q(DeviceListText(unread.address7));
    AddInstallationRow(*table_, cells,
                       tr("not read: %1").arg(Translated(FailurePhrase(unread.status, unread.address7))),
                       {static_cast<int>(unread.module), unread.address7});
  }
  FitColumns();
  const QString drivers = Drivers(DriverCount(read.snapshot));
  // The first matching cause is told: a stop outranks a failed module, and that outranks single
  // unread drivers.
  if (read.bus.stopped) {
    Say(tr("Stopped: %1 read before the stop; the table does not show the whole installation.").arg(drivers), true);
  } else if (read.bus.moduleStopped || ModuleFailed(read.bus.status)) {
    Say(tr("The interface module %1 stopped answering; %2 read before it. Check its connection and read "
           "again.")
            .arg(ModuleText(read.bus.failedModule), drivers),
        true);
  } else if (!read.unread.empty()) {
    Say(tr("%1 read; %2 could not be read (the State column says why).").arg(drivers, Drivers(read.unread.size())),
        true);
  } else {
    Say(tr("%1 on %2 read.").arg(drivers, Modules(read.snapshot.modules.size())));
  }
  UpdateButtons();
}

void CInstallationDlg::OnRead() {
  if (!Begin(false)) return;
  (void)ReadIntoTable();
  End(false);
}

// Also reached by activating a row, which goes past the disabled button, so the button's
// conditions are tested again here.
void CInstallationDlg::OnSelect() {
  if (running_) return;
  const int row = table_->currentRow();
  if (row < 0) return;
  const RowPlace place = PlaceOfRow(*table_, row);
  if (!place.onBus || place.module < 0) return;
  host_.selectDriver(static_cast<std::size_t>(place.module), place.address7);
}

void CInstallationDlg::OnSaveSnapshot() {
  if (running_ || !read_ || !read_->Complete()) return;
  FileRequest request;
  request.save = true;
  request.filter = SnapshotFilter();
  request.defaultSuffix = QStringLiteral("json");
  request.initialName = QStringLiteral("*.json");
  const std::optional<QString> file = ChooseFileWhereLastUsed(this, request);
  if (!file) return;
  const QString name = FileName(*file);
  // Writes what was read from the bus, not the snapshot it may have been compared with.
  if (const std::string error = files::SaveSnapshotFile(file->toStdString(), read_->snapshot); !error.empty()) {
    Say(tr("The snapshot was not saved: %1").arg(Q(error)), true);
    ShowMessage(this, tr("The snapshot was not saved:\r\n%1").arg(Q(error)), Caption(), Buttons::Ok, Icon::Error);
    return;
  }
  Say(tr("Saved %1 on %2 to %3.")
          .arg(Drivers(DriverCount(read_->snapshot)), Modules(read_->snapshot.modules.size()), name));
}

// Cancelling and a failed load both give nullopt; only the failure is reported, here, so the
// caller has nothing to add.
std::optional<InstallationSnapshot> CInstallationDlg::ChooseSnapshot(const QString& caption) {
  FileRequest request;
  request.filter = SnapshotFilter();
  request.initialName = QStringLiteral("*.json");
  const std::optional<QString> file = ChooseFileWhereLastUsed(this, request);
  if (!file) return std::nullopt;
  InstallationSnapshot saved;
  std::string error;
  if (!files::LoadSnapshotFile(file->toStdString(), saved, error)) {
    Say(tr("%1 was not read: %2").arg(FileName(*file), Q(error)), true);
    ShowMessage(this, tr("The snapshot was not read:\r\n%1").arg(Q(error)), caption, Buttons::Ok, Icon::Error);
    return std::nullopt;
  }
  savedFile_ = FileName(*file);
  return saved;
}

void CInstallationDlg::OnCompare() {
  std::optional<InstallationSnapshot> saved = ChooseSnapshot(tr("Compare with snapshot"));
  // The file is chosen before the bus is read, so cancelling costs no read and leaves the table as
  // it is.
  if (!saved || !Begin(false)) return;
  const bool complete = ReadIntoTable();
  End(false);
  if (!complete) {
    // Appends to the summary ShowRead left, which says why the read is incomplete.
    Say(summary_->text() + tr(" Nothing was compared: the comparison needs every driver read."), true);
    return;
  }
  ShowComparison(*saved, DiffInstallation(*saved, read_->snapshot));
  // Stored only now because ReadIntoTable clears saved_. The buttons are refreshed again since End
  // ran before saved_ and the missing rows were there.
  saved_ = std::move(saved);
  UpdateButtons();
}

void CInstallationDlg::ShowComparison(const InstallationSnapshot& saved, const InstallationDiff& diff) {
  const InstallationSnapshot& live = read_->snapshot;
  for (int row = 0; row < table_->rowCount(); ++row) SetRowState(*table_, row, tr("as saved"));
  std::map<DriverChangeKind, int> counts;
  table_->setSortingEnabled(false);  // rows keep their places while they are marked
  for (const DriverChange& change : diff.changes) {
    ++counts[change.kind];
    const SnapshotDriver* before = FindDriver(saved, change.serial);
    if (change.kind == DriverChangeKind::Missing) {
      // This is -1 when the saved module is not connected; in ascending module order the row then
      // comes before those of module 0.
      const int module = ModuleIndex(live, change.saved.module);
      AddInstallationRow(*table_, DriverCells(Q(change.saved.module), *before), tr("missing: not on the bus"),
                         {module, change.saved.address7, false});
      continue;
    }
    const int row = RowOfPlace(*table_, {ModuleIndex(live, change.live.module), change.live.address7});
    if (row < 0) continue;
    if (change.kind == DriverChangeKind::New) {
      SetRowState(*table_, row, tr("new: not in the snapshot"));
      continue;
    }
    // For a replacement, change.serial is the saved driver's, so the live one is found by
    // liveSerial.
    const SnapshotDriver* now =
        FindDriver(live, change.kind == DriverChangeKind::Replaced ? change.liveSerial : change.serial);
    if (before != nullptr && now != nullptr) {
      const QStringList was = DriverCells(Q(change.saved.module), *before);
      const QStringList is = DriverCells(Q(change.live.module), *now);
      // A moved driver is also compared on module and address; the others start at Mode, index 5.
      // Serial, State and Firmware lie before Mode, so leaving them out in the loop matters for
      // moved drivers alone.
      const int first = change.kind == DriverChangeKind::Moved ? col::Module : col::Mode;
      for (int column = first; column < col::Count; ++column)
        if (column != col::Serial && column != col::State && column != col::Firmware && was[column] != is[column])
          MarkDiffering(*table_, row, column, was[column]);
    }
    // Empty when the change lists no setting differences; the texts below choose their wording by
    // it. A move with a changed mode ends in "; differs: mode".
    const QString differs =
        change.differences.empty() ? QString() : tr("differs: %1").arg(DifferenceNames(change.differences));
    switch (change.kind) {
      case DriverChangeKind::Changed: SetRowState(*table_, row, differs); break;
      case DriverChangeKind::Moved:
        SetRowState(*table_, row,
                    tr("moved: saved at %1%2")
                        .arg(PlaceText(change.saved), differs.isEmpty() ? QString() : QStringLiteral("; ") + differs));
        break;
      case DriverChangeKind::Replaced:
        SetRowState(
            *table_, row,
            tr("replaces %1: %2").arg(Q(change.serial), differs.isEmpty() ? tr("holds its settings") : differs));
        break;
      default: break;
    }
  }
  // Sorts once, now that marking by row number is over; the missing rows, added at the end, get
  // their places here.
  table_->setSortingEnabled(true);
  FitColumns();
  if (diff.Complete()) {
    Say(tr("The bus holds the installation of %1 (%2).").arg(savedFile_, Drivers(DriverCount(saved))));
    return;
  }
  QStringList parts;
  // "2 changed": the count and what happened to those drivers
  const std::pair<DriverChangeKind, const char*> kinds[] = {
      {DriverChangeKind::Changed, QT_TRANSLATE_NOOP("CInstallationDlg", "%1 changed")},
      {DriverChangeKind::Moved, QT_TRANSLATE_NOOP("CInstallationDlg", "%1 moved")},
      {DriverChangeKind::Replaced, QT_TRANSLATE_NOOP("CInstallationDlg", "%1 replaced")},
      {DriverChangeKind::Missing, QT_TRANSLATE_NOOP("CInstallationDlg", "%1 missing")},
      {DriverChangeKind::New, QT_TRANSLATE_NOOP("CInstallationDlg", "%1 new")}};
  // A kind that did not occur reads as 0 from the map and is left out: two changed and one missing
  // give "2 changed, 1 missing".
  for (const auto& [kind, words] : kinds)
    if (counts[kind] > 0) parts << tr(words).arg(counts[kind]);
  Say(tr("The bus differs from %1: %2.").arg(savedFile_, parts.join(QStringLiteral(", "))), true);
}

}  // namespace qdr::ui
