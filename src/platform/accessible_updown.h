#pragma once
// The accessible interface of up-down buttons.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeUpDownInterface(QWidget* widget);

}  // namespace qdr::ui
