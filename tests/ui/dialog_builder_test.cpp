// The dialog templates built into widgets: control counts, ids and classes, rectangles
// from the dialog font, initial states, texts and list items, and the two controls of
// our own, the up-down buttons and the tab control.

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "resources/dialog_builder.h"
#include "resources/dialog_tabcontrol.h"
#include "resources/dialog_templates.h"
#include "resources/dialog_updown.h"

using namespace qdr::ui;

namespace {

using IdList = QList<int>;

// The returned pointer owns the root, and the controls are its children. Pointers obtained from
// FindControl or Control are therefore valid only while the caller keeps the root alive. The root
// is not shown here, so tests that ask about visibility must show it themselves.
std::unique_ptr<QWidget> Build(int templateId) {
  auto root = std::make_unique<QWidget>();
  BuildControls(Template(templateId), root.get());
  return root;
}

// The names carry their namespace because className() reports it that way. The switch has no
// default, so a compiler that warns about unhandled enumerators points here when a kind is added.
// A value outside the enumeration gives an empty name, which matches no widget class.
const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::CentredLabel:
    case ControlKind::Picture: return "QLabel";
    case ControlKind::GroupBox: return "QGroupBox";
    case ControlKind::DropDownList: return "QComboBox";
    case ControlKind::CheckBox: return "QCheckBox";
    case ControlKind::Edit: return "QLineEdit";
    case ControlKind::Spin: return "qdr::ui::UpDownButtons";
    case ControlKind::PushButton:
    case ControlKind::IconButton: return "QPushButton";
    case ControlKind::Tab: return "qdr::ui::TabControl";
    case ControlKind::Progress: return "QProgressBar";
    case ControlKind::Trackbar: return "QSlider";
  }
  return "";
}

