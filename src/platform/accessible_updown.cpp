#include "platform/accessible_updown.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

// Up-down buttons: one spin box whose value the buddy edit shows. Its arrow buttons are left
// out of the tree; Increase and Decrease do what they do. With a buddy edit, the edit is the
// spin box a reader meets (it has the focus, and its interface steps through this one), so
// this one keeps out of the reader's way.
class UpDownInterface : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit UpDownInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (spin()->buddy() != nullptr) state.invisible = true;
    return state;
  }

  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      if (const auto* edit = qobject_cast<const QLineEdit*>(spin()->buddy())) return edit->text();
      return QString::number(spin()->value());
    }
    QString text = QAccessibleWidget::text(t);
    // unnamed buttons are called what their edit box is called
    if (t == QAccessible::Name && text.isEmpty() && spin()->buddy() != nullptr) {
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(spin()->buddy()))
        text = buddy->text(QAccessible::Name);
    }
    return text;
  }

  // in the unit the user sees (milliamperes for a current)
  QVariant currentValue() const override { return spin()->value() * spin()->displayFactor(); }
  QVariant minimumValue() const override { return spin()->minimum() * spin()->displayFactor(); }
  QVariant maximumValue() const override { return spin()->maximum() * spin()->displayFactor(); }
  QVariant minimumStepSize() const override { return spin()->displayFactor(); }

  // One step after the other, as the buttons would be pressed: the owner sees each step.
  void setCurrentValue(const QVariant& value) override {
    const QPointer<UpDownButtons> stepping(spin());
    if (!stepping->isEnabled() || !ReaderMayChange(stepping)) return;
    const int factor = stepping->displayFactor();
    const int wanted = static_cast<int>(std::lround(value.toDouble() / factor));
    const int target = std::clamp(wanted, stepping->minimum(), stepping->maximum());
    // never more steps than the distance, whatever the owner does with the value meanwhile
    for (int steps = std::abs(target - stepping->value()); steps > 0; --steps) {
      if (!stepping || stepping->value() == target) break;
      stepping->step(target > stepping->value() ? +1 : -1);
    }
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << Actions::increaseAction() << Actions::decreaseAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == Actions::increaseAction() || name == Actions::decreaseAction()) {
      if (widget()->isEnabled() && ReaderMayChange(widget())) spin()->step(name == Actions::increaseAction() ? +1 : -1);
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (spin()->arrowKeys() && name == Actions::increaseAction())
      return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
    if (spin()->arrowKeys() && name == Actions::decreaseAction())
      return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  UpDownButtons* spin() const { return static_cast<UpDownButtons*>(widget()); }
};

}  // namespace

QAccessibleInterface* MakeUpDownInterface(QWidget* widget) { return new UpDownInterface(widget); }

}  // namespace qdr::ui
