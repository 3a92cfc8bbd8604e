// The installation view on the bench: its rows are what quadrelctl snapshot saves, a row
// chosen selects its driver in the main window, a comparison marks what differs, and no
// fault during a read or a restore (module gone, driver gone, Stop, a close) is shown as
// a success. The bus monitor keeps its latest lines only and listens only while open.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "bench/bench_file.h"
#include "cli_runner.h"
#include "files/snapshot_file.h"
#include "installation/bus_monitor.h"
#include "installation/installation_table.h"
#include "installation/installation_view.h"
#include "mainwindow/command_ids.h"
#include "scripted_prompter.h"
#include "window_fixture.h"

using qdr::test::MakeModule;
using qdr::test::WindowDriver;
using qdr::ui::BusMonitorPane;
using qdr::ui::CInstallationDlg;
using qdr::ui::CqdrconfiguratorDlg;
namespace id = qdr::ui::id;
namespace col = qdr::ui::installation_columns;

namespace {

qdr::sim::DriverState Driver(std::uint8_t address, std::uint32_t serial, int current1mA = 350) {
  qdr::sim::DriverState driver = WindowDriver(address);
  driver.serial = serial;
  driver.registers[qdr::reg::kCurrent1] = static_cast<std::uint16_t>(current1mA / qdr::reg::kMilliampsPerCode);
  driver.stored = driver.registers;
  return driver;
}

// two modules: 20 and 3C on the first, 21 on the second
std::vector<qdr::sim::ModuleConfig> Installation() {
  return {MakeModule(0x1501, {Driver(0x20, 0xA1000001, 500), Driver(0x3C, 0xA1000002)}, "00001234"),
          MakeModule(0x1503, {Driver(0x21, 0xA1000003, 1000)}, "00005678")};
}

QStringList RowCells(const QTableWidget& table, int row) {
  QStringList cells;
  for (int column = 0; column < col::Count; ++column) cells << table.item(row, column)->text();
  return cells;
}

// the row of the driver with that serial, or -1
int RowOf(const QTableWidget& table, const QString& serial) {
  for (int row = 0; row < table.rowCount(); ++row)
    if (table.item(row, col::Serial)->text() == serial) return row;
  return -1;
}

QString State(const QTableWidget& table, const QString& serial) {
  const int row = RowOf(table, serial);
  return row < 0 ? QStringLiteral("(no row)") : table.item(row, col::State)->text();
}

// With QUADREL_PICTURES set to a folder, the docs' pictures of the view and the monitor
// are saved there as the tests reach them.
void Picture(QWidget& widget, const char* name) {
  const QString folder = qEnvironmentVariable("QUADREL_PICTURES");
  if (folder.isEmpty()) return;
  QCoreApplication::processEvents();
  QVERIFY(widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
}

}  // namespace

class InstallationViewTest : public QObject {
  Q_OBJECT

  qdr::sim::SimBackend* bench_ = nullptr;
  std::unique_ptr<qdr::test::ScriptedPrompter> prompter_;
  std::unique_ptr<CqdrconfiguratorDlg> dialog_;
  QTemporaryDir folder_;

  // the window on the installation, connected, with the view open and read
  CInstallationDlg& OpenView(std::vector<qdr::sim::ModuleConfig> modules = Installation()) {
    bench_ = qdr::test::UseWindowBench(std::move(modules));
    prompter_ = std::make_unique<qdr::test::ScriptedPrompter>();
    dialog_ = std::make_unique<CqdrconfiguratorDlg>();
    qdr::test::ShowAndConnect(*dialog_);
    dialog_->MenuAction(id::kInstallation)->trigger();
    return *dialog_->InstallationView();
  }

  QString Path(const QString& name) const { return folder_.filePath(name); }

  // the view's snapshot saved to a file of that name
  QString SaveSnapshot(CInstallationDlg& view, const QString& name) {
    prompter_->files = {Path(name)};
    view.ButtonOf(CInstallationDlg::Save)->click();
    return Path(name);
  }

 private slots:
  void cleanup() {
    dialog_.reset();
    prompter_.reset();
    qdr::kit::UseBackend(nullptr);
  }