// Controls have child widgets of their own, such as the two tool buttons inside UpDownButtons or
// the tab bar inside TabControl. A recursive search would count those as well and break the
// comparison with the template's control count.
QList<QWidget*> DirectChildWidgets(QWidget* root) {
  return root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Reads the flags from the template itself, not from built widgets, so a wrong table entry shows
// up separately from a builder that ignores a flag. Controls with id -1 are left out because that
// number does not identify one of them. The result is sorted so that it compares equal to a
// Sorted() list whatever the template order is.
IdList IdsWithFlag(int templateId, unsigned flag) {
  IdList ids;
  for (const ControlTemplate& control : Template(templateId).controls) {
    if (control.id != -1 && (control.flags & flag)) ids << control.id;
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Takes its list by value, so the fetched test data keeps its order.
IdList Sorted(IdList ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

// QTest runs the private slots as tests and pairs each with the slot of the same name plus _data,
// which supplies its rows. The tests share no members: each one builds its own widgets, so they
// can run singly or in any order.
class DialogBuilderTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsOfEachTemplate_data();
  void controlsOfEachTemplate();
  void widgetClasses_data();
  void widgetClasses();
  void pixelRectangles_data();
  void pixelRectangles();
  void dropDownListsKeepOneLine();
  void pictureTakesItsBitmapSize();
  void templateFontAndSize();
  void initialStates_data();
  void initialStates();
  void readOnlyEdits();
  void texts_data();
  void texts();
  void listItems();
  void findControlSearchesDirectChildrenOnly();
  void upDownStepping();
  void upDownArrowKeys();
  void tabControl();
};

// The count covers all controls of a template, while ids lists only those with an id other than
// -1, in template order. The difference is the number of statics: template 102 has 28 controls and
// 20 ids, which leaves 8, and template 113 has 6 controls and no ids at all.
void DialogBuilderTest::controlsOfEachTemplate_data() {
  QTest::addColumn<int>("templateId");
  QTest::addColumn<int>("count");
  QTest::addColumn<IdList>("ids");
  QTest::newRow("102 main") << 102 << 28
                            << IdList{1000, 1001, 1011, 1012, 1013, 1014, 1032, 1037, 1033, 1038,
                                      1034, 1018, 1035, 1019, 1020, 1036, 1002, 1050, 1003, 1029};
  QTest::newRow("104 DMX") << 104 << 6 << IdList{1043, 1021, 1020, 1031};
  QTest::newRow("106 live") << 106 << 22
                            << IdList{1043, 1027, 1009, 1015, 1023, 1008, 1010, 1016, 1024, 1013,
                                      1011, 1017, 1025, 1014, 1012, 1018, 1026, 1031};
  QTest::newRow("107 DALI") << 107 << 4 << IdList{1043, 1011, 1012, 1031};
  QTest::newRow("108 sequence") << 108 << 6 << IdList{1043, 1004, 1028, 1029};
  QTest::newRow("111 please wait") << 111 << 2 << IdList{1044, 1010};
  QTest::newRow("113 about") << 113 << 6 << IdList{};
}

// Checks the template table first and the widgets built from it second, so a failure tells whether
// the data or the builder is off.
void DialogBuilderTest::controlsOfEachTemplate() {
  QFETCH(int, templateId);
  QFETCH(int, count);
  QFETCH(IdList, ids);
  const DialogTemplate& dialog = Template(templateId);
  QCOMPARE(dialog.id, templateId);
  QCOMPARE(int(dialog.controls.size()), count);

  IdList templateIds;
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id != -1) templateIds << control.id;
  }
  QCOMPARE(templateIds, ids);  // template order is creation order

  auto root = Build(templateId);
  // Together with the lookups below, this rules out extra widgets as well as missing ones.
  QCOMPARE(DirectChildWidgets(root.get()).size(), count);
  for (int id : ids) {
    QWidget* widget = FindControl(root.get(), id);
    QVERIFY2(widget, qPrintable(QString::number(id)));
    QCOMPARE(widget->property("controlId").toInt(), id);
    QCOMPARE(widget->objectName(), QStringLiteral("control_%1").arg(id));
  }
  // Controls without an id are named by a counter of their own that starts at 0, independent of
  // the numbered controls between them. For template 102 the names run from static_0 to static_7.
  // Other tests here reach labels and groups through these names, so inserting a static into a
  // template shifts the names after it.
  const int statics = count - int(ids.size());
  for (int n = 0; n < statics; ++n) {
    QWidget* widget = root->findChild<QWidget*>(QStringLiteral("static_%1").arg(n),
                                                Qt::FindDirectChildrenOnly);
    QVERIFY2(widget, qPrintable(QString::number(n)));
    QCOMPARE(widget->property("controlId").toInt(), -1);
  }
}

// Each row needs the template as well as the id, because ids repeat across templates with
// different meanings: 1011 is a check box in 102 and 107 but a slider in 106.
void DialogBuilderTest::widgetClasses_data() {
  QTest::addColumn<int>("templateId");
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("className");
  QTest::newRow("102 interfaces") << 102 << 1000 << "QComboBox";
  QTest::newRow("102 channel 1") << 102 << 1011 << "QCheckBox";
  QTest::newRow("102 current 1") << 102 << 1032 << "QLineEdit";
  QTest::newRow("102 spin 1") << 102 << 1037 << "qdr::ui::UpDownButtons";
  QTest::newRow("102 spin 4") << 102 << 1019 << "qdr::ui::UpDownButtons";
  QTest::newRow("102 tabs") << 102 << 1002 << "qdr::ui::TabControl";
  QTest::newRow("102 channel count label") << 102 << 1050 << "QLabel";
  QTest::newRow("102 store") << 102 << 1029 << "QPushButton";
  QTest::newRow("104 output type") << 104 << 1020 << "QComboBox";
  QTest::newRow("106 trackbar 1") << 106 << 1009 << "QSlider";
  QTest::newRow("106 min 2") << 106 << 1008 << "QPushButton";
  QTest::newRow("106 read-out 4") << 106 << 1026 << "QLineEdit";
  QTest::newRow("107 tunable white") << 107 << 1011 << "QCheckBox";
  QTest::newRow("108 file") << 108 << 1004 << "QLineEdit";
  QTest::newRow("111 text") << 111 << 1044 << "QLabel";
  QTest::newRow("111 bar") << 111 << 1010 << "QProgressBar";
}

void DialogBuilderTest::widgetClasses() {
  QFETCH(int, templateId);
  QFETCH(int, id);
  QFETCH(QString, className);
  auto root = Build(templateId);
  QWidget* widget = FindControl(root.get(), id);
  QVERIFY(widget);
  // className() gives the exact class, not a base class, so a control built as some subclass with
  // its own meta-object would fail here.
  QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);

  // and every control of the template has the class of its kind
  for (const ControlTemplate& control : Template(templateId).controls) {
    // FindControl returns null for -1, so a static would be dereferenced as null below without
    // this skip.
    if (control.id == -1) continue;
    // Both sides are const char*, which QCOMPARE compares by their characters, not by address.
    QCOMPARE(FindControl(root.get(), control.id)->metaObject()->className(),
             ClassOf(control.kind));
  }
}

