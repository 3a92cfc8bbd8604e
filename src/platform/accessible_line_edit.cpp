#include "platform/accessible_line_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

// The up-down buttons beside `edit` whose buddy it is, or nullptr.
UpDownButtons* SpinOf(const QLineEdit* edit) {
  if (edit->parentWidget() == nullptr) return nullptr;
  for (UpDownButtons* spin : edit->parentWidget()->findChildren<UpDownButtons*>(Qt::FindDirectChildrenOnly))
    if (spin->buddy() == edit) return spin;
  return nullptr;
}

// Edit boxes. Qt's interface changes a read-only box's text when a reader sets it; here a
// read-only box is read-only to a reader too, and a box that is busy or disabled takes no
// text. A box with up-down buttons is, with them, one spin box: its value and steps are the
// buttons' (whose own interface keeps out of a reader's way), its text the box's.
class LineEditInterface : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface,
                          public QAccessibleValueInterface {
 public:
  explicit LineEditInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    if (type == QAccessible::ValueInterface && Spin() != nullptr) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::Role role() const override { return Spin() != nullptr ? QAccessible::SpinBox : QAccessible::EditableText; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString();
    QString text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description) text = edit()->placeholderText();
    return text;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value) {
      Replace(text);
    } else {
      QAccessibleWidget::setText(t, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (Spin() != nullptr && widget()->isEnabled() && !edit()->isReadOnly())
      names << Actions::increaseAction() << Actions::decreaseAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == Actions::increaseAction() || name == Actions::decreaseAction()) {
      if (QAccessibleInterface* spin = SpinReader()) spin->actionInterface()->doAction(name);
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  // text
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return {};
    return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return QAccessibleTextInterface::textBeforeOffset(Offset(offset), boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return QAccessibleTextInterface::textAfterOffset(Offset(offset), boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return QAccessibleTextInterface::textAtOffset(Offset(offset), boundary, start, end);
  }
  int characterCount() const override { return static_cast<int>(text(QAccessible::Value).size()); }

  // where the character is drawn, for a left-aligned box that isn't scrolled
  QRect characterRect(int offset) const override {
    const QString shown = text(QAccessible::Value);
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics(edit()->font());
    const QRect contents = edit()->contentsRect().marginsRemoved(edit()->textMargins());
    constexpr int kMargin = 2;  // a line edit's own margin before its text
    const int x = contents.left() + kMargin + metrics.horizontalAdvance(shown.left(offset));
    const int y = contents.top() + (contents.height() - metrics.height()) / 2;
    const QRect rect(x, y, metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    return rect.translated(edit()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override { return edit()->cursorPositionAt(edit()->mapFromGlobal(point)); }
  void scrollToSubstring(int startIndex, int endIndex) override {
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;  // a line edit's text has no attributes
    return {};
  }

  // editable text: a change as a whole new text
  void deleteText(int startOffset, int endOffset) override {
    Replace(edit()->text().remove(startOffset, endOffset - startOffset));
  }
  void insertText(int offset, const QString& text) override { Replace(edit()->text().insert(offset, text)); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Replace(edit()->text().replace(startOffset, endOffset - startOffset, text));
  }

  // value: the up-down buttons'
  QVariant currentValue() const override { return SpinValue()->currentValue(); }
  QVariant maximumValue() const override { return SpinValue()->maximumValue(); }
  QVariant minimumValue() const override { return SpinValue()->minimumValue(); }
  QVariant minimumStepSize() const override { return SpinValue()->minimumStepSize(); }
  void setCurrentValue(const QVariant& value) override {
    if (!edit()->isReadOnly()) SpinValue()->setCurrentValue(value);
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
  UpDownButtons* Spin() const { return SpinOf(edit()); }
  QAccessibleInterface* SpinReader() const { return QAccessible::queryAccessibleInterface(Spin()); }
  // only asked while Spin() is there: the value interface is offered only then
  QAccessibleValueInterface* SpinValue() const { return SpinReader()->valueInterface(); }
  int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset; }  // -2: at the cursor

  // The whole text, as Qt's interface sets it, unless the user couldn't type it now.
  void Replace(const QString& text) {
    QLineEdit* box = edit();
    if (box->isReadOnly() || !box->isEnabled() || !ReaderMayChange(box)) return;
    QString checked = text;
    int position = 0;
    if (box->validator() != nullptr && box->validator()->validate(checked, position) != QValidator::Acceptable) return;
    box->setText(checked);
  }
};

}  // namespace

QAccessibleInterface* MakeLineEditInterface(QWidget* widget) { return new LineEditInterface(widget); }

}  // namespace qdr::ui