  // Every row is a driver as quadrelctl snapshot of the same bench saves it, and the view's
  // snapshot file is quadrelctl's, but for the time it was taken.
  void rowsAreTheSnapshotOfQuadrelctl() {
    qdr::sim::BenchConfig config;
    config.instantTimeouts = true;
    config.modules = Installation();
    const std::string benchFile = Path(QStringLiteral("bench.json")).toStdString();
    QCOMPARE(qdr::sim::SaveBenchFile(benchFile, config), std::string());
    const QString fromCli = Path(QStringLiteral("cli.json"));
    const auto result = qdr::test::RunCli({"--sim=" + benchFile, "snapshot", fromCli.toStdString()},
                                          folder_.path().toStdString());
    QVERIFY2(result.status == 0, result.err.c_str());
    qdr::InstallationSnapshot expected;
    std::string error;
    QVERIFY2(qdr::files::LoadSnapshotFile(fromCli.toStdString(), expected, error), error.c_str());

    CInstallationDlg& view = OpenView();
    QCOMPARE(view.Summary()->text(), QStringLiteral("3 drivers on 2 modules read."));
    Picture(view, "installation.png");
    const QTableWidget& table = *view.Table();
    QStringList rows, wanted;
    for (int row = 0; row < table.rowCount(); ++row) rows << RowCells(table, row).join(QLatin1Char('|'));
    for (const auto& module : expected.modules)
      for (const auto& driver : module.drivers) {
        QStringList cells = qdr::ui::DriverCells(QString::fromStdString(module.serial), driver);
        cells[col::State] = QStringLiteral("read");
        wanted << cells.join(QLatin1Char('|'));
      }
    QCOMPARE(rows, wanted);  // sorted by module, then address, as quadrelctl lists them
    QCOMPARE(RowCells(table, 0).mid(col::Address),
             (QStringList{"20 (8bit: 40)", "A1000001", "read", "1.1.0.0", "I2C", "1 2 3 4", "500 mA", "350 mA",
                          "350 mA", "350 mA", "1", "4"}));

    qdr::InstallationSnapshot saved;
    QVERIFY2(qdr::files::LoadSnapshotFile(SaveSnapshot(view, QStringLiteral("view.json")).toStdString(), saved, error),
             error.c_str());
    QCOMPARE(view.Summary()->text(), QStringLiteral("Saved 3 drivers on 2 modules to view.json."));
    QVERIFY(!saved.taken.empty());
    saved.taken = expected.taken;
    QVERIFY(saved == expected);

    // sorting by a column of currents goes by their numbers
    view.Table()->sortByColumn(col::Current1, Qt::DescendingOrder);
    QCOMPARE(view.Table()->item(0, col::Current1)->text(), QStringLiteral("1000 mA"));
    QCOMPARE(view.Table()->item(2, col::Current1)->text(), QStringLiteral("350 mA"));
  }

  // The keys: Ctrl+I opens the view (and reads), Escape closes it; Ctrl+M shows and hides the
  // monitor, the window growing by its height.
  void keys() {
    bench_ = qdr::test::UseWindowBench(Installation());
    prompter_ = std::make_unique<qdr::test::ScriptedPrompter>();
    dialog_ = std::make_unique<CqdrconfiguratorDlg>();
    qdr::test::ShowAndConnect(*dialog_);
    QTest::keyClick(dialog_.get(), Qt::Key_I, Qt::ControlModifier);
    CInstallationDlg* view = dialog_->InstallationView();
    QVERIFY(view != nullptr && view->isVisible());
    QCOMPARE(view->Table()->rowCount(), 3);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    const int height = dialog_->height();
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    QTest::keyClick(dialog_.get(), Qt::Key_M, Qt::ControlModifier);
    QVERIFY(dialog_->BusMonitor() != nullptr && dialog_->BusMonitor()->isVisible());
    QTRY_COMPARE(dialog_->height(), height + dialog_->BusMonitor()->height());
    QTest::keyClick(dialog_.get(), Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!dialog_->BusMonitor()->isVisible());
    QTRY_COMPARE(dialog_->height(), height);
  }

