// The window by keyboard alone: F5 searches, Ctrl+Tab and Ctrl+PgDn change the mode tab
// from anywhere, and a question whose Yes could do harm answers No to Return.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "window_on_bench.h"

using qdr::test::Pane;
using qdr::test::Reports;
using qdr::test::WindowDriver;
using qdr::test::WindowOnBench;
namespace id = qdr::ui::id;

namespace {
// Window shortcuts act in the active window only.
bool Active(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}
}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void f5SearchesTheBus() {
    WindowOnBench window({WindowDriver(0x20), WindowDriver(0x21)});
    auto& dialog = *window.dialog;
    QCOMPARE(dialog.MenuAction(id::kSearchDevices)->text(), QStringLiteral("Search &devices"));
    QVERIFY(dialog.MenuAction(id::kSearchDevices)->isEnabled());
    QVERIFY(Active(dialog));
    dialog.currentEdits[0]->setFocus();
    QTest::keyClick(dialog.currentEdits[0], Qt::Key_F5);
    const QStringList sent = window.Sent();
    QCOMPARE(sent.size(), 127);  // a probe of every address
    QCOMPARE(sent.first(), Reports({"03 02 03"})[0]);
    QCOMPARE(dialog.deviceCombo->count(), 2);
    // without a module there is nothing to search, by menu or by key
    dialog.ToolbarAction(id::kSearchDevices)->setEnabled(false);
    QVERIFY(!dialog.MenuAction(id::kSearchDevices)->isEnabled());
  }

  void ctrlTabAndCtrlPageDownChangeTheModeAsAClickDoes_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("report");
    QTest::newRow("Ctrl+Tab") << QKeySequence(Qt::CTRL | Qt::Key_Tab) << 1 << "02 C3 40 0B 1F";
    QTest::newRow("Ctrl+PgDn") << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << 1 << "02 C3 40 0B 1F";
    QTest::newRow("Ctrl+PgUp") << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << 4 << "";  // About: no mode
    QTest::newRow("Ctrl+Shift+Tab") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << 4 << "";
  }
  void ctrlTabAndCtrlPageDownChangeTheModeAsAClickDoes() {
    QFETCH(QKeySequence, keys);
    QFETCH(int, tab);
    QFETCH(QString, report);
    WindowOnBench window;
    auto& dialog = *window.dialog;
    QVERIFY(Active(dialog));
    dialog.channelChecks[2]->setFocus();  // anywhere in the window
    QTest::keySequence(dialog.channelChecks[2], keys);
    QCOMPARE(dialog.modeTabs->currentIndex(), tab);
    QCOMPARE(window.Sent(), report.isEmpty() ? QStringList{} : Reports({report.toLatin1().constData()}));
    if (tab == id::kTabDmx) QCOMPARE(Pane(dialog, 7), QStringLiteral("DMX 512"));
  }

  void noDriverNoTabChange() {
    qdr::test::UseWindowBench({qdr::test::MakeModule(0x1501, {})});
    qdr::test::ScriptedPrompter prompter;
    qdr::ui::CqdrconfiguratorDlg dialog;
    qdr::test::ShowAndConnect(dialog);
    QTest::keySequence(&dialog, QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QCOMPARE(dialog.modeTabs->currentIndex(), id::kTabAbout);
    qdr::kit::UseBackend(nullptr);
  }

  // The toolkit's own box: Return and Escape answer No where Yes could damage the LED.
  void theSafeAnswerIsTheDefault() {
    qdr::ui::InstallPrompter(nullptr);
    QWidget owner;
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
      QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box != nullptr);
        QTest::keyClick(box, static_cast<Qt::Key>(key));
      });
      QCOMPARE(qdr::ui::ShowMessage(&owner, QStringLiteral("Change the current?"), QStringLiteral("Current"),
                                    qdr::ui::Buttons::YesNoSafeNo, qdr::ui::Icon::Information),
               qdr::ui::Answer::No);
    }
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
