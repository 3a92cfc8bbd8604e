#pragma once
#include <QWidget>

class QToolButton;

namespace qdr::ui {

// Up-down buttons: two small arrow buttons stacked, placed beside an edit box. The control
// doesn't show a value; its owner reacts to stepped() and writes the edit box itself.
// A press emits stepped(+1) for the upper button and stepped(-1) for the lower one, every
// time, also at the ends of the range; afterwards value() moves by the step, kept within
// minimum()..maximum(), unless the handler of stepped() set the value itself: that value
// stands. Holding a button repeats. Unless blocked (QSignalBlocker), code that calls
// setValue() or setRange() emits valueChanged() only, never stepped().
// A screen reader meets the buddy edit as one spin box with these buttons: the edit's text is
// its value, its Increase and Decrease, and a value set through it, step as the buttons do,
// and each step is told to the reader as a new value of the edit.
class UpDownButtons : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(bool arrowKeys READ arrowKeys WRITE setArrowKeys)

 public:
  explicit UpDownButtons(QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }
  // Range 0..100 and value 0 until set. A range whose ends are swapped is taken in order.
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setRange(int minimum, int maximum);
  // Keeps the value within the range.
  void setValue(int value);

  // With arrow keys on, the Up and Down keys step as the buttons do, when this control or
  // its buddy has the keyboard focus. Off by default.
  bool arrowKeys() const { return arrowKeys_; }
  void setArrowKeys(bool on);

  // What the user sees is value() times this factor (a current code of 5 mA shows as mA);
  // a screen reader reads and sets the value in that unit. 1 until set; below 1 taken as 1.
  int displayFactor() const { return displayFactor_; }
  void setDisplayFactor(int factor) { displayFactor_ = factor < 1 ? 1 : factor; }

  // The edit box the buttons belong to (may be nullptr): its keys for the arrow keys, and for
  // a screen reader its text is this control's value (see platform/accessible_controls.h).
  QWidget* buddy() const { return buddy_; }
  void setBuddy(QWidget* buddy);

  QSize sizeHint() const override;

  // Steps as a press of a button does: emits stepped(step), then moves the value (unless the
  // handler set it).
  // step is +1 or -1; other values are ignored.
  void step(int step);

 signals:
  void stepped(int step);
  void valueChanged(int value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleKey(QKeyEvent* event);

  QToolButton* up_;
  QToolButton* down_;
  QWidget* buddy_ = nullptr;
  QMetaObject::Connection buddyText_;
  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
  bool arrowKeys_ = false;
  int displayFactor_ = 1;
  bool valueSetInStep_ = false;  // setValue() ran since step() emitted stepped()
};

}  // namespace qdr::ui