// The rectangles are in dialog units, a quarter of the average character width across and an
// eighth of the font height down. Rows use object names in place of ids so that statics can be
// checked too.
void DialogBuilderTest::pixelRectangles_data() {
  QTest::addColumn<int>("templateId");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("units");
  QTest::newRow("102 first group") << 102 << "static_0" << QRect(7, 24, 344, 31);
  QTest::newRow("102 channel 2") << 102 << "control_1012" << QRect(110, 69, 60, 10);
  QTest::newRow("102 spin 1") << 102 << "control_1037" << QRect(73, 81, 11, 14);
  QTest::newRow("102 tabs") << 102 << "control_1002" << QRect(7, 128, 351, 120);
  QTest::newRow("102 store") << 102 << "control_1029" << QRect(237, 253, 121, 24);
  QTest::newRow("104 text") << 104 << "control_1043" << QRect(44, 13, 259, 24);
  QTest::newRow("106 label 4") << 106 << "static_3" << QRect(5, 75, 42, 14);
  QTest::newRow("106 trackbar 3") << 106 << "control_1011" << QRect(88, 58, 131, 15);
  QTest::newRow("106 read") << 106 << "control_1031" << QRect(293, 86, 50, 14);
  QTest::newRow("108 file") << 108 << "control_1004" << QRect(25, 40, 307, 14);
  QTest::newRow("111 bar") << 111 << "control_1010" << QRect(7, 27, 177, 14);
  QTest::newRow("113 version") << 113 << "static_3" << QRect(128, 30, 118, 8);
}

// Works out the pixels independently of PixelRect, then holds both the built widget and PixelRect
// against that result. Position and size are rounded separately, not the far edge. With base.x at
// 1.5, "102 spin 1" has x 73 giving 110 and width 11 giving 17, so it ends at 127, whereas
// rounding the edge at 84 units would give 126.
void DialogBuilderTest::pixelRectangles() {
  QFETCH(int, templateId);
  QFETCH(QString, name);
  QFETCH(QRect, units);
  auto root = Build(templateId);
  const DialogUnits base = BaseUnits(TemplateFont(Template(templateId)));
  const QRect expected(qRound(units.x() * base.x), qRound(units.y() * base.y),
                       qRound(units.width() * base.x), qRound(units.height() * base.y));
  auto* widget = root->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), expected);
  QCOMPARE(PixelRect(base, units.x(), units.y(), units.width(), units.height()), expected);
}

void DialogBuilderTest::dropDownListsKeepOneLine() {
  auto root = Build(102);
  // The root's own font serves here because the builder sets the template's font on it;
  // templateFontAndSize checks that.
  const DialogUnits base = BaseUnits(root->font());
  auto* interfaces = Control<QComboBox>(root.get(), 1000);
  QVERIFY(interfaces);
  // The template reserves 30 units of height for this list. The built box takes only the position
  // and width from it and uses its own size hint for the height, so that it stays one line high
  // when closed.
  const QRect full = PixelRect(base, 50, 36, 113, 30);
  QCOMPARE(interfaces->geometry().topLeft(), full.topLeft());
  QCOMPARE(interfaces->width(), full.width());
  QCOMPARE(interfaces->height(), interfaces->sizeHint().height());
  QVERIFY(interfaces->height() < full.height());
  QVERIFY(!interfaces->isEditable());
}

void DialogBuilderTest::pictureTakesItsBitmapSize() {
  auto root = Build(113);
  const DialogUnits base = BaseUnits(root->font());
  auto* left = root->findChild<QLabel*>(QStringLiteral("static_0"), Qt::FindDirectChildrenOnly);
  auto* right = root->findChild<QLabel*>(QStringLiteral("static_1"), Qt::FindDirectChildrenOnly);
  QVERIFY(left && right);
  // With scaled contents the label would stretch its pixmap instead of showing it at its own size.
  QVERIFY(!left->hasScaledContents());
  QPixmap bitmap(128, 128);
  bitmap.fill(Qt::darkCyan);
  SetPicture(left, bitmap);
  SetPicture(right, bitmap);
  // The template supplies only the corner, hence the zero width and height in PixelRect; the size
  // comes from the bitmap once SetPicture is called.
  QCOMPARE(left->geometry(), QRect(PixelRect(base, 17, 13, 0, 0).topLeft(), QSize(128, 128)));
  QCOMPARE(right->geometry(), QRect(PixelRect(base, 249, 13, 0, 0).topLeft(), QSize(128, 128)));
}

