// The window when no driver is selected, when a read-out or a scan fails part-way, when
// the user closes it during a long operation, and how it is used from the keyboard.
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <thread>

#include "bench/bench_file.h"
#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "pages/live_page.h"
#include "resources/control_ids.h"
#include "scripted_prompter.h"
#include "window_fixture.h"

using qdr::sim::ModuleConfig;
using qdr::test::MakeModule;
using qdr::test::Padded;
using qdr::test::Pane;
using qdr::test::ShowAndConnect;
using qdr::test::WindowDriver;
using qdr::test::Written;
using qdr::ui::CqdrconfiguratorDlg;
namespace id = qdr::ui::id;
namespace ids = qdr::ui::main_window_ids;

namespace {

// The module's reports before the read-out: three switch reports (Connect sets the one
// module up, and its selection switches it off and on again) and 127 probes of the scan.
constexpr unsigned kReadOutStart = 3 + 2 * 127 + 1;
// The information block takes nine reports; the read of register 0x0B comes next.
constexpr unsigned kControlPointer = kReadOutStart + 9;
constexpr unsigned kControlRead = kControlPointer + 2;
// Then the mode is written back, and the levels are read.
constexpr unsigned kLevelsPointer = kControlRead + 4;

// The controls that act on the selected driver: disabled while none is.
bool DriverControlsDisabled(CqdrconfiguratorDlg& dialog) {
  for (const int control : ids::kDeviceControls)
    if (control != ids::kInterfaceCombo && control != ids::kDeviceCombo &&
        dialog.ControlById(control)->isEnabled())
      return false;
  for (const int command : {id::kLoadFile, id::kSaveFile, id::kReadFromDevice, id::kWriteToDevice})
    if (dialog.ToolbarAction(command)->isEnabled()) return false;
  for (const int command : {id::kReadConfiguration, id::kTestChannels, id::kSoftReset})
    if (dialog.MenuAction(command)->isEnabled()) return false;
  return true;
}

// Nothing of a driver is shown as if it were current.
bool ShowsNoDriverValues(CqdrconfiguratorDlg& dialog) {
  for (const int pane : {3, 5, 7})
    if (Pane(dialog, pane) != QStringLiteral("---")) return false;
  for (auto* check : dialog.channelChecks)
    if (check->isChecked()) return false;
  for (auto* edit : dialog.currentEdits)
    if (!edit->text().isEmpty()) return false;
  for (int channel = 1; channel <= 4; ++channel)
    if (!dialog.livePage->ReadOut(channel)->text().isEmpty()) return false;
  return true;
}

}  // namespace

class DriverStateTest : public QObject {
  Q_OBJECT

 private:
  qdr::sim::SimBackend* bench_ = nullptr;

 private slots:
  void cleanup() { qdr::kit::UseBackend(nullptr); }

  // After a search that finds two drivers none is selected: the last driver's values go,
  // its controls are locked, and nothing can reach address 0, where every driver listens.
  void aSearchFindingTwoDriversSelectsNone() {
    bench_ = qdr::test::UseWindowBench({MakeModule(0x1501, {WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(Pane(dialog, 3), QStringLiteral("12345678"));

    bench_->Modules()[0]->Drivers().emplace_back(WindowDriver(0x3C));
    bool chosenDuringScan = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (dialog.deviceCombo->currentIndex() != -1) chosenDuringScan = true;
    });
    watch.start(0);
    dialog.ToolbarAction(id::kSearchDevices)->trigger();
    watch.stop();
    QVERIFY(!chosenDuringScan);
    QCOMPARE(dialog.deviceCombo->count(), 2);
    QCOMPARE(dialog.deviceCombo->currentIndex(), -1);
    QCOMPARE(dialog.deviceAddress, 0);
    QCOMPARE(dialog.livePage->deviceAddress, 0);
    QVERIFY(ShowsNoDriverValues(dialog));
    QVERIFY(DriverControlsDisabled(dialog));
    QVERIFY(dialog.deviceCombo->isEnabled());
    QVERIFY(!dialog.aboutPage->isHidden());
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);

    bench_->Log().Clear();
    qdr::test::ClickTab(dialog, id::kTabDmx);
    QVERIFY(Written(bench_).isEmpty());

    qdr::test::Choose(dialog.deviceCombo, 1);
    QCOMPARE(dialog.deviceAddress, 0x78);
    QCOMPARE(Pane(dialog, 3), QStringLiteral("12345678"));
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("350"));
    QVERIFY(dialog.modeTabs->isEnabled());
    QVERIFY(dialog.MenuAction(id::kSoftReset)->isEnabled());
    QVERIFY(prompter.shown.isEmpty());
  }

