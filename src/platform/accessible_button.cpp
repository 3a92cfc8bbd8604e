/*
 * Describes a push or tool button to assistive tools such as screen readers and performs the
 * actions they request. Answers are read from the live widget at the time of the call, with no
 * copy kept that would need updating. Requests the class does not handle itself pass to
 * QAccessibleWidget.
 */
#include "platform/accessible_button.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"

namespace qdr::ui {
namespace {

// Push and tool buttons as Qt shows them, whose Press does nothing while the window is busy.
// Press is a push button's animated click (clicked() about 100 ms later), a tool button's
// click at once, as Qt's.
class ButtonInterface : public QAccessibleWidget {
 public:
  explicit ButtonInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PushButton) {}

  // The name is the accessible name, else the label without its mnemonic mark, else Qt's own
  // answer, because an empty text falls through to the base class.
  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) text = WithoutMnemonic(button()->text());
    } else if (t == QAccessible::Accelerator) {
      const auto* push = qobject_cast<const QPushButton*>(button());
      // A default button reports Enter even when its label has a mnemonic; for another button
      // "&Write" gives Alt+W.
      if (push != nullptr && push->isDefault()) return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
      return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(button())) state.defaultButton = push->isDefault();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    // A checkable button offers Toggle in place of Press, a disabled one neither.
    if (widget()->isEnabled()) names << (button()->isCheckable() ? Actions::toggleAction() : Actions::pressAction());
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    // Both names are accepted whichever one the button offers. The enabled state is tested again
    // because it may have changed since the names were read.
    if (name == Actions::pressAction() || name == Actions::toggleAction()) {
      if (!widget()->isEnabled() || !ReaderMayChange(widget())) return;
      if (qobject_cast<QToolButton*>(button()) != nullptr) {
        button()->click();
      } else {
        button()->animateClick();
      }
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == Actions::pressAction() || name == Actions::toggleAction()) {
      const QKeySequence key = QKeySequence::mnemonic(button()->text());
      // Without a mnemonic the list is empty, rather than holding one empty string.
      return key.isEmpty() ? QStringList() : QStringList(key.toString(QKeySequence::NativeText));
    }
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  // The cast is unchecked: it relies on the factory coming here only for the class names
  // QPushButton and QToolButton.
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

}  // namespace

QAccessibleInterface* MakeButtonInterface(QWidget* widget) { return new ButtonInterface(widget); }

}  // namespace qdr::ui
