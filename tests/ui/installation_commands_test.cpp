// The Functions menu's Identify device and Compare with file on the simulated bench: the
// driver blinks and is put back as it was, with nothing written to any other driver and
// nothing stored; a configuration file is set beside the driver in a dialog, and neither
// the driver nor the window changes.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "configuration/compare_dialog.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/identify_dialog.h"
#include "pages/live_page.h"
#include "configuration_file_fixture.h"
#include "window_on_bench.h"

using qdr::test::Click;
using qdr::test::kConfigurationFilter;
using qdr::test::kDefaultConfiguration;
using qdr::test::WriteFile;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
using qdr::ui::CCompareDlg;
using qdr::ui::CIdentifyDlg;
using qdr::ui::Icon;
namespace id = qdr::ui::id;

namespace {

const QString kDiffers = QStringLiteral("\u2260");

void Trigger(WindowOnBench& window, int command) { window.dialog->MenuAction(command)->trigger(); }

// The visible top-level window of class Dialog, or null.
template <class Dialog>
Dialog* Shown() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

// Acts on the first Dialog once events run with it open; opened tells whether it was.
template <class Dialog>
void WhenShown(const std::function<void(Dialog&)>& act, bool* opened = nullptr) {
  QTimer::singleShot(0, [act, opened] {
    Dialog* dialog = Shown<Dialog>();
    if (opened) *opened = dialog != nullptr;
    if (dialog != nullptr) act(*dialog);
  });
}

// What the compare dialog showed, read while it was open.
struct CompareView {
  QString title;
  QString summary;
  QStringList headers;
  QList<QStringList> rows;  // setting, Quadrel, File, marker
  QList<bool> bold;         // per row, the setting's text
  bool modal = false;
  bool opened = false;
};

// Reads the compare dialog once it is open, then closes it with its button.
void WhenCompareShown(CompareView& view, bool* opened) {
  WhenShown<CCompareDlg>(
      [&view](CCompareDlg& dialog) {
        view.title = dialog.windowTitle();
        view.summary = dialog.Summary()->text();
        view.modal = dialog.isModal();
        QTableWidget* table = dialog.Table();
        for (int column = 0; column < table->columnCount(); ++column)
          view.headers << table->horizontalHeaderItem(column)->text();
        for (int row = 0; row < table->rowCount(); ++row) {
          QStringList cells;
          for (int column = 0; column < table->columnCount(); ++column) cells << table->item(row, column)->text();
          view.rows << cells;
          view.bold << table->item(row, CCompareDlg::Setting)->font().bold();
        }
        Click(dialog.CloseButton());
      },
      opened);
}

// Functions > Compare with file... with file chosen, and what the dialog showed.
CompareView CompareWith(WindowOnBench& window, const QString& file) {
  CompareView view;
  WhenCompareShown(view, &view.opened);
  window.prompter.files = {file};
  Trigger(window, id::kCompareWithFile);
  return view;
}

QString Spoken(QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); }


// The trace lines that write to a register, and the ones among them for register reg.
bool IsWrite(const QString& line) {
  return line.startsWith(QStringLiteral("> p1 02 C3 ")) || line.startsWith(QStringLiteral("> p1 02 C4 "));
}
QString WriteAddress(const QString& line) { return line.mid(11, 2); }
QString WriteRegister(const QString& line) { return line.mid(14, 2); }

// What the window shows of the driver: channels, currents, levels, mode.
QStringList Controls(qdr::ui::CqdrconfiguratorDlg& dialog) {
  QStringList shown;
  for (auto* check : dialog.channelChecks) shown << (check->isChecked() ? "on" : "off");
  for (auto* edit : dialog.currentEdits) shown << edit->text();
  for (int channel = 1; channel <= 4; ++channel) shown << dialog.livePage->ReadOut(channel)->text();
  shown << QString::number(dialog.modeTabs->currentIndex()) << qdr::test::Pane(dialog, 7);
  return shown;
}