  // A read-out that fails part-way writes nothing after the failure (above all not register
  // 0x0B once its read failed, which would switch the channels off), says which driver
  // failed and why, and leaves what it did not get empty.
  void aFailedReadOutIsReportedAndWritesNothing_data() {
    QTest::addColumn<unsigned>("unplugDriver");
    QTest::addColumn<unsigned>("muteModule");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("controlWrites");  // the mode written back before the failure
    const QString silent = QStringLiteral("the Quadrel at 20 (8bit: 40) did not answer");
    QTest::newRow("driver gone before its block") << kReadOutStart << 0u << silent << "---" << 137 << 0;
    QTest::newRow("driver gone before register 0x0B") << kControlPointer << 0u << silent << "12345678" << 137 << 0;
    QTest::newRow("module mute at register 0x0B")
        << 0u << kControlRead
        << "the Quadrel at 20 (8bit: 40) could not be reached: no reply came through the interface module"
        << "12345678" << 138 << 0;
    QTest::newRow("driver gone before its levels") << kLevelsPointer << 0u << silent << "12345678" << 137 << 1;
  }

  void aFailedReadOutIsReportedAndWritesNothing() {
    QFETCH(unsigned, unplugDriver);
    QFETCH(unsigned, muteModule);
    QFETCH(QString, reason);
    QFETCH(QString, serial);
    QFETCH(int, icon);
    QFETCH(int, controlWrites);
    qdr::sim::DriverState driver = WindowDriver(0x20);
    driver.unplugAfter = unplugDriver;
    ModuleConfig module = MakeModule(0x1501, {driver});
    module.muteAfter = muteModule;
    bench_ = qdr::test::UseWindowBench({module});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);