void DialogBuilderTest::templateFontAndSize() {
  for (int id : TemplateIds()) {
    const DialogTemplate& dialog = Template(id);
    const QFont font = TemplateFont(dialog);
    QCOMPARE(font.pointSize(), 8);
    const QString family = QString::fromUtf8(dialog.fontFamily);
    // The template's font family may not be installed on the machine running the test.
    // TemplateFont must then fall back to the system's general font, so the expected family
    // depends on the machine.
    if (!QFontDatabase::hasFamily(family)) {
      QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    } else {
      QCOMPARE(font.family(), family);
    }
    auto root = Build(id);
    QCOMPARE(root->font(), font);

    const QFontMetricsF metrics(font);
    const DialogUnits base = BaseUnits(font);
    QCOMPARE(base.y, metrics.height() / 8.0);
    // Multiplying back avoids repeating the division: base.x is the average advance of the 52
    // letters divided by 4. If the letters measure 364 pixels, the average is 7 and base.x is
    // 1.75, and 1.75 * 4 * 52 gives 364 again. QCOMPARE compares floating-point values with a
    // small tolerance, which absorbs the rounding.
    QCOMPARE(base.x * 4.0 * 52.0,
             metrics.horizontalAdvance(
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
    QCOMPARE(TemplateSize(dialog, font),
             QSize(qRound(dialog.width * base.x), qRound(dialog.height * base.y)));
  }
  QCOMPARE(QString::fromUtf8(Template(102).caption), QStringLiteral("Quadrel Configurator"));
  QCOMPARE(QString::fromUtf8(Template(111).caption), QStringLiteral("Please Wait"));
  QCOMPARE(QString::fromUtf8(Template(108).fontFamily), QStringLiteral("MS Shell Dlg"));
  QCOMPARE(QString::fromUtf8(Template(113).fontFamily), QStringLiteral("MS Shell Dlg"));
}

// The two states are independent: in template 102, control 1050 is hidden but enabled, while 1003
// is both hidden and disabled.
void DialogBuilderTest::initialStates_data() {
  QTest::addColumn<int>("templateId");
  QTest::addColumn<IdList>("disabled");
  QTest::addColumn<IdList>("hidden");
  QTest::newRow("102 main") << 102
                            << IdList{1000, 1001, 1011, 1012, 1013, 1014, 1032, 1033, 1034, 1035,
                                      1037, 1038, 1018, 1019, 1036, 1020, 1002, 1029, 1003}
                            << IdList{1050, 1003};
  QTest::newRow("104 DMX") << 104 << IdList{} << IdList{};
  QTest::newRow("106 live") << 106 << IdList{} << IdList{};
  QTest::newRow("107 DALI") << 107 << IdList{} << IdList{1011, 1012};
  QTest::newRow("108 sequence") << 108 << IdList{} << IdList{};
  QTest::newRow("111 please wait") << 111 << IdList{} << IdList{};
  QTest::newRow("113 about") << 113 << IdList{} << IdList{};
}

void DialogBuilderTest::initialStates() {
  QFETCH(int, templateId);
  QFETCH(IdList, disabled);
  QFETCH(IdList, hidden);
  // The template flags are compared before any widget exists, so the loops below test only how the
  // builder applies them.
  QCOMPARE(IdsWithFlag(templateId, kDisabled), Sorted(disabled));
  QCOMPARE(IdsWithFlag(templateId, kHidden), Sorted(hidden));

  auto root = Build(templateId);
  // isVisible() is false for every child while its parent is hidden, so the root has to be shown
  // before the hidden flag can be told apart.
  root->show();
  for (QWidget* widget : DirectChildWidgets(root.get())) {
    const int id = widget->property("controlId").toInt();
    const QByteArray what = widget->objectName().toLatin1();
    // Comparing two booleans with != requires exactly one of them to be true: enabled, or listed
    // as disabled. Statics carry id -1, which is in neither list, so they must be enabled and
    // visible.
    QVERIFY2(widget->isEnabled() != disabled.contains(id), what.constData());
    QVERIFY2(widget->isVisible() != hidden.contains(id), what.constData());
  }

  // controls built on a parent that is already shown are shown at once, unless hidden
  QWidget later;
  // Showing the parent first matters. Qt leaves a child created on a visible parent hidden until
  // it is shown explicitly, so this part fails if the builder relies on the parent's show() alone.
  later.show();
  BuildControls(Template(templateId), &later);
  for (QWidget* widget : DirectChildWidgets(&later)) {
    const int id = widget->property("controlId").toInt();
    QVERIFY(widget->isVisible() != hidden.contains(id));
  }
}

void DialogBuilderTest::readOnlyEdits() {
  auto sequence = Build(108);
  QVERIFY(Control<QLineEdit>(sequence.get(), 1004)->isReadOnly());
  auto live = Build(106);
  // a read-only box shows the window's colour behind its text, a box for typing its own
  const auto looksReadOnly = [](const QLineEdit* edit) {
    // Reads the Active colour group by name, so the answer does not depend on whether the box is
    // enabled or its window has focus. That matters for template 102, whose edit boxes start
    // disabled.
    return edit->palette().color(QPalette::Active, QPalette::Base) == edit->palette().color(QPalette::Active, QPalette::Window);
  };
  for (int id : {1023, 1024, 1025, 1026}) {
    QVERIFY(Control<QLineEdit>(live.get(), id)->isReadOnly());
    QVERIFY(looksReadOnly(Control<QLineEdit>(live.get(), id)));
  }
  auto main = Build(102);
  for (int id : {1032, 1033, 1034, 1035}) {
    QVERIFY(!Control<QLineEdit>(main.get(), id)->isReadOnly());
    QVERIFY(!looksReadOnly(Control<QLineEdit>(main.get(), id)));
  }
  // Only the first of these two up-down controls asks for arrow keys; upDownArrowKeys relies on
  // this difference.
  QVERIFY(Control<UpDownButtons>(main.get(), 1037)->arrowKeys());
  QVERIFY(!Control<UpDownButtons>(main.get(), 1038)->arrowKeys());
  auto wait = Build(111);
  QVERIFY(!Control<QProgressBar>(wait.get(), 1010)->isTextVisible());
}

void DialogBuilderTest::texts_data() {
  QTest::addColumn<int>("templateId");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("shown");     // the text as the user reads it
  QTest::addColumn<QString>("mnemonic");  // the key that reaches the control, if any
  // The shown text holds a literal ampersand, so the title itself must contain a doubled one. A
  // single one would be taken as a mnemonic mark and drop out.
  QTest::newRow("102 group 1") << 102 << "static_0" << "Interface & Device" << "";
  QTest::newRow("102 group 2") << 102 << "static_3" << "Set channel current and state" << "";
  QTest::newRow("102 mA") << 102 << "static_4" << "mA" << "";
  QTest::newRow("102 channel 3") << 102 << "control_1013" << "Channel 3" << "Alt+3";
  QTest::newRow("102 read") << 102 << "control_1020" << "Read Current" << "Alt+U";
  QTest::newRow("102 write") << 102 << "control_1036" << "Write Current" << "Alt+W";
  QTest::newRow("102 count") << 102 << "control_1050" << "DALI / DMX Channels" << "";
  QTest::newRow("102 store") << 102 << "control_1029" << "Permanently Store" << "Alt+S";
  QTest::newRow("104 text") << 104 << "control_1043"
                            << "Change the DMX start slot. QDR uses four slots.\n"
                               "Start slots 1 to 509 are valid."
                            << "";
  QTest::newRow("104 output type") << 104 << "static_1" << "Output type" << "";
  QTest::newRow("104 read") << 104 << "control_1031" << "Read" << "Alt+E";
  QTest::newRow("106 text") << 106 << "control_1043" << "Change the light output live" << "";
  QTest::newRow("106 max 3") << 106 << "control_1017" << "Max" << "";
  QTest::newRow("106 channel 2") << 106 << "static_1" << "Channel 2" << "";
  QTest::newRow("107 text") << 107 << "control_1043"
                            << "DALI mode enabled. All settings for DALI must be\n"
                               "set with a DALI interface module."
                            << "";
  QTest::newRow("107 tunable white") << 107 << "control_1011" << "Enable tunable white mode" << "Alt+T";
  QTest::newRow("107 twin") << 107 << "control_1012" << "Enable twin mode" << "Alt+D";
  QTest::newRow("108 text") << 108 << "control_1043"
                            << "Sequence mode for Quadrel enabled.\n"
                               "Saved sequence will start automaticly."
                            << "";
  QTest::newRow("108 file label") << 108 << "static_1" << "File:" << "";
  QTest::newRow("108 open") << 108 << "control_1028" << "Open" << "Alt+O";
  QTest::newRow("108 write") << 108 << "control_1029" << "Write" << "Alt+I";
  QTest::newRow("113 name") << 113 << "static_2" << "Quadrel configurator" << "";
  QTest::newRow("113 version") << 113 << "static_3" << "Version 1.3.0.0" << "";
}

// The text without its mnemonic marks, as a widget that reads them shows it.
static QString WithoutMarks(QString text) {
  // Each match consumes the ampersand and the character after it, and keeps the latter. "Channel
  // &3" becomes "Channel 3", and "Interface && Device" becomes "Interface & Device", because the
  // second ampersand is the captured character and is not examined again.
  static const QRegularExpression mark(QStringLiteral("&(.)"));
  return text.replace(mark, QStringLiteral("\\1"));
}

// Labels are compared as they are, since their plain text shows ampersands unchanged, and they are
// also checked for wrapping and alignment. Group boxes and buttons go through WithoutMarks, and
// their mnemonic is compared separately.
void DialogBuilderTest::texts() {
  QFETCH(int, templateId);
  QFETCH(QString, name);
  QFETCH(QString, shown);
  QFETCH(QString, mnemonic);
  auto root = Build(templateId);
  QWidget* widget = root->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(widget);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // One line of text is 8 units high because base.y is an eighth of the font height.
    const int oneLine = qRound(8 * BaseUnits(root->font()).y);
    // one line in a row of edit boxes and buttons sits level with their text
    const bool inRow = !shown.contains(QLatin1Char('\n')) && label->height() == qRound(14 * BaseUnits(root->font()).y);
    // Three cases follow. A single-line label 14 units high, like static_3 of template 106, is
    // centred and does not wrap. One 8 units high, like static_3 of 113, sits at the top without
    // wrapping. The text of 104, 24 units high with a line break, sits at the top and wraps.
    QCOMPARE(label->wordWrap(), !inRow && (shown.contains(QLatin1Char('\n')) || label->height() > oneLine));
    QCOMPARE(label->alignment() & Qt::AlignVertical_Mask, inRow ? Qt::AlignVCenter : Qt::AlignTop);
    QVERIFY(mnemonic.isEmpty());
    return;
  }
  QString text;
  if (auto* group = qobject_cast<QGroupBox*>(widget))
    text = group->title();
  else if (auto* button = qobject_cast<QAbstractButton*>(widget))
    text = button->text();
  else
    QFAIL("no text to compare");
  QCOMPARE(WithoutMarks(text), shown);
  // QKeySequence::mnemonic reads the marked letter from the raw text, so "Channel &3" yields
  // Alt+3. Text without a mark yields an empty sequence, equal to the one made from an empty
  // string.
  QCOMPARE(QKeySequence::mnemonic(text), QKeySequence(mnemonic));
}

void DialogBuilderTest::listItems() {
  auto main = Build(102);
  auto* count = Control<QComboBox>(main.get(), 1003);
  QVERIFY(count);
  QCOMPARE(count->count(), 4);
  for (int i = 0; i < 4; ++i) QCOMPARE(count->itemText(i), QString::number(i + 1));
  // QComboBox selects its first item by itself when items are added to an empty list, so -1 shows
  // that the builder cleared the selection afterwards.
  QCOMPARE(count->currentIndex(), -1);  // the main window selects "1" itself
  QCOMPARE(Control<QComboBox>(main.get(), 1000)->count(), 0);
  QCOMPARE(Control<QComboBox>(main.get(), 1001)->count(), 0);

  auto dmx = Build(104);
  auto* type = Control<QComboBox>(dmx.get(), 1020);
  QVERIFY(type);
  QCOMPARE(type->count(), 2);
  QCOMPARE(type->itemText(0), QStringLiteral("Linear"));
  QCOMPARE(type->itemText(1), QStringLiteral("Logarithmic"));
  QCOMPARE(type->currentIndex(), -1);
  QCOMPARE(Control<QComboBox>(dmx.get(), 1021)->count(), 0);  // the main window adds 1..509

  // a long list opens showing a dozen items, not as tall as the screen
  auto* slotList = Control<QComboBox>(dmx.get(), 1021);
  for (int slot = 1; slot <= 509; ++slot) slotList->addItem(QString::number(slot));
  dmx->show();
  slotList->showPopup();
  // sizeHintForRow returns -1 when there is no such row, so the check below keeps a missing row
  // from turning into a meaningless height limit.
  const int rowHeight = slotList->view()->sizeHintForRow(0);
  QVERIFY(rowHeight > 0);
  // The thirteenth row is an allowance for the frame around twelve items. With rows 16 pixels high
  // the limit is 208, while all 509 rows would need 8144.
  QVERIFY2(slotList->view()->height() <= 13 * rowHeight, qPrintable(QString::number(slotList->view()->height())));
  slotList->hidePopup();
}

// Rebuilds the nesting main window, tab control, page, in which both dialogs use id 1011. The page
// is a child of the tab control and not of the window, so a search limited to direct children
// keeps the two apart; a recursive one could return the wrong control.
void DialogBuilderTest::findControlSearchesDirectChildrenOnly() {
  QWidget main;
  BuildControls(Template(102), &main);
  auto* tabs = Control<TabControl>(&main, 1002);
  QVERIFY(tabs);
  auto* page = new QWidget(tabs);
  BuildControls(Template(106), page);

  QVERIFY(Control<QCheckBox>(&main, 1011));  // the main dialog's "Channel 1"
  QVERIFY(Control<QSlider>(page, 1011));     // the live page's third trackbar
  QVERIFY(!Control<QSlider>(&main, 1011));   // wrong class
  QVERIFY(!FindControl(&main, 1009));        // only on the page
  // -1 is shared by the statics, so it never counts as a match, even though the window has
  // children carrying it.
  QVERIFY(!FindControl(&main, -1));
  QVERIFY(!FindControl(&main, 4711));
  QVERIFY(!FindControl(nullptr, 1011));
}

void DialogBuilderTest::upDownStepping() {
  UpDownButtons spin;
  spin.resize(20, 24);
  spin.setRange(16, 200);
  spin.setValue(199);
  spin.show();
  // The spy has to exist before the clicks, as it records only signals sent after its creation.
  QSignalSpy steps(&spin, &UpDownButtons::stepped);
  auto* up = spin.findChild<QToolButton*>(QStringLiteral("up"));
  auto* down = spin.findChild<QToolButton*>(QStringLiteral("down"));
  QVERIFY(up && down);
  // QRect::bottom() is the last row inside the rectangle, so the strict comparison lets the
  // buttons touch but not overlap.
  QVERIFY(up->geometry().bottom() < down->geometry().top());

  // Starting from 199 with a maximum of 200, the clicks take the value to 200, leave it at 200,
  // and bring it back to 199. All three are reported, so a listener that keeps its own value still
  // learns of a step made at the end of the range.
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);  // at the top end: still a step, value stays
  QTest::mouseClick(down, Qt::LeftButton);
  QCOMPARE(steps.size(), 3);
  QCOMPARE(steps.at(0).at(0).toInt(), +1);
  QCOMPARE(steps.at(1).at(0).toInt(), +1);
  QCOMPARE(steps.at(2).at(0).toInt(), -1);
  QCOMPARE(spin.value(), 199);

  spin.setValue(500);  // code changes the value without a step
  QCOMPARE(spin.value(), 200);
  QCOMPARE(steps.size(), 3);
  // Reversed limits are swapped to 250 and 300, and the current value of 200 is then raised to the
  // new minimum of 250.
  spin.setRange(300, 250);
  QCOMPARE(spin.minimum(), 250);
  QCOMPARE(spin.maximum(), 300);
  QCOMPARE(spin.value(), 250);
}

