// Configurations in the window on the simulated bench: a load fills the mirrors and the
// controls and sends nothing, a save writes the mirrors, the permanent store writes a
// loaded configuration before its store command, the read-back reads the driver again.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "common/debug_output.h"
#include "mainwindow/command_ids.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "configuration_file_fixture.h"
#include "window_on_bench.h"

using qdr::test::Click;
using qdr::test::kConfigurationFilter;
using qdr::test::kDefaultConfiguration;
using qdr::test::WriteFile;
using qdr::test::Reports;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
using qdr::test::Pane;
using qdr::ui::Answer;
using qdr::ui::Buttons;
using qdr::ui::Icon;
namespace id = qdr::ui::id;

namespace {

const QString kStoreQuestion = QStringLiteral("All existing data will be overwritten.\nDo you want to continue?");
const QString kStored = QStringLiteral("Write to Quadrel successfully");

// An unreadable file comes back as "(unreadable)" and not as an empty array, so a missing save
// shows up plainly in a failed QCOMPARE and cannot pass for an empty file.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The user picks file in the dialog of the command behind action.
void RunWithFile(WindowOnBench& window, QAction* action, const QString& file) {
  // The file must be set before the trigger: the command asks the prompter for it while trigger()
  // runs, and the callers check the outcome as soon as it returns. An empty list stands for a
  // cancelled dialog.
  window.prompter.files = {file};
  action->trigger();
}

void Load(WindowOnBench& window, const QString& file) {
  RunWithFile(window, window.dialog->MenuAction(id::kLoadConfiguration), file);
}

// A load of a file that lacks keys, its warning put aside.
void LoadIncomplete(WindowOnBench& window, const QString& file) {
  Load(window, file);
  // Clearing the messages lets a test count from the command under test: the question of a store
  // that follows is then shown[0], not shown[1].
  window.prompter.shown.clear();
}

void Save(WindowOnBench& window, const QString& file) {
  RunWithFile(window, window.dialog->MenuAction(id::kSaveConfiguration), file);
}

// A folder this process cannot write into, also when it runs as root: root's effective
// user becomes nobody while the guard lives.
class ReadOnlyFolder {
 public:
  // The path is kept as bytes in the file system's encoding, because the destructor needs it again
  // for chmod.
  explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder).toStdString()) {
    ::chmod(folder_.c_str(), 0555);
    // Root passes over permission bits, so chmod alone would not lock the folder for it. The chmod
    // comes first because nobody could not change a folder that root owns. Just the effective user
    // changes; the real one stays root, which is what allows the way back. asNobody_ is set when
    // the switch succeeded, so the destructor undoes no switch that did not happen.
    if (::geteuid() == 0) asNobody_ = ::seteuid(65534) == 0;
  }
  ~ReadOnlyFolder() {
    // The user is restored before the mode: as nobody, the chmod below would be refused, and the
    // temporary folder would stay locked.
    if (asNobody_ && ::seteuid(0) != 0) std::abort();  // the tests after it would run as nobody
    ::chmod(folder_.c_str(), 0755);
  }
  // A copy would restore the user and the folder's mode a second time, and the first of the two to
  // go would unlock the folder while the other still stands for a locked one.
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  std::string folder_;
  bool asNobody_ = false;
};

}  // namespace

