#include "resources/dialog_updown.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace qdr::ui {
namespace {

QToolButton* MakeArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);  // the focus stays in the edit box
  return button;
}

}  // namespace

UpDownButtons::UpDownButtons(QWidget* parent)
    : QWidget(parent),
      up_(MakeArrowButton(Qt::UpArrow, this)),
      down_(MakeArrowButton(Qt::DownArrow, this)) {
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownButtons::setMinimum(int minimum) { setRange(minimum, std::max(minimum, maximum_)); }

void UpDownButtons::setMaximum(int maximum) { setRange(std::min(minimum_, maximum), maximum); }

void UpDownButtons::setRange(int minimum, int maximum) {
  minimum_ = std::min(minimum, maximum);
  maximum_ = std::max(minimum, maximum);
  setValue(value_);
}

void UpDownButtons::setValue(int value) {
  valueSetInStep_ = true;
  const int kept = std::clamp(value, minimum_, maximum_);
  if (kept == value_) return;
  value_ = kept;
  QAccessibleValueChangeEvent changed(this, value_ * displayFactor_);
  QAccessible::updateAccessibility(&changed);
  emit valueChanged(value_);
}

void UpDownButtons::setArrowKeys(bool on) {
  arrowKeys_ = on;
  // the control itself takes the focus only when it has keys to offer
  setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
}

void UpDownButtons::setBuddy(QWidget* buddy) {
  if (buddy_) buddy_->removeEventFilter(this);
  disconnect(buddyText_);
  buddy_ = buddy;
  if (buddy_) buddy_->installEventFilter(this);
  // a screen reader reads the edit's text as this control's value
  if (auto* edit = qobject_cast<QLineEdit*>(buddy_)) {
    buddyText_ = connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
      QAccessibleValueChangeEvent changed(this, text);
      QAccessible::updateAccessibility(&changed);
    });
  }
}

QSize UpDownButtons::sizeHint() const {
  const QSize arrow = up_->sizeHint();
  return {arrow.width(), 2 * arrow.height()};
}

void UpDownButtons::step(int step) {
  if (step != 1 && step != -1) return;
  // the owner may delete or rebuild controls from its handler
  const QPointer<UpDownButtons> self(this);
  const bool outerSet = std::exchange(valueSetInStep_, false);
  emit stepped(step);
  if (!self) return;
  // a value the handler set stands; else the value moves by the step
  const bool handlerSet = std::exchange(valueSetInStep_, outerSet);
  if (!handlerSet) setValue(value_ + step);
  // the edit a reader is in is the spin box it hears: the step is news of its value
  if (buddy_ != nullptr) {
    QAccessibleValueChangeEvent changed(buddy_, value_ * displayFactor_);
    QAccessible::updateAccessibility(&changed);
  }
}

void UpDownButtons::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QWidget::keyPressEvent(event);
}

void UpDownButtons::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  down_->setGeometry(0, upper, width(), height() - upper);
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled())
    return handleKey(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool UpDownButtons::handleKey(QKeyEvent* event) {
  if (!arrowKeys_ || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (event->key() == Qt::Key_Up) {
    step(+1);
  } else if (event->key() == Qt::Key_Down) {
    step(-1);
  } else {
    return false;
  }
  event->accept();
  return true;
}

}  // namespace qdr::ui
