// The writes that act at once, each with the driver there, gone, or its module gone at the
// write: what goes to the module, what the message line says, and what the control shows
// afterwards - the new value only when the write went through.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "protocol/transfer.h"
#include "resources/control_ids.h"
#include "window_on_bench.h"

using qdr::test::Pane;
using qdr::test::Reports;
using qdr::test::WindowOnBench;
using qdr::ui::CqdrconfiguratorDlg;
using qdr::ui::StatusPanes;

namespace {

struct ImmediateWrite {
  const char* name;
  std::function<void(CqdrconfiguratorDlg&)> act;  // what the user does
  std::function<QString(CqdrconfiguratorDlg&)> shown;  // the control's state afterwards
  const char* before;  // that state as the driver holds it
  const char* after;   // as the write makes it
  const char* report;  // the one report the write sends
  const char* what;    // its words on the message line
};

QString Checked(QAbstractButton* box) { return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"); }

QString LevelShown(CqdrconfiguratorDlg& dialog) {
  return QStringLiteral("%1/%2/%3")
      .arg(dialog.livePage->Slider(1)->value())
      .arg(dialog.livePage->ReadOut(1)->text())
      .arg(dialog.livePage->channelValues[0]);
}

const std::vector<ImmediateWrite>& Writes() {
  static const std::vector<ImmediateWrite> writes = {
      {"channel box", [](CqdrconfiguratorDlg& d) { d.channelChecks[1]->click(); },
       [](CqdrconfiguratorDlg& d) { return Checked(d.channelChecks[1]) + QString::number(d.modeValue); }, "on15",
       "off13", "02 C3 40 0B 0D", "Channel 2 off"},
      {"mode tab", [](CqdrconfiguratorDlg& d) { qdr::test::ClickTab(d, 1); },
       [](CqdrconfiguratorDlg& d) {
         return QStringLiteral("%1 %2 %3").arg(d.modeTabs->currentIndex()).arg(Pane(d, 7)).arg(d.modeValue);
       },
       "0 I2C 15", "1 DMX 512 31", "02 C3 40 0B 1F", "DMX 512 mode"},
      {"Max", [](CqdrconfiguratorDlg& d) {
         qobject_cast<QPushButton*>(d.livePage->ControlById(qdr::ui::live_page_ids::kMaxButtons[0]))->click();
       },
       LevelShown, "2048/2048/2048", "4095/4095/4095", "02 C4 40 06 FF 0F", "Channel 1 level 4095"},
      {"slider step", [](CqdrconfiguratorDlg& d) { d.livePage->Slider(1)->triggerAction(QSlider::SliderSingleStepAdd); },
       LevelShown, "2048/2048/2048", "2049/2049/2049", "02 C4 40 06 01 08", "Channel 1 level 2049"},
      {"start slot", [](CqdrconfiguratorDlg& d) { qdr::test::Choose(d.dmxPage->StartSlotList(), 4); },
       [](CqdrconfiguratorDlg& d) {
         return QStringLiteral("%1 %2").arg(d.dmxPage->StartSlotList()->currentText()).arg(d.dmxPage->startSlot);
       },
       "1 1", "5 5", "02 C4 40 0D 05 00", "DMX start slot 5"},
      {"output type", [](CqdrconfiguratorDlg& d) { qdr::test::Choose(d.dmxPage->OutputTypeList(), 1); },
       [](CqdrconfiguratorDlg& d) {
         return QStringLiteral("%1 %2").arg(d.dmxPage->OutputTypeList()->currentText()).arg(d.dmxPage->outputControl);
       },
       "Linear 64", "Logarithmic 0", "02 C3 40 0C 00", "Output type logarithmic"},
      {"DALI option", [](CqdrconfiguratorDlg& d) { d.daliPage->TwinBox()->click(); },
       [](CqdrconfiguratorDlg& d) { return Checked(d.daliPage->TwinBox()) + QString::number(d.daliConfig); }, "off4",
       "on68", "02 C3 40 11 44", "Twin mode on"},
      {"channel count", [](CqdrconfiguratorDlg& d) { qdr::test::Choose(d.channelCountCombo, 1); },
       [](CqdrconfiguratorDlg& d) {
         return QStringLiteral("%1 %2").arg(d.channelCountCombo->currentText()).arg(d.daliConfig);
       },
       "4 4", "2 2", "02 C3 40 11 02", "DALI / DMX channels 2"},
  };
  return writes;
}

enum class Fault { None, DriverGone, ModuleGone, ReplyLost };

}  // namespace

Q_DECLARE_METATYPE(Fault)

class WriteOutcomesTest : public QObject {
  Q_OBJECT