// Tests build their own WindowOnBench, so drivers, prompter and mirrors start afresh; files_ is
// what they share. Sent() hands out the reports since its previous call and starts over, so a test
// takes it once per step, or calls it just to drop what the setup sent.
class ConfigurationCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test function and each data row, and skips the test when a
  // check in here fails, so no test runs without its folder.
  void init() { QVERIFY(files_.isValid()); }

  void loadFillsTheControlsAndSendsNothing() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    // The file mixes cases on purpose: [SETUP] and MODE_0 must be found just like mode_1. Several
    // values lie outside what a driver takes: dimming 5000 and -1, current codes 300, 10 and 255.
    const QString file = WriteFile(files_, QStringLiteral("hall.cfg"),
                                   "[SETUP]\r\nMODE_0=55\r\nmode_1=64\r\nchannels=195\r\ndimm_ch1=100\r\n"
                                   "dimm_ch2=200\r\ndimm_ch3=5000\r\ndimm_ch4=-1\r\ncurrent_ch1=300\r\n"
                                   "current_ch2=10\r\ncurrent_ch3=100\r\ncurrent_ch4=255\r\naddress_i2c=9\r\n"
                                   "address_dmx=400\r\n");
    // The pane is read before the load, so that the check further down compares it with what the
    // driver's own mode had put there.
    const QString modePane = qdr::test::Pane(dialog, 7);
    Load(window, file);

    QCOMPARE(window.Sent(), QStringList());
    QVERIFY(window.prompter.shown.isEmpty());
    const qdr::ui::FileRequest& request = window.prompter.requests.constLast();
    QVERIFY(!request.save);
    QCOMPARE(request.filter, kConfigurationFilter);
    QCOMPARE(request.defaultSuffix, QStringLiteral("cfg"));
    QCOMPARE(request.initialName, QStringLiteral("*.cfg"));
    // With no file used before, a load names no folder. A first save differs: it names the working
    // directory, as aSavedFileLoadsBackBitForBit checks.
    QCOMPARE(request.folder, QString());

    // The load keeps dimming values as read, also 5000 and -1. They are cut to 12 bits when a
    // store sends them: there -1 goes out as FF 0F.
    QCOMPARE(dialog.livePage->channelValues, (std::array<std::int32_t, 4>{100, 200, 5000, -1}));
    QCOMPARE(dialog.livePage->ReadOut(3)->text(), QStringLiteral("5000"));
    // the box shows the loaded code times five; the code comes back bounded
    const char* const shown[] = {"220", "50", "500", "1275"};
    // A current keeps its low byte before it is shown: 300 becomes 300 - 256 = 44, and 44 * 5
    // gives "220". Code 10 shows "50" and code 255 shows "1275", both beyond the range of 80 to
    // 1000 mA.
    for (std::size_t i = 0; i < 4; ++i) QCOMPARE(dialog.currentEdits[i]->text(), QString::fromLatin1(shown[i]));
    // The codes kept are bounded to 16..200 although the boxes show the unbounded value: 44 and
    // 100 stay, 10 becomes 16 and 255 becomes 200.
    QCOMPARE(dialog.channelCurrents, (qdr::ChannelCodes{44, 16, 100, 200}));
    QCOMPARE(dialog.spinCurrents, (qdr::ChannelCodes{44, 16, 100, 200}));
    // The low four bits of the mode byte are the channel switches: 55 is 0x37, its low half 0111,
    // so channels 1 to 3 are on and channel 4 is off.
    for (std::size_t i = 0; i < 4; ++i) QCOMPARE(dialog.channelChecks[i]->isChecked(), i < 3);
    QCOMPARE(dialog.modeValue, 55);
    QCOMPARE(dialog.outputControl, 64);
    QCOMPARE(dialog.dmxPage->outputControl, 64);
    QCOMPARE(dialog.dmxPage->startSlot, 400);
    QCOMPARE(dialog.dmxPage->StartSlotList()->currentText(), QStringLiteral("400"));
    // Linear follows from bit 6 of mode_1, which 64 sets. Choosing "Logarithmic" on this page
    // writes the byte without it, as the store test below shows.
    QCOMPARE(dialog.dmxPage->OutputTypeList()->currentText(), QStringLiteral("Linear"));
    // The window's byte takes channels whole, 195 or 0xC3, while the page still holds the driver's
    // 0x04 and the list its fourth entry. A store builds register 0x11 from the page and the list,
    // not from this value.
    QCOMPARE(dialog.daliConfig, 195);
    // the tab, the mode pane, the channel-count list and the DALI page keep the driver's
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabI2c);
    QCOMPARE(qdr::test::Pane(dialog, 7), modePane);
    QCOMPARE(dialog.channelCountCombo->currentIndex(), 3);
    QCOMPARE(dialog.daliPage->daliConfig, 0x04);
    QVERIFY(dialog.configLoadedFromFile);
  }

  void aCodeLoadedTwiceIsBoundedBothTimes() {
    WindowOnBench window;
    const QString file = WriteFile(files_, QStringLiteral("high.cfg"), "[setup]\r\ncurrent_ch1=255\r\nmode_0=15\r\n");
    Load(window, file);
    // Setting a line edit to the text it already has emits no textChanged. A bound applied just
    // from that signal would work on the first load and leave 255 as the code on the second.
    Load(window, file);  // the box already shows "1275"
    QCOMPARE(window.dialog->currentEdits[0]->text(), QStringLiteral("1275"));
    QCOMPARE(window.dialog->channelCurrents[0], 200);
  }

  // The rows sit on both sides of the list's upper end. A DMX universe has 512 slots, so 509 is
  // the last start with room for four: 509, 510, 511 and 512.
  void startSlotsSelectTheirItem_data() {
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("item");  // empty: none
    QTest::newRow("400") << QByteArray("400") << QStringLiteral("400");
    QTest::newRow("509") << QByteArray("509") << QStringLiteral("509");
    QTest::newRow("0") << QByteArray("0") << QString();
    QTest::newRow("510") << QByteArray("510") << QString();
  }
  void startSlotsSelectTheirItem() {
    QFETCH(QByteArray, slot);
    QFETCH(QString, item);
    WindowOnBench window;
    Load(window, WriteFile(files_, QStringLiteral("slot.cfg"), "[setup]\r\nmode_0=15\r\naddress_dmx=" + slot + "\r\n"));
    // A slot without an item clears the selection instead of leaving the driver's slot showing,
    // and a list with no current item returns an empty text.
    QCOMPARE(window.dialog->dmxPage->StartSlotList()->currentText(), item);
  }

  // A file that holds no configuration would put zeros into every register: it is refused
  // with its name and the reason, and nothing changes.
  void aFileWithoutAConfigurationChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no setup section") << QByteArray("[general]\r\nname=hall\r\n")
                                      << QStringLiteral(": no [setup] section; this is not a configuration file");
    QTest::newRow("no keys") << QByteArray("[setup]\r\nname=hall\r\n")
                             << QStringLiteral(": the [setup] section holds none of the configuration's keys; "
                                               "this is not a configuration file");
    // Empty content is the sign for the test to load the temporary folder itself. The reason is
    // then the system's own error text, not one about the file's content.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral(": Is a directory");
  }
  void aFileWithoutAConfigurationChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    const QString file = content.isEmpty() ? files_.path() : WriteFile(files_, QStringLiteral("notes.cfg"), content);
    Load(window, file);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text, file + reason + QStringLiteral(".\r\nNothing was loaded."));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Load configuration"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    QVERIFY(!dialog.configLoadedFromFile);
    // These are still the driver's values: code 70 shows as 70 * 5 = 350 mA, and the dimming value
    // is 0x800, or 2048.
    QCOMPARE(dialog.channelCurrents, (qdr::ChannelCodes{70, 70, 70, 70}));
    QCOMPARE(dialog.livePage->channelValues[0], 0x800);
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("350"));
  }

  void aFileLackingKeysLoadsThemAsZeroAndSaysSo() {
    WindowOnBench window;
    const QString file = WriteFile(files_, QStringLiteral("incomplete.cfg"),
                                   "[setup]\r\nmode_0=3\r\nmode_1=0\r\nchannels=4\r\ndimm_ch1=1\r\ndimm_ch2=2\r\n"
                                   "dimm_ch3=3\r\ndimm_ch4=4\r\ncurrent_ch1=100\r\ncurrent_ch2=100\r\n"
                                   "current_ch4=100\r\n");
    Load(window, file);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             file + QStringLiteral(": [setup] lacks current_ch3, address_i2c, address_dmx; each is read as 0."));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Warning);
    // The missing current_ch3 is read as 0 and then bounded like any other code, so 16 is kept,
    // which is 80 mA.
    QCOMPARE(window.dialog->channelCurrents, (qdr::ChannelCodes{100, 100, 16, 100}));
    // The missing address_dmx is slot 0, for which the list has no item.
    QCOMPARE(window.dialog->dmxPage->StartSlotList()->currentIndex(), -1);
    // Missing keys bring a warning but do not stop the load, so the values wait for a store like
    // those of a complete file.
    QVERIFY(window.dialog->configLoadedFromFile);
  }

  void aCancelledLoadChangesNothing() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("a.cfg"), "[setup]\r\nmode_0=1\r\ncurrent_ch1=100\r\n"));
    // With no file to hand out, the prompter answers the next file dialog as a user who cancels
    // it.
    window.prompter.files.clear();
    dialog.ToolbarAction(id::kLoadFile)->trigger();
    // The second request proves that the toolbar's command did open its dialog; without this check
    // a dead button would pass the test too.
    QCOMPARE(window.prompter.requests.size(), 2);
    QVERIFY(dialog.configLoadedFromFile);
    QCOMPARE(dialog.channelCurrents[0], 100);
    QCOMPARE(dialog.modeValue, 1);
    // No question about the waiting configuration either: a load asks whether to discard it after
    // a file was picked, so a cancelled dialog ends before that point.
    QVERIFY(window.prompter.shown.isEmpty());
  }

  void aSavedFileLoadsBackBitForBit() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    const QString first = files_.filePath(QStringLiteral("first.cfg"));
    RunWithFile(window, dialog.ToolbarAction(id::kSaveFile), first);
    // The comparison is byte for byte, so the order of the keys, the line ends and the decimal
    // form of the numbers are part of what must stay the same.
    QCOMPARE(ReadFile(first), kDefaultConfiguration);
    const qdr::ui::FileRequest& request = window.prompter.requests.constLast();
    QVERIFY(request.save);
    QCOMPARE(request.filter, kConfigurationFilter);
    QCOMPARE(request.defaultSuffix, QStringLiteral("cfg"));
    QCOMPARE(request.initialName, QStringLiteral("*.cfg"));
    QCOMPARE(request.folder, QDir::currentPath());

    // values no driver yields, through a load and a save
    const QByteArray odd =
        "[setup]\r\nmode_0=255\r\nmode_1=191\r\nchannels=195\r\ndimm_ch1=-1\r\ndimm_ch2=70000\r\ndimm_ch3=0\r\n"
        "dimm_ch4=4095\r\ncurrent_ch1=16\r\ncurrent_ch2=200\r\ncurrent_ch3=17\r\ncurrent_ch4=199\r\n"
        "address_i2c=32\r\naddress_dmx=65535\r\n";
    // The currents lie within 16..200, both ends included, because a load bounds them: 255 would
    // be saved as 200 and the files would differ. The other values may leave the driver's range,
    // since they are kept as read.
    Load(window, WriteFile(files_, QStringLiteral("odd.cfg"), odd));
    QVERIFY(dialog.configLoadedFromFile);
    const QString second = files_.filePath(QStringLiteral("second.cfg"));
    Save(window, second);
    QCOMPARE(ReadFile(second), odd);
    // A save that succeeds ends the wait for a store, just as a store does. A failed save must
    // not, see aFailedSaveLosesNothing.
    QVERIFY(!dialog.configLoadedFromFile);
    QCOMPARE(window.Sent(), QStringList());
  }

  // The next file dialog opens where the last one was used; File offers the files used
  // last, newest first, also in the next session, and one of them loads as Load would.
  void fileDialogsAndTheFileMenuRememberTheFilesUsed() {
    const QTemporaryDir state;
    // The list of used files is kept under XDG_STATE_HOME. Pointing it at a temporary folder
    // before the first window is built starts the test with an empty list and leaves the user's
    // own untouched.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QTemporaryDir other;
    {
      // The inner scope ends the first session: this window is destroyed before the second one is
      // built, so what the second knows must have come from the state folder.
      WindowOnBench window;
      auto& dialog = *window.dialog;
      Save(window, other.filePath(QStringLiteral("saved.cfg")));
      Load(window, WriteFile(files_, QStringLiteral("loaded.cfg"), kDefaultConfiguration));
      QCOMPARE(window.prompter.requests[1].folder, other.path());  // the load opened where the save was
      // A cancelled save still leaves its request behind, and the folder in that request is all
      // this step needs.
      window.prompter.files = {};
      dialog.MenuAction(id::kSaveConfiguration)->trigger();
      QCOMPARE(window.prompter.requests[2].folder, files_.path());
    }
    WindowOnBench window;  // the next session
    auto& dialog = *window.dialog;
    QStringList recent;
    QList<QAction*> entries;
    // The first menu is File. Its entries for used files are told from the commands by their text,
    // an ampersand followed by a digit.
    for (QAction* action : dialog.mainMenu->actions()[0]->menu()->actions())
      if (action->text().startsWith(QLatin1Char('&')) && action->text()[1].isDigit()) {
        recent << action->text();
        entries << action;
      }
    // loaded.cfg was used after saved.cfg and so comes first. The entries show bare names; the
    // full path is in the tooltip.
    QCOMPARE(recent, (QStringList{"&1 loaded.cfg", "&2 saved.cfg"}));
    QCOMPARE(entries[1]->toolTip(), other.filePath(QStringLiteral("saved.cfg")));
    window.Driver().registers[0x02] = 120;
    entries[1]->trigger();
    QVERIFY(window.prompter.requests.isEmpty());  // no file dialog
    QVERIFY(dialog.configLoadedFromFile);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quadrel Configurator - saved.cfg (loaded, not stored)"));
    QCOMPARE(window.Sent(), QStringList());
    qunsetenv("XDG_STATE_HOME");
  }

  void aSaveIntoAnExistingFileKeepsItsOtherLines() {
    WindowOnBench window;
    const QString file = WriteFile(files_, QStringLiteral("kept.cfg"),
                                   "; hall 2\r\n[setup]\r\nmode_0=1\r\nname=hall\r\n\r\n[other]\r\nx=1\r\n");
    Save(window, file);
    // mode_0 is changed in its place, from 1 to 15. The keys the section lacked are added at its
    // end, behind name and before the blank line, so the comment, the foreign key and the section
    // [other] keep their places.
    QCOMPARE(ReadFile(file),
             QByteArray("; hall 2\r\n[setup]\r\nmode_0=15\r\nname=hall\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=2048\r\n"
                        "dimm_ch2=2048\r\ndimm_ch3=2048\r\ndimm_ch4=2048\r\ncurrent_ch1=70\r\ncurrent_ch2=70\r\n"
                        "current_ch3=70\r\ncurrent_ch4=70\r\naddress_i2c=32\r\naddress_dmx=1\r\n\r\n[other]\r\nx=1\r\n"));
  }

  void aFailedSaveLosesNothing() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("load.cfg"), "[setup]\r\nmode_0=1\r\n"));
    const QTemporaryDir folder;
    const QByteArray old = "[setup]\r\nmode_0=3\r\n";
    const QString file = WriteFile(folder, QStringLiteral("old.cfg"), old);
    {
      // The guard covers the save alone. Its scope must end before the checks, so that they run as
      // the original user again and the folder can be removed at the end.
      const ReadOnlyFolder locked(folder.path());
      Save(window, file);
    }
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             file + QStringLiteral(": cannot be replaced: no new file can be made in its folder ") + folder.path() +
                 QStringLiteral(" (Permission denied).\r\nThe configuration was not saved. An existing file was left "
                                "as it was."));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Save configuration"));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    QCOMPARE(ReadFile(file), old);
    // Hidden files are listed as well, so a temporary file left behind by the failed save would be
    // noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.cfg")});
    QVERIFY2(dialog.configLoadedFromFile, "the loaded values are still to be stored");
  }

  void aSaveOpensInAWorkingDirectoryOfAnyLength() {
    WindowOnBench window;
    // The length is built from many short folder names, because file systems limit a single name,
    // commonly to 255 bytes.
    QString deep = files_.path();
    while (deep.size() < 1200) deep += QStringLiteral("/a-folder-with-a-long-name-for-the-working-directory");
    QVERIFY(QDir().mkpath(deep));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(deep));
    Save(window, deep + QStringLiteral("/deep.cfg"));
    // The working directory goes back before the checks: a failing QCOMPARE returns at once and
    // would leave the tests that follow in the deep folder.
    QDir::setCurrent(before);
    QCOMPARE(window.prompter.requests.constLast().folder, deep);
    QCOMPARE(ReadFile(deep + QStringLiteral("/deep.cfg")), kDefaultConfiguration);
  }

  void aStoreWithoutALoadSendsTheStoreCommand() {
    WindowOnBench window;
    // No answer is set, and the prompter then lets the question pass, so the store goes on. The
    // Cancel further down has to be set explicitly.
    Click(window.dialog->storeButton);
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[0].text, kStoreQuestion);
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Save data permanent"));
    QCOMPARE(window.prompter.shown[0].buttons, Buttons::OkCancel);
    QCOMPARE(window.prompter.shown[0].icon, Icon::Information);
    QCOMPARE(window.prompter.shown[1].text, kStored);
    QCOMPARE(window.prompter.shown[1].caption, QStringLiteral("Save data permanent"));
    // The third byte is the driver's address with the transfer direction in bit 0: 0x20 shifted
    // left is 40 for the write, and 41 for the read that probes it.
    QCOMPARE(window.prompter.shown[1].icon, Icon::Information);
    // the store command, then the probe that the driver is still there
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0E 72", "03 02 41"}));

    window.prompter.answers = {qdr::ui::Answer::Cancel};
    window.dialog->ToolbarAction(id::kWriteToDevice)->trigger();
    QCOMPARE(window.Sent(), QStringList());
  }

  void aStoreAfterALoadWritesTheLoadedValuesFirst() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    QString debug;
    qdr::SetDebugSink([&debug](std::string_view text) { debug += QString::fromUtf8(text.data(), text.size()); });
    Load(window, WriteFile(files_, QStringLiteral("stage.cfg"),
                           "[setup]\r\nmode_0=23\r\nmode_1=64\r\nchannels=0\r\ndimm_ch1=-1\r\ndimm_ch2=4095\r\n"
                           "dimm_ch3=4096\r\ndimm_ch4=300\r\ncurrent_ch1=10\r\ncurrent_ch2=100\r\n"
                           "current_ch3=150\r\ncurrent_ch4=250\r\naddress_i2c=32\r\naddress_dmx=400\r\n"));
    // four channels with twin and tunable white on the DALI page, "2" in the list
    dialog.daliPage->daliConfig = 0xC4;
    // Setting the index from code sends nothing, unlike a choice made by the user, which writes
    // register 0x11 at once. The check below therefore finds the DMX page's write alone.
    dialog.channelCountCombo->setCurrentIndex(1);
    // "Logarithmic" on the DMX page: the page writes the options itself
    qdr::test::Choose(dialog.dmxPage->OutputTypeList(), 1);
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0C 00"}));

    dialog.ToolbarAction(id::kWriteToDevice)->trigger();
    // Mode 23 is 0x17 and goes out first with bit 7 set, 97, which lets the currents through; 17
    // follows later without it. The currents 10, 100, 150 and 250 are bounded to 10 64 96 C8.
    // Dimming values are cut to 12 bits, low byte first: -1 gives FF 0F, 4096 gives 00 00, 300
    // gives 2C 01. Register 0x11 joins the page's options C0 with the list's count 2, not the
    // file's channels=0. Slot 400 is 0x190, sent as 90 01.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0B 97", "02 C6 40 02 10 64 96 C8", "02 C4 40 06 FF 0F",
                                     "02 C4 40 07 FF 0F", "02 C4 40 08 00 00", "02 C4 40 09 2C 01",
                                     "02 C3 40 11 C2", "02 C3 40 0B 17", "02 C3 40 0C 00", "02 C4 40 0D 90 01",
                                     "02 C3 40 0E 72", "03 02 41"}));
    QCOMPARE(debug.count(QStringLiteral("Channel Mode: ")), 1);
    QVERIFY(debug.contains(QStringLiteral("Channel Mode: C2\r\n")));
    QCOMPARE(dialog.outputControl, 0x00);
    QVERIFY(!dialog.configLoadedFromFile);
    QCOMPARE(window.prompter.shown.constLast().text, kStored);
    QCOMPARE(window.Driver().stored[0x0D], 400);
    QCOMPARE(window.Driver().stored[0x11], 0xC2);
    // the store changes nothing on screen
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabI2c);

    Click(dialog.storeButton);
    // The first store ended the wait, so the second sends no loaded values, just the store command
    // and its probe.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0E 72", "03 02 41"}));
    // The sink refers to the local string debug, so it must be taken off before that string goes
    // out of scope.
    qdr::SetDebugSink(nullptr);
  }

  void aStoreOnFirmwareBefore1100WritesOneChannel() {
    WindowOnBench window({WindowDriver(0x20, 0x1000)});
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("old.cfg"), "[setup]\r\nmode_0=15\r\nchannels=195\r\n"));
    Click(window.dialog->storeButton);
    const QStringList sent = window.Sent();
    QCOMPARE(sent.size(), 12);
    // Index 6 is the write of register 0x11: before it come the control byte, the currents and
    // four dimming values. The file's 195 has no effect here; the count is 1 and the option bits
    // are clear.
    QCOMPARE(sent[6], Reports({"02 C3 40 11 01"})[0]);
  }

  // A driver without the channel configuration, chosen after one with it, shows none of
  // the other's: a store after a load writes one channel and no options.
  void aDriverBefore1100AfterAnotherKeepsNoneOfItsChannelConfiguration() {
    qdr::sim::DriverState options = WindowDriver(0x20);
    options.registers[0x11] = 0xC4;
    WindowOnBench window({options, WindowDriver(0x21, 0x1000)});
    auto& dialog = *window.dialog;
    qdr::test::Choose(dialog.deviceCombo, 0);
    QCOMPARE(dialog.daliPage->daliConfig, 0xC4);
    qdr::test::Choose(dialog.deviceCombo, 1);
    QVERIFY(dialog.channelCountCombo->isHidden());
    // Hiding the controls is not enough. A store builds register 0x11 from the list and the page,
    // so the first driver's count and options must be cleared too, or they would go to this
    // driver.
    QCOMPARE(dialog.channelCountCombo->currentIndex(), 0);
    QVERIFY(dialog.daliPage->TwinBox()->isHidden());
    QVERIFY(!dialog.daliPage->TwinBox()->isChecked());
    QCOMPARE(dialog.daliConfig, 0);

    LoadIncomplete(window, WriteFile(files_, QStringLiteral("both.cfg"), "[setup]\r\nmode_0=15\r\nchannels=195\r\n"));
    (void)window.Sent();
    Click(dialog.storeButton);
    // The driver at 0x21 is addressed as 42. value(6) gives an empty string when fewer reports
    // were sent, so a short list fails the comparison instead of stopping the program.
    QCOMPARE(window.Sent().value(6), Reports({"02 C3 42 11 01"})[0]);
  }

  // Every write is tried, and a store that did not go through says so: which loaded values
  // the driver may run with now, and that it keeps its old stored settings. The loaded
  // configuration still waits for a store; a silent module leaves the window not connected.
  void aStoreThatFailsSaysWhatTheDriverMayHold_data() {
    QTest::addColumn<int>("fault");  // 0 the driver falls silent at the store, 1 the module, 2 the driver leaves
    QTest::addColumn<bool>("load");
    QTest::addColumn<int>("reports");
    QTest::addColumn<QString>("text");
    const QString keeps = QStringLiteral("The Quadrel at 20 (8bit: 40) keeps its old stored settings until a store succeeds.");
    // Without a load the store command is the first and last report: the probe that follows a
    // successful store is left out when the driver gives no answer.
    QTest::newRow("silent at the store") << 0 << false << 1
                                         << QStringLiteral("The settings were not stored: the Quadrel at 20 (8bit: 40) "
                                                           "did not answer.\r\n") + keeps;
    // the switch-off of the I2C function follows when the window lets go of the module; the
    // store command went out to the silent module, and its reply never came: it may have
    // been carried out
    QTest::newRow("module mute at the fourth write")
        << 1 << true << 12
        << QStringLiteral("The settings may not have been stored: the Quadrel at 20 (8bit: 40) could not be reached: "
                          "no reply came through the interface module after the store command.\r\nThe Quadrel at 20 "
                          "(8bit: 40) may keep its new settings or its old ones. Use Read configuration once it answers "
                          "again, and store again.");
    QTest::newRow("driver gone at the third write")
        << 2 << true << 11
        << QStringLiteral("The settings were not stored: the Quadrel at 20 (8bit: 40) did not answer.\r\nIts registers "
                          "may already hold these loaded values: the mode and channel switches and the currents. It "
                          "runs with them until it is reset or loses power.\r\n") + keeps;
  }
  void aStoreThatFailsSaysWhatTheDriverMayHold() {
    QFETCH(int, fault);
    QFETCH(bool, load);
    QFETCH(int, reports);
    QFETCH(QString, text);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    if (load) LoadIncomplete(window, WriteFile(files_, QStringLiteral("mute.cfg"), "[setup]\r\nmode_0=15\r\ncurrent_ch1=70\r\n"));
    const unsigned next = window.Module().Reports() + 1;  // the module counts reports both ways
    if (fault == 0) window.Driver().muteOnStore = true;
    // A write takes two reports, request and reply, so with next as the first request the fourth
    // write starts at next + 6. That is the second dimming value.
    if (fault == 1) window.Module().SetFaults(next + 6, 0);
    // The third write starts at next + 4, so the control byte and the currents have already
    // arrived. These are the two groups of values the message names.
    if (fault == 2) window.Driver().unplugAfter = next + 4;
    Click(dialog.storeButton);
    const QStringList sent = window.Sent();
    QCOMPARE(sent.size(), reports);
    // Ten writes of loaded values come before the store command, which puts it at index 10. It is
    // sent even when some of those writes failed.
    QCOMPARE(sent.value(load ? 10 : 0), Reports({"02 C3 40 0E 72"})[0]);
    QCOMPARE(window.prompter.shown.size(), 2);  // the question, then the failure
    QCOMPARE(window.prompter.shown[1].caption, QStringLiteral("Save data permanent"));
    QCOMPARE(window.prompter.shown[1].icon, Icon::Error);
    QCOMPARE(window.prompter.shown[1].text, text);
    QCOMPARE(dialog.configLoadedFromFile, load);
    QCOMPARE(dialog.windowTitle().contains(QStringLiteral("mute.cfg (loaded, not stored)")), load);
    // The status icon tells a silent module, 138, from a driver that is merely missing, 137, where
    // the window stays connected.
    QCOMPARE(dialog.Status()->IconId(1), fault == 1 ? 138 : 137);
    QCOMPARE(Pane(dialog, qdr::ui::StatusPanes::kMessagePane), QStringLiteral("Not stored in 20 (8bit: 40)"));
    // once the window let go of the module the bench holds it as it stands
    QCOMPARE(window.bench->Snapshot().modules[0].drivers[0].stored, WindowDriver(0x20).stored);
  }

  // A store that went through tells so on the message line too, and no configuration waits.
  void aStoreThatWentThroughEndsTheWait() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("hall.cfg"), "[setup]\r\nmode_0=15\r\ncurrent_ch1=70\r\n"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quadrel Configurator - hall.cfg (loaded, not stored)"));
    Click(dialog.storeButton);
    QCOMPARE(window.prompter.shown.constLast().text, QStringLiteral("Write to Quadrel successfully"));
    QCOMPARE(Pane(dialog, qdr::ui::StatusPanes::kMessagePane), QStringLiteral("Stored in 20 (8bit: 40)"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quadrel Configurator"));
    QVERIFY(!dialog.configLoadedFromFile);
  }

  void theReadBackReadsTheDriverAgain() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("a.cfg"), "[setup]\r\nmode_0=1\r\ncurrent_ch1=100\r\n"));
    // The register now differs from both the loaded code 100 and the driver's first value 70, so
    // "600", which is 120 * 5, can come from nothing but a fresh read.
    window.Driver().registers[0x02] = 120;
    dialog.ToolbarAction(id::kReadFromDevice)->trigger();
    QCOMPARE(dialog.currentEdits[0]->text(), QStringLiteral("600"));
    dialog.MenuAction(id::kReadConfiguration)->trigger();  // the menu's command is the same
    QCOMPARE(dialog.modeValue, 0x0F);
    QCOMPARE(window.Sent().first(), Reports({"02 C2 40 01"})[0]);
    // the read-back puts the driver's values over the loaded ones: it asked first, once
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("The configuration loaded from a.cfg has not been stored in the Quadrel.\r\n"
                            "Do you want to discard it?"));
    QCOMPARE(window.prompter.shown[0].buttons, Buttons::YesNoSafeNo);
    QVERIFY(!dialog.configLoadedFromFile);
  }

  // Each action that would put other values over a loaded configuration asks first; No
  // leaves the configuration waiting and sends nothing.
  void aLoadedConfigurationIsNotDroppedWithoutAsking_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("search") << 0;
    QTest::newRow("another driver") << 1;
    QTest::newRow("read configuration") << 2;
    QTest::newRow("exit") << 3;
    QTest::newRow("another file") << 4;
    QTest::newRow("connect") << 5;
  }
  void aLoadedConfigurationIsNotDroppedWithoutAsking() {
    QFETCH(int, action);
    // Two drivers are needed so that the row "another driver" has a second one to choose.
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x21)});
    auto& dialog = *window.dialog;
    qdr::test::Choose(dialog.deviceCombo, 0);
    LoadIncomplete(window, WriteFile(files_, QStringLiteral("a.cfg"), "[setup]\r\nmode_0=1\r\ncurrent_ch1=100\r\n"));
    (void)window.Sent();
    window.prompter.answers = {Answer::No};
    switch (action) {
      case 0: dialog.MenuAction(id::kSearchDevices)->trigger(); break;
      case 1: qdr::test::Choose(dialog.deviceCombo, 1); break;
      case 2: dialog.MenuAction(id::kReadConfiguration)->trigger(); break;
      case 3: dialog.MenuAction(id::kExit)->trigger(); break;
      // A file is supplied because the question comes after the file dialog. With none, the
      // command would count as cancelled and ask nothing.
      case 4: window.prompter.files = {WriteFile(files_, QStringLiteral("b.cfg"), "[setup]\r\nmode_0=2\r\n")};
              dialog.MenuAction(id::kLoadConfiguration)->trigger(); break;
      case 5: dialog.MenuAction(id::kConnect)->trigger(); break;
    }
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Configuration not stored"));
    QVERIFY(window.Sent().isEmpty());
    QVERIFY(dialog.configLoadedFromFile);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.deviceAddress, 0x40);
    // In the row "another driver" the list had already moved to the second entry when the question
    // came, so No must also set it back to match the address still in use.
    QCOMPARE(dialog.deviceCombo->currentIndex(), 0);
    QCOMPARE(dialog.channelCurrents[0], 100);
  }

  void theReadBackWithoutAnInterfaceDoesNothing() {
    WindowOnBench window;
    window.dialog->activeInterface = nullptr;
    // The handler is called directly, so the test does not depend on whether the menu entry can be
    // triggered without an interface.
    window.dialog->OnReadConfiguration();
    QCOMPARE(window.Sent(), QStringList());
    QVERIFY(window.prompter.shown.isEmpty());
    // A null override cursor shows that the early return left no wait cursor behind.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

 private:
  // One folder serves the whole run and is removed with the test object. Since a save keeps the
  // other lines of an existing file, a test that expects exact content needs a file name no other
  // test writes.
  QTemporaryDir files_;
};

// The macro supplies main with the QApplication the widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ConfigurationCommandsTest)
#include "configuration_commands_test.moc"