  // Enter on a row selects its driver in the main window, on its module.
  void aChosenRowSelectsItsDriver() {
    CInstallationDlg& view = OpenView();
    view.Table()->setCurrentCell(RowOf(*view.Table(), QStringLiteral("A1000003")), col::Serial);
    QTest::keyClick(view.Table(), Qt::Key_Return);
    QCOMPARE(dialog_->interfaceCombo->currentIndex(), 1);
    QCOMPARE(dialog_->deviceCombo->currentText(), QStringLiteral("21 (8bit: 42)"));
    QCOMPARE(int(dialog_->deviceAddress), 0x42);
    QCOMPARE(dialog_->currentEdits[0]->text(), QStringLiteral("1000"));
  }

  void comparisonMarksWhatDiffers() {
    CInstallationDlg& view = OpenView();
    qdr::InstallationSnapshot saved;
    std::string error;
    QVERIFY(qdr::files::LoadSnapshotFile(SaveSnapshot(view, QStringLiteral("hall.json")).toStdString(), saved, error));
    // the file has 20 at 350 mA, a driver at 30 the bus lacks; 3C is another driver now
    saved.modules[0].drivers[0].settings.currents[0] = 70;
    qdr::SnapshotDriver gone = saved.modules[0].drivers[1];
    gone.address7 = 0x30;
    gone.serial = "B2000001";
    saved.modules[0].drivers.insert(saved.modules[0].drivers.begin() + 1, gone);
    saved.modules[0].drivers[2].serial = "B2000002";
    QCOMPARE(qdr::files::SaveSnapshotFile(Path(QStringLiteral("hall.json")).toStdString(), saved), std::string());

    prompter_->files = {Path(QStringLiteral("hall.json"))};
    view.ButtonOf(CInstallationDlg::Compare)->click();
    const QTableWidget& table = *view.Table();
    QCOMPARE(view.Summary()->text(), QStringLiteral("The bus differs from hall.json: 1 changed, 1 replaced, 1 missing."));
    Picture(view, "installation-compare.png");
    QCOMPARE(State(table, QStringLiteral("A1000001")), QStringLiteral("differs: current 1"));
    QCOMPARE(table.item(RowOf(table, QStringLiteral("A1000001")), col::Current1)->text(),
             QStringLiteral("500 mA (saved 350 mA)"));
    QVERIFY(table.item(RowOf(table, QStringLiteral("A1000001")), col::Current1)->font().bold());
    QVERIFY(!table.item(RowOf(table, QStringLiteral("A1000001")), col::Current2)->font().bold());
    QCOMPARE(State(table, QStringLiteral("A1000002")), QStringLiteral("replaces B2000002: holds its settings"));
    QCOMPARE(State(table, QStringLiteral("B2000001")), QStringLiteral("missing: not on the bus"));
    QCOMPARE(State(table, QStringLiteral("A1000003")), QStringLiteral("as saved"));
    QCOMPARE(table.item(RowOf(table, QStringLiteral("B2000001")), col::Address)->text(), QStringLiteral("30 (8bit: 60)"));
    QVERIFY(view.ButtonOf(CInstallationDlg::Replace)->isEnabled());
    QVERIFY(!view.ButtonOf(CInstallationDlg::Select)->isEnabled() ||
            view.Table()->currentRow() != RowOf(table, QStringLiteral("B2000001")));

    // a file that is no snapshot is named with what is wrong, and the table stays as it was
    QFile other(Path(QStringLiteral("other.json")));
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("{\"format\": \"bench\"}\n") > 0);
    other.close();
    prompter_->files = {other.fileName()};
    view.ButtonOf(CInstallationDlg::Compare)->click();
    QCOMPARE(prompter_->shown.last().text,
             QStringLiteral("The snapshot was not read:\r\n%1: missing key \"modules\"").arg(other.fileName()));
    QCOMPARE(prompter_->shown.last().icon, qdr::ui::Icon::Error);
    QCOMPARE(State(table, QStringLiteral("A1000001")), QStringLiteral("differs: current 1"));
  }

