#pragma once
// The accessible interface of check boxes.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeCheckBoxInterface(QWidget* widget);

}  // namespace qdr::ui
