/*
 * Describes a check box to assistive tools, including its partly checked state, and turns their
 * Toggle or Press into the same click a user makes. State and label are read from the live widget
 * on request, and what is not handled here passes to QAccessibleWidget.
 */
#include "platform/accessible_check_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"

namespace qdr::ui {
namespace {

// Check boxes. Qt's Toggle calls toggle(), which emits toggled() but not clicked(), and its
// Press is an animated click; the owner listens to clicked().
class CheckBoxInterface : public QAccessibleWidget {
 public:
  explicit CheckBoxInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    // Only the fallback is handled here: a box with an accessible name of its own gets it from the
    // base class below.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return WithoutMnemonic(box()->text());
    if (t == QAccessible::Accelerator)
      return QKeySequence::mnemonic(box()->text()).toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    // isChecked() is also true for a partly checked box, so checkState() is compared instead; such
    // a box reports checked false and checkStateMixed true.
    state.checked = box()->checkState() == Qt::Checked;
    state.checkStateMixed = box()->checkState() == Qt::PartiallyChecked;
    state.pressed = box()->isDown();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << Actions::toggleAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    // Press is accepted although actionNames() offers only Toggle; passed on to the base class, it
    // would not click the box.
    if (name == Actions::toggleAction() || name == Actions::pressAction()) {
      if (ReaderMayChange(box())) box()->click();  // checks or unchecks, then clicked(); nothing while disabled
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == Actions::toggleAction()) {
      const QKeySequence key = QKeySequence::mnemonic(box()->text());
      return key.isEmpty() ? QStringList() : QStringList(key.toString(QKeySequence::NativeText));
    }
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  // Unchecked cast, valid as long as the factory makes this interface only for the class name
  // QCheckBox.
  QCheckBox* box() const { return static_cast<QCheckBox*>(widget()); }
};

}  // namespace

QAccessibleInterface* MakeCheckBoxInterface(QWidget* widget) { return new CheckBoxInterface(widget); }

}  // namespace qdr::ui