  // A driver missing from the bus is replaced by a new one alone on another module's bus:
  // it takes the missing one's address and settings, stored and read back.
  void replacementOfAMissingDriver() {
    auto modules = Installation();
    modules[1].drivers = {Driver(0x50, 0xC3000001, 80)};
    CInstallationDlg& view = OpenView(modules);
    // the snapshot has a driver at 30 on the first module, which the bus lacks
    qdr::InstallationSnapshot saved;
    std::string error;
    QVERIFY(qdr::files::LoadSnapshotFile(SaveSnapshot(view, QStringLiteral("hall.json")).toStdString(), saved, error));
    qdr::SnapshotDriver gone = saved.modules[0].drivers[0];
    gone.address7 = 0x30;
    gone.serial = "B2000001";
    saved.modules[0].drivers.push_back(gone);
    saved.modules[1].drivers.clear();
    QCOMPARE(qdr::files::SaveSnapshotFile(Path(QStringLiteral("hall.json")).toStdString(), saved), std::string());
    prompter_->files = {Path(QStringLiteral("hall.json"))};
    view.ButtonOf(CInstallationDlg::Compare)->click();
    QCOMPARE(State(*view.Table(), QStringLiteral("B2000001")), QStringLiteral("missing: not on the bus"));
    QCOMPARE(State(*view.Table(), QStringLiteral("C3000001")), QStringLiteral("new: not in the snapshot"));
    QVERIFY(view.ButtonOf(CInstallationDlg::Replace)->isEnabled());

    prompter_->answers = {qdr::ui::Answer::Yes};
    view.ButtonOf(CInstallationDlg::Replace)->click();
    QCOMPARE(prompter_->shown.last().text,
             QStringLiteral("C3000001 takes the place of B2000001: it moves from 50 (8bit: A0) to 30 (8bit: 60) and "
                            "gets the settings B2000001 has in hall.json.\r\nAll existing data will be "
                            "overwritten.\r\nGive the driver on the bus this address and these settings, and store "
                            "them?"));
    QCOMPARE(prompter_->shown.last().buttons, qdr::ui::Buttons::YesNoSafeNo);
    QCOMPARE(view.Summary()->text(),
             QStringLiteral("C3000001 now holds the place and the settings of B2000001 (30 (8bit: 60)), stored and "
                            "read back. Put it in the installation and read the bus."));
    QCOMPARE(State(*view.Table(), QStringLiteral("B2000001")),
             QStringLiteral("replaced by C3000001 on module 00005678: stored and read back"));
    const qdr::sim::SimDriver* moved = bench_->Driver(1, 0x30);
    QVERIFY(moved != nullptr);
    QCOMPARE(moved->State().stored[qdr::reg::kCurrent1], 100);  // 500 mA, as the missing driver had
    QVERIFY(!view.Running());

    // with no new driver alone on a bus, nothing is scanned or written
    bench_->Modules()[1]->Drivers().emplace_back(Driver(0x51, 0xC3000002));
    view.OnRead();
    prompter_->files = {Path(QStringLiteral("hall.json"))};
    view.ButtonOf(CInstallationDlg::Compare)->click();
    bench_->Log().Clear();
    view.ButtonOf(CInstallationDlg::Replace)->click();
    QVERIFY(view.Summary()->text().startsWith(QStringLiteral("Put the new driver alone on the bus of a module")));
    QCOMPARE(prompter_->shown.last().icon, qdr::ui::Icon::Error);
    QVERIFY(bench_->Log().Records().empty());
  }