void DialogBuilderTest::upDownArrowKeys() {
  QWidget main;
  BuildControls(Template(102), &main);
  auto* edit = Control<QLineEdit>(&main, 1032);
  auto* spin = Control<UpDownButtons>(&main, 1037);
  auto* plain = Control<UpDownButtons>(&main, 1038);
  QVERIFY(edit && spin && plain);
  // The template builds both controls disabled, and disabled widgets do not act on key presses, so
  // they are enabled before any key is sent.
  edit->setEnabled(true);
  spin->setEnabled(true);
  // The buddy link lets the edit box pass its arrow keys on: Up and Down typed there arrive as
  // steps of the spin control, next to keys sent to the control directly.
  spin->setBuddy(edit);
  QSignalSpy steps(spin, &UpDownButtons::stepped);
  QTest::keyClick(edit, Qt::Key_Up);
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(spin, Qt::Key_Down);
  QCOMPARE(steps.size(), 3);
  QCOMPARE(steps.at(0).at(0).toInt(), +1);
  QCOMPARE(steps.at(1).at(0).toInt(), -1);
  QCOMPARE(steps.at(2).at(0).toInt(), -1);

  // Enabling it makes sure that the silence comes from the missing arrow-key setting and not from
  // a disabled widget.
  plain->setEnabled(true);
  QSignalSpy plainSteps(plain, &UpDownButtons::stepped);
  QTest::keyClick(plain, Qt::Key_Up);  // no arrow keys on this one
  QCOMPARE(plainSteps.size(), 0);
}

