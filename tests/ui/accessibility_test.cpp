// The window as a screen reader sees it and works it: every control named and of its kind on
// every page, the names and values it hears, and each kind of change made through the
// accessibility interfaces emitting the signal the window's handlers listen to, which the
// same change made by code does not.
#include <QAbstractSlider>
#include <QAccessible>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <iterator>

#include "installation/bus_monitor.h"
#include "installation/installation_table.h"
#include "installation/installation_view.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/status_panes.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "platform/accessible_controls.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"
#include "resources/dialog_updown.h"
#include "window_on_bench.h"

using qdr::test::Reports;
using qdr::test::WindowOnBench;
using qdr::ui::CqdrconfiguratorDlg;
using qdr::ui::UpDownButtons;
namespace id = qdr::ui::id;
namespace live = qdr::ui::live_page_ids;
using Actions = QAccessibleActionInterface;

namespace {

// Qt keeps these interfaces in its own cache and owns them, so no caller here deletes one. The
// result may be nullptr for an object that has no interface, and most helpers below use it without
// asking.
QAccessibleInterface* Reader(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString Name(QAccessibleInterface* node) { return node->text(QAccessible::Name); }

// An enum value without a key gives an empty string. QAccessible::Button and
// QAccessible::PushButton are one value, so both spellings used in this file match the same nodes
// and print the same name.
QString RoleName(QAccessible::Role role) {
  return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// Whether up-down buttons belong to the edit box: with them it is a spin box.
bool HasUpDown(const QLineEdit* edit) {
  // Looks among the direct children of the edit's parent, so the buttons must be siblings of their
  // edit box. The tie between the two is the buddy pointer, not the position on the page.
  for (const UpDownButtons* spin : edit->parentWidget()->findChildren<UpDownButtons*>(Qt::FindDirectChildrenOnly))
    if (spin->buddy() == edit) return true;
  return false;
}

// The role a widget that takes input must show; NoRole for the others.
QAccessible::Role InputRole(QObject* object) {
  // The order of these casts matters where one class derives from another: a QCheckBox is also a
  // QAbstractButton, so it has to be asked for first or it would be expected to be a push button.
  // A null object fails each cast and ends at NoRole, which the walk over the pages relies on for
  // nodes without a widget.
  if (qobject_cast<UpDownButtons*>(object)) return QAccessible::SpinBox;
  if (qobject_cast<QSlider*>(object)) return QAccessible::Slider;
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return HasUpDown(edit) ? QAccessible::SpinBox : QAccessible::EditableText;
  if (qobject_cast<QComboBox*>(object)) return QAccessible::ComboBox;
  if (qobject_cast<QCheckBox*>(object)) return QAccessible::CheckBox;
  if (qobject_cast<QAbstractButton*>(object)) return QAccessible::PushButton;
  if (qobject_cast<QTabBar*>(object)) return QAccessible::PageTabList;
  return QAccessible::NoRole;
}

// What a reader can reach of the window: every node that isn't hidden, depth first.
void Walk(QAccessibleInterface* node, QList<QAccessibleInterface*>& shown) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    // A hidden node is left out together with its whole subtree, which is how the controls of
    // pages not shown stay out of the list.
    if (child == nullptr || child->state().invisible) continue;
    // The parent goes in before its children, so Find meets the outer of two nodes first when both
    // have the role and name it looks for.
    shown << child;
    Walk(child, shown);
  }
}

// The list holds the descendants of the window but not the window's own node; a test that wants
// that one asks Reader for it. It is a snapshot: after a change of page it has to be taken anew.
QList<QAccessibleInterface*> Shown(QWidget* window) {
  QList<QAccessibleInterface*> shown;
  Walk(Reader(window), shown);
  return shown;
}

// Role and whole name must both match, and the first match in walk order wins. Returns nullptr
// when there is none, so a test checks the result or knows that the node is shown.
QAccessibleInterface* Find(const QList<QAccessibleInterface*>& shown, QAccessible::Role role, const QString& name) {
  for (QAccessibleInterface* node : shown)
    if (node->role() == role && Name(node) == name) return node;
  return nullptr;
}

// Shows the page of a tab as the window does, without writing the mode.
void ShowTab(CqdrconfiguratorDlg& dialog, int tab) {
  // Setting the index by code doesn't emit currentChanged (the mode tab row of kUserChanges checks
  // that), so the page has to be switched by the explicit call that follows.
  dialog.modeTabs->setCurrentIndex(tab);
  dialog.ShowModePage();
}

// Takes the node's action interface unchecked: use it for nodes known to have actions.
void Act(QAccessibleInterface* node, const QString& action) { node->actionInterface()->doAction(action); }

// The second item of a combo box's list.
QAccessibleInterface* SecondItem(QObject* combo) { return Reader(combo)->child(0)->child(1); }

// One kind of change a reader makes, and the signal the window listens to for it.
struct UserChange {
  const char* name;
  // A function and not a pointer to the control, because the table is built before any window
  // exists. Each run resolves it against its own window.
  QObject* (*control)(CqdrconfiguratorDlg&);  // the control, which emits the signal
  // The text form made by SIGNAL(), which lets signals of different classes stand in one table and
  // go to the same QSignalSpy constructor.
  const char* signal;
  void (*byReader)(QObject*);  // the change through the accessibility interfaces
  // Must set something other than what byReader left behind, such as 500 on the slider after 1000
  // or index 0 in the list after 1. Without a real change, silence from the signal would prove
  // nothing.
  void (*byCode)(QObject*);    // a change of the same kind by code; nullptr: buttons have none
  // For a check box it is the new state: the second channel starts on, so the reader's click
  // reports false.
  QVariant argument;           // the first emission's first argument
  // A spin box emits once for each step: from 350 to 365 mA in steps of 5 mA makes 3 emissions,
  // each with the argument 1.
  int emissions;               // through the reader
  bool atOnce;                 // false: after Qt's animated click (about 100 ms)
  int byCodeEmissions;         // textChanged alone is emitted for code too
};

QObject* SecondChannelBox(CqdrconfiguratorDlg& d) { return d.channelChecks[1]; }
QObject* FirstMinButton(CqdrconfiguratorDlg& d) { return d.livePage->ControlById(live::kMinButtons[0]); }
QObject* OutputTypeList(CqdrconfiguratorDlg& d) { return d.dmxPage->OutputTypeList(); }
QObject* FirstSlider(CqdrconfiguratorDlg& d) { return d.livePage->Slider(1); }
QObject* FirstSpin(CqdrconfiguratorDlg& d) { return d.currentSpins[0]; }
QObject* FirstCurrent(CqdrconfiguratorDlg& d) { return d.currentEdits[0]; }
QObject* ModeTabs(CqdrconfiguratorDlg& d) { return d.modeTabs; }

// The cast isn't checked at run time. It holds because each row of the table pairs its functions
// with a control of the type they name; a new row has to keep to that.
template <class T>
T* As(QObject* object) {
  return static_cast<T*>(object);
}

// The default bench's driver: four channels on at 350 mA (code 70), levels 2048, linear.
const UserChange kUserChanges[] = {
    {"check box, Toggle", SecondChannelBox, SIGNAL(clicked(bool)),
     [](QObject* box) { Act(Reader(box), Actions::toggleAction()); },
     [](QObject* box) { As<QCheckBox>(box)->setChecked(!As<QCheckBox>(box)->isChecked()); }, false, 1, true, 0},
    {"check box, Press", SecondChannelBox, SIGNAL(clicked(bool)),
     [](QObject* box) { Act(Reader(box), Actions::pressAction()); },
     [](QObject* box) { As<QCheckBox>(box)->setChecked(!As<QCheckBox>(box)->isChecked()); }, false, 1, true, 0},
    {"push button, Press", FirstMinButton, SIGNAL(clicked(bool)),
     [](QObject* button) { Act(Reader(button), Actions::pressAction()); }, nullptr, false, 1, false, 0},
    {"list, its value set", OutputTypeList, SIGNAL(activated(int)),
     [](QObject* list) { Reader(list)->setText(QAccessible::Value, QStringLiteral("Logarithmic")); },
     [](QObject* list) { As<QComboBox>(list)->setCurrentIndex(0); }, 1, 1, true, 0},
    {"list, an item's Press", OutputTypeList, SIGNAL(activated(int)),
     [](QObject* list) { Act(SecondItem(list), Actions::pressAction()); },
     [](QObject* list) { As<QComboBox>(list)->setCurrentIndex(0); }, 1, 1, true, 0},
    {"list, an item's Toggle", OutputTypeList, SIGNAL(activated(int)),
     [](QObject* list) { Act(SecondItem(list), Actions::toggleAction()); },
     [](QObject* list) { As<QComboBox>(list)->setCurrentIndex(0); }, 1, 1, true, 0},
    {"list, a row selected", OutputTypeList, SIGNAL(activated(int)),
     [](QObject* list) { Reader(list)->child(0)->tableInterface()->selectRow(1); },
     [](QObject* list) { As<QComboBox>(list)->setCurrentIndex(0); }, 1, 1, true, 0},
    {"slider, its value set", FirstSlider, SIGNAL(actionTriggered(int)),
     [](QObject* slider) { Reader(slider)->valueInterface()->setCurrentValue(1000); },
     [](QObject* slider) { As<QSlider>(slider)->setValue(500); }, QAbstractSlider::SliderMove, 1, true, 0},
    {"slider, Increase", FirstSlider, SIGNAL(actionTriggered(int)),
     [](QObject* slider) { Act(Reader(slider), Actions::increaseAction()); },
     [](QObject* slider) { As<QSlider>(slider)->setValue(500); }, QAbstractSlider::SliderSingleStepAdd, 1, true, 0},
    {"spin, its value set", FirstSpin, SIGNAL(stepped(int)),
     [](QObject* spin) { Reader(spin)->valueInterface()->setCurrentValue(365); },  // from 350 mA
     [](QObject* spin) { As<UpDownButtons>(spin)->setValue(60); }, 1, 3, true, 0},
    {"spin, Decrease", FirstSpin, SIGNAL(stepped(int)),
     [](QObject* spin) { Act(Reader(spin), Actions::decreaseAction()); },
     [](QObject* spin) { As<UpDownButtons>(spin)->setValue(60); }, -1, 1, true, 0},
    {"spin, Increase on its edit", FirstSpin, SIGNAL(stepped(int)),
     [](QObject* spin) { Act(Reader(As<UpDownButtons>(spin)->buddy()), Actions::increaseAction()); },
     [](QObject* spin) { As<UpDownButtons>(spin)->setValue(60); }, 1, 1, true, 0},
    {"current edit, its text set", FirstCurrent, SIGNAL(textChanged(QString)),
     [](QObject* edit) { Reader(edit)->setText(QAccessible::Value, QStringLiteral("400")); },
     [](QObject* edit) { As<QLineEdit>(edit)->setText(QStringLiteral("300")); }, QStringLiteral("400"), 1, true, 1},
    {"mode tab, Press", ModeTabs, SIGNAL(currentChanged(int)),
     [](QObject* tabs) {
       // The tab ids are also the tab indexes, as ShowTab uses them, and the accessible children
       // of a tab bar begin with its tabs. So the id picks the tab directly, and the signal's
       // argument is that same number.
       Act(Reader(As<qdr::ui::TabControl>(tabs)->tabBar())->child(id::kTabDmx), Actions::pressAction());
     },
     [](QObject* tabs) { As<qdr::ui::TabControl>(tabs)->setCurrentIndex(id::kTabDali); }, id::kTabDmx, 1, true, 0},
};

}  // namespace

