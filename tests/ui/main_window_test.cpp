// The main window on the simulated bench, offscreen: start-up state, the automatic connect,
// scan and read-out as the exchange log and the controls show them, the mode tabs, closing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include "window_fixture.h"
#include "platform/wait_dialog.h"
#include "kit/hid/hid_backend.h"
#include "kit/kit_backend.h"
#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "resources/control_ids.h"
#include "resources/dialog_tabcontrol.h"
#include "resources/dialog_updown.h"
#include "scripted_prompter.h"
#include "lock_holder.h"
#include "bench/bench_file.h"

using qdr::sim::BenchConfig;
using qdr::sim::DriverState;
using qdr::sim::ModuleConfig;
using qdr::test::MakeDriver;
using qdr::test::MakeModule;
using qdr::ui::CqdrconfiguratorDlg;
namespace id = qdr::ui::id;
namespace ids = qdr::ui::main_window_ids;

using qdr::test::ClickTab;
using qdr::test::Padded;
using qdr::test::Pane;
using qdr::test::ShowAndConnect;

using qdr::test::Written;

// Qt Test runs the private slots as tests and feeds a slot from its _data twin where there is one.
// The usual test puts simulated modules on a bench, builds the dialog and calls ShowAndConnect,
// whose showing sets off connect, scan and read-out. It then compares the exchange log and the
// controls. Messages land in the ScriptedPrompter, which is declared before the dialog so that it
// outlives it.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Points at the bench of the latest UseBench call and does not own it. Tests that install their
  // backend another way leave it untouched, so they must not read it.
  qdr::sim::SimBackend* bench_ = nullptr;

  void UseBench(std::vector<ModuleConfig> modules) { bench_ = qdr::test::UseWindowBench(std::move(modules)); }
  static void ChooseInterface(CqdrconfiguratorDlg& dialog, int index) {
    qdr::test::Choose(dialog.interfaceCombo, index);
  }

 private slots:
  // Qt Test calls this after each test and each data row, also when a failed check has returned
  // early. By then the test's local dialog is destroyed, so the backend is not taken away from
  // under an open window.
  void cleanup() { qdr::kit::UseBackend(nullptr); }

  void startUpState() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    CqdrconfiguratorDlg dialog;  // not shown: no paint, no connect
    // The message carries the control's number, because a failure inside the loop would otherwise
    // name only the line.
    for (const int control : ids::kDeviceControls)
      QVERIFY2(!dialog.ControlById(control)->isEnabled(), qPrintable(QString::number(control)));
    // isHidden asks whether the control itself was hidden. isVisible would be no help here: it is
    // false for each child as long as the dialog is not shown.
    QVERIFY(dialog.ControlById(ids::kChannelCountCombo)->isHidden());
    QVERIFY(dialog.ControlById(ids::kChannelCountLabel)->isHidden());
    QVERIFY(dialog.ToolbarAction(id::kSearchInterface)->isEnabled());
    for (const int command : {id::kLoadFile, id::kSaveFile, id::kReadFromDevice, id::kWriteToDevice,
                              id::kSearchDevices})
      QVERIFY(!dialog.ToolbarAction(command)->isEnabled());
    for (const int command : {id::kConnect, id::kLoadConfiguration, id::kSaveConfiguration, id::kExit})
      QVERIFY(dialog.MenuAction(command)->isEnabled());
    for (const int command : {id::kReadConfiguration, id::kTestChannels, id::kAllToI2c, id::kAllToDali,
                              id::kAllToDmx, id::kAllToSequence, id::kSyncAllDevices, id::kSetNewAddress,
                              id::kSoftReset})
      QVERIFY(!dialog.MenuAction(command)->isEnabled());
    const QStringList panes = {"Connection:", "", "Serial:", "---", "Rev.:", "---", "Mode:", "---"};
    // The panes go in pairs of label and value, so the values sit at the odd indices. Other tests
    // read 3 for the serial number, 5 for the revision and 7 for the mode. Pane 1 has no text at
    // first and shows its state by icon.
    for (int pane = 0; pane < 8; ++pane) QCOMPARE(Pane(dialog, pane), panes[pane]);
    // Icon 138 stands before a connect and after a first connect that failed; 137 replaces it once
    // a module is connected.
    QCOMPARE(dialog.Status()->IconId(1), 138);
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);
    QVERIFY(!dialog.aboutPage->isHidden());
    QVERIFY(dialog.livePage->isHidden() && dialog.dmxPage->isHidden() && dialog.daliPage->isHidden() &&
            dialog.sequencePage->isHidden());
    QCOMPARE(dialog.currentSpins[0]->minimum(), 16);
    QCOMPARE(dialog.currentSpins[3]->maximum(), 200);
    // Start slots run from 1 to 509, since four channels starting at 509 take 509 to 512, the last
    // slots of a DMX universe. The index is the slot less one, and -1 means that nothing has been
    // read yet.
    QCOMPARE(dialog.dmxPage->StartSlotList()->count(), 509);
    QCOMPARE(dialog.dmxPage->StartSlotList()->currentIndex(), -1);
    QCOMPARE(dialog.channelCountCombo->currentText(), QStringLiteral("1"));
    QCOMPARE(dialog.modeTabs->toolTip(), QStringLiteral("Change the mode and the settings for the selected mode"));
    QCOMPARE(dialog.ToolbarAction(id::kLoadFile)->toolTip(), QStringLiteral("Load File"));
    QVERIFY(bench_->Log().Records().empty());
  }

  void toolbarTooltipsInGerman() {
    UseBench({});
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/i18n/quadrel_de.qm")));
    QCoreApplication::installTranslator(&german);
    CqdrconfiguratorDlg dialog;
    // The translator is gone before the tooltips are compared, so the German texts must have been
    // looked up while the dialog was being built. A tooltip translated later, on demand, would
    // come out in English.
    QCoreApplication::removeTranslator(&german);
    const QList<QPair<int, QString>> tooltips = {{id::kLoadFile, "Konfiguration laden"},
                                                 {id::kSaveFile, "Konfiguration speichern"},
                                                 {id::kSearchInterface, "Schnittstelle suchen"},
                                                 {id::kSearchDevices, "Quadrel suchen"},
                                                 {id::kReadFromDevice, "Aus dem Quadrel lesen"},
                                                 {id::kWriteToDevice, "Dauerhaft im Quadrel speichern"}};
    for (const auto& [command, tooltip] : tooltips) QCOMPARE(dialog.ToolbarAction(command)->toolTip(), tooltip);
  }

  void oneModuleOneDriverIsReadOutWithoutAnyAction() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);

    const QStringList written = Written(bench_);
    QCOMPARE(written.mid(0, 3), (QStringList{Padded("01 01"), Padded("01 00"), Padded("01 01")}));
    // The last byte of a probe is the 7-bit address doubled plus the read bit: address 0x01 gives
    // 03 and 0x7F gives FF. The odd values from 03 to FF are the 127 addresses.
    QCOMPARE(written.mid(3, 127).first(), Padded("03 02 03"));
    QCOMPARE(written.mid(3, 127).last(), Padded("03 02 FF"));
    // Each register is first named in a 02 C2 40 line and then fetched with a read from 41; both
    // bytes come from address 0x20, doubled, with the read bit set in the second. The one 02 C3
    // line writes: the mode byte 0F just read from register 0x0B goes back to the driver before
    // the remaining registers are read.
    QCOMPARE(written.mid(130),
             (QStringList{Padded("02 C2 40 01"), Padded("03 01 41"), Padded("02 C2 40 01"), Padded("03 07 41"),
                          Padded("02 C2 40 0B"), Padded("03 01 41"), Padded("02 C3 40 0B 0F"),
                          Padded("02 C2 40 06"), Padded("03 02 41"), Padded("02 C2 40 07"), Padded("03 02 41"),
                          Padded("02 C2 40 08"), Padded("03 02 41"), Padded("02 C2 40 09"), Padded("03 02 41"),
                          Padded("02 C2 40 0C"), Padded("03 01 41"), Padded("02 C2 40 0D"), Padded("03 02 41"),
                          Padded("02 C2 40 02"), Padded("03 06 41"), Padded("02 C2 40 11"), Padded("03 02 41")}));

    QVERIFY(prompter.shown.isEmpty());
    QCOMPARE(dialog.interfaceCombo->currentText(), QStringLiteral("Viaport-A SN: 00001234"));
    QCOMPARE(dialog.deviceCombo->currentText(), QStringLiteral("20 (8bit: 40)"));
    // deviceAddress holds the 8-bit form, 0x20 doubled to 0x40, while the list shows both forms.
    // Comparing it with a 7-bit address would miss.
    QCOMPARE(dialog.deviceAddress, 0x40);
    QCOMPARE(Pane(dialog, 3), QStringLiteral("12345678"));
    QCOMPARE(Pane(dialog, 5), QStringLiteral("1.1.0.0"));
    QCOMPARE(Pane(dialog, 7), QStringLiteral("I2C"));
    QCOMPARE(dialog.Status()->IconId(1), 137);
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabI2c);
    QVERIFY(!dialog.livePage->isHidden());
    QVERIFY(dialog.aboutPage->isHidden());
    // The low four bits of the mode byte are the channel ticks, so 0x0F ticks all four; its high
    // part, 0, selects the I2C tab.
    for (auto* check : dialog.channelChecks) QVERIFY(check->isChecked());
    for (int channel = 1; channel <= 4; ++channel) {
      QCOMPARE(dialog.livePage->ReadOut(channel)->text(), QStringLiteral("2048"));
      QCOMPARE(dialog.livePage->Slider(channel)->value(), 2048);
    }
    QCOMPARE(dialog.dmxPage->StartSlotList()->currentText(), QStringLiteral("1"));
    QCOMPARE(dialog.dmxPage->OutputTypeList()->currentText(), QStringLiteral("Linear"));
    for (auto* edit : dialog.currentEdits) QCOMPARE(edit->text(), QStringLiteral("350"));
    QVERIFY(!dialog.channelCountCombo->isHidden());
    QCOMPARE(dialog.channelCountCombo->currentText(), QStringLiteral("4"));
    QVERIFY(!dialog.daliPage->TunableWhiteBox()->isHidden());
    for (const int control : ids::kDeviceControls) QVERIFY(dialog.ControlById(control)->isEnabled());
    for (const int command : {id::kLoadFile, id::kSaveFile, id::kReadFromDevice, id::kWriteToDevice,
                              id::kSearchDevices})
      QVERIFY(dialog.ToolbarAction(command)->isEnabled());
    for (const int command : {id::kReadConfiguration, id::kTestChannels, id::kSetNewAddress, id::kSoftReset,
                              id::kAllToI2c})
      QVERIFY(dialog.MenuAction(command)->isEnabled());
    QVERIFY(!dialog.MenuAction(id::kSyncAllDevices)->isEnabled());
  }

  void twoModulesWaitForTheUsersChoice() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)}, "00000001"), MakeModule(0x1503, {qdr::test::WindowDriver(0x21)}, "00000002")});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(dialog.interfaceCombo->count(), 2);
    QCOMPARE(dialog.interfaceCombo->itemText(1), QStringLiteral("Viaport-C SN: 00000002"));
    // With more than one module the window makes no choice of its own. The empty log shows that
    // listing the modules sends nothing to them.
    QCOMPARE(dialog.interfaceCombo->currentIndex(), -1);
    QVERIFY(dialog.interfaceCombo->isEnabled() && dialog.deviceCombo->isEnabled());
    QVERIFY(dialog.ToolbarAction(id::kSearchDevices)->isEnabled());
    QVERIFY(bench_->Log().Records().empty());

    ChooseInterface(dialog, 0);
    QCOMPARE(dialog.deviceCombo->currentText(), QStringLiteral("20 (8bit: 40)"));
    // Clearing the log here leaves only the traffic caused by changing over to the second module.
    bench_->Log().Clear();
    ChooseInterface(dialog, 1);
    // The module being left gets exactly one line, the switch-off, and no more reads or writes.
    QCOMPARE(Written(bench_, 0), QStringList{Padded("01 00")});
    const QStringList second = Written(bench_, 1);
    QVERIFY(second.first().startsWith(QStringLiteral("> p1 01 01 00 00")));
    // One opening line and 127 probes make 128, so a longer log means that more than a bare scan
    // took place. The exact count is left open here; the single-module test pins the sequence
    // down.
    QCOMPARE(second.size() > 128, true);
    QCOMPARE(dialog.deviceCombo->currentText(), QStringLiteral("21 (8bit: 42)"));
    QCOMPARE(dialog.Status()->IconId(1), 137);
  }

  // started from the desktop menu the window sees no shell exports: the vendor id that
  // "quadrelctl doctor --setup" wrote into the user's settings file is what it looks for
  void realModulesAreLookedForWithTheSettingsFilesVendorId() {
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("quadrel-configurator")));
    QFile file(config.filePath(QStringLiteral("quadrel-configurator/viaport.conf")));
    // The line is 17 bytes long with its newline, so the comparison also catches a short write.
    // The file is closed before the window looks for it, since QFile buffers what it writes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("vendor_id = 1234\n") == 17);
    file.close();
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    // qgetenv returns an empty array both for an unset variable and for an empty one. The flag
    // keeps the two apart, so that a variable that was unset is unset again and not left empty.
    const bool hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedVendor = qgetenv("VIAKIT_VENDOR_ID");
    const bool hadVendor = qEnvironmentVariableIsSet("VIAKIT_VENDOR_ID");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // With the variable gone, the id 1234 in the kit's error cannot have come from the shell that
    // runs the tests.
    qunsetenv("VIAKIT_VENDOR_ID");
    qdr::kit::UseBackend(qdr::hid::MakeHidBackend());
    {
      // The inner block destroys the dialog and the prompter before the backend is taken away
      // below it.
      qdr::test::ScriptedPrompter prompter;
      CqdrconfiguratorDlg dialog;
      ShowAndConnect(dialog);
      // no module of that vendor is attached here; the kit says which id it looked for
      QCOMPARE(QString::fromStdString(qdr::kit::LastError()),
               QStringLiteral("no Viaport module with vendor id 1234 is attached"));
      QCOMPARE(prompter.shown.size(), 1);
      QCOMPARE(prompter.shown[0].caption, QStringLiteral("No interface found"));
    }
    qdr::kit::UseBackend(nullptr);
    if (hadHome)
      qputenv("XDG_CONFIG_HOME", savedHome);
    else
      qunsetenv("XDG_CONFIG_HOME");
    if (hadVendor) qputenv("VIAKIT_VENDOR_ID", savedVendor);
  }

  void noModuleIsReportedAndChangesNothingElse() {
    UseBench({});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text, QStringLiteral("No Viaport found.\r\nPlease connect an Viaport try again"));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("No interface found"));
    QCOMPARE(prompter.shown[0].icon, qdr::ui::Icon::Error);
    QVERIFY(!dialog.interfaceCombo->isEnabled() && !dialog.deviceCombo->isEnabled());
    QCOMPARE(dialog.Status()->IconId(1), 138);
    QVERIFY(dialog.activeInterface == nullptr);
    QVERIFY(!dialog.ToolbarAction(id::kSearchDevices)->isEnabled());
  }

  void aModuleInAnotherProgramsHandsIsNamed() {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("bench.json")).toStdString();
    // Another process takes hold of the bench file and its process id comes back, to be looked for
    // in the message. The temporary folder is declared first, so the file stays in place while the
    // window tries to open it.
    const pid_t other = qdr::test::UseBenchHeldElsewhere(path);
    QVERIFY(other > 0);
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    // The holder is ended before the first comparison, because a failed QCOMPARE returns from the
    // test at once and would leave that process running.
    qdr::test::EndHolder(other);
    QCOMPARE(prompter.shown.size(), 1);
    // the other program by its whole name, not the kernel's 15 characters ("main_window_tes")
    QCOMPARE(prompter.shown[0].text,
             QStringLiteral("The simulated bench %1 is in use by process %2 (main_window_test); waited 2 s for it.\r\n"
                            "Close the other program or let it finish, then choose Connect again.")
                 .arg(QString::fromStdString(path))
                 .arg(other));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Interface in use"));
    QVERIFY(!dialog.interfaceCombo->isEnabled());
    QCOMPARE(dialog.Status()->IconId(1), 138);
  }

  void aFailedSecondConnectKeepsTheOldEntries() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    // Swapping in an empty bench while the dialog is open stands for pulling the module. From here
    // on bench_ points at the new bench.
    UseBench({});  // the module was pulled
    dialog.MenuAction(id::kConnect)->trigger();
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("No interface found"));
    QCOMPARE(dialog.interfaceCombo->count(), 1);
    QCOMPARE(dialog.interfaceCombo->itemText(0), QStringLiteral("Viaport-A SN: 00001234"));
    QVERIFY(!dialog.interfaceCombo->isEnabled() && !dialog.deviceCombo->isEnabled());
    // The icon stays at 137 from the first connect, unlike a failed first connect, which leaves
    // 138. Only the disabled lists show that the entry cannot be used.
    QCOMPARE(dialog.Status()->IconId(1), 137);
  }

  void scanFindingNoDriver() {
    UseBench({MakeModule(0x1501, {})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text,
             QStringLiteral("No Quadrel found on I2C-Bus.\r\nPlease connect a Quadrel and try again."));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("No device found"));
    QCOMPARE(dialog.deviceCombo->count(), 0);
    QVERIFY(dialog.deviceCombo->isEnabled());  // Connect enables both lists after its scan
    QVERIFY(dialog.interfaceCombo->isEnabled());
    QVERIFY(!dialog.modeTabs->isEnabled());
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);
    QVERIFY(!dialog.aboutPage->isHidden());
    QVERIFY(dialog.ToolbarAction(id::kSearchDevices)->isEnabled());
    QCOMPARE(Pane(dialog, 3), QStringLiteral("---"));

    // The toolbar command runs the scan alone, without the step by which Connect enables both
    // lists afterwards. The device list therefore ends disabled this time, and the message appears
    // a second time.
    dialog.ToolbarAction(id::kSearchDevices)->trigger();
    QCOMPARE(prompter.shown.size(), 2);
    QVERIFY(!dialog.deviceCombo->isEnabled());
    QVERIFY(dialog.interfaceCombo->isEnabled());
    for (const int command : {id::kLoadFile, id::kSaveFile, id::kReadFromDevice, id::kWriteToDevice})
      QVERIFY(!dialog.ToolbarAction(command)->isEnabled());
  }

  void scanFindingTwoDrivers() {
    // The drivers are given in falling order on purpose: the list comes out as 20, 3C because the
    // scan probes the addresses upwards.
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x3C), qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QCOMPARE(dialog.deviceCombo->count(), 2);
    QCOMPARE(dialog.deviceCombo->itemText(0), QStringLiteral("20 (8bit: 40)"));
    QCOMPARE(dialog.deviceCombo->itemText(1), QStringLiteral("3C (8bit: 78)"));
    // With two drivers found none is read out by itself; the address stays 0 until the user picks
    // one. The commands for all devices are usable already, while a soft reset needs a chosen
    // device.
    QCOMPARE(dialog.deviceCombo->currentIndex(), -1);
    QCOMPARE(dialog.deviceAddress, 0);
    for (const int command : {id::kAllToI2c, id::kAllToDali, id::kAllToDmx, id::kAllToSequence})
      QVERIFY(dialog.MenuAction(command)->isEnabled());
    QVERIFY(!dialog.MenuAction(id::kSoftReset)->isEnabled());
    QVERIFY(prompter.shown.isEmpty());

    dialog.deviceCombo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it by hand, and the read-out of the second driver follows.
    emit dialog.deviceCombo->activated(1);
    QCOMPARE(dialog.deviceAddress, 0x78);
    QCOMPARE(Pane(dialog, 3), QStringLiteral("12345678"));
  }

  void modeByteIsWrittenBack_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QList<bool>>("checks");
    // The high part of the byte picks the tab and the low four bits the ticks: 0x25 is mode 2 with
    // 0101, which ticks channels 1 and 3.
    QTest::newRow("0x25 DALI") << 0x25 << 2 << "02 C3 40 0B 25" << "DALI" << QList<bool>{true, false, true, false};
    // The top bit of 0xB5 does not take part in choosing the mode: the tab is still 3, and the
    // byte goes back to the driver as 0x35.
    QTest::newRow("0xB5 sequence") << 0xB5 << 3 << "02 C3 40 0B 35" << "Sequence"
                                   << QList<bool>{true, false, true, false};
    QTest::newRow("0x00 I2C") << 0x00 << 0 << "02 C3 40 0B 00" << "I2C" << QList<bool>{false, false, false, false};
  }

  void modeByteIsWrittenBack() {
    QFETCH(int, control);
    QFETCH(int, tab);
    QFETCH(QString, written);
    QFETCH(QString, pane);
    QFETCH(QList<bool>, checks);
    DriverState driver = qdr::test::WindowDriver(0x20);
    driver.registers[0x0B] = static_cast<std::uint16_t>(control);
    // The braces copy the driver into the module, so its registers must be set before this line; a
    // later change to the local variable would not reach the bench.
    UseBench({MakeModule(0x1501, {driver})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    // Index 136 is the seventh line of the read-out, which starts at 130: three requests with
    // their reads come first, then the mode byte is written back.
    QCOMPARE(Written(bench_).at(136), Padded(written));
    QCOMPARE(dialog.modeTabs->currentIndex(), tab);
    QCOMPARE(Pane(dialog, 7), pane);
    for (int i = 0; i < 4; ++i) QCOMPARE(dialog.channelChecks[static_cast<std::size_t>(i)]->isChecked(), checks[i]);
    // The sequence page keeps the byte as it was read, 0xB5 with its top bit, and not the 0x35
    // that was sent.
    if (tab == 3) QCOMPARE(dialog.sequencePage->savedModeValue, static_cast<std::uint8_t>(control));
  }

  void aboutAndSequenceTabs() {
    DriverState driver = qdr::test::WindowDriver(0x20);
    driver.registers[0x0B] = 0x25;
    UseBench({MakeModule(0x1501, {driver})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    bench_->Log().Clear();

    // About is a tab but not a mode: opening it sends nothing, and the mode pane goes on showing
    // DALI.
    ClickTab(dialog, id::kTabAbout);
    QVERIFY(Written(bench_).isEmpty());
    QCOMPARE(Pane(dialog, 7), QStringLiteral("DALI"));
    QVERIFY(!dialog.aboutPage->isHidden());
    QVERIFY(dialog.daliPage->isHidden());

    ClickTab(dialog, id::kTabSequence);
    // Changing the mode replaces the high part and keeps the channel ticks, so 0x25 becomes 0x35.
    // The page remembers 0x25, the value from before the change.
    QCOMPARE(Written(bench_), QStringList{Padded("02 C3 40 0B 35")});
    QCOMPARE(dialog.sequencePage->savedModeValue, 0x25);
    QCOMPARE(Pane(dialog, 7), QStringLiteral("Sequence"));
    QVERIFY(!dialog.sequencePage->isHidden());
    QCOMPARE(bench_->Driver(0, 0x20)->State().registers[0x0B], 0x35);
  }

  void firmwareAndChannelConfiguration_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("config");
    QTest::addColumn<int>("startSlot");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("tunableWhite");
    QTest::addColumn<bool>("twin");
    // 0x83 is 0x80, which ticks tunable white, plus a channel count of 3. In the next row 0x40
    // ticks the twin box, and its low part of 0 matches no count, so the list shows nothing.
    QTest::newRow("0x83") << 0x1100 << 0x83 << 300 << "3" << true << false;
    QTest::newRow("0x40") << 0x1100 << 0x40 << 509 << "" << false << true;
    // The older firmware gets the same 0x83, yet the controls keep their starting values, because
    // the register is not read from it.
    QTest::newRow("1099") << 0x1099 << 0x83 << 0 << "1" << false << false;
  }

  void firmwareAndChannelConfiguration() {
    QFETCH(int, firmware);
    QFETCH(int, config);
    QFETCH(int, startSlot);
    QFETCH(QString, count);
    QFETCH(bool, tunableWhite);
    QFETCH(bool, twin);
    DriverState driver = qdr::test::WindowDriver(0x20, static_cast<std::uint16_t>(firmware));
    driver.registers[0x11] = static_cast<std::uint16_t>(config);
    driver.registers[0x0D] = static_cast<std::uint16_t>(startSlot);
    UseBench({MakeModule(0x1501, {driver})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    const bool newFirmware = firmware >= 0x1100;
    // The version's hex digits are read as a decimal number: 0x1100 becomes 1100 and 0x1099
    // becomes 1099.
    QCOMPARE(dialog.firmwareVersion, newFirmware ? 1100 : 1099);
    QCOMPARE(dialog.channelCountCombo->isHidden(), !newFirmware);
    QCOMPARE(dialog.daliPage->TwinBox()->isHidden(), !newFirmware);
    QCOMPARE(dialog.channelCountCombo->currentText(), count);
    QCOMPARE(dialog.daliPage->TunableWhiteBox()->isChecked(), tunableWhite);
    QCOMPARE(dialog.daliPage->TwinBox()->isChecked(), twin);
    // Slot 300 is index 299 and slot 509 is index 508, the last entry. A stored 0 gives -1, so no
    // entry is selected.
    QCOMPARE(dialog.dmxPage->StartSlotList()->currentIndex(), startSlot - 1);
    QCOMPARE(Written(bench_).contains(Padded("02 C2 40 11")), newFirmware);
  }

  void waitDialogIsCentredOnItsParent() {
    QWidget parent;
    parent.setGeometry(100, 100, 120, 80);  // smaller than the wait window
    parent.show();
    qdr::ui::CWaitDlg wait;
    wait.Show(QStringLiteral("Search for Quadrel"), 128, &parent);
    const QRect frame = parent.frameGeometry();
    // The sum uses left plus width because QRect::right() is one less than that. Leaving frame
    // borders aside, the centre is (100 + 100 + 120) / 2 = 160. As the wait window is wider than
    // its parent, it starts left of the parent's edge and is not pushed back inside.
    QCOMPARE(wait.pos(), QPoint((frame.left() + frame.left() + frame.width()) / 2 - wait.width() / 2,
                                (frame.top() + frame.top() + frame.height()) / 2 - wait.height() / 2));
    QCOMPARE(wait.windowTitle(), QStringLiteral("Search for Quadrel"));
    QVERIFY(wait.isOpen);
    QCOMPARE(wait.progress->maximum(), 128);
    QCOMPARE(wait.progress->value(), 0);
    wait.SetPosition(127);
    QCOMPARE(wait.progress->value(), 127);
    QCOMPARE(qobject_cast<QLabel*>(wait.findChild<QLabel*>(QStringLiteral("control_1044")))->text(),
             QStringLiteral("Please wait..."));
  }

  void returnAndEscapeDoNotCloseTheWindow() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    // QDialog by itself closes on Escape and presses its default button on Return. The keys go to
    // a list, a button and the dialog, since each may handle them differently before they reach
    // the window.
    for (QWidget* target : {static_cast<QWidget*>(dialog.deviceCombo), dialog.ControlById(ids::kReadCurrent),
                            static_cast<QWidget*>(&dialog)}) {
      QTest::keyClick(target, Qt::Key_Escape);
      QTest::keyClick(target, Qt::Key_Return);
    }
    QVERIFY(dialog.isVisible());
    // 0 is also the result of a rejected dialog, so the visibility check above is the one that
    // tells.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(prompter.shown.isEmpty());
  }

  void waitDialogsOfTheScanAndTheReadOut() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    QMap<QString, QList<int>> positions;  // caption: the positions seen, in order
    QMap<QString, int> steps;
    QTimer watch;
    // A timer with interval 0 fires whenever events are processed, so it sees the wait windows
    // while the connect is still running inside ShowAndConnect. Repeated sightings of one position
    // are dropped, which leaves one entry per step.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* wait = dynamic_cast<qdr::ui::CWaitDlg*>(window);
        if (wait == nullptr || !wait->isVisible() || wait->progress == nullptr) continue;
        QList<int>& seen = positions[wait->windowTitle()];
        if (seen.isEmpty() || seen.last() != wait->progress->value()) seen << wait->progress->value();
        steps[wait->windowTitle()] = wait->progress->maximum();
      }
    });
    watch.start(0);
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    watch.stop();
    QCOMPARE(steps.value("Search for Quadrel"), 128);
    QList<int> scan;
    for (int position = 1; position <= 127; ++position) scan << position;
    // Position 0 may or may not be caught before the first step, so the comparison starts at the
    // first 1. From there no position may be skipped.
    QCOMPARE(positions.value("Search for Quadrel").mid(positions.value("Search for Quadrel").indexOf(1)), scan);
    QCOMPARE(steps.value("Read device informations"), 7);
    const QList<int> readOut = positions.value("Read device informations");
    // The bar is set up for 7 steps, but the read-out is seen to go no further than 5.
    QCOMPARE(readOut.mid(readOut.indexOf(1)), (QList<int>{1, 2, 3, 4, 5}));
  }

  // The user's input waits while the scan runs, keys included (Alt+F and Return would run
  // Connect in the middle); a close request stops the scan at its next probe and closes the
  // window, with nothing more sent but the switch-off.
  void inputIsHeldBackAndACloseStopsTheScan() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    bool pressed = false;
    qsizetype writtenAtClose = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (!pressed && QApplication::activeWindow() != &dialog) dialog.activateWindow();  // keys reach it
      // 40 records lie inside the scan, whose opening and probes alone write 130 lines. The
      // pressed flag lets the input below run only once, although the timer keeps firing.
      if (pressed || bench_->Log().Records().size() < 40) return;  // the scan is under way
      QVERIFY(QApplication::activeWindow() == &dialog);
      pressed = true;
      QWidget* search = dialog.toolBar->widgetForAction(dialog.ToolbarAction(id::kSearchDevices));
      // Counted before the first click or key, so that a line caused by the input would show up in
      // the total as well.
      writtenAtClose = Written(bench_).size();
      QTest::mouseClick(search, Qt::LeftButton);
      for (const auto& [key, modifier] : {std::pair{Qt::Key_F, Qt::AltModifier}, {Qt::Key_Return, Qt::NoModifier},
                                          {Qt::Key_F10, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
                                          {Qt::Key_1, Qt::AltModifier}})
        // keys go where the user's would: to an open menu, else to the window
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &dialog, key, modifier);
      // An open menu here would mean that Alt+F or F10 had got through to the menu bar.
      QVERIFY(QApplication::activePopupWidget() == nullptr);
      dialog.close();
    });
    // The timer must run before ShowAndConnect, which returns only when the scan is over or has
    // been stopped.
    during.start(0);
    ShowAndConnect(dialog);
    QVERIFY(pressed);
    QVERIFY(!dialog.isVisible());
    const QStringList written = Written(bench_);
    QCOMPARE(written.size(), writtenAtClose + 1);  // no probe after the close, no second scan
    QCOMPARE(written.last(), Padded("01 00"));
    // The module is still on the bench, so the count of 0 comes from closing the window and not
    // from an empty bench.
    QCOMPARE(ViakitGetDeviceCount(), 0u);
    QVERIFY(dialog.livePage->interfaceHandle == nullptr);
  }

  void rescanFindingNothingCoversAndLocksThePages() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    QVERIFY(dialog.livePage->isEnabled());
    // The drivers are removed from the bench in use, not by a new UseBench, so the module stays
    // connected and only the scan comes back empty.
    bench_->Modules()[0]->Drivers().clear();
    dialog.ToolbarAction(id::kSearchDevices)->trigger();
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY(!dialog.aboutPage->isHidden());
    QVERIFY(!dialog.livePage->isHidden());   // the other pages are not hidden...
    QVERIFY(!dialog.livePage->isEnabled());  // ...but lie under the About page, out of reach
    // A child widget does not paint a background of its own unless told to; without this the pages
    // underneath would show through.
    QVERIFY(dialog.aboutPage->autoFillBackground());
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);
  }

  void closingReleasesTheModuleOnlyWhenConnected() {
    UseBench({MakeModule(0x1501, {qdr::test::WindowDriver(0x20)})});
    {
      CqdrconfiguratorDlg dialog;  // never painted, so never connected
      dialog.OnClose();
    }
    // Checked after the block, so the log covers the first dialog's destruction as well as its
    // OnClose.
    QVERIFY(bench_->Log().Records().empty());

    qdr::test::ScriptedPrompter prompter;
    CqdrconfiguratorDlg dialog;
    ShowAndConnect(dialog);
    dialog.close();
    QCOMPARE(Written(bench_).last(), Padded("01 00"));
    QCOMPARE(ViakitGetDeviceCount(), 0u);
    QVERIFY(!dialog.isVisible());
  }
};

// Builds the QApplication and runs the slots. The moc file is included after it because a Q_OBJECT
// class declared in a .cpp file needs its generated code in the same source.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