 private slots:
  void eachWriteSaysHowItWentAndShowsWhatTheDriverHolds_data() {
    QTest::addColumn<int>("write");
    QTest::addColumn<Fault>("fault");
    for (std::size_t i = 0; i < Writes().size(); ++i) {
      const QByteArray name = Writes()[i].name;
      QTest::newRow(name + ", went through") << static_cast<int>(i) << Fault::None;
      QTest::newRow(name + ", driver gone") << static_cast<int>(i) << Fault::DriverGone;
      QTest::newRow(name + ", module gone") << static_cast<int>(i) << Fault::ModuleGone;
      QTest::newRow(name + ", reply lost") << static_cast<int>(i) << Fault::ReplyLost;
    }
  }
  void eachWriteSaysHowItWentAndShowsWhatTheDriverHolds() {
    QFETCH(int, write);
    QFETCH(Fault, fault);
    const ImmediateWrite& control = Writes()[static_cast<std::size_t>(write)];
    WindowOnBench window;
    CqdrconfiguratorDlg& dialog = *window.dialog;
    QCOMPARE(control.shown(dialog), QString::fromUtf8(control.before));
    const unsigned next = window.Module().Reports() + 1;
    if (fault == Fault::DriverGone) window.Driver().unplugAfter = next;
    if (fault == Fault::ModuleGone) window.Module().SetFaults(0, next);
    if (fault == Fault::ReplyLost) window.Module().SetFaults(next + 1, 0);  // the write goes out, its reply never comes

    control.act(dialog);

    const QString what = QString::fromUtf8(control.what);
    if (fault == Fault::ReplyLost) {
      // the write may have acted: that is said, and the window lets go of the silent module
      QCOMPARE(Pane(dialog, StatusPanes::kMessagePane),
               QStringLiteral("It is not known whether ") + what +
                   QStringLiteral(" went through: the Quadrel at 20 (8bit: 40) could not be reached: no reply came "
                                  "through the interface module"));
      QCOMPARE(window.prompter.shown.size(), 1);
      QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Interface lost"));
      QVERIFY(dialog.activeInterface == nullptr);
      QVERIFY(!dialog.channelChecks[0]->isEnabled());
      return;
    }
    if (fault == Fault::ModuleGone) {
      // the write, and the switch-off of the I2C function as the window lets go of the module:
      // tried, and taken by nobody
      const QStringList tried = Reports({control.report, "01 00"});
      QCOMPARE(window.Sent(), (QStringList{tried[0] + QStringLiteral(" failed"), tried[1] + QStringLiteral(" failed")}));
      QCOMPARE(Pane(dialog, StatusPanes::kMessagePane),
               what + QStringLiteral(" did not go through: the Quadrel at 20 (8bit: 40) could not be reached: "
                                     "the interface module took no request"));
      // as at a start without a module: one message, nothing of the driver on view or usable
      QCOMPARE(window.prompter.shown.size(), 1);
      QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Interface lost"));
      QCOMPARE(window.prompter.shown[0].text,
               QStringLiteral("The interface module stopped answering: it took no request.\r\nThe window is no "
                              "longer connected. Check the module and its cable, then choose Connect."));
      QCOMPARE(dialog.Status()->IconId(1), 138);
      QCOMPARE(Pane(dialog, 7), QStringLiteral("---"));
      QCOMPARE(dialog.modeTabs->currentIndex(), qdr::ui::id::kTabAbout);
      QVERIFY(!dialog.modeTabs->isEnabled());
      QVERIFY(!dialog.channelChecks[0]->isEnabled());
      QVERIFY(!dialog.interfaceCombo->isEnabled());
      QVERIFY(!dialog.MenuAction(qdr::ui::id::kSearchDevices)->isEnabled());
      QVERIFY(dialog.activeInterface == nullptr);
      return;
    }
    QCOMPARE(window.Sent(), Reports({control.report}));
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(dialog.Status()->IconId(1), 137);
    if (fault == Fault::None) {
      QCOMPARE(Pane(dialog, StatusPanes::kMessagePane), what);
      QCOMPARE(control.shown(dialog), QString::fromUtf8(control.after));
    } else {
      QCOMPARE(Pane(dialog, StatusPanes::kMessagePane),
               what + QStringLiteral(" did not go through: the Quadrel at 20 (8bit: 40) did not answer"));
      QCOMPARE(control.shown(dialog), QString::fromUtf8(control.before));
    }
  }

  // Until a module's write replies have counted a byte, a count of 0 says nothing of the
  // driver (a module may count nothing there): the write is taken as the module passed it on.
  void aModuleNotYetSeenCountingIsTakenAtItsWord() {
    WindowOnBench window;
    CqdrconfiguratorDlg& dialog = *window.dialog;
    qdr::SetI2cMode(dialog.activeInterface, 1);  // set up anew: what its replies said is forgotten
    window.Driver().unplugAfter = window.Module().Reports() + 1;
    dialog.channelChecks[1]->click();
    QCOMPARE(Pane(dialog, StatusPanes::kMessagePane), QStringLiteral("Channel 2 off"));
  }
};

QTEST_MAIN(WriteOutcomesTest)
#include "write_outcomes_test.moc"