// Qt Test runs the private slots as tests, apart from initTestCase and cleanup, and a slot ending
// in _data supplies the rows for the one it is named after. The tests share no window: each builds
// what it needs as locals, so they don't depend on their order.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  // as the program does at start, before any widget
  void initTestCase() { qdr::ui::InstallAccessibleControls(); }
  // Runs after each test and each data row, also when a failed check returned early, which is why
  // the reset stands here and not at the end of the tests. The window, a local of the test, is
  // gone by then.
  void cleanup() { qdr::kit::UseBackend(nullptr); }

  // Visits five tabs and holds each visible node against the role its widget class calls for.
  // Nodes that take no input get the lighter checks; input controls must also have a name that is
  // their own on that page.
  void everyControlOnEveryPageIsNamedAndOfItsKind() {
    WindowOnBench window;
    CqdrconfiguratorDlg& dialog = *window.dialog;
    // For example "&Load" and a trailing "&" match, while "Load & Save" doesn't.
    const QRegularExpression mnemonic(QStringLiteral("&(?! )"));  // a '&' that isn't the word "&"
    for (const int tab : {id::kTabI2c, id::kTabDmx, id::kTabDali, id::kTabSequence, id::kTabAbout}) {
      ShowTab(dialog, tab);
      // Starts empty for each tab, because a control outside the pages is met again on the next
      // tab and would otherwise count as a duplicate.
      QSet<QString> heard;
      for (QAccessibleInterface* node : Shown(&dialog)) {
        const QString name = Name(node);
        // Role and name are filled in by one arg() call, so a name that holds something like "%1"
        // is printed as it is and not taken for a place to fill.
        const QString where = QStringLiteral("tab %1: %2 \"%3\"").arg(tab).arg(RoleName(node->role()), name);
        QVERIFY2(!name.contains(mnemonic), qPrintable(where));
        // Null for nodes that stand for no widget of their own, such as a single tab. InputRole
        // then answers NoRole for them.
        auto* widget = qobject_cast<QWidget*>(node->object());
        QAccessible::Role expected = InputRole(widget);
        // With no widget class to judge by, the node's own role is taken as the expected one. The
        // role check below then passes of itself, but the checks for a name and for duplicates
        // still apply to it.
        if (widget == nullptr && (node->role() == QAccessible::PageTab || node->role() == QAccessible::MenuItem))
          expected = node->role();  // a tab of the tab bar, an entry of the menu bar
        if (expected == QAccessible::NoRole) {
          // whatever else takes the focus is more than a container
          if (widget != nullptr && (widget->focusPolicy() & Qt::TabFocus))
            QVERIFY2(node->role() != QAccessible::Client && node->role() != QAccessible::NoRole, qPrintable(where));
          continue;
        }
        QVERIFY2(node->role() == expected, qPrintable(where + QStringLiteral(", not ") + RoleName(expected)));
        // A disabled control has to be of the right kind, yet it may lack a name or share one: it
        // is left before both checks and isn't entered in the set.
        if (node->state().disabled) continue;
        // Stricter than the check above, which lets "A & B" pass: the name of an input control may
        // hold no '&' whatever.
        QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('&')), qPrintable(where));
        // alike controls are told apart
        const QString key = RoleName(node->role()) + QLatin1Char(' ') + name;
        // The key is role and name together, so a check box and a slider may share a name, but two
        // sliders may not.
        QVERIFY2(!heard.contains(key), qPrintable(where + QStringLiteral(" twice")));
        heard.insert(key);
      }
    }
  }

  // The installation view: a named table whose cells a reader reads with their column's
  // caption, buttons named without their '&', the summary as text; the bus monitor: its
  // reports as read-only text, its buttons named.
  void theInstallationViewAndTheMonitorAreRead() {
    qdr::test::WindowOnBench window;
    CqdrconfiguratorDlg& dialog = *window.dialog;
    dialog.MenuAction(id::kInstallation)->trigger();
    QWidget* view = dialog.InstallationView();
    // Taken once and used for the table, the buttons and the summary alike, so nothing in between
    // may rebuild the view.
    const QList<QAccessibleInterface*> shown = Shown(view);
    QAccessibleInterface* table = Find(shown, QAccessible::Table, QStringLiteral("Drivers of the installation"));
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    namespace col = qdr::ui::installation_columns;
    // Row 0 is the one driver the bench offers; the columns come from the view's own constants, so
    // the test follows if they are reordered.
    QAccessibleInterface* serial = table->tableInterface()->cellAt(0, col::Serial);
    QVERIFY(serial != nullptr);
    QCOMPARE(serial->text(QAccessible::Name), QStringLiteral("12345678"));
    // The cell's name is just its content. The caption comes from the header cell that the cell
    // points to, which is how a reader can say "Serial" before the number.
    QCOMPARE(serial->tableCellInterface()->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("Serial"));
    QCOMPARE(table->tableInterface()->cellAt(0, col::State)->text(QAccessible::Name), QStringLiteral("read"));
    // The ellipsis is the single character U+2026. Find compares whole names, so three dots in a
    // caption would not match.
    for (const char* name : {"Read bus", "Stop", "Show in main window", "Save snapshot\u2026", "Compare with snapshot\u2026",
                             "Restore\u2026", "Replace driver\u2026", "Close"})
      QVERIFY2(Find(shown, QAccessible::Button, QString::fromUtf8(name)) != nullptr, name);
    bool summary = false;
    // The summary may be offered as a name or as a value, and the role of its node is left open:
    // it is enough that a reader comes upon the sentence somewhere in the view.
    for (QAccessibleInterface* node : shown)
      summary = summary || node->text(QAccessible::Name) == QStringLiteral("1 driver on 1 module read.") ||
                node->text(QAccessible::Value) == QStringLiteral("1 driver on 1 module read.");
    QVERIFY(summary);
    view->close();

    dialog.MenuAction(id::kBusMonitor)->trigger();
    // The search comes after the monitor has been opened, so the monitor is there while the
    // search's reports go over the bus.
    dialog.MenuAction(id::kSearchDevices)->trigger();
    const QList<QAccessibleInterface*> monitor = Shown(dialog.BusMonitor());
    QAccessibleInterface* reports = Find(monitor, QAccessible::EditableText, QStringLiteral("Reports on the bus"));
    QVERIFY(reports != nullptr && reports->textInterface() != nullptr);
    // The role alone says editable text even for a box that can't be typed into; the state is what
    // tells a reader the difference.
    QVERIFY(reports->state().readOnly);
    // Looks for one report in the whole text, so further reports before or after it don't matter.
    QVERIFY(reports->textInterface()->text(0, reports->textInterface()->characterCount()).contains(
        QStringLiteral("> p1 03 02 41")));
    for (const char* name : {"Pause", "Clear", "Copy", "Save\u2026"})
      QVERIFY2(Find(monitor, QAccessible::Button, QString::fromUtf8(name)) != nullptr, name);
  }

  // Each row names a tab, a role and a name; the node found that way must then give the same text
  // through its value and, if it has a text interface, through that too.
  void whatAReaderHears() {
    WindowOnBench window;
    CqdrconfiguratorDlg& dialog = *window.dialog;
    struct Heard {
      int tab;
      QAccessible::Role role;
      const char* name;
      const char* value;  // nullptr: not compared
    };
    // The values are those of the default bench. In the Device entry the second number is the
    // first one shifted left by one bit: 20 becomes 40.
    const Heard kHeard[] = {
        {id::kTabI2c, QAccessible::ComboBox, "Interface", "Viaport-A SN: 00001234"},
        {id::kTabI2c, QAccessible::ComboBox, "Device", "20 (8bit: 40)"},
        {id::kTabI2c, QAccessible::CheckBox, "Channel 1", nullptr},
        // the edit box with its up-down buttons
        {id::kTabI2c, QAccessible::SpinBox, "Channel 1 current (mA)", "350"},
        {id::kTabI2c, QAccessible::SpinBox, "Channel 4 current (mA)", "350"},
        {id::kTabI2c, QAccessible::ComboBox, "DALI / DMX Channels", "4"},
        {id::kTabI2c, QAccessible::PushButton, "Read Current", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Write Current", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Permanently Store", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Load File", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Save File", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Search Interface", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Search Quadrel", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Load from QDR", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Save into QDR", nullptr},
        // a status pane is called by its caption and its text
        {id::kTabI2c, QAccessible::StaticText, "Connection: Connected", "Connected"},
        {id::kTabI2c, QAccessible::StaticText, "Serial: 12345678", "12345678"},
        {id::kTabI2c, QAccessible::StaticText, "Revision: 1.1.0.0", "1.1.0.0"},
        {id::kTabI2c, QAccessible::StaticText, "Mode: I2C", "I2C"},
        {id::kTabI2c, QAccessible::Slider, "Channel 1 level", "2048"},
        {id::kTabI2c, QAccessible::Slider, "Channel 4 level", "2048"},
        {id::kTabI2c, QAccessible::EditableText, "Channel 2 level value", "2048"},
        {id::kTabI2c, QAccessible::PushButton, "Channel 3 Min", nullptr},
        {id::kTabI2c, QAccessible::PushButton, "Channel 3 Max", nullptr},
        {id::kTabDmx, QAccessible::ComboBox, "Start slot", "1"},
        {id::kTabDmx, QAccessible::ComboBox, "Output type", "Linear"},
        {id::kTabSequence, QAccessible::EditableText, "Sequence file", nullptr},
        {id::kTabAbout, QAccessible::Graphic, "Quadrel LED driver", nullptr},
        {id::kTabAbout, QAccessible::Graphic, "Light motif", nullptr},
    };
    for (const Heard& heard : kHeard) {
      ShowTab(dialog, heard.tab);
      const QString name = QString::fromUtf8(heard.name);
      // A new walk for each row, since the page has just been switched and a list from before
      // would hold the nodes of the previous page.
      QAccessibleInterface* node = Find(Shown(&dialog), heard.role, name);
      QVERIFY2(node != nullptr, qPrintable(RoleName(heard.role) + QLatin1Char(' ') + name));
      if (heard.value == nullptr) continue;
      QCOMPARE(node->text(QAccessible::Value), QString::fromUtf8(heard.value));
      // readers that look for no value read the text a list or a spin box shows
      if (QAccessibleTextInterface* text = node->textInterface())
        QCOMPARE(text->text(0, text->characterCount()), QString::fromUtf8(heard.value));
    }
    // the window reads as the application's, called by its title
    QCOMPARE(Reader(&dialog)->role(), QAccessible::Window);
    QCOMPARE(Name(Reader(&dialog)), QStringLiteral("Quadrel Configurator"));
    // the read-outs can't be typed into; the toolbar still shows only icons
    ShowTab(dialog, id::kTabI2c);
    // The loop ends on the About tab, hence the return to the I2C tab first: the walk passes over
    // hidden nodes, so Find would give nullptr here and the call to state() would go through it.
    QVERIFY(Find(Shown(&dialog), QAccessible::EditableText, QStringLiteral("Channel 1 level value"))->state().readOnly);
    QCOMPARE(dialog.toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(dialog.ToolbarAction(id::kSaveFile)->toolTip(), QStringLiteral("Save File"));
  }

  void theConnectionPictureSaysWhenThereIsNone() {
    qdr::test::UseWindowBench({});
    // Made before the window, so that the message raised while connecting finds its answer, and,
    // as locals are destroyed in reverse order, still there when the window goes.
    qdr::test::ScriptedPrompter prompter;  // answers "No interface found"
    CqdrconfiguratorDlg dialog;
    qdr::test::ShowAndConnect(dialog);
    const QList<QAccessibleInterface*> shown = Shown(&dialog);
    // The pane's name is built from caption and text, "Connection" and "Not connected", while its
    // value is the text alone.
    QAccessibleInterface* pane = Find(shown, QAccessible::StaticText, QStringLiteral("Connection: Not connected"));
    QVERIFY(pane != nullptr);
    QCOMPARE(pane->text(QAccessible::Value), QStringLiteral("Not connected"));
    QVERIFY(Find(shown, QAccessible::StaticText, QStringLiteral("Serial: ---")) != nullptr);
  }

  // Each value pane is read once with its caption, whatever a reader reads a bar by; the
  // message line is news.
  void theStatusLineReadsEachCaptionWithItsValue() {
    WindowOnBench window;
    qdr::ui::StatusPanes* panes = window.dialog->Status();
    QAccessibleInterface* bar = Reader(panes);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QStringList items;
    for (int i = 0; i < bar->childCount(); ++i) items << Name(bar->child(i));
    // The first four are compared in reading order. The count of 5 after it makes sure that no
    // caption or value appears a second time as a node of its own; what is left, at index 4, is
    // the message line.
    QCOMPARE(items.mid(0, 4), (QStringList{QStringLiteral("Connection: Connected"), QStringLiteral("Serial: 12345678"),
                                           QStringLiteral("Revision: 1.1.0.0"), QStringLiteral("Mode: I2C")}));
    QCOMPARE(items.size(), 5);
    QAccessibleInterface* message = bar->child(4);
    QCOMPARE(message->role(), QAccessible::Notification);

    // (that readers are told of it, the speech test hears)
    panes->SetText(qdr::ui::StatusPanes::kMessagePane, QStringLiteral("Current written."));
    // Pane numbers are not child positions: pane 3 is the serial number, which a reader meets as
    // child 1 of the bar.
    panes->SetText(3, QStringLiteral("87654321"));
    // The interface was fetched before the text changed, so this also checks that the name is put
    // together when asked for and not kept from the first time.
    QCOMPARE(Name(message), QStringLiteral("Message: Current written."));
    QCOMPARE(message->text(QAccessible::Value), QStringLiteral("Current written."));
    QCOMPARE(Name(bar->child(1)), QStringLiteral("Serial: 87654321"));
  }

  // A read-out shows a level; no reader changes it, whichever way it tries.
  void aReadOutIsReadOnlyToAReader() {
    WindowOnBench window;
    QLineEdit* readOut = window.dialog->livePage->ReadOut(1);
    const QString shown = readOut->text();
    QAccessibleInterface* reader = Reader(readOut);
    QVERIFY(reader->state().readOnly);
    // Both states are checked because a reader may go by either one.
    QVERIFY(!reader->state().editable);
    // Four ways in, and each would show: with 2048 in the box they would give 4095, or a 9 put in
    // front, or the first digit replaced or removed. One comparison at the end covers them
    // together.
    reader->setText(QAccessible::Value, QStringLiteral("4095"));
    reader->editableTextInterface()->insertText(0, QStringLiteral("9"));
    reader->editableTextInterface()->replaceText(0, 1, QStringLiteral("9"));
    reader->editableTextInterface()->deleteText(0, 1);
    QCOMPARE(readOut->text(), shown);
  }

  void aSpinBoxIsOneControlWithTheEditsValue() {
    WindowOnBench window;
    QAccessibleInterface* spin = Reader(window.dialog->currentSpins[1]);
    QCOMPARE(spin->childCount(), 0);  // the arrow buttons are its actions
    // Compares the first two actions in their order; others may follow them.
    QCOMPARE(spin->actionInterface()->actionNames().mid(0, 2),
             (QStringList{Actions::increaseAction(), Actions::decreaseAction()}));
    QAccessibleValueInterface* value = spin->valueInterface();
    QVERIFY(value != nullptr);
    // in milliamperes, as the edit shows them: a reader that sets 500 means 500 mA
    QCOMPARE(value->currentValue().toInt(), 350);
    QCOMPARE(value->minimumValue().toInt(), 80);
    QCOMPARE(value->maximumValue().toInt(), 1000);
    QCOMPARE(value->minimumStepSize().toInt(), 5);
    Act(spin, Actions::increaseAction());
    // Held against the edit box as well as against the number, since the two are one control to a
    // reader and must not drift apart.
    QCOMPARE(spin->text(QAccessible::Value), window.dialog->currentEdits[1]->text());
    QCOMPARE(spin->text(QAccessible::Value), QStringLiteral("355"));
    QCOMPARE(value->currentValue().toInt(), 355);
    value->setCurrentValue(500);
    QCOMPARE(window.dialog->currentEdits[1]->text(), QStringLiteral("500"));
    // The window keeps the driver's code and not milliamperes. One code is 5 mA, as 350 mA is code
    // 70, so 500 mA must arrive as 100.
    QCOMPARE(window.dialog->channelCurrents[1], 100);
  }

  void aValueSetOnASpinStepsTowardsItWithinTheRange() {
    // A bare pair of buttons without a buddy or a window, so the value is the plain position and
    // nothing but the stepping and its limits is tested.
    UpDownButtons spin;
    spin.setRange(0, 5);
    spin.setValue(3);
    QSignalSpy stepped(&spin, &UpDownButtons::stepped);
    QAccessibleValueInterface* value = Reader(&spin)->valueInterface();
    // 100 lies above the range, so the steps end at the upper limit: from 3 to 5 makes two.
    value->setCurrentValue(100);
    QCOMPARE(stepped.count(), 2);
    QCOMPARE(spin.value(), 5);
    stepped.clear();
    // The other way the steps end at 0, five down from 5. The fifth and last is looked at for its
    // direction, -1.
    value->setCurrentValue(-7);
    QCOMPARE(stepped.count(), 5);
    QVERIFY(stepped.at(4).at(0).toInt() == -1);
    // Both attempts would otherwise step, the value from 0 to 4 and the action by one more. The
    // count staying at 5 shows that neither did.
    spin.setEnabled(false);
    value->setCurrentValue(4);
    Act(Reader(&spin), Actions::increaseAction());
    QCOMPARE(stepped.count(), 5);  // no reader steps what the user can't
    QCOMPARE(spin.value(), 0);
  }

  void aSliderSetByAReaderMovesAsADragAndWrites() {
    WindowOnBench window;
    QSlider* slider = window.dialog->livePage->Slider(1);
    // Starts at a number other than the one set, so a handler that didn't run can't pass for one
    // that saw the right position.
    int positionSeen = -1;
    // Reads sliderPosition() and not value(): QAbstractSlider emits actionTriggered when the
    // position has moved but the value has not yet followed, so value() would still give the old
    // level.
    connect(slider, &QSlider::actionTriggered, slider, [&] { positionSeen = slider->sliderPosition(); });
    Reader(slider)->valueInterface()->setCurrentValue(1000);
    QCOMPARE(positionSeen, 1000);
    QCOMPARE(slider->value(), 1000);
    QCOMPARE(window.dialog->livePage->ReadOut(1)->text(), QStringLiteral("1000"));
    // The last two bytes are the level, low byte first: E8 03 is 3 * 256 + 232 = 1000. The whole
    // list of reports is compared, so one change by the reader must lead to exactly one write.
    QCOMPARE(window.Sent(), Reports({"02 C4 40 06 E8 03"}));
  }

  void aListIsNamedByItsLabelAndOpensForTheReader() {
    WindowOnBench window;
    QComboBox* list = window.dialog->dmxPage->OutputTypeList();
    QAccessibleInterface* box = Reader(list);
    QCOMPARE(Name(box), QStringLiteral("Output type"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("Linear"));
    QAccessibleInterface* items = box->child(0);
    QCOMPARE(items->role(), QAccessible::PopupMenu);  // the box's nameless pop-up
    QCOMPARE(items->childCount(), 2);
    QCOMPARE(Name(items->child(1)), QStringLiteral("Logarithmic"));
    QVERIFY(items->child(0)->state().selected);
    // The way back from an item to its index has to agree with the way there, or a reader would
    // announce a wrong position in the list.
    QCOMPARE(items->indexOfChild(items->child(1)), 1);

    QSignalSpy activated(list, &QComboBox::activated);
    Act(box, Actions::pressAction());  // opens the list; the user chooses in it
    QVERIFY(list->view()->isVisible());
    QVERIFY(box->state().expanded);
    // Opening the list is not a choice yet, so nothing may be emitted before an item is pressed.
    QCOMPARE(activated.count(), 0);
    // Pressing the item does what a click on it does: it closes the list, makes the item current
    // and emits activated once.
    Act(items->child(1), Actions::pressAction());
    QVERIFY(!list->view()->isVisible());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("Logarithmic"));
    QVERIFY(items->child(1)->state().selected);
    box->setText(QAccessible::Value, QStringLiteral("Quadratic"));  // no such item: nothing
    QCOMPARE(activated.count(), 1);
  }

  void theAddressChangeNamesItsAddresses() {
    // The controls are built from the dialog's template onto a plain widget, so names and roles
    // are checked without a driver or the dialog's own handlers.
    QWidget dialog;
    qdr::ui::BuildControls(qdr::ui::Template(qdr::ui::kChangeAddressTemplate), &dialog);
    namespace addr = qdr::ui::change_address_ids;
    auto* oldAddress = qdr::ui::Control<QLabel>(&dialog, addr::kOldAddress);
    // Set after the controls are built, so the name has to follow the label's current text and not
    // the one in the template.
    oldAddress->setText(QStringLiteral("20 (8Bit: 40)"));
    QAccessibleInterface* old = Reader(oldAddress);
    QCOMPARE(Name(old), QStringLiteral("Old address: 20 (8Bit: 40)"));
    QCOMPARE(old->text(QAccessible::Value), QStringLiteral("20 (8Bit: 40)"));  // the label keeps its text
    QCOMPARE(oldAddress->text(), QStringLiteral("20 (8Bit: 40)"));
    QAccessibleInterface* list = Reader(qdr::ui::FindControl(&dialog, addr::kNewAddressList));
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(Name(list), QStringLiteral("New address"));
    QCOMPARE(Name(Reader(qdr::ui::FindControl(&dialog, addr::kOk))), QStringLiteral("OK"));
    QCOMPARE(Name(Reader(qdr::ui::FindControl(&dialog, addr::kCancel))), QStringLiteral("Cancel"));
  }

  void aReadersChangeEmitsTheUsersSignal_data() {
    // The row carries an index into kUserChanges, since the struct itself is no type that Qt Test
    // can hold in a column. The 14 kinds, each idle and busy, make 28 rows.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("busy");
    for (int i = 0; i < static_cast<int>(std::size(kUserChanges)); ++i) {
      QTest::newRow(kUserChanges[i].name) << i << false;
      QTest::newRow(qPrintable(QStringLiteral("%1, window busy").arg(kUserChanges[i].name))) << i << true;
    }
  }

  // While a scan or read-out runs, a reader's change is held back as mouse and keys are.
  void aReadersChangeEmitsTheUsersSignal() {
    QFETCH(int, change);
    QFETCH(bool, busy);
    const UserChange& kind = kUserChanges[change];
    WindowOnBench window;
    QObject* control = kind.control(*window.dialog);
    // The functions in the table use the interface unchecked, so a control without one has to fail
    // here.
    QVERIFY(Reader(control) != nullptr);
    // Set up before the change, because most of the signals are emitted within the call and would
    // be missed by a later spy.
    QSignalSpy spy(control, kind.signal);
    if (busy) {
      {
        // The window counts as busy for as long as this object lives, so the inner braces end the
        // operation right after the reader's attempt. The wait below then runs with the window
        // idle again, which would let a click that was merely delayed come through and be counted.
        const CqdrconfiguratorDlg::LongOperation operation(*window.dialog);
        kind.byReader(control);
      }
      QTest::qWait(kind.atOnce ? 0 : 300);  // past an animated click
      QCOMPARE(spy.count(), 0);
      return;
    }
    kind.byReader(control);
    // Checked before the event loop runs again, so a signal that came late would fail here. Kinds
    // that are not at once go straight to the next line, which waits for them.
    if (kind.atOnce) QCOMPARE(spy.count(), kind.emissions);
    QTRY_COMPARE(spy.count(), kind.emissions);
    QCOMPARE(spy.at(0).at(0), kind.argument);
    if (kind.byCode == nullptr) return;
    // Emptied so that what follows counts the change by code alone.
    spy.clear();
    kind.byCode(control);
    QCOMPARE(spy.count(), kind.byCodeEmissions);
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
