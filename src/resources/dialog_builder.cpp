#include "resources/dialog_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <qdrawutil.h>
#include <string_view>

#include "resources/control_ids.h"
#include "resources/dialog_tabcontrol.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

// One line of dialog text is eight vertical dialog units high.
constexpr int kLineHeight = 8;
// A row of edit boxes and buttons is fourteen high.
constexpr int kRowHeight = 14;

const char kControlIdProperty[] = "controlId";

// Drop-down lists open with at most this many items visible, however long the list.
constexpr int kVisibleListItems = 12;

namespace mw = main_window_ids;
namespace live = live_page_ids;
namespace addr = change_address_ids;

// What a screen reader calls a control whose label doesn't say it all (or that has none):
// the four channels' edits and sliders look alike, and their labels stand apart from them.
// Buttons and check boxes are called by their text and need no entry, nor do lists and
// edits whose label comes right before them in the template (see LabelFor).
struct AccessibleName {
  int templateId;
  int controlId;
  const char* name;
};
constexpr AccessibleName kAccessibleNames[] = {
    // main window: a current's edit box and its up-down buttons are one value, in mA
    {kMainWindowTemplate, mw::kCurrentEdits[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentEdits[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentEdits[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentEdits[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentSpins[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentSpins[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentSpins[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 current (mA)")},
    {kMainWindowTemplate, mw::kCurrentSpins[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 current (mA)")},
    // live page: one row per channel
    {kLivePageTemplate, live::kSliders[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 level")},
    {kLivePageTemplate, live::kSliders[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 level")},
    {kLivePageTemplate, live::kSliders[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 level")},
    {kLivePageTemplate, live::kSliders[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 level")},
    {kLivePageTemplate, live::kReadOuts[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 level value")},
    {kLivePageTemplate, live::kReadOuts[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 level value")},
    {kLivePageTemplate, live::kReadOuts[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 level value")},
    {kLivePageTemplate, live::kReadOuts[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 level value")},
    {kLivePageTemplate, live::kMinButtons[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 Min")},
    {kLivePageTemplate, live::kMinButtons[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 Min")},
    {kLivePageTemplate, live::kMinButtons[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 Min")},
    {kLivePageTemplate, live::kMinButtons[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 Min")},
    {kLivePageTemplate, live::kMaxButtons[0], QT_TRANSLATE_NOOP("Dialog", "Channel 1 Max")},
    {kLivePageTemplate, live::kMaxButtons[1], QT_TRANSLATE_NOOP("Dialog", "Channel 2 Max")},
    {kLivePageTemplate, live::kMaxButtons[2], QT_TRANSLATE_NOOP("Dialog", "Channel 3 Max")},
    {kLivePageTemplate, live::kMaxButtons[3], QT_TRANSLATE_NOOP("Dialog", "Channel 4 Max")},
    // sequence page: the label says only "File:"
    {kSequencePageTemplate, sequence_page_ids::kFilePath, QT_TRANSLATE_NOOP("Dialog", "Sequence file")},
    // address change: the old address is shown as text beside its label
    {kChangeAddressTemplate, addr::kOldAddress, QT_TRANSLATE_NOOP("Dialog", "Old address")},
    {kChangeAddressTemplate, addr::kNewAddressList, QT_TRANSLATE_NOOP("Dialog", "New address")},
};

const char* TableName(int templateId, int controlId) {
  if (controlId == -1) return nullptr;
  for (const AccessibleName& entry : kAccessibleNames) {
    if (entry.templateId == templateId && entry.controlId == controlId) return entry.name;
  }
  return nullptr;
}

// A list or an edit box labelled by the static text right before it in the template, which
// then is its buddy. Not a text with '&', which would take a key of its own as a buddy.
bool LabelFor(const ControlTemplate& label, const ControlTemplate& control) {
  const bool isLabel = label.kind == ControlKind::Label || label.kind == ControlKind::CentredLabel;
  const bool labelled = control.kind == ControlKind::DropDownList || control.kind == ControlKind::Edit;
  const std::string_view text(label.text);
  return isLabel && labelled && !text.empty() && text.find('&') == std::string_view::npos;
}

// The name a label gives: its text without the closing colon.
QString NameFromLabel(const QLabel* label) {
  QString name = label->text().trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name.trimmed();
}

// A template's text in the window's language; the translation keeps the '&' marks, which
// are read after the lookup. An empty text stays empty.
QString DialogText(const char* text) {
  return *text == '\0' ? QString() : QCoreApplication::translate("Dialog", text);
}

// Buttons, check boxes and group boxes read the template's '&' marks as Qt does.
QString ButtonText(const ControlTemplate& control) { return DialogText(control.text); }

// Static text shows no mnemonic: "&&" is one ampersand, a single '&' is dropped.
QString VisibleText(const ControlTemplate& control) {
  const QString text = DialogText(control.text);
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && ++i == text.size()) break;
    shown += text[i];
  }
  return shown;
}

// A group box drawn the way the templates were laid out for: the frame's top line runs
// through the middle of the title, so the controls placed under the title keep their room.
// (Styles that put the title above the frame would push the line onto those controls.)
class DialogGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // an etched line in the palette's colours; the style's own group frame can't be used,
    // since some styles (Fusion among them) move it down by a title's height themselves
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);
    if (title().isEmpty()) return;
    // the title interrupts the line, with a little space on either side
    const int gap = qMax(2, metrics.averageCharWidth() / 2);
    const int width = metrics.size(Qt::TextShowMnemonic, title()).width() + 2 * gap;
    const QRect titleRect(metrics.averageCharWidth(), 0, qMin(width, this->width()),
                          metrics.height());
    painter.fillRect(titleRect, palette().brush(backgroundRole()));
    style()->drawItemText(&painter, titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), foregroundRole());
  }
};

QLabel* MakeLabel(const ControlTemplate& control, Qt::Alignment horizontal, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // no mnemonics, no markup: the text as it stands
  label->setText(VisibleText(control));
  // the shown text decides: a translation may break its lines elsewhere
  const bool multiLine = label->text().contains(QLatin1Char('\n'));
  // static text starts at the top; one line given a row of its own beside edit boxes or
  // buttons ("mA", "Channel 1") sits in the middle of that row, level with their text
  const bool rowLabel = !multiLine && control.height == kRowHeight;
  label->setAlignment(horizontal | (rowLabel ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap(!rowLabel && (multiLine || control.height > kLineHeight));
  return label;
}

QComboBox* MakeDropDownList(const ControlTemplate& control, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(false);
  // a list of 509 start slots would otherwise open as tall as the screen in styles that
  // show the list as a pop-up menu
  combo->setMaxVisibleItems(kVisibleListItems);
  combo->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
  if (control.items) {
    combo->addItems(DialogText(control.items).split(QLatin1Char('\n')));
    combo->setCurrentIndex(-1);  // a list starts with nothing selected until code selects
  }
  return combo;
}

QLabel* MakePicture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setScaledContents(false);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return picture;
}

QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::Label: return MakeLabel(control, Qt::AlignLeft, parent);
    case ControlKind::CentredLabel: return MakeLabel(control, Qt::AlignHCenter, parent);
    case ControlKind::GroupBox: return new DialogGroupBox(ButtonText(control), parent);
    case ControlKind::DropDownList: return MakeDropDownList(control, parent);
    case ControlKind::CheckBox: return new QCheckBox(ButtonText(control), parent);
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(VisibleText(control), parent);
      if (control.flags & kReadOnly) {
        edit->setReadOnly(true);
        // read-only boxes look it: the window's colour behind the text, not the white of
        // a box that takes typing
        QPalette palette = edit->palette();
        palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
        edit->setPalette(palette);
      }
      return edit;
    }
    case ControlKind::Spin: {
      auto* spin = new UpDownButtons(parent);
      spin->setArrowKeys((control.flags & kArrowKeys) != 0);
      return spin;
    }
    case ControlKind::PushButton:
    case ControlKind::IconButton: {
      // none of the templates' buttons is a default button: Return presses nothing
      auto* button = new QPushButton(ButtonText(control), parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::Tab: return new TabControl(parent);
    case ControlKind::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::Trackbar: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      slider->setTickPosition(QSlider::NoTicks);
      slider->setRange(0, 100);
      return slider;
    }
    case ControlKind::Picture: return MakePicture(parent);
  }
  return new QWidget(parent);  // not reached: every kind is handled above
}

QRect ControlRect(const ControlTemplate& control, const DialogUnits& units, QWidget* widget) {
  QRect rect = PixelRect(units, control.x, control.y, control.width, control.height);
  // the template height of a list includes its dropped part; the closed field is one line
  if (control.kind == ControlKind::DropDownList) rect.setHeight(widget->sizeHint().height());
  return rect;
}

// The room a one-line label or a check box needs for its text, translated; 0 for others.
int NeededWidth(const ControlTemplate& control, const QWidget* widget) {
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) return box->sizeHint().width();
  auto* label = qobject_cast<const QLabel*>(widget);
  if (label == nullptr || control.kind == ControlKind::Picture || label->text().contains(QLatin1Char('\n'))) return 0;
  // the ink of the text must show; a label clips what it has no room for
  return QFontMetrics(label->font()).tightBoundingRect(label->text()).width() + label->contentsMargins().left() +
         label->contentsMargins().right() + 2;
}

// A text longer than its template made room for (a translation's) takes the free room to its
// right, up to the next control in its row, the frame around it or the edge of the window,
// two dialog units short.
void GiveTextsRoom(const DialogTemplate& dialog, const DialogUnits& units, const std::vector<QWidget*>& widgets) {
  const int gap = qRound(2 * units.x);
  const int edge = qRound(dialog.width * units.x);
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    QWidget* widget = widgets[i];
    const int needed = NeededWidth(dialog.controls[i], widget);
    QRect rect = widget->geometry();
    if (needed <= rect.width()) continue;
    int limit = edge - gap;
    for (std::size_t j = 0; j < widgets.size(); ++j) {
      const QRect other = widgets[j]->geometry();
      const bool sameRow = other.top() < rect.bottom() && other.bottom() > rect.top();
      if (j != i && sameRow && other.left() >= rect.right()) limit = std::min(limit, other.left() - gap);
      if (j != i && qobject_cast<const QGroupBox*>(widgets[j]) != nullptr && other.contains(rect.topLeft()))
        limit = std::min(limit, other.right() - gap);
    }
    rect.setWidth(std::max(rect.width(), std::min(needed, limit - rect.left())));
    widget->setGeometry(rect);
  }
}

}  // namespace

DialogUnits BaseUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double average =
      metrics.horizontalAdvance(
          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
      52.0;
  return {average / 4.0, metrics.height() / 8.0};
}

QRect PixelRect(const DialogUnits& units, int x, int y, int width, int height) {
  return {qRound(x * units.x), qRound(y * units.y), qRound(width * units.x),
          qRound(height * units.y)};
}

QFont TemplateFont(const DialogTemplate& dialog) {
  QString family = QString::fromUtf8(dialog.fontFamily);
  const bool windowsFace =
      family == QLatin1String("Segoe UI") || family == QLatin1String("MS Shell Dlg");
  if (windowsFace && !QFontDatabase::hasFamily(family)) {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }
  return QFont(family, dialog.pointSize);
}

QSize TemplateSize(const DialogTemplate& dialog, const QFont& font) {
  return PixelRect(BaseUnits(font), 0, 0, dialog.width, dialog.height).size();
}

void BuildControls(const DialogTemplate& dialog, QWidget* parent) {
  const QFont font = TemplateFont(dialog);
  parent->setFont(font);
  const DialogUnits units = BaseUnits(font);
  int statics = 0;
  const ControlTemplate* previous = nullptr;
  QWidget* previousWidget = nullptr;
  std::vector<QWidget*> widgets;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = MakeWidget(control, parent);
    widgets.push_back(widget);
    if (const char* name = TableName(dialog.id, control.id)) widget->setAccessibleName(DialogText(name));
    if (previous != nullptr && LabelFor(*previous, control)) {
      auto* label = static_cast<QLabel*>(previousWidget);
      label->setBuddy(widget);
      if (widget->accessibleName().isEmpty()) widget->setAccessibleName(NameFromLabel(label));
    }
    previous = &control;
    previousWidget = widget;
    widget->setProperty(kControlIdProperty, control.id);
    widget->setObjectName(control.id == -1 ? QStringLiteral("static_%1").arg(statics++)
                                           : QStringLiteral("control_%1").arg(control.id));
    widget->setGeometry(ControlRect(control, units, widget));
    if (control.flags & kDisabled) widget->setEnabled(false);
    if (control.flags & kHidden) {
      widget->hide();  // explicitly hidden: showing the parent leaves it hidden
    } else if (parent->isVisible()) {
      widget->show();
    }
  }
  GiveTextsRoom(dialog, units, widgets);
}

void SetPicture(QLabel* picture, const QPixmap& bitmap) {
  picture->setPixmap(bitmap);
  picture->resize(bitmap.deviceIndependentSize().toSize());
}

QWidget* FindControl(QWidget* root, int id) {
  if (!root || id == -1) return nullptr;
  for (QObject* child : root->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    const QVariant value = widget->property(kControlIdProperty);
    if (value.isValid() && value.toInt() == id) return widget;
  }
  return nullptr;
}

}  // namespace qdr::ui