// The driver runs in DMX mode with channel 3 off and levels of its own, none of it stored.
void RunOtherwise(qdr::sim::DriverState& driver) {
  driver.registers[0x0B] = 0x1B;
  driver.registers[0x06] = 100;
  driver.registers[0x07] = 0;
  driver.registers[0x08] = 0xFFF;
  driver.registers[0x09] = 0x123;
}

}  // namespace

class InstallationCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(files_.isValid()); }

  // Both come last among the Functions menu's driver commands and follow the driver
  // selection as Read configuration does; the installation view follows them, always there.
  void bothFollowTheDriverSelection() {
    qdr::test::UseWindowBench({qdr::test::MakeModule(0x1501, {WindowDriver(0x20)})});
    {
      qdr::ui::CqdrconfiguratorDlg dialog;  // not shown: no connect, nothing selected
      for (const int command : {id::kIdentifyDevice, id::kCompareWithFile})
        QVERIFY(!dialog.MenuAction(command)->isEnabled());
      const QList<QAction*> functions = dialog.mainMenu->actions()[1]->menu()->actions();
      QCOMPARE(functions.size(), 12);
      QVERIFY(functions[10]->isSeparator());
      QCOMPARE(functions[11], dialog.MenuAction(id::kInstallation));
      QVERIFY(functions[11]->isEnabled());
      QCOMPARE(functions[1], dialog.MenuAction(id::kReadConfiguration));
      QCOMPARE(functions[6], dialog.MenuAction(id::kSoftReset));
      QVERIFY(functions[7]->isSeparator());
      QCOMPARE(functions[8], dialog.MenuAction(id::kIdentifyDevice));
      QCOMPARE(functions[9], dialog.MenuAction(id::kCompareWithFile));
      QCOMPARE(functions[8]->text(), QStringLiteral("&Identify device"));
      QCOMPARE(functions[9]->text(), QStringLiteral("&Compare with file\u2026"));
      QCOMPARE(functions[8]->data().toInt(), 32820);
      QCOMPARE(functions[9]->data().toInt(), 32821);
    }
    qdr::kit::UseBackend(nullptr);
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x3C)});
    auto& dialog = *window.dialog;
    const auto same = [&dialog] {
      const bool read = dialog.MenuAction(id::kReadConfiguration)->isEnabled();
      return dialog.MenuAction(id::kIdentifyDevice)->isEnabled() == read &&
             dialog.MenuAction(id::kCompareWithFile)->isEnabled() == read;
    };
    QVERIFY(!dialog.MenuAction(id::kIdentifyDevice)->isEnabled());  // two drivers: none chosen
    QVERIFY(same());
    qdr::test::Choose(dialog.deviceCombo, 0);
    QVERIFY(dialog.MenuAction(id::kIdentifyDevice)->isEnabled());
    QVERIFY(dialog.MenuAction(id::kCompareWithFile)->isEnabled());
    QVERIFY(same());
    // a read-out that fails leaves no driver selected
    window.Unplug(0x3C);
    qdr::test::Choose(dialog.deviceCombo, 1);
    QVERIFY(!dialog.MenuAction(id::kIdentifyDevice)->isEnabled());
    QVERIFY(same());
    qdr::test::Choose(dialog.deviceCombo, 0);
    QVERIFY(same() && dialog.MenuAction(id::kIdentifyDevice)->isEnabled());
    window.Driver(0x3C).unplugAfter = 0;  // back on the bus
    dialog.OnSearch();                    // a search selects none of the two
    QVERIFY(!dialog.MenuAction(id::kCompareWithFile)->isEnabled());
    QVERIFY(same());
  }

  void identifyBlinksOnlyTheSelectedDriverAndPutsItBack() {
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x3C)});
    auto& dialog = *window.dialog;
    qdr::test::Choose(dialog.deviceCombo, 0);
    RunOtherwise(window.Driver(0x20));
    const auto before = window.Driver(0x20);
    const auto other = window.Driver(0x3C);
    const QStringList controls = Controls(dialog);
    window.Sent();

    QString title, text, button;
    bool modal = false;
    int range = 0;
    WhenShown<CIdentifyDlg>([&](CIdentifyDlg& showing) {
      title = showing.windowTitle();
      text = showing.Text()->text();
      button = showing.StopButton()->text();
      modal = showing.isModal();
      range = showing.Progress()->maximum();
    });
    Trigger(window, id::kIdentifyDevice);

    QCOMPARE(title, QStringLiteral("Identify device"));
    QCOMPARE(text, QStringLiteral("The Quadrel at 20 (8bit: 40) is showing itself:\nits outputs blink for 10 seconds."));
    QCOMPARE(button, QStringLiteral("&Stop"));
    QVERIFY(modal);
    QCOMPARE(range, 10000);
    QVERIFY(Shown<CIdentifyDlg>() == nullptr);

    const QStringList sent = window.Sent();
    int full = 0, off = 0;
    for (const QString& line : sent) {
      if (!IsWrite(line)) continue;
      QCOMPARE(WriteAddress(line), QStringLiteral("40"));  // never 00, the general call
      QVERIFY2(WriteRegister(line) != QStringLiteral("0E"), qPrintable(line));  // no store, no reset
      if (line.contains(QStringLiteral("40 06 FF 0F"))) ++full;
      if (line.contains(QStringLiteral("40 06 00 00"))) ++off;
    }
    QCOMPARE(full, 20);  // twice a second for 10 seconds
    QCOMPARE(off, 20);
    QVERIFY(!sent.join('\n').contains(QStringLiteral("0E 72")));
    QCOMPARE(window.Driver(0x20).registers, before.registers);
    QCOMPARE(window.Driver(0x20).stored, before.stored);
    QVERIFY(window.Driver(0x3C) == other);
    QVERIFY(window.prompter.shown.isEmpty());  // the user saw it blink
    QCOMPARE(Controls(dialog), controls);
    QVERIFY(!dialog.configLoadedFromFile);
  }

  // Stop (or Escape, or the close box) ends the blinking at the next step; the driver is
  // put back all the same. Closing the main window does too, and it closes after that.
  void stoppedEarlyItIsPutBackToo_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Stop") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
    QTest::newRow("main window closed") << 3;
  }
  void stoppedEarlyItIsPutBackToo() {
    QFETCH(int, how);
    WindowOnBench window;
    RunOtherwise(window.Driver());
    const auto before = window.Driver();
    const QStringList controls = Controls(*window.dialog);
    bool opened = false;
    qdr::ui::CqdrconfiguratorDlg* main = window.dialog.get();
    WhenShown<CIdentifyDlg>(
        [how, main](CIdentifyDlg& showing) {
          if (how == 0) Click(showing.StopButton());
          if (how == 1) QTest::keyClick(&showing, Qt::Key_Escape);
          if (how == 2) showing.close();
          if (how == 3) main->close();
        },
        &opened);
    Trigger(window, id::kIdentifyDevice);
    QVERIFY(opened);
    const QStringList sent = window.Sent();
    QCOMPARE(sent.filter(QStringLiteral("02 C4 40 06 FF 0F")).size(), 1);  // the first phase only
    QCOMPARE(sent.filter(QStringLiteral("02 C4 40 06 00 00")).size(), 0);
    // the bench as it stands, also once the closed window let go of the module
    QCOMPARE(window.bench->Snapshot().modules[0].drivers[0].registers, before.registers);
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(Controls(*window.dialog), controls);
    QVERIFY(Shown<CIdentifyDlg>() == nullptr);
    QCOMPARE(window.dialog->isVisible(), how != 3);
  }

  // The module goes silent, or the driver leaves the bus, while it blinks: the blinking stops
  // at the first write that failed, the user is told it may still blink, and a silent module
  // leaves the window not connected.
  void aDriverGoingMuteMidwayIsReported_data() {
    QTest::addColumn<bool>("moduleMute");
    QTest::addColumn<QString>("text");
    const QString advice = QStringLiteral(
        ".\r\nIt may still be blinking or at full level. Use Read configuration to see what it holds, or Soft reset.");
    QTest::newRow("module mute") << true
                                 << QStringLiteral("Identify stopped part-way: the Quadrel at 20 (8bit: 40) could not "
                                                   "be reached: no reply came through the interface module.\r\n"
                                                   "The Quadrel at 20 (8bit: 40) could not be put back as it was") +
                                        advice;
    // the module counts no byte taken in the write's reply
    QTest::newRow("driver gone") << false
                                 << QStringLiteral("Identify stopped: the Quadrel at 20 (8bit: 40) stopped answering.\r\n"
                                                   "The Quadrel at 20 (8bit: 40) could not be put back as it was") +
                                        advice;
  }
  void aDriverGoingMuteMidwayIsReported() {
    QFETCH(bool, moduleMute);
    QFETCH(QString, text);
    WindowOnBench window;
    const unsigned midway = window.Module().Reports() + 40;  // after the reads, in the third phase
    // the reports are counted in the bench's log: a silent module leaves the window not
    // connected, and the module it closed is gone with its own count
    const std::size_t logged = window.bench->Log().Records().size();
    if (moduleMute)
      window.Module().SetFaults(midway, 0);
    else
      window.Driver().unplugAfter = midway;
    Trigger(window, id::kIdentifyDevice);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Identify device"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
    QCOMPARE(window.prompter.shown[0].text, text);
    // the putting back and its read-back come right after the failed write, not 7 s of blinking later
    const std::size_t afterMidway = window.bench->Log().Records().size() - logged - 40;
    QVERIFY2(afterMidway < 40, qPrintable(QString::number(afterMidway)));
    QCOMPARE(window.dialog->Status()->IconId(1), moduleMute ? 138 : 137);
  }

  void aDriverThatDoesNotAnswerIsNotWrittenTo() {
    WindowOnBench window;
    window.Unplug();
    Trigger(window, id::kIdentifyDevice);
    QVERIFY(window.Sent().filter(QRegularExpression(QStringLiteral("^> p1 02 C[34] "))).isEmpty());
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("The device could not be identified: the Quadrel at 20 (8bit: 40) did not answer.\r\n"
                            "Nothing was changed in it."));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
  }

  void compareWithTheWindowsOwnSaveIsEqual() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    const QString file = files_.filePath(QStringLiteral("hall.cfg"));
    window.prompter.files = {file};
    dialog.MenuAction(id::kSaveConfiguration)->trigger();
    window.Sent();

    const CompareView view = CompareWith(window, file);
    QVERIFY(view.opened);
    QCOMPARE(view.title, QStringLiteral("Compare with hall.cfg"));
    QCOMPARE(view.summary, QStringLiteral("The Quadrel at 20 (8bit: 40) holds the settings of hall.cfg."));
    QVERIFY(view.modal);
    QCOMPARE(view.headers, (QStringList{"Setting", "Quadrel", "File", kDiffers}));
    QCOMPARE(view.rows.size(), 21);
    QCOMPARE(view.rows[0], (QStringList{"mode", "I2C", "I2C", ""}));
    for (int row = 0; row < view.rows.size(); ++row) {
      QCOMPARE(view.rows[row][1], view.rows[row][2]);
      QVERIFY(!view.bold[row]);
    }
    QVERIFY(window.prompter.shown.isEmpty());
    // the driver was only read
    QVERIFY(window.Sent().filter(QRegularExpression(QStringLiteral("^> p1 02 C[34] "))).isEmpty());
    const qdr::ui::FileRequest& request = window.prompter.requests.constLast();
    QVERIFY(!request.save);
    QCOMPARE(request.filter, kConfigurationFilter);
  }

  void compareMarksTheOneSettingThatDiffers() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    QByteArray content = kDefaultConfiguration;
    content.replace("current_ch2=70", "current_ch2=80");
    const QString file = WriteFile(files_, QStringLiteral("stage.cfg"), content);
    const QStringList controls = Controls(dialog);
    const CompareView view = CompareWith(window, file);
    QVERIFY(view.opened);
    QCOMPARE(view.title, QStringLiteral("Compare with stage.cfg"));
    QCOMPARE(view.summary, QStringLiteral("1 setting differs between the Quadrel at 20 (8bit: 40) and stage.cfg."));
    QStringList marked;
    for (int row = 0; row < view.rows.size(); ++row) {
      QCOMPARE(view.bold[row], view.rows[row][3] == kDiffers);
      if (view.rows[row][3] == kDiffers) marked << view.rows[row].join('|');
    }
    QCOMPARE(marked, QStringList{QStringLiteral("current 2|350 mA|400 mA|") + kDiffers});
    // the window neither loaded the file nor changed a control
    QVERIFY(!dialog.configLoadedFromFile);
    QCOMPARE(Controls(dialog), controls);
    QCOMPARE(dialog.channelCurrents, (qdr::ChannelCodes{70, 70, 70, 70}));
    QVERIFY(window.prompter.shown.isEmpty());
  }

  void compareCountsEachDifference() {
    WindowOnBench window;
    window.Driver().registers[0x0B] = 0x17;  // DMX, channel 4 off
    window.Driver().registers[0x04] = 100;   // current 3: 500 mA
    const CompareView view = CompareWith(window, WriteFile(files_, QStringLiteral("hall.cfg"), kDefaultConfiguration));
    QVERIFY(view.opened);
    QCOMPARE(view.summary, QStringLiteral("3 settings differ between the Quadrel at 20 (8bit: 40) and hall.cfg."));
    QStringList marked;
    for (const QStringList& row : view.rows)
      if (row[3] == kDiffers) marked << row[0];
    QCOMPARE(marked, (QStringList{"mode", "channel 4", "current 3"}));
  }

  // The File column shows what the file holds, and what a store writes where that is
  // another; a row differs only where the store would change the driver.
  void compareShowsTheFilesOwnValues() {
    WindowOnBench window;
    window.Driver().registers[0x11] = 0x04;
    QByteArray content = kDefaultConfiguration;
    content.replace("channels=4", "channels=66").replace("dimm_ch1=2048", "dimm_ch1=6144");
    const CompareView view = CompareWith(window, WriteFile(files_, QStringLiteral("hall.cfg"), content));
    QVERIFY(view.opened);
    QCOMPARE(view.summary, QStringLiteral("The Quadrel at 20 (8bit: 40) holds the settings of hall.cfg."));
    const QList<QStringList> expected = {
        {"level 1", "2048", "6144 (a store writes 2048)", ""},
        {"channel count", "4", "2 (a store writes 4)", ""},
        {"twin mode", "off", "on (a store writes off)", ""},
        {"tunable white", "off", "off", ""},
        {"register 0x11, other bits", "0x00", "0x00", ""},
    };
    for (const QStringList& row : expected) {
      const auto shown = std::find_if(view.rows.begin(), view.rows.end(),
                                      [&row](const QStringList& cells) { return cells[0] == row[0]; });
      QVERIFY2(shown != view.rows.end(), qPrintable(row[0]));
      QCOMPARE(*shown, row);
    }
  }

  void aCancelledFileChoiceDoesNothing() {
    WindowOnBench window;
    bool opened = false;
    WhenShown<CCompareDlg>([](CCompareDlg& dialog) { dialog.reject(); }, &opened);
    Trigger(window, id::kCompareWithFile);
    QTest::qWait(0);
    QVERIFY(!opened);
    QCOMPARE(window.prompter.requests.size(), 1);
    QVERIFY(window.prompter.shown.isEmpty());
    QVERIFY(window.Sent().isEmpty());
  }

  // Refused as the load refuses it, and the driver is not read.
  void aRefusedFileShowsTheLoadsRefusal() {
    WindowOnBench window;
    const QString file = WriteFile(files_, QStringLiteral("notes.cfg"), "[general]\r\nname=hall\r\n");
    bool opened = false;
    WhenShown<CCompareDlg>([](CCompareDlg& dialog) { dialog.reject(); }, &opened);
    window.prompter.files = {file};
    Trigger(window, id::kCompareWithFile);
    QTest::qWait(0);
    QVERIFY(!opened);
    QVERIFY(window.Sent().isEmpty());
    window.prompter.files = {file};
    Trigger(window, id::kLoadConfiguration);
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[0].text,
             file + QStringLiteral(": no [setup] section; this is not a configuration file.\r\nNothing was loaded."));
    QCOMPARE(window.prompter.shown[0].text, window.prompter.shown[1].text);
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Compare with file"));
  }

  // Keys the file lacks are named as the load names them, then compared as the 0 it reads.
  void aFileLackingKeysIsComparedAfterTheLoadsWarning() {
    WindowOnBench window;
    const QString file = WriteFile(files_, QStringLiteral("short.cfg"), "[setup]\r\nmode_0=15\r\n");
    const CompareView view = CompareWith(window, file);
    QVERIFY(view.opened);
    QCOMPARE(window.prompter.shown.size(), 1);
    QVERIFY(window.prompter.shown[0].text.startsWith(file + QStringLiteral(": [setup] lacks mode_1, ")));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
    QCOMPARE(view.rows[5], (QStringList{"current 1", "350 mA", "0 mA (a store writes 80 mA)", kDiffers}));
    QVERIFY(!window.dialog->configLoadedFromFile);
  }

  void aFailedReadOutShowsTheFailureInstead() {
    WindowOnBench window;
    window.Unplug();
    bool opened = false;
    WhenShown<CCompareDlg>([](CCompareDlg& dialog) { dialog.reject(); }, &opened);
    window.prompter.files = {WriteFile(files_, QStringLiteral("hall.cfg"), kDefaultConfiguration)};
    Trigger(window, id::kCompareWithFile);
    QTest::qWait(0);
    QVERIFY(!opened);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("The comparison failed: the Quadrel at 20 (8bit: 40) did not answer.\r\n"
                            "Nothing was compared."));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    QCOMPARE(window.dialog->deviceAddress, 0x40);  // still selected: the compare changes nothing
  }

  // A screen reader names the controls, and says "differs" where the table shows the sign.
  void theDialogsAreNamedForAScreenReader() {
    CIdentifyDlg showing;
    showing.Show(0x20, 10, nullptr);
    QCOMPARE(Spoken(showing.StopButton()), QStringLiteral("Stop"));
    QCOMPARE(Spoken(showing.Progress()), QStringLiteral("Time shown"));
    showing.hide();

    CCompareDlg compare(QStringLiteral("hall.cfg"), 0x20,
                        {{"current 2", "350 mA", "400 mA", "400 mA", true}, {"level 1", "2048", "6144", "2048", false}},
                        nullptr);
    compare.show();
    QCOMPARE(Spoken(compare.CloseButton()), QStringLiteral("Close"));
    QCOMPARE(Spoken(compare.Table()), QStringLiteral("Settings of the Quadrel and the file"));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(compare.Table())->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->cellAt(0, CCompareDlg::Differs)->text(QAccessible::Name), QStringLiteral("differs"));
    QCOMPARE(table->cellAt(1, CCompareDlg::Differs)->text(QAccessible::Name), QStringLiteral("same"));
    QCOMPARE(table->cellAt(0, CCompareDlg::File)->text(QAccessible::Name), QStringLiteral("400 mA"));
    QCOMPARE(table->cellAt(1, CCompareDlg::File)->text(QAccessible::Name), QStringLiteral("6144 (a store writes 2048)"));
    QCOMPARE(compare.Table()->horizontalHeaderItem(CCompareDlg::Differs)->toolTip(), QStringLiteral("Differs"));
    QCOMPARE(compare.Summary()->text(),
             QStringLiteral("1 setting differs between the Quadrel at 20 (8bit: 40) and hall.cfg."));
  }

 private:
  QTemporaryDir files_;
};

QTEST_MAIN(InstallationCommandsTest)
#include "installation_commands_test.moc"