    const QStringList written = Written(bench_);
    QCOMPARE(written.filter(QStringLiteral("> p1 02 C3 40 0B")).size(), controlWrites);
    // the read that failed came last, or its pointer write when that was not taken
    QVERIFY(written.last().startsWith(QStringLiteral("> p1 03 ")) ||
            written.last().startsWith(QStringLiteral("> p1 02 C2 ")));
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text, QStringLiteral("The read-out failed: %1.\r\nValues it did not get are left empty. "
                                                    "Choose the device again or search again.")
                                         .arg(reason));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Error during operation"));
    QCOMPARE(prompter.shown[0].icon, qdr::ui::Icon::Error);
    QCOMPARE(Pane(dialog, 3), serial);
    for (auto* edit : dialog.currentEdits) QVERIFY(edit->text().isEmpty());
    for (auto* check : dialog.channelChecks) QCOMPARE(check->isChecked(), controlWrites == 1);  // 0x0F once read
    QCOMPARE(dialog.deviceAddress, 0);
    QCOMPARE(dialog.livePage->deviceAddress, 0);
    QVERIFY(DriverControlsDisabled(dialog));
    QCOMPARE(dialog.Status()->IconId(1), icon);
  }

  // A module that goes mute during the search: three probes without a reply end the scan,
  // which says so and keeps the driver it found listed.
  void aModuleGoingMuteEndsTheSearch() {
    ModuleConfig module = MakeModule(0x1501, {WindowDriver(0x05), WindowDriver(0x30)});
    module.muteAfter = 3 + 2 * 10 + 1;  // from the probe of address 11 on
    bench_ = qdr::test::UseWindowBench({module});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    const QStringList probes = Written(bench_).filter(QStringLiteral("> p1 03 02"));
    // address 11 twice, then address 12: three probes in a row without a reply
    QCOMPARE(probes.size(), 13);
    QCOMPARE(probes.last(), Padded("03 02 19"));
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text, QStringLiteral("The interface module stopped answering during the search.\r\n"
                                                    "Please check its connection and try again."));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Search for Quadrel"));
    QCOMPARE(dialog.deviceCombo->count(), 1);
    QCOMPARE(dialog.deviceCombo->itemText(0), QStringLiteral("05 (8bit: 0A)"));
    QCOMPARE(dialog.deviceCombo->currentIndex(), -1);
    QCOMPARE(dialog.Status()->IconId(1), 138);
    QVERIFY(DriverControlsDisabled(dialog));
  }

  // A search with an address it could not tell says so, lists what answered and selects
  // none, even when one driver answered; the address change then refuses, since its
  // general call would reach a driver that may sit there.
  void anIncompleteSearchSelectsNoDriverAndTheAddressChangeRefuses() {
    ModuleConfig module = MakeModule(0x1501, {WindowDriver(0x05), WindowDriver(0x06)});
    module.lateReplyTo = 14;  // the probe of 06 (after the two switch reports): both of its probes time out
    module.lateReplyMs = 3000;
    bench_ = qdr::test::UseWindowBench({module});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text,
             QStringLiteral("The bus scan is incomplete: 06 (8bit: 0C) did not answer clearly.\r\nThe list may lack "
                            "drivers there. Please search again; choose a driver from the list to work on it."));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Search for Quadrel"));
    QCOMPARE(prompter.shown[0].icon, qdr::ui::Icon::Warning);
    QCOMPARE(dialog.deviceCombo->count(), 1);
    QCOMPARE(dialog.deviceCombo->itemText(0), QStringLiteral("05 (8bit: 0A)"));
    QCOMPARE(dialog.deviceCombo->currentIndex(), -1);
    QCOMPARE(dialog.deviceAddress, 0);
    QVERIFY(DriverControlsDisabled(dialog));
    // the user chooses the one listed: it is read out, and the address change is offered
    dialog.deviceCombo->setCurrentIndex(0);
    emit dialog.deviceCombo->activated(0);
    QCOMPARE(dialog.deviceAddress, 0x0A);
    bench_->Log().Clear();
    dialog.MenuAction(id::kSetNewAddress)->trigger();
    QCOMPARE(prompter.shown.size(), 2);
    QCOMPARE(prompter.shown[1].text,
             QStringLiteral("The bus scan is incomplete: 06 (8bit: 0C) did not answer clearly, so another driver may "
                            "be on the bus. Please search for devices again and try again."));
    QVERIFY(Written(bench_).isEmpty());
  }

  // A close while a probe waits for its reply from a mute module: the window closes once
  // that one time-out has passed, with no further probe.
  void aCloseDuringAScanReturnsWithinOneTimeOut() {
    ModuleConfig module = MakeModule(0x1501, {WindowDriver(0x20)});
    module.muteAfter = 3 + 2 * 5 + 1;
    bench_ = qdr::test::UseWindowBench({module}, false);
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    std::thread user;
    QElapsedTimer sinceClose;
    qsizetype writtenAtClose = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (user.joinable() || Written(bench_).size() < 3 + 6) return;  // the first silent probe is out
      writtenAtClose = Written(bench_).size();
      // the click on the close box arrives while the window waits for the reply
      user = std::thread([&dialog, &sinceClose] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sinceClose.start();
        QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.close(); }, Qt::QueuedConnection);
      });
    });
    watch.start(0);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(writtenAtClose >= 0 && !dialog.isVisible(), 10000);
    user.join();
    QVERIFY2(sinceClose.elapsed() < 1500, qPrintable(QString::number(sinceClose.elapsed())));
    const QStringList written = Written(bench_);
    QCOMPARE(written.size(), writtenAtClose + 2);  // the probe that was waiting, the switch-off
    QCOMPARE(written.last(), Padded("01 00"));
    QVERIFY2(prompter.shown.isEmpty(), prompter.shown.isEmpty() ? "" : qPrintable(prompter.shown[0].text));
  }

  // --debug puts the read-out's "Version: " line on stderr.
  void debugPrintsTheVersionLine() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qdr::sim::BenchConfig bench = qdr::sim::DefaultBench();
    bench.instantTimeouts = true;
    const QString file = folder.filePath(QStringLiteral("bench.json"));
    QCOMPARE(qdr::sim::SaveBenchFile(file.toStdString(), bench), std::string());
    QProcess window;
    window.start(QStringLiteral(QUADREL_CONFIGURATOR_PATH),
                 {QStringLiteral("--simulate=") + file, QStringLiteral("--debug"), QStringLiteral("--screenshot"),
                  folder.filePath(QStringLiteral("shot.png"))});
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitCode(), 0);
    QVERIFY2(window.readAllStandardError().contains("Version: 1100\r\n"), "no version line");
  }

  // The menus open from the keyboard (Alt+F, F10), and Tab follows the layout.
  void keyboard() {
    bench_ = qdr::test::UseWindowBench({MakeModule(0x1501, {WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    const QList<QAction*> menus = dialog.mainMenu->actions();
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("Fu&nctions"));
    QCOMPARE(dialog.MenuAction(id::kConnect)->text(), QStringLiteral("&Connect"));
    QCOMPARE(dialog.MenuAction(id::kExit)->text(), QStringLiteral("E&xit"));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F10);
    QCOMPARE(dialog.mainMenu->activeAction(), menus[0]);
    menus[0]->menu()->hide();

    // the widgets Tab reaches, in order, from the interface list on
    QList<QWidget*> chain;
    for (QWidget* widget = dialog.interfaceCombo->nextInFocusChain(); widget != dialog.interfaceCombo;
         widget = widget->nextInFocusChain())
      if (widget->isVisibleTo(&dialog) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
        chain << widget;
    const auto at = [&chain](QWidget* widget) { return chain.indexOf(widget); };
    QCOMPARE(at(dialog.deviceCombo), 0);
    QCOMPARE(at(dialog.channelChecks[0]), 1);
    QCOMPARE(at(dialog.currentEdits[0]), 5);
    QCOMPARE(at(dialog.ControlById(ids::kReadCurrent)), 9);
    QCOMPARE(at(dialog.ControlById(ids::kWriteCurrent)), 10);
    QCOMPARE(at(dialog.modeTabs->tabBar()), 11);
    QWidget* firstOnPage = dialog.livePage->ControlById(qdr::ui::live_page_ids::kMinButtons[0]);
    QCOMPARE(at(firstOnPage), 12);
    QVERIFY(at(dialog.livePage->ControlById(qdr::ui::live_page_ids::kRead)) < at(dialog.channelCountCombo));
    QCOMPARE(at(dialog.channelCountCombo), chain.size() - 2);
    QCOMPARE(at(dialog.storeButton), chain.size() - 1);
  }

  // A page covers the whole page area of the tab control, up to its frame.
  void pagesFillTheTabFrame() {
    bench_ = qdr::test::UseWindowBench({MakeModule(0x1501, {WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    const QRect tabs = dialog.modeTabs->geometry();
    for (QWidget* page : {static_cast<QWidget*>(dialog.livePage), static_cast<QWidget*>(dialog.aboutPage)}) {
      dialog.ShowPage(page);
      QCOMPARE(page->geometry().right(), tabs.right() - 2);
      QCOMPARE(page->geometry().bottom(), tabs.bottom() - 2);
    }
  }
};

QTEST_MAIN(DriverStateTest)
#include "driver_state_test.moc"