  // A restore shows its plan, asks, writes only the drivers whose settings it has, and
  // says per driver that it was stored and read back.
  void restorePutsTheBusBack() {
    CInstallationDlg& view = OpenView();
    const QString file = SaveSnapshot(view, QStringLiteral("hall.json"));
    bench_->Driver(0, 0x20)->State().registers[qdr::reg::kCurrent1] = 20;  // 100 mA, behind the view's back
    bench_->Driver(1, 0x21)->State().registers[qdr::reg::kDmxStartSlot] = 7;
    prompter_->files = {file};
    prompter_->answers = {qdr::ui::Answer::Yes};
    view.ButtonOf(CInstallationDlg::Restore)->click();
    QCOMPARE(prompter_->shown.size(), 1);
    QCOMPARE(prompter_->shown[0].text,
             QStringLiteral("All existing data will be overwritten.\r\nWrite the settings of hall.json into these 3 "
                            "drivers and store them?\r\nThe State column shows what each one gets."));
    QCOMPARE(prompter_->shown[0].buttons, qdr::ui::Buttons::YesNoSafeNo);
    QCOMPARE(view.Summary()->text(), QStringLiteral("Restored 3 drivers from hall.json: each stored and read back."));
    for (const char* serial : {"A1000001", "A1000002", "A1000003"})
      QCOMPARE(State(*view.Table(), QLatin1String(serial)), QStringLiteral("restored: stored and read back"));
    QCOMPARE(bench_->Driver(0, 0x20)->State().stored[qdr::reg::kCurrent1], 100);
    QCOMPARE(bench_->Driver(1, 0x21)->State().stored[qdr::reg::kDmxStartSlot], 1);
    QVERIFY(!view.Running());

    // the plan, answered No: nothing is written
    bench_->Driver(0, 0x20)->State().registers[qdr::reg::kCurrent1] = 20;
    bench_->Log().Clear();
    prompter_->files = {file};
    prompter_->answers = {qdr::ui::Answer::No};
    view.ButtonOf(CInstallationDlg::Restore)->click();
    QCOMPARE(State(*view.Table(), QStringLiteral("A1000001")),
             QStringLiteral("will write current 1 500 mA, then store"));
    QCOMPARE(State(*view.Table(), QStringLiteral("A1000002")),
             QStringLiteral("will write its saved settings again (it holds them), then store"));
    QCOMPARE(view.Summary()->text(), QStringLiteral("Nothing was written."));
    for (const QString& line : qdr::test::Written(bench_))
      QVERIFY2(!line.startsWith(QStringLiteral("> p1 02 C3")), qPrintable(line));
  }

