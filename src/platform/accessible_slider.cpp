/*
 * Lets a screen reader read a slider's value and move it the way a user would. A value sent by the
 * reader is rounded, limited to the range and set as the slider position, while Increase and
 * Decrease go through the slider's own single-step actions. Either way the owner hears of the move
 * through actionTriggered(), and both paths first make sure that the slider is enabled and that
 * ReaderMayChange() agrees.
 */
#include "platform/accessible_slider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSlider>
#include <algorithm>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"

namespace qdr::ui {
namespace {

// Sliders. Qt's value interface calls setValue(), which emits no action; the owner acts on
// actionTriggered() and reads sliderPosition(), as for a drag or a key.
class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(slider()->value());
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return slider()->value(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumStepSize() const override { return slider()->singleStep(); }

  void setCurrentValue(const QVariant& value) override {
    QSlider* const moved = slider();
    if (!moved->isEnabled() || !ReaderMayChange(moved)) return;
    // Rounded first, then limited: with a range of 0 to 100, 49.6 becomes 50 and 130 becomes 100.
    const int target = std::clamp(ToInt(value), moved->minimum(), moved->maximum());
    // Without tracking, the triggerAction() below would otherwise report a move that never took
    // place.
    if (target == moved->sliderPosition()) return;
    // with tracking, moving the position triggers SliderMove itself; without, as at the
    // end of a drag
    moved->setSliderPosition(target);
    if (!moved->hasTracking()) moved->triggerAction(QAbstractSlider::SliderMove);
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << Actions::increaseAction() << Actions::decreaseAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == Actions::increaseAction() || name == Actions::decreaseAction()) {
      // Asked again here, since a reader may hold action names it fetched before the slider was
      // disabled, and actionNames() doesn't consult ReaderMayChange().
      if (!widget()->isEnabled() || !ReaderMayChange(widget())) return;
      slider()->triggerAction(name == Actions::increaseAction() ? QAbstractSlider::SliderSingleStepAdd
                                                                : QAbstractSlider::SliderSingleStepSub);
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  // The cast is unchecked, so MakeSliderInterface() must be given a QSlider.
  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

}  // namespace

QAccessibleInterface* MakeSliderInterface(QWidget* widget) { return new SliderInterface(widget); }

}  // namespace qdr::ui
