#pragma once
// The accessible interface of sliders.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeSliderInterface(QWidget* widget);

}  // namespace qdr::ui