  // A configuration loaded in the main window and not yet stored is not dropped by a
  // restore unless the user says so; kept, nothing goes to the bus.
  void restoreAsksBeforeDroppingALoadedConfiguration() {
    CInstallationDlg& view = OpenView({MakeModule(0x1501, {Driver(0x20, 0xA1000001)})});
    const QString snapshot = SaveSnapshot(view, QStringLiteral("hall.json"));
    QFile config(Path(QStringLiteral("stage.cfg")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[setup]\r\nmode_0=23\r\nmode_1=0\r\nchannels=0\r\ndimm_ch1=-1\r\ndimm_ch2=1\r\ndimm_ch3=2\r\n"
                 "dimm_ch4=3\r\ncurrent_ch1=10\r\ncurrent_ch2=100\r\ncurrent_ch3=150\r\ncurrent_ch4=250\r\n"
                 "address_i2c=32\r\naddress_dmx=400\r\n");
    config.close();
    prompter_->files = {config.fileName()};
    dialog_->LoadConfigurationFile(config.fileName());
    QVERIFY(dialog_->configLoadedFromFile);
    bench_->Log().Clear();
    prompter_->files = {snapshot};
    prompter_->answers = {qdr::ui::Answer::No};
    view.ButtonOf(CInstallationDlg::Restore)->click();
    QCOMPARE(prompter_->shown.last().caption, QStringLiteral("Configuration not stored"));
    QCOMPARE(view.Summary()->text(),
             QStringLiteral("Nothing was written: the loaded configuration still waits for its store."));
    QVERIFY(dialog_->configLoadedFromFile);
    QVERIFY(bench_->Log().Records().empty());
  }

  // Faults during the view's read: the rows read stay, the others say why, and the
  // summary says the table is not the whole installation; no snapshot can be saved.
  void faultsDuringTheRead_data() {
    QTest::addColumn<int>("fault");  // 0 module gone, 1 driver gone, 2 Stop
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("state3C");
    QTest::newRow("module gone") << 0
                                 << "The interface module 00001234 stopped answering; 1 driver read before it. Check "
                                    "its connection and read again."
                                 << "not read: the Quadrel at 3C (8bit: 78) could not be reached: the interface "
                                    "module was lost (unplugged?)";
    QTest::newRow("driver gone") << 1 << "2 drivers read; 1 driver could not be read (the State column says why)."
                                 << "not read: the Quadrel at 3C (8bit: 78) did not answer";
    QTest::newRow("stop") << 2
                          << "Stopped: 2 drivers read before the stop; the table does not show the whole installation."
                          << "(no row)";
  }
  void faultsDuringTheRead() {
    QFETCH(int, fault);
    QFETCH(QString, summary);
    QFETCH(QString, state3C);
    CInstallationDlg& view = OpenView();
    // the fault strikes at the first report of 3C's read-out, after the scan
    auto& module = *bench_->Modules()[0];
    bool scanned = false, struck = false;
    qdr::kit::SetMonitorSink([&](std::string_view line) {
      if (line.starts_with("> p1 03 02 FF")) scanned = true;
      const bool to3C = line.starts_with("> p1 ") && (line.substr(11, 2) == "78" || line.substr(11, 2) == "79");
      if (!scanned || struck || !to3C || module.Drivers().empty() || fault == 2) return;
      struck = true;
      if (fault == 0) module.SetFaults(0, module.Reports());
      if (fault == 1) bench_->Driver(0, 0x3C)->State().unplugAfter = module.Reports();
    });
    if (fault == 2) {
      // Stop while the second module's bus is scanned
      QObject::connect(view.Progress(), &QProgressBar::valueChanged, &view, [&view](int value) {
        if (value == 127 + 10) view.ButtonOf(CInstallationDlg::Stop)->click();
      });
    }
    view.OnRead();
    qdr::kit::SetMonitorSink(nullptr);
    QCOMPARE(view.Summary()->text(), summary);
    QCOMPARE(State(*view.Table(), QStringLiteral("A1000001")), QStringLiteral("read"));
    if (fault != 2) {
      const QTableWidget& table = *view.Table();
      const auto rows = table.findItems(QStringLiteral("3C (8bit: 78)"), Qt::MatchExactly);
      QCOMPARE(rows.size(), 1);
      QCOMPARE(table.item(rows[0]->row(), col::State)->text(), state3C);
    }
    QVERIFY(!view.ButtonOf(CInstallationDlg::Save)->isEnabled());
    QVERIFY(!view.Running());
    QVERIFY(view.ButtonOf(CInstallationDlg::Read)->isEnabled());
  }

  // Faults during a restore: the drivers done say so, the one that failed says why, those
  // after a stop say nothing was written; the summary and a message say it was not restored.
  void faultsDuringARestore_data() {
    QTest::addColumn<int>("fault");  // 0 module gone, 1 driver gone, 2 Stop, 3 the main window closed
    QTest::addColumn<QString>("state1");
    QTest::addColumn<QString>("state2");
    QTest::addColumn<QString>("summary");
    const QString notDone = QStringLiteral("not done: stopped before its writes; nothing was written");
    QTest::newRow("driver gone") << 1 << "restored: stored and read back"
                                 << "failed: the Quadrel at 3C (8bit: 78) did not answer"
                                 << "The installation was not restored in full: 2 restored, 1 failed, 0 not done. The "
                                    "State column says why.";
    QTest::newRow("stop") << 2 << "restored: stored and read back" << notDone
                          << "Stopped. The installation was not restored in full: 1 restored, 0 failed, 2 not done. "
                             "The State column says why.";
    QTest::newRow("main window closed") << 3 << "restored: stored and read back" << notDone
                                        << "Stopped. The installation was not restored in full: 1 restored, 0 failed, "
                                           "2 not done. The State column says why.";
    QTest::newRow("module gone") << 0 << "restored: stored and read back"
                                 << "failed: the Quadrel at 3C (8bit: 78) could not be reached: the interface module "
                                    "took no request"
                                 << "The installation was not restored in full: 2 restored, 1 failed, 0 not done. The "
                                    "State column says why.";
  }
  void faultsDuringARestore() {
    QFETCH(int, fault);
    QFETCH(QString, state1);
    QFETCH(QString, state2);
    QFETCH(QString, summary);
    CInstallationDlg& view = OpenView();
    const QString file = SaveSnapshot(view, QStringLiteral("hall.json"));
    bench_->Driver(0, 0x3C)->State().registers[qdr::reg::kCurrent1] = 20;
    prompter_->files = {file};
    // once the first driver is restored, as the second one's turn comes
    QObject::connect(view.Progress(), &QProgressBar::valueChanged, &view, [this, fault, &view](int value) {
      if (view.Progress()->maximum() != 3 || value != 1) return;
      auto& module = *bench_->Modules()[0];
      if (fault == 0) module.SetFaults(0, module.Reports() + 1);
      if (fault == 1) bench_->Driver(0, 0x3C)->State().unplugAfter = module.Reports() + 1;
      if (fault == 2) view.ButtonOf(CInstallationDlg::Stop)->click();
      if (fault == 3) dialog_->close();
    });
    view.ButtonOf(CInstallationDlg::Restore)->click();
    QCOMPARE(State(*view.Table(), QStringLiteral("A1000001")), state1);
    QCOMPARE(State(*view.Table(), QStringLiteral("A1000002")), state2);
    QCOMPARE(view.Summary()->text(), summary);
    QCOMPARE(prompter_->shown.last().text, summary);
    QCOMPARE(prompter_->shown.last().icon, qdr::ui::Icon::Error);
    if (fault >= 2)  // 3C was not written (after a close of the window the bench is closed: its log tells)
      for (const QString& line : qdr::test::Written(bench_))
        QVERIFY2(!line.startsWith(QStringLiteral("> p1 02 C3 78")), qPrintable(line));
    if (fault == 3) QVERIFY(!dialog_->isVisible());  // the close was carried out afterwards
  }

  // The monitor shows each report time-stamped while open, keeps only its latest lines,
  // and nothing reaches it while it is closed.
  void busMonitor() {
    OpenView({MakeModule(0x1501, {Driver(0x20, 0xA1000001)})}).close();
    dialog_->MenuAction(id::kBusMonitor)->trigger();
    BusMonitorPane& monitor = *dialog_->BusMonitor();
    QVERIFY(monitor.isVisible());
    QCOMPARE(monitor.Title()->text(), QStringLiteral("Bus monitor (the latest 5000 reports)"));
    bench_->Log().Clear();
    dialog_->MenuAction(id::kSearchDevices)->trigger();  // the scan, and the read-out of the one driver
    const QStringList lines = monitor.Lines();
    // the trace's lines, each after its time
    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  "));
    QStringList unstamped;
    for (const QString& line : lines) {
      QVERIFY2(stamped.match(line).hasMatch(), qPrintable(line));
      unstamped << line.mid(14);
    }
    QStringList traced;
    for (const std::string& line : bench_->Log().Lines()) traced << QString::fromStdString(line);
    QCOMPARE(unstamped, traced);
    QCOMPARE(unstamped[0], QStringLiteral("> p1 03 02 03 00 00 00 00 00"));
    Picture(*dialog_, "bus-monitor.png");
    QCOMPARE(monitor.View()->blockCount(), lines.size());

    // paused: kept, not shown, until resumed
    monitor.ButtonOf(BusMonitorPane::Pause)->click();
    dialog_->MenuAction(id::kSearchDevices)->trigger();
    QCOMPARE(monitor.Lines().size(), 2 * lines.size());
    QCOMPARE(monitor.View()->blockCount(), lines.size());
    monitor.ButtonOf(BusMonitorPane::Pause)->click();
    QCOMPARE(monitor.View()->blockCount(), 2 * lines.size());

    // copied and saved whole
    monitor.ButtonOf(BusMonitorPane::Copy)->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), monitor.Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    prompter_->files = {Path(QStringLiteral("bus.txt"))};
    monitor.ButtonOf(BusMonitorPane::Save)->click();
    QFile saved(Path(QStringLiteral("bus.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), monitor.Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // the latest 5000 only
    for (int i = 0; i < BusMonitorPane::kMaxLines; ++i) monitor.Add(QStringLiteral("> p1 line %1").arg(i));
    QCOMPARE(monitor.Lines().size(), BusMonitorPane::kMaxLines);
    QVERIFY(monitor.Lines().first().endsWith(QStringLiteral("> p1 line 0")));
    QVERIFY(monitor.Lines().last().endsWith(QStringLiteral("> p1 line 4999")));
    QCOMPARE(monitor.View()->blockCount(), BusMonitorPane::kMaxLines);

    monitor.ButtonOf(BusMonitorPane::Clear)->click();
    QVERIFY(monitor.Lines().isEmpty());
    // closed: the kit hands it nothing
    dialog_->MenuAction(id::kBusMonitor)->trigger();
    QVERIFY(!monitor.isVisible());
    dialog_->MenuAction(id::kSearchDevices)->trigger();
    QVERIFY(monitor.Lines().isEmpty());
  }
};

QTEST_MAIN(InstallationViewTest)
#include "installation_view_test.moc"
