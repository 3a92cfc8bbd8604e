// The window and quadrelctl run the same device operations: each row makes one action in
// the window and its twin command in quadrelctl on the same bench, and the drivers receive
// the same reports, one for one. Where quadrelctl deliberately differs, the row says so:
// it probes the driver it is given with --device, it reads a register where the window
// has a mirror, it confirms a write with a closing probe, it scans the bus before a
// broadcast, and reading a driver out writes nothing back.
#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "cli_runner.h"
#include "bench/bench_file.h"
#include "bench/sim_backend.h"
#include "installation/installation_view.h"
#include "mainwindow/command_ids.h"
#include "protocol/channel_test.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "resources/control_ids.h"
#include "scripted_prompter.h"
#include "window_fixture.h"

using qdr::sim::BenchConfig;
using qdr::test::MakeModule;
using qdr::test::Padded;
using qdr::test::WindowDriver;
using qdr::ui::CqdrconfiguratorDlg;
namespace id = qdr::ui::id;

using WindowAction = std::function<void(CqdrconfiguratorDlg&)>;
Q_DECLARE_METATYPE(WindowAction)
Q_DECLARE_METATYPE(BenchConfig)

namespace {

const QString kProbe20 = Padded("03 02 41");
const QStringList kRead0B = {Padded("02 C2 40 0B"), Padded("03 01 41")};

// a probe of every address, 1..127, as a scan sends them
QStringList ScanProbes() {
  QStringList probes;
  for (int address = 1; address <= 127; ++address)
    probes << Padded(QStringLiteral("03 02 %1").arg(address * 2 + 1, 2, 16, QLatin1Char('0')).toUpper());
  return probes;
}

BenchConfig OneDriver() {
  BenchConfig bench;
  bench.instantTimeouts = true;
  bench.modules = {MakeModule(0x1501, {WindowDriver(0x20)})};
  return bench;
}

// two drivers of their own serials: the installation's commands tell drivers by serial
BenchConfig TwoSerials() {
  BenchConfig bench = OneDriver();
  bench.modules[0].drivers.push_back(WindowDriver(0x3C));
  bench.modules[0].drivers[1].serial = 0x12345679;
  return bench;
}

// The installation view opened (it reads the bus), its read left out of the log, then a
// click on one of its buttons.
void InViewAfterItsRead(CqdrconfiguratorDlg& d, qdr::ui::CInstallationDlg::Button button) {
  d.OnInstallation();
  static_cast<qdr::sim::SimBackend*>(qdr::kit::CurrentBackend())->Log().Clear();
  d.InstallationView()->ButtonOf(button)->click();
}

BenchConfig TwoDrivers() {
  BenchConfig bench = OneDriver();
  bench.modules[0].drivers.push_back(WindowDriver(0x3C));
  return bench;
}

// lines without the listed ones (each taken out once); false when one is not there
bool TakeOut(QStringList& lines, const QStringList& listed) {
  for (const QString& line : listed)
    if (!lines.removeOne(line)) return false;
  return true;
}

}  // namespace

class FrontEndsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { qdr::kit::UseBackend(nullptr); }

  void sameReportsForTheSameAction_data() {
    QTest::addColumn<BenchConfig>("bench");
    QTest::addColumn<WindowAction>("window");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("windowOnly");  // reports quadrelctl does not send, and why
    QTest::addColumn<QStringList>("commandOnly");  // reports only quadrelctl sends, and why

    QTest::newRow("search") << TwoDrivers()
                            << WindowAction([](CqdrconfiguratorDlg& d) { d.ToolbarAction(id::kSearchDevices)->trigger(); })
                            << QStringList{"scan"} << QStringList{} << QStringList{};
    // quadrelctl reads without writing the mode back; it probes --device first
    QTest::newRow("read-out") << OneDriver()
                              << WindowAction([](CqdrconfiguratorDlg& d) { qdr::test::Choose(d.deviceCombo, 0); })
                              << QStringList{"--device", "20", "info"} << QStringList{Padded("02 C3 40 0B 0F")}
                              << QStringList{kProbe20};
    // quadrelctl reads register 0x0B for the window's copy, and confirms the write
    QTest::newRow("mode") << OneDriver()
                          << WindowAction([](CqdrconfiguratorDlg& d) { qdr::test::ClickTab(d, id::kTabDmx); })
                          << QStringList{"--device", "20", "mode", "dmx"} << QStringList{}
                          << (QStringList{kProbe20} << kRead0B << kProbe20);
    // the window's settings act on its mirrors and confirm nothing; quadrelctl reads what
    // it needs from the driver and confirms each write with a probe
    const QStringList readAndConfirm = QStringList{kProbe20} << kRead0B << kProbe20;
    QTest::newRow("channel") << OneDriver()
                             << WindowAction([](CqdrconfiguratorDlg& d) { QTest::mouseClick(d.channelChecks[1], Qt::LeftButton); })
                             << QStringList{"--device", "20", "channel", "2", "off"} << QStringList{} << readAndConfirm;
    QTest::newRow("current") << OneDriver() << WindowAction([](CqdrconfiguratorDlg& d) {
      const char* const currents[] = {"80", "500", "1000", "200"};
      for (std::size_t i = 0; i < 4; ++i) d.currentEdits[i]->setText(QString::fromLatin1(currents[i]));
      QTest::mouseClick(d.ControlById(qdr::ui::main_window_ids::kWriteCurrent), Qt::LeftButton);
    }) << QStringList{"--device", "20", "current", "80", "500", "1000", "200"} << QStringList{}
                             << (QStringList{kProbe20} << kRead0B);
    QTest::newRow("level") << OneDriver() << WindowAction([](CqdrconfiguratorDlg& d) {
      QTest::mouseClick(d.livePage->ControlById(qdr::ui::live_page_ids::kMaxButtons[0]), Qt::LeftButton);
    }) << QStringList{"--device", "20", "level", "1", "4095"} << QStringList{} << QStringList{kProbe20, kProbe20};
    QTest::newRow("start-slot") << OneDriver() << WindowAction([](CqdrconfiguratorDlg& d) {
      qdr::test::Choose(d.dmxPage->StartSlotList(), 299);
    }) << QStringList{"--device", "20", "start-slot", "300"} << QStringList{} << QStringList{kProbe20, kProbe20};
    QTest::newRow("output-type") << OneDriver() << WindowAction([](CqdrconfiguratorDlg& d) {
      qdr::test::Choose(d.dmxPage->OutputTypeList(), 1);
    }) << QStringList{"--device", "20", "output-type", "logarithmic"} << QStringList{} << QStringList{kProbe20, kProbe20};
    QTest::newRow("test") << OneDriver()
                          << WindowAction([](CqdrconfiguratorDlg& d) { d.MenuAction(id::kTestChannels)->trigger(); })
                          << QStringList{"--device", "20", "test"} << QStringList{} << QStringList{kProbe20};
    QTest::newRow("reset") << OneDriver()
                           << WindowAction([](CqdrconfiguratorDlg& d) { d.MenuAction(id::kSoftReset)->trigger(); })
                           << QStringList{"--device", "20", "reset"} << QStringList{} << QStringList{kProbe20};
    // quadrelctl scans the bus before the broadcast, to tell how many drivers answer after it
    QTest::newRow("broadcast") << OneDriver()
                               << WindowAction([](CqdrconfiguratorDlg& d) { d.MenuAction(id::kAllToDmx)->trigger(); })
                               << QStringList{"--device", "20", "broadcast", "dmx"} << QStringList{}
                               << (QStringList{kProbe20} << kRead0B << ScanProbes());
    // the window switches to the sequence tab first; quadrelctl reads register 0x0B for
    // the copy the window took at that switch
    static const QTemporaryDir files;
    const QString sequence = files.filePath(QStringLiteral("ramp.xseq"));
    QFile file(sequence);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("01\n7f\nFF\n") == 9);
    file.close();
    QTest::newRow("upload") << OneDriver() << WindowAction([sequence](CqdrconfiguratorDlg& d) {
      qdr::test::ClickTab(d, id::kTabSequence);
      static_cast<qdr::test::ScriptedPrompter&>(qdr::ui::CurrentPrompter()).files = {sequence};
      QTest::mouseClick(d.sequencePage->ControlById(qdr::ui::sequence_page_ids::kOpen), Qt::LeftButton);
      QTest::mouseClick(d.sequencePage->ControlById(qdr::ui::sequence_page_ids::kWrite), Qt::LeftButton);
    }) << QStringList{"--device", "20", "upload", sequence} << QStringList{Padded("02 C3 40 0B 3F")}
                            << (QStringList{kProbe20} << kRead0B);
    // the driver shows itself for 10 s (the bench skips the pauses) and is put back
    QTest::newRow("identify") << OneDriver()
                              << WindowAction([](CqdrconfiguratorDlg& d) { d.MenuAction(id::kIdentifyDevice)->trigger(); })
                              << QStringList{"--device", "20", "identify"} << QStringList{} << QStringList{kProbe20};
    QTest::newRow("store") << OneDriver()
                           << WindowAction([](CqdrconfiguratorDlg& d) { QTest::mouseClick(d.storeButton, Qt::LeftButton); })
                           << QStringList{"--device", "20", "store"} << QStringList{} << QStringList{kProbe20};
    // a load, then the store; quadrelctl reads the identity and register 0x11 that the
    // window read when it selected the driver
    const QString configuration = files.filePath(QStringLiteral("stage.cfg"));
    QFile config(configuration);
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[setup]\r\nmode_0=23\r\nmode_1=0\r\nchannels=0\r\ndimm_ch1=-1\r\ndimm_ch2=1\r\ndimm_ch3=2\r\n"
                 "dimm_ch4=3\r\ncurrent_ch1=10\r\ncurrent_ch2=100\r\ncurrent_ch3=150\r\ncurrent_ch4=250\r\n"
                 "address_i2c=32\r\naddress_dmx=400\r\n");
    config.close();
    QTest::newRow("apply") << OneDriver() << WindowAction([configuration](CqdrconfiguratorDlg& d) {
      static_cast<qdr::test::ScriptedPrompter&>(qdr::ui::CurrentPrompter()).files = {configuration};
      d.MenuAction(id::kLoadConfiguration)->trigger();
      QTest::mouseClick(d.storeButton, Qt::LeftButton);
    }) << QStringList{"--device", "20", "apply", configuration} << QStringList{}
                           << (QStringList{kProbe20, Padded("02 C2 40 01"), Padded("03 01 41"), Padded("02 C2 40 01"),
                                           Padded("03 07 41"), Padded("02 C2 40 11"), Padded("03 02 41")});
  }

  // the installation: the view reads as quadrelctl snapshot reads; a comparison and a
  // restore read the bus anew, and the restore writes as quadrelctl restore does. After
  // each, the window sets its module up again for its own controls.
  void installationView_data() {
    QTest::addColumn<BenchConfig>("bench");
    QTest::addColumn<WindowAction>("window");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("windowOnly");
    QTest::addColumn<QStringList>("commandOnly");
    static const QTemporaryDir files;
    const QString bench = files.filePath(QStringLiteral("bench.json"));
    const QString snapshot = files.filePath(QStringLiteral("hall.json"));
    QCOMPARE(qdr::sim::SaveBenchFile(bench.toStdString(), TwoSerials()), std::string());
    const auto saved = qdr::test::RunCli({"--sim=" + bench.toStdString(), "snapshot", snapshot.toStdString()},
                                         files.path().toStdString());
    QVERIFY2(saved.status == 0, saved.err.c_str());
    const QString again = files.filePath(QStringLiteral("again.json"));
    const QStringList setUpAgain;  // the switch reports are left out
    QTest::newRow("snapshot") << TwoSerials() << WindowAction([again](CqdrconfiguratorDlg& d) {
      static_cast<qdr::test::ScriptedPrompter&>(qdr::ui::CurrentPrompter()).files = {again};
      d.MenuAction(id::kInstallation)->trigger();
      d.InstallationView()->ButtonOf(qdr::ui::CInstallationDlg::Save)->click();
    }) << QStringList{"snapshot", again} << setUpAgain << QStringList{};
    QTest::newRow("diff") << TwoSerials() << WindowAction([snapshot](CqdrconfiguratorDlg& d) {
      static_cast<qdr::test::ScriptedPrompter&>(qdr::ui::CurrentPrompter()).files = {snapshot};
      InViewAfterItsRead(d, qdr::ui::CInstallationDlg::Compare);
    }) << QStringList{"diff", snapshot} << setUpAgain << QStringList{};
    QTest::newRow("restore") << TwoSerials() << WindowAction([snapshot](CqdrconfiguratorDlg& d) {
      static_cast<qdr::test::ScriptedPrompter&>(qdr::ui::CurrentPrompter()).files = {snapshot};
      InViewAfterItsRead(d, qdr::ui::CInstallationDlg::Restore);
    }) << QStringList{"restore", snapshot} << setUpAgain << QStringList{};
  }
  void installationView() { SameReports(/*withoutSwitches=*/true); }

  void sameReportsForTheSameAction() { SameReports(false); }

 private:
  // The row's action in both front ends; withoutSwitches: the module's I2C switch reports
  // are left out on both sides, where their order differs (a restore switches its module
  // on and off around its read and around its writes, and the window switches it on again
  // after both).
  void SameReports(bool withoutSwitches) {
    QFETCH(BenchConfig, bench);
    QFETCH(WindowAction, window);
    QFETCH(QStringList, command);
    QFETCH(QStringList, windowOnly);
    QFETCH(QStringList, commandOnly);

    // the window, set up by its own connect, then the action
    qdr::sim::SimBackend* simulated = qdr::test::UseWindowBench(bench.modules);
    QStringList fromWindow;
    {
      qdr::test::ScriptedPrompter prompter;
      CqdrconfiguratorDlg dialog;
      qdr::test::ShowAndConnect(dialog);
      simulated->Log().Clear();
      window(dialog);
      fromWindow = qdr::test::Written(simulated);
      // questions are answered; besides them only a test's, an upload's and a store's results show
      const QStringList results = {QStringLiteral("Sequence overwritten."), QStringLiteral("Write to Quadrel successfully"),
                                   QString::fromStdString(qdr::ChannelTestMessage(0))};
      for (const auto& shown : prompter.shown)
        QVERIFY2(shown.buttons != qdr::ui::Buttons::Ok || results.contains(shown.text), qPrintable(shown.text));
    }
    qdr::kit::UseBackend(nullptr);

    // quadrelctl on the same bench, without the module's set-up and switch-off
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("bench.json")).toStdString();
    QCOMPARE(qdr::sim::SaveBenchFile(file, bench), std::string());
    std::vector<std::string> args = {"--sim=" + file, "--trace", "--yes"};
    for (const QString& arg : command) args.push_back(arg.toStdString());
    const qdr::test::CliResult result = qdr::test::RunCli(args, folder.path().toStdString());
    QVERIFY2(result.status == 0, result.err.c_str());
    QStringList fromCommand;
    for (const auto& line : result.Written()) fromCommand << QString::fromStdString(line);
    QCOMPARE(fromCommand.takeFirst(), Padded("01 01"));
    QCOMPARE(fromCommand.takeLast(), Padded("01 00"));

    QVERIFY2(TakeOut(fromWindow, windowOnly), "a report the row names is not among the window's");
    QVERIFY2(TakeOut(fromCommand, commandOnly), "a report the row names is not among quadrelctl's");
    if (withoutSwitches)
      for (QStringList* lines : {&fromWindow, &fromCommand})
        lines->removeIf([](const QString& line) { return line.startsWith(QStringLiteral("> p1 01 0")); });
    QCOMPARE(fromCommand, fromWindow);
  }
};

QTEST_MAIN(FrontEndsTest)
#include "front_ends_test.moc"
