// The Functions menu on the simulated bench: soft reset, channel test, the broadcasts and
// the address change with its dialog, as the drivers receive them and the window shows them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "mainwindow/change_i2c_dialog.h"
#include "mainwindow/command_ids.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"
#include "window_on_bench.h"

using qdr::test::Padded;
using qdr::test::Click;
using qdr::test::Reports;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
using qdr::ui::Answer;
using qdr::ui::Buttons;
using qdr::ui::CChangeI2C;
using qdr::ui::Icon;
namespace id = qdr::ui::id;
namespace addr = qdr::ui::change_address_ids;

namespace {

// Goes through the menu action, not the slot, so the wiring from command id to handler is tested
// as well. Two tests below call the slot directly and leave the menu out.
void Trigger(WindowOnBench& window, int command) { window.dialog->MenuAction(command)->trigger(); }

// Acts on the address-change dialog once it runs; opened tells whether it ever did. A
// dialog the action left open (a check failed in it) is cancelled, so the test goes on.
void WhenDialogRuns(const std::function<void(CChangeI2C&)>& act, bool* opened = nullptr) {
  // A zero timer fires only when an event loop next runs, here the modal dialog's own loop, so
  // this must be called before the command that opens the dialog. The function is copied into the
  // timer because the caller's temporary is gone by then; opened is only a pointer, so its target
  // must still exist when the timer fires.
  QTimer::singleShot(0, [act, opened] {
    auto* dialog = dynamic_cast<CChangeI2C*>(QApplication::activeModalWidget());
    // Written before the null check, so a run without a dialog is recorded as false too.
    if (opened) *opened = dialog != nullptr;
    if (dialog == nullptr) return;
    act(*dialog);
    // A failed QCOMPARE in the action returns from that lambda only, not from the test. Without
    // this reject the modal loop would keep waiting and the triggering call would never return.
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Each test builds its own WindowOnBench, so no driver or prompt state carries over.
// Sent() hands over the reports logged since the last call and empties the log, while
// prompter.shown keeps growing, so later prompts are found at higher indexes.
class MaintenanceCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void softResetAsksThenResetsAndReadsAgain() {
    WindowOnBench window;
    window.Driver().registers[0x06] = 100;  // running with a level it has not stored
    // One answer is queued, for the first question only. The second trigger below finds the queue
    // used up and still goes ahead with the reset.
    window.prompter.answers = {Answer::Cancel};
    Trigger(window, id::kSoftReset);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text, QStringLiteral("Do you really want to reset the device?"));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Reset device"));
    QCOMPARE(window.prompter.shown[0].buttons, Buttons::OkCancel);
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
    QVERIFY(window.Sent().isEmpty());

    Trigger(window, id::kSoftReset);
    const QStringList sent = window.Sent();
    // The bytes hold the 8-bit address 40 (0x20 shifted left by one), then register 0E and the
    // value 80. Only the first two reports are compared, as the rest of the read-out follows them.
    QCOMPARE(sent.value(0), Padded("02 C3 40 0E 80"));
    QCOMPARE(sent.value(1), Padded("02 C2 40 01"));  // the read-out follows at once
    // The register held 100 before the reset, so 2048 can only appear if the window read the level
    // again afterwards.
    QCOMPARE(window.dialog->livePage->ReadOut(1)->text(), QStringLiteral("2048"));
    QCOMPARE(window.prompter.shown.size(), 2);
  }

  void channelTestReportsEachChannel() {
    WindowOnBench window;
    // Taken in pairs of bits from the low end, 0xE4 (11 10 01 00) gives 00, 01, 10 and 11 for
    // channels 1 to 4. That covers every pair value once, and both 01 and 10 are expected to read
    // as Open.
    window.Driver().testResult = 0xE4;
    Trigger(window, id::kTestChannels);
    // The test is started by writing 80 to register 0C; then register 0A is selected and one byte
    // is read from 41, the driver's address with the read bit set.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0C 80", "02 C2 40 0A", "03 01 41"}));
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("Test output of channel 1 to 4:\n\nChannel 1: OK\nChannel 2: Open\nChannel 3: Open\n"
                            "Channel 4: Off\n"));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Test channels"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);

    // a result that never came is no "OK" for four channels
    window.Unplug();
    Trigger(window, id::kTestChannels);
    QCOMPARE(window.prompter.shown[1].text,
             QStringLiteral("The channel test failed: the Quadrel at 20 (8bit: 40) did not answer."));
    QCOMPARE(window.prompter.shown[1].icon, Icon::Error);
  }

  void broadcastKeepsTheSelectedDriversChannelsAndShowsItsMode() {
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x3C)});
    auto& dialog = *window.dialog;
    qdr::test::Choose(dialog.deviceCombo, 0);
    qdr::test::Choose(dialog.deviceCombo, 0);  // connect left both unselected
    Click(dialog.channelChecks[3]);              // channel 4 off: 0x07
    // Empties the log of what connecting, selecting and the click sent, so the next comparison
    // starts at the broadcast.
    window.Sent();
    Trigger(window, id::kAllToDmx);
    // The general call (address 00) writes 1F to every driver, which turns all four channels on.
    // The selected driver then gets 17, that is 10 for the mode plus its own channels 07. The
    // order matters: sent first, the 17 would be overwritten by the general call.
    QCOMPARE(window.Sent(), Reports({"02 C3 00 0B 1F", "02 C3 40 0B 17", "03 02 41"}));
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabDmx);
    QVERIFY(dialog.dmxPage->isVisible());
    QCOMPARE(qdr::test::Pane(dialog, 7), QStringLiteral("DMX 512"));
    QCOMPARE(window.Driver(0x20).registers[0x0B], 0x17);
    QCOMPARE(window.Driver(0x3C).registers[0x0B], 0x1F);

    // "All to I2C" also reads the selected driver's levels into the live page
    window.Driver(0x20).registers[0x07] = 1234;
    Trigger(window, id::kAllToI2c);
    // The same two writes with mode bits 00, giving 0F and then 07. After them each level register
    // from 06 to 09 is selected and read as two bytes.
    QCOMPARE(window.Sent(), Reports({"02 C3 00 0B 0F", "02 C3 40 0B 07", "02 C2 40 06", "03 02 41", "02 C2 40 07",
                                     "03 02 41", "02 C2 40 08", "03 02 41", "02 C2 40 09", "03 02 41"}));
    QCOMPARE(dialog.livePage->ReadOut(2)->text(), QStringLiteral("1234"));
    QVERIFY(dialog.livePage->isVisible());
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(qdr::test::Pane(dialog, qdr::ui::StatusPanes::kMessagePane),
             QStringLiteral("All to I2C sent to every driver on the bus"));
  }

  // A broadcast that failed leaves the tab at the mode the window knew, and speaks of the bus.
  void aFailedBroadcastKeepsTheTabAndSpeaksOfTheBus_data() {
    // The number picks how far the broadcast gets: with 1 the general call itself fails, with 3 it
    // is already out when the module stops, so the message must admit that the drivers may have
    // changed.
    QTest::addColumn<int>("moduleGoneAt");  // reports from now; 0: the selected driver leaves instead
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("selected driver gone")
        << 0 << "All to DMX went out on the bus; the selected driver did not answer afterwards"
        << "Error during operation"
        << "All to DMX went out to every driver on the bus, but the Quadrel at 20 (8bit: 40) did not answer "
           "afterwards.\r\nThe window still shows the mode it knew. Search again to see which drivers answer.";
    const QString lost = QStringLiteral(
        "The interface module stopped answering: it took no request.\r\nThe window is no longer connected. Check the "
        "module and its cable, then choose Connect.");
    QTest::newRow("module gone") << 1 << "All to DMX did not go out on the bus" << "Interface lost" << lost;
    QTest::newRow("module gone after the general call")
        << 3 << "All to DMX went out on the bus; then the interface module stopped answering" << "Interface lost" << lost;
  }
  void aFailedBroadcastKeepsTheTabAndSpeaksOfTheBus() {
    QFETCH(int, moduleGoneAt);
    QFETCH(QString, line);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    const bool moduleGone = moduleGoneAt != 0;
    // Reports() already counts what connecting used, so the fault is placed relative to it and not
    // at a fixed number.
    if (moduleGone)
      window.Module().SetFaults(0, window.Module().Reports() + static_cast<unsigned>(moduleGoneAt));
    else
      window.Unplug();
    Trigger(window, id::kAllToDmx);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].caption, caption);
    QCOMPARE(window.prompter.shown[0].text, text);
    QCOMPARE(qdr::test::Pane(dialog, qdr::ui::StatusPanes::kMessagePane), line);
    // Losing the module disconnects the window, which falls back to the About tab and an empty
    // mode pane. Losing only the driver keeps the connection and the last known mode, I2C.
    QCOMPARE(dialog.modeTabs->currentIndex(), moduleGone ? id::kTabAbout : id::kTabI2c);
    QCOMPARE(qdr::test::Pane(dialog, 7), moduleGone ? QStringLiteral("---") : QStringLiteral("I2C"));
    // The mask drops the channel bits in the low half. DMX would leave 10 here, so 00 shows that
    // the failed broadcast was not taken over as the new mode.
    QCOMPARE(dialog.modeValue & 0xF0, 0x00);
  }

  void broadcastWithoutASelectedDriverOnlyCallsEveryDriver() {
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x3C)});
    auto& dialog = *window.dialog;
    QCOMPARE(dialog.deviceAddress, 0);
    dialog.OnAllToDmx();
    // With deviceAddress 0 there is no driver whose channels need restoring, so neither the second
    // write nor the read follows the general call.
    QCOMPARE(window.Sent(), Reports({"02 C3 00 0B 1F"}));
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);
    QCOMPARE(window.Driver(0x3C).registers[0x0B], 0x1F);
  }

  void addressChangeMovesTheOneDriverAndScansAgain() {
    WindowOnBench window({WindowDriver(0x3C)});
    auto& dialog = *window.dialog;
    QString oldAddress;
    // A combo box reports -1 when nothing is selected, so -2 cannot come from the dialog and
    // reveals an action that never ran. The values are collected here and compared after the
    // dialog closes, where a failure ends the test itself.
    int selected = -2;
    int count = 0;
    QColor warning;
    WhenDialogRuns([&](CChangeI2C& change) {
      QCOMPARE(change.windowTitle(), QStringLiteral("Change I2C Address"));
      oldAddress = qdr::ui::Control<QLabel>(&change, addr::kOldAddress)->text();
      selected = change.AddressList()->currentIndex();
      count = change.AddressList()->count();
      warning = qdr::ui::Control<QLabel>(&change, addr::kWarning)->palette().color(QPalette::WindowText);
      change.AddressList()->setCurrentIndex(0);
      Click(qdr::ui::Control<QPushButton>(&change, addr::kOk));
    });
    Trigger(window, id::kSetNewAddress);
    QCOMPARE(oldAddress, QStringLiteral("3C (8Bit: 78)"));
    // The list starts at address 1, so an index is the address minus one: 0x3C is 60, which gives
    // 59. The 127 entries run up to address 0x7F.
    QCOMPARE(selected, 59);
    QCOMPARE(count, 127);
    QCOMPARE(warning, QColor(255, 0, 0));
    const QStringList sent = window.Sent();
    // The new address 01 goes to register 04 by general call, then the driver is read at its new
    // place: 01 shifted left with the read bit is 03.
    QCOMPARE(sent.mid(0, 2), Reports({"02 C3 00 04 01", "03 02 03"}));
    QCOMPARE(sent.value(2), Padded("03 02 03"));  // the new scan, from address 1
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[0].text, QStringLiteral("Are you sure to change the device address?"));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Change device address"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Question);
    QCOMPARE(window.prompter.shown[1].text,
             QStringLiteral("It was assigned a new I2C address.\r\nPlease perform a scan for I2C devices."));
    QCOMPARE(window.prompter.shown[1].caption, QStringLiteral("New I2C address"));
    QCOMPARE(dialog.deviceCombo->itemText(0), QStringLiteral("01 (8bit: 02)"));
    QCOMPARE(dialog.deviceCombo->count(), 1);
    QCOMPARE(window.bench->Driver(0, 0x01)->State().serial, 0x12345678u);
  }

  // Cancel stays in the dialog and sends nothing. A change after which the driver answers
  // at neither address may have reached it: the window says so and searches the bus again.
  void addressChangeCancelledStaysAndOneWithoutAnAnswerSearchesAgain() {
    WindowOnBench window;
    WhenDialogRuns([&](CChangeI2C& change) {
      // This Cancel answers the confirmation question, not the dialog, so the dialog must stay
      // open with nothing sent.
      window.prompter.answers = {Answer::Cancel};
      Click(qdr::ui::Control<QPushButton>(&change, addr::kOk));
      QVERIFY(window.Sent().isEmpty());
      QVERIFY(change.isVisible());
      // the driver leaves the bus: the request goes out, nobody answers at either address
      window.Unplug();
      window.prompter.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
      change.AddressList()->setCurrentIndex(0x21 - 1);
      Click(qdr::ui::Control<QPushButton>(&change, addr::kOk));
      // After the write, the new address 21 is tried three times (read address 43), then the old
      // address 20 three times (41). Only when both stay silent is the outcome treated as unknown.
      QCOMPARE(window.Sent(),
               Reports({"02 C3 00 04 21", "03 02 43", "03 02 43", "03 02 43", "03 02 41", "03 02 41", "03 02 41"}));
      QVERIFY(!change.isVisible());
    });
    Trigger(window, id::kSetNewAddress);
    QVERIFY(window.Sent().size() >= 127);  // the search that followed
    // The four are the cancelled question, the confirmed one, the notice of the unknown outcome
    // and the result of the empty search.
    QCOMPARE(window.prompter.shown.size(), 4);
    QCOMPARE(window.prompter.shown[2].text,
             QStringLiteral("The address change went out, but it is not known whether the Quadrel took it: it may "
                            "now be at 20 (8Bit: 40) or at 21 (8Bit: 42).\r\nThe bus is searched again to see where "
                            "it is."));
    QCOMPARE(window.prompter.shown[2].caption, QStringLiteral("Change device address"));
    QCOMPARE(window.prompter.shown[3].caption, QStringLiteral("No device found"));
  }

  // A change the module did not take reached no driver: the dialog stays for another try.
  void addressChangeNotTakenStaysInTheDialog() {
    WindowOnBench window;
    WhenDialogRuns([&](CChangeI2C& change) {
      // Refuses just the next report, which is the address write. Since it never left the module,
      // no address is probed afterwards and the log holds this single failed entry.
      window.Module().RefuseReport(window.Module().Reports() + 1);
      window.prompter.answers = {Answer::Ok, Answer::Ok};
      change.AddressList()->setCurrentIndex(0x21 - 1);
      Click(qdr::ui::Control<QPushButton>(&change, addr::kOk));
      QCOMPARE(window.Sent(), QStringList{Padded(QStringLiteral("02 C3 00 04 21")) + QStringLiteral(" failed")});
      QVERIFY(change.isVisible());
      Click(qdr::ui::Control<QPushButton>(&change, addr::kCancel));
    });
    Trigger(window, id::kSetNewAddress);
    QVERIFY(window.Sent().isEmpty());  // no search after Cancel
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[1].text, QStringLiteral("An error ocured, please try again."));
    QCOMPARE(window.prompter.shown[1].caption, QStringLiteral("Error during process"));
    QCOMPARE(window.Driver().address, 0x20);
  }

  void addressChangeNeedsExactlyOneDriver_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << 2
                         << "Two or more devices found. Please only connect one device, search for devices and try "
                            "again.";
    QTest::newRow("none") << 0
                          << "No Quadrel has been found on the bus. Please connect one device, search for devices "
                             "and try again.";
  }
  // The address is written by general call, which every driver on the bus obeys, so two drivers
  // would both end up at the same address. The command therefore has to refuse before it opens the
  // dialog.
  void addressChangeNeedsExactlyOneDriver() {
    QFETCH(int, drivers);
    QFETCH(QString, text);
    std::vector<qdr::sim::DriverState> bus;
    for (int i = 0; i < drivers; ++i) bus.push_back(WindowDriver(static_cast<std::uint8_t>(0x20 + i)));
    WindowOnBench window(bus);
    bool opened = false;
    WhenDialogRuns([](CChangeI2C& change) { change.reject(); }, &opened);
    window.dialog->OnSetNewAddress();
    // No dialog means no modal loop, so the timer is still pending here. This turn of the event
    // loop lets it fire while the local variable it points to still exists.
    QTest::qWait(0);
    QVERIFY(!opened);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text, text);
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Change device address"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
    QVERIFY(window.Sent().isEmpty());
  }
};

// The macro supplies a main with the QApplication that widgets need. The .moc file is included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MaintenanceCommandsTest)
#include "maintenance_commands_test.moc"