void DialogBuilderTest::tabControl() {
  TabControl tabs;
  tabs.resize(600, 240);
  QSignalSpy changes(&tabs, &TabControl::currentChanged);
  QCOMPARE(tabs.currentIndex(), -1);
  QVERIFY(tabs.tabRect(0).isNull());
  for (const char* text : {"I2C Mode", "DMX Mode", "DALI Mode", "Sequence Mode", "About"}) {
    tabs.addTab(QString::fromLatin1(text));
  }
  tabs.show();
  QCOMPARE(tabs.count(), 5);
  QCOMPARE(tabs.currentIndex(), 0);  // the first tab added became current
  // The spy was attached before the tabs were added, so any signal from the first tab becoming
  // current is dropped here. The counts below then start at zero.
  changes.clear();

  const QRect first = tabs.tabRect(0);
  QVERIFY(first.isValid());
  QVERIFY(first.left() >= 0 && first.top() >= 0);
  QVERIFY(tabs.rect().contains(first));
  QVERIFY(tabs.tabRect(1).left() > first.left());
  // The tab bar reports rectangles in its own coordinates, while TabControl::tabRect uses those of
  // the whole control, so the bar's position is added.
  QCOMPARE(tabs.tabRect(4), tabs.tabBar()->tabRect(4).translated(tabs.tabBar()->pos()));
  QVERIFY(tabs.tabRect(5).isNull());

  tabs.setCurrentIndex(4);  // a selection made by code runs no handler
  QCOMPARE(tabs.currentIndex(), 4);
  QCOMPARE(changes.size(), 0);
  tabs.setCurrentIndex(7);  // out of range: ignored
  QCOMPARE(tabs.currentIndex(), 4);
  tabs.setCurrentIndex(1);
  QCOMPARE(tabs.currentIndex(), 1);
  QCOMPARE(changes.size(), 0);

  // a click on a tab selects it and is reported
  const QPoint onTab2 = tabs.tabBar()->tabRect(2).center();
  // The click goes to the tab bar itself, so the point must stay in the bar's coordinates and not
  // be translated.
  QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, onTab2);
  QCOMPARE(tabs.currentIndex(), 2);
  QCOMPARE(changes.size(), 1);
  QCOMPARE(changes.takeFirst().at(0).toInt(), 2);

  // a page placed one pixel below tab 0 lies inside the control, under the tabs
  QWidget page(&tabs);
  // QRect::bottom() is y + height - 1. With a tab at y 2 and 20 high, bottom() is 21 and the page
  // starts at 23, leaving row 22 free. The page is declared after tabs and so is destroyed first,
  // which detaches it from its parent; in the opposite order the parent would try to delete a
  // stack object.
  page.move(first.left(), first.y() + first.height() + 1);
  QVERIFY(page.y() > first.bottom());
}

// Supplies main() with the application object that widgets need before they can be created. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(DialogBuilderTest)
#include "dialog_builder_test.moc"
