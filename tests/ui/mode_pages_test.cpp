// The mode pages on the simulated bench: the live page's sliders, Min, Max and Read, the
// DMX page's lists and Read, the sequence page's Open and Write, as the driver receives
// them and as the pages show them.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

#include "mainwindow/command_ids.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "resources/control_ids.h"
#include "window_on_bench.h"

using qdr::test::Padded;
using qdr::test::Click;
using qdr::test::Reports;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
using qdr::ui::Answer;
using qdr::ui::Buttons;
using qdr::ui::Icon;
namespace id = qdr::ui::id;
namespace live = qdr::ui::live_page_ids;
namespace dmx = qdr::ui::dmx_page_ids;
namespace seq = qdr::ui::sequence_page_ids;

namespace {

// Rebuilds the style option from the slider's public state, because the slider's own
// initStyleOption is protected. The style then works out the handle's rectangle in the slider's
// coordinates, which is what the QTest mouse calls expect.
QPoint HandleCentre(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Channels count from 1 here and in Slider(), while channelValues and the button id arrays count
// from 0.
QStringList ReadOuts(qdr::ui::CTab2* page) {
  QStringList texts;
  for (int channel = 1; channel <= 4; ++channel) texts << page->ReadOut(channel)->text();
  return texts;
}

// Gives an empty path when the file cannot be opened or is written short. The QFile closes on
// return, so the content is on disk before a page opens it. The folder must outlive the use of the
// path, since it deletes its files when it goes.
QString WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& content) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return path;
}

}  // namespace

// Each test builds its own WindowOnBench, so no registers or messages carry over. Sent() hands
// over the reports since its previous call, so a bare call discards what came before and an empty
// result means nothing went out in between.
class ModePagesTest : public QObject {
  Q_OBJECT

 private slots:
  void minAndMaxWriteTheEndsAndShowThem() {
    WindowOnBench window;
    auto* page = window.dialog->livePage;
    Click(page->ControlById(live::kMinButtons[0]));
    Click(page->ControlById(live::kMaxButtons[1]));
    // Registers 06 and 07 hold the levels of channels 1 and 2, low byte first: 4095 is 0x0FFF and
    // goes out as FF 0F.
    QCOMPARE(window.Sent(), Reports({"02 C4 40 06 00 00", "02 C4 40 07 FF 0F"}));
    QCOMPARE(page->Slider(1)->value(), 0);
    QCOMPARE(page->Slider(2)->value(), 4095);
    QCOMPARE(ReadOuts(page), (QStringList{"0", "4095", "2048", "2048"}));
    QCOMPARE(page->channelValues, (std::array<std::int32_t, 4>{0, 4095, 2048, 2048}));
  }

