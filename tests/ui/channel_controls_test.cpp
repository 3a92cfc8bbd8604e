// The channel group on the simulated bench: the current boxes, their spins, Write and Read
// Current, the channel boxes, the channel count and the DALI page's options, as the driver
// receives them and as the window shows them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "pages/dali_page.h"
#include "resources/control_ids.h"
#include "resources/dialog_updown.h"
#include "window_on_bench.h"

using qdr::test::Click;
using qdr::test::Reports;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
using qdr::ui::Answer;
using qdr::ui::Buttons;
using qdr::ui::Icon;
namespace ids = qdr::ui::main_window_ids;

namespace {

// Gives the edit the keyboard focus, replaces its text by typing, then moves the focus on.
void TypeAndLeave(QLineEdit* edit, QWidget* next, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  next->setFocus();
}

qdr::sim::DriverState DriverWith(std::uint8_t reg, std::uint16_t value) {
  qdr::sim::DriverState driver = WindowDriver(0x20);
  driver.registers[reg] = value;
  return driver;
}

}  // namespace

class ChannelControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void typedCurrentsAreBoundedAndNormalisedOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");      // as soon as it is typed
    QTest::addColumn<QString>("shown");  // once the box lost the focus
    QTest::newRow("above 1000") << "1234" << 200 << "1000";
    QTest::newRow("below 80") << "83" << 16 << "80";
    QTest::newRow("between steps") << "97" << 19 << "95";
    QTest::newRow("on a step") << "100" << 20 << "100";
    QTest::newRow("negative") << "-5" << 16 << "80";
    QTest::newRow("no number") << "mA" << 16 << "80";
    QTest::newRow("number first") << " 455mA" << 91 << "455";
  }
  void typedCurrentsAreBoundedAndNormalisedOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, shown);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    QApplication::setActiveWindow(&dialog);
    QLineEdit* edit = dialog.currentEdits[1];
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(dialog.channelCurrents[1], code);
    QCOMPARE(dialog.spinCurrents[1], code);
    QCOMPARE(edit->text(), typed);  // left as typed while the box has the focus
    dialog.currentEdits[2]->setFocus();
    QCOMPARE(edit->text(), shown);
    QCOMPARE(dialog.channelCurrents[1], code);
    QCOMPARE(dialog.channelCurrents[0], 70);  // the other channels keep the driver's 350 mA
    QVERIFY(window.Sent().isEmpty());         // editing sends nothing
  }

  void spinsStepTheCodeWithinTheRangeAndSendNothing() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    QApplication::setActiveWindow(&dialog);
    const auto press = [&](int channel, const char* button) {
      Click(dialog.currentSpins[static_cast<std::size_t>(channel)]->findChild<QToolButton*>(button));
    };
    TypeAndLeave(dialog.currentEdits[0], dialog.currentEdits[3], "1000");
    press(0, "up");
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("1000"));
    QCOMPARE(dialog.channelCurrents[0], 200);
    TypeAndLeave(dialog.currentEdits[1], dialog.currentEdits[3], "80");
    press(1, "down");
    QCOMPARE(dialog.currentEdits[1]->text(), QStringLiteral("80"));
    QCOMPARE(dialog.channelCurrents[1], 16);
    // from a typed 97 (code 19), still in the box
    dialog.currentEdits[2]->setFocus();
    dialog.currentEdits[2]->selectAll();
    QTest::keyClicks(dialog.currentEdits[2], "97");
    press(2, "up");
    QCOMPARE(dialog.currentEdits[2]->text(), QStringLiteral("100"));
    QCOMPARE(dialog.channelCurrents[2], 20);
    QCOMPARE(dialog.spinCurrents[2], 20);
    // the first spin also steps with the arrow keys in its box
    dialog.currentEdits[0]->setFocus();
    QTest::keyClick(dialog.currentEdits[0], Qt::Key_Down);
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("995"));
    QVERIFY(window.Sent().isEmpty());
  }

  void writeCurrentAsksThenSendsControlWithBit7AndTheFourCodes() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    const QStringList currents = {"80", "500", "1000", "200"};
    for (std::size_t i = 0; i < 4; ++i) dialog.currentEdits[i]->setText(currents[static_cast<int>(i)]);
    QWidget* write = dialog.ControlById(ids::kWriteCurrent);

    window.prompter.answers = {Answer::No};
    Click(write);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("You will change the output current. This could damage the LED (max. current of LED!). "
                            "Do you want to continue?"));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Change Current (volatile)"));
    QCOMPARE(window.prompter.shown[0].buttons, Buttons::YesNoSafeNo);
    QCOMPARE(window.prompter.shown[0].icon, Icon::Information);
    QVERIFY(window.Sent().isEmpty());

    window.prompter.answers = {Answer::Yes};
    Click(write);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0B 8F", "02 C6 40 02 10 64 C8 28", "03 02 41"}));
    QCOMPARE(window.prompter.shown.size(), 2);  // the question only: no message on success
    QCOMPARE(dialog.modeValue, 0x0F);             // bit 7 is not kept
    QCOMPARE(window.Driver().registers[0x04], 0xC8);

    // a driver gone from the bus: the user hears that the currents were not written
    window.Unplug();
    window.prompter.answers = {Answer::Yes};
    Click(write);
    QCOMPARE(window.prompter.shown.last().text,
             QStringLiteral("The currents were not written: the Quadrel at 20 (8bit: 40) did not answer."));
    QCOMPARE(window.prompter.shown.last().icon, Icon::Error);
    QCOMPARE(qdr::test::Pane(dialog, qdr::ui::StatusPanes::kMessagePane),
             QStringLiteral("Currents not written to 20 (8bit: 40)"));
  }

  // The module fails at the currents' write: the control byte's write back fails with it, and
  // the user hears that register 0x0B may still let the next current write through.
  void aWriteCurrentCutShortSaysWhatItLeft() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    window.Module().SetFaults(0, window.Module().Reports() + 3);  // the currents' request is refused
    Click(dialog.ControlById(ids::kWriteCurrent));
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[1].text,
             QStringLiteral("The currents were not written: the Quadrel at 20 (8bit: 40) could not be reached: the "
                            "interface module took no request.\r\nIts control register could not be put back and "
                            "still lets the next current write through (bit 7 of register 0x0B). Use Soft reset or "
                            "Read configuration."));
    QCOMPARE(window.bench->Snapshot().modules[0].drivers[0].registers[0x0B], 0x8F);
    QCOMPARE(dialog.Status()->IconId(1), 138);  // and the window let go of the module
  }

  void readCurrentShowsTheDriversCodesOrSaysItFailed() {
    qdr::sim::DriverState driver = WindowDriver(0x20);
    WindowOnBench window({driver});
    auto& dialog = *window.dialog;
    QWidget* read = dialog.ControlById(ids::kReadCurrent);
    // codes outside 16..200 show as their milliamperes, the codes kept are bounded
    window.Driver().registers[0x02] = 10;
    window.Driver().registers[0x03] = 255;
    window.Driver().registers[0x05] = 100;
    Click(read);
    QCOMPARE(window.Sent(), Reports({"02 C2 40 02", "03 06 41"}));
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("50"));
    QCOMPARE(dialog.currentEdits[1]->text(), QStringLiteral("1275"));
    QCOMPARE(dialog.currentEdits[3]->text(), QStringLiteral("500"));
    QCOMPARE(dialog.channelCurrents, (qdr::ChannelCodes{16, 200, 70, 100}));
    QCOMPARE(dialog.spinCurrents, (qdr::ChannelCodes{16, 200, 70, 100}));
    QVERIFY(window.prompter.shown.isEmpty());

    window.Unplug();
    Click(read);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text, QStringLiteral("An error has occurred. Please try again."));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Error during operation"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    QCOMPARE(dialog.currentEdits[1]->text(), QStringLiteral("1275"));
    QCOMPARE(dialog.channelCurrents, (qdr::ChannelCodes{16, 200, 70, 100}));
  }

  void aChannelBoxFlipsItsBitBothWays() {
    WindowOnBench window({DriverWith(0x0B, 0x25)});  // DALI mode, channels 1 and 3
    auto& dialog = *window.dialog;
    QCOMPARE(dialog.modeValue, 0x25);
    Click(dialog.channelChecks[1]);
    QVERIFY(dialog.channelChecks[1]->isChecked());
    Click(dialog.channelChecks[1]);
    QVERIFY(!dialog.channelChecks[1]->isChecked());
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0B 27", "02 C3 40 0B 25"}));
    QCOMPARE(window.Driver().registers[0x0B], 0x25);
  }

  void channelCountAndDaliOptionsKeepTheirHalvesOfRegister11() {
    WindowOnBench window({DriverWith(0x11, 0x04)});
    auto& dialog = *window.dialog;
    QCheckBox* tunable = dialog.daliPage->TunableWhiteBox();
    QCheckBox* twin = dialog.daliPage->TwinBox();
    qdr::test::ClickTab(dialog, 2);
    window.Sent();
    // the page's options, each written at once with the page's byte; the window keeps its
    // count from the list and the options from the page
    Click(tunable);
    QCOMPARE(dialog.daliConfig, 0x84);
    Click(twin);
    Click(tunable);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 11 84", "02 C3 40 11 C4", "02 C3 40 11 44"}));
    QCOMPARE(dialog.daliConfig, 0x44);
    // the list writes the window's byte; the page's copy is not refreshed from it
    qdr::test::Choose(dialog.channelCountCombo, 1);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 11 42"}));
    Click(twin);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 11 04"}));
    QCOMPARE(dialog.daliConfig, 0x02);
    // the DALI page's Read does nothing
    Click(dialog.daliPage->ControlById(qdr::ui::dali_page_ids::kRead));
    QVERIFY(window.Sent().isEmpty());
  }

  void daliConfigChangedMergesWithoutSending_data() {
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<unsigned>("wParam");
    QTest::addColumn<int>("daliConfig");
    QTest::newRow("list shows 2") << 1 << 0x84u << 0x82;
    QTest::newRow("count bits of the page ignored") << 3 << 0x4Fu << 0x44;
    QTest::newRow("nothing selected") << -1 << 0xC3u << 0xC0;
  }
  void daliConfigChangedMergesWithoutSending() {
    QFETCH(int, listIndex);
    QFETCH(unsigned, wParam);
    QFETCH(int, daliConfig);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    dialog.channelCountCombo->setCurrentIndex(listIndex);
    emit dialog.daliPage->WM_DALI_CONFIG_CHANGED(wParam, 0);
    QCOMPARE(dialog.daliConfig, daliConfig);
    QVERIFY(window.Sent().isEmpty());
  }

  void channelCountWritesTheListsCountUnderTheOptions() {
    WindowOnBench window({DriverWith(0x11, 0xC1)});
    auto& dialog = *window.dialog;
    QCOMPARE(dialog.channelCountCombo->currentText(), QStringLiteral("1"));
    qdr::test::Choose(dialog.channelCountCombo, 2);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 11 C3"}));
    QCOMPARE(dialog.daliPage->daliConfig, 0xC1);
  }
};

QTEST_MAIN(ChannelControlsTest)
#include "channel_controls_test.moc"