  void keysStepAndPageButHomeAndEndWriteNothing() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    // Key events and focus need an active window; without this setFocus() may not take effect.
    QApplication::setActiveWindow(&dialog);
    auto* page = dialog.livePage;
    QSlider* slider = page->Slider(3);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(slider->value(), 0);  // the thumb moves, the level and its read-out stay
    QCOMPARE(page->ReadOut(3)->text(), QStringLiteral("2048"));
    QVERIFY(window.Sent().isEmpty());
    // The step counts from the thumb that Home left at 0, not from the level 2048: Right gives 1,
    // and PageUp gives 820, which is 0x0334 and goes out as 34 03.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(window.Sent(), Reports({"02 C4 40 08 01 00", "02 C4 40 08 34 03"}));  // 1, then 1 + 819
    QCOMPARE(page->ReadOut(3)->text(), QStringLiteral("820"));
    QTest::keyClick(slider, Qt::Key_End);
    QVERIFY(window.Sent().isEmpty());
    // End moved the thumb to 4095, but the level is still the last one written.
    QCOMPARE(page->channelValues[2], 820);
    // Again the thumb is the base: 4095 - 1 is 4094, 0x0FFE, sent as FE 0F. Counted from the level
    // 820 it would have been 819.
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(window.Sent(), Reports({"02 C4 40 08 FE 0F"}));
  }

  void aDragWritesEveryPositionAndTheReleaseNothing() {
    WindowOnBench window;
    auto* page = window.dialog->livePage;
    QSlider* slider = page->Slider(1);
    const QPoint start = HandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(slider, start + QPoint(20, 0));
    QTest::mouseMove(slider, start + QPoint(40, 0));
    // Taken before the release, so that the release can be checked on its own. Two reports for two
    // moves also show that the press sent nothing.
    const QStringList sent = window.Sent();
    QCOMPARE(sent.size(), 2);
    const int last = slider->value();
    QVERIFY(last > 2048);
    // Where the thumb lands depends on the style and the slider's width, so the expected report is
    // built from the slider's value. A value of 2100, 0x0834, would give 34 08.
    QCOMPARE(sent.last(), Padded(QStringLiteral("02 C4 40 06 %1 %2")
                                     .arg(last & 0xFF, 2, 16, QLatin1Char('0'))
                                     .arg(last >> 8, 2, 16, QLatin1Char('0'))
                                     .toUpper()));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
    QVERIFY(window.Sent().isEmpty());
    QCOMPARE(page->ReadOut(1)->text(), QString::number(last));
    QCOMPARE(page->channelValues[0], last);
  }

  void readShowsTheLevelsOrKeepsThoseItCouldNotRead() {
    WindowOnBench window;
    auto* page = window.dialog->livePage;
    QWidget* read = page->ControlById(live::kRead);
    // Set in the simulated driver directly, without bus traffic, so the page can learn these
    // levels only through Read.
    window.Driver().registers[0x06] = 256;
    window.Driver().registers[0x09] = 4095;
    Click(read);
    // Each channel takes two reports: one names the register, the next fetches two bytes from 41,
    // which is the 8-bit address 40 with the read bit set.
    QCOMPARE(window.Sent(), Reports({"02 C2 40 06", "03 02 41", "02 C2 40 07", "03 02 41", "02 C2 40 08",
                                     "03 02 41", "02 C2 40 09", "03 02 41"}));
    QCOMPARE(ReadOuts(page), (QStringList{"256", "2048", "2048", "4095"}));
    QCOMPARE(page->Slider(4)->value(), 4095);
    QVERIFY(window.prompter.shown.isEmpty());

    window.Unplug();
    Click(read);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown[0].text,
             QStringLiteral("The level of channel 1 could not be read: the Quadrel at 20 (8bit: 40) did not "
                            "answer.\r\nChannels 1 to 4 show the levels they showed before."));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    // The failure at channel 1 leaves the read-outs, the sliders and channelValues alike at the
    // levels of the last Read that went through.
    QCOMPARE(ReadOuts(page), (QStringList{"256", "2048", "2048", "4095"}));
    QCOMPARE(page->Slider(1)->value(), 256);
    QCOMPARE(page->channelValues, (std::array<std::int32_t, 4>{256, 2048, 2048, 4095}));
  }

  void startSlotsGoOutAsTwelveBitWords_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("report");
    QTest::newRow("1") << 1 << "02 C4 40 0D 01 00";
    // 300 is 0x012C, so the low byte 2C goes first, then 01.
    QTest::newRow("300") << 300 << "02 C4 40 0D 2C 01";
    QTest::newRow("509") << 509 << "02 C4 40 0D FD 01";
  }
  void startSlotsGoOutAsTwelveBitWords() {
    QFETCH(int, slot);
    QFETCH(QString, report);
    WindowOnBench window;
    auto* page = window.dialog->dmxPage;
    // The list counts from 0 and slots from 1, so slot 300 is entry 299. Slot 1 is sent too,
    // although it is the slot the window starts with.
    qdr::test::Choose(page->StartSlotList(), slot - 1);
    QCOMPARE(window.Sent(), QStringList{Padded(report)});
    QCOMPARE(page->startSlot, slot);
    QCOMPARE(window.Driver().registers[0x0D], slot);
  }

  void outputTypeReplacesRegister0CAndFollowsInBit6() {
    // The register is set before the window exists, so that the read-out on connecting finds 0x41,
    // bits 6 and 0.
    WindowOnBench window({[] {
      qdr::sim::DriverState driver = WindowDriver(0x20);
      driver.registers[0x0C] = 0x41;
      return driver;
    }()});
    auto* page = window.dialog->dmxPage;
    QCOMPARE(page->outputControl, 0x41);
    qdr::test::Choose(page->OutputTypeList(), 1);
    QCOMPARE(page->outputControl, 0x01);
    qdr::test::Choose(page->OutputTypeList(), 0);
    QCOMPARE(page->outputControl, 0x41);
    // The reports carry only the type, 00 or 40, while outputControl keeps bit 0 and changes just
    // bit 6: 0x41, 0x01, 0x41.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0C 00", "02 C3 40 0C 40"}));
  }

  void dmxReadShowsTheDriversSlotAndLeavesStartSlot() {
    WindowOnBench window;
    auto* page = window.dialog->dmxPage;
    QWidget* read = page->ControlById(dmx::kRead);
    // Slot and expected list entry: 300 shows entry 299, while 0 and 510 have no entry and leave
    // the list without a selection.
    const std::pair<std::uint16_t, int> cases[] = {{300, 299}, {0, -1}, {510, -1}};
    for (const auto& [slot, index] : cases) {
      window.Driver().registers[0x0D] = slot;
      Click(read);
      QCOMPARE(window.Sent(), Reports({"02 C2 40 0D", "03 02 41"}));
      QCOMPARE(page->StartSlotList()->currentIndex(), index);
    }
    QCOMPARE(page->startSlot, 1);  // what the read-out found
  }

  void openLoadsTheFileAndStopsTheOutput() {
    WindowOnBench window;
    auto& dialog = *window.dialog;
    auto* page = dialog.sequencePage;
    qdr::test::ClickTab(dialog, id::kTabSequence);
    // Drops what opening the tab sent, so that the later check sees Open's reports alone.
    window.Sent();
    QTemporaryDir folder;
    // Mixed line ends and awkward lines on purpose: a single digit is the low one (7 gives 07), an
    // empty line still takes a place as 00, and the G in 1G counts as 0, giving 10.
    const QString file = WriteFile(folder, "four.xseq", "ff\r\n7\r\nA0\r\n\r\n1G\n");
    // One file for one Open: the second click finds the queue empty, which the prompter answers as
    // a cancelled choice.
    window.prompter.files = {file};
    Click(page->ControlById(seq::kOpen));
    // A reference into the prompter's list, to be used before the next Open appends to it and may
    // move its elements.
    const qdr::ui::FileRequest& request = window.prompter.requests.at(0);
    QCOMPARE(request.filter, QStringLiteral("Sequencs Files (*.xseq)|*.xseq|All Files (*.*)|*.*||"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("xseq"));
    QCOMPARE(request.initialName, QStringLiteral("*.xseq"));
    QVERIFY(!request.save);
    QCOMPARE(page->FilePath()->text(), file);
    QCOMPARE(page->sequenceData[0], 0xFF);
    QCOMPARE(page->sequenceData[1], 0x07);
    QCOMPARE(page->sequenceData[2], 0xA0);
    QCOMPARE(page->sequenceData[3], 0x00);
    QCOMPARE(page->sequenceData[4], 0x10);
    QCOMPARE(page->sequenceData[5], 0x00);
    // Register 0B is written first, then all four levels go to 0.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0B 0F", "02 C4 40 06 00 00", "02 C4 40 07 00 00",
                                     "02 C4 40 08 00 00", "02 C4 40 09 00 00"}));

    // cancelled: the sequence is cleared, the path stays, nothing is sent
    Click(page->ControlById(seq::kOpen));
    QCOMPARE(page->FilePath()->text(), file);
    QCOMPARE(page->sequenceData, qdr::files::SequenceData{});
    QVERIFY(window.Sent().isEmpty());

    // refused by the reader: the file and the reason are named, nothing is sent
    QByteArray tooLong;
    for (int line = 0; line < 256; ++line) tooLong += "01\n";
    const QString refused = WriteFile(folder, "long.xseq", tooLong);
    window.prompter.files = {refused};
    Click(page->ControlById(seq::kOpen));
    QVERIFY(window.Sent().isEmpty());
    QCOMPARE(window.prompter.shown.size(), 1);
    QVERIFY2(window.prompter.shown[0].text.startsWith(refused + QStringLiteral(": line 256")),
             qPrintable(window.prompter.shown[0].text));
    QVERIFY(window.prompter.shown[0].text.endsWith(QStringLiteral("\r\nNothing was sent to the Quadrel.")));
    QCOMPARE(window.prompter.shown[0].icon, Icon::Error);
    // A refused file empties the path, unlike a cancelled choice, which leaves it.
    QCOMPARE(page->FilePath()->text(), QString());
  }

  void writeUploadsAndSaysWhetherTheDriverTookIt_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("stored");
    QTest::newRow("taken") << "" << "Sequence overwritten." << "Success" << int(Icon::Information) << true;
    QTest::newRow("module unplugged")
        << "unplugged"
        << "Errur during write operation.\r\nThe Quadrel at 20 (8bit: 40) could not be reached: the interface "
           "module took no request."
        << "Error" << int(Icon::Error) << false;
    // The count is 64 because the upload goes out in 64 pieces and the driver reports the error
    // for each.
    QTest::newRow("transfer disabled")
        << "refusing"
        << "The Quadrel reported transfer errors: transfer disabled (64 times). The new sequence may not have been "
           "stored."
        << "Warning" << int(Icon::Warning) << false;
    // the module stays mute after the close, so the return to sequence mode fails as well
    QTest::newRow("mute at the close")
        << "mute at close"
        << "Errur during write operation.\r\nThe Quadrel at 20 (8bit: 40) could not be reached: no reply came "
           "through the interface module.\r\nThe transfer's closing command did not go through. The new sequence "
           "may not have been stored."
        << "Error" << int(Icon::Error) << false;
  }
  void writeUploadsAndSaysWhetherTheDriverTookIt() {
    QFETCH(QString, fault);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(bool, stored);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    auto* page = dialog.sequencePage;
    qdr::test::ClickTab(dialog, id::kTabSequence);
    // Fills the page with 1, 2, 3 and so on, to tell the new sequence from the one the driver
    // holds.
    std::iota(page->sequenceData.begin(), page->sequenceData.end(), 1);
    const auto before = window.Driver().sequence;
    window.Sent();
    // The module counts its reports from its start and faults are set by that number, so both are
    // placed relative to this count. The first argument of SetFaults makes the module mute, the
    // second unplugs it, and 0 leaves that fault out.
    const unsigned now = window.Module().Reports();
    if (fault == "unplugged") window.Module().SetFaults(0, now + 1);
    if (fault == "refusing") window.Driver().transferError = 16;
    // probe 2, open 2, 64 pieces of 4: the close is the 261st report from here
    if (fault == "mute at close") window.Module().SetFaults(now + 261, 0);
    Click(page->ControlById(seq::kWrite));
    // The question comes first and, being unscripted, is answered with Ok; the second message is
    // the result.
    QCOMPARE(window.prompter.shown.size(), 2);
    QCOMPARE(window.prompter.shown[0].text, QStringLiteral("Existing sequence will be overwritten.\nDo you want to continue?"));
    QCOMPARE(window.prompter.shown[0].caption, QStringLiteral("Overwrite sequence"));
    QCOMPARE(window.prompter.shown[0].buttons, Buttons::OkCancel);
    QCOMPARE(window.prompter.shown[1].text, text);
    QCOMPARE(window.prompter.shown[1].caption, caption);
    QCOMPARE(int(window.prompter.shown[1].icon), icon);
    const QStringList sent = window.Sent();
    if (stored) {
      QCOMPARE(sent.size(), 131 + 2);  // the upload, sequence mode again, the closing probe
      // The upload fills entries 0 to 130, so entry 131 is the return to sequence mode.
      QCOMPARE(sent[131], Padded("02 C3 40 0B 3F"));
      QCOMPARE(window.Driver().sequence, page->sequenceData);
    } else {
      // This holds even when the module falls mute at the close, after all pieces have gone out:
      // without the closing command the driver keeps its old sequence.
      QCOMPARE(window.Driver().sequence, before);
    }
  }

  void aCancelledWriteUploadsNothingButResumesTheSequence() {
    qdr::sim::DriverState driver = WindowDriver(0x20);
    driver.registers[0x0B] = 0x13;  // DMX mode, channels 1 and 2
    WindowOnBench window({driver});
    auto& dialog = *window.dialog;
    qdr::test::ClickTab(dialog, id::kTabSequence);
    window.Sent();
    window.prompter.answers = {Answer::Cancel};
    Click(dialog.sequencePage->ControlById(seq::kWrite));
    // A single report and no upload: 0x13 becomes 0x33, sequence mode with the bits of channels 1
    // and 2 kept.
    QCOMPARE(window.Sent(), Reports({"02 C3 40 0B 33"}));
  }
};

QTEST_MAIN(ModePagesTest)
#include "mode_pages_test.moc"
