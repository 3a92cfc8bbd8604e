#pragma once
// The accessible interface of edit boxes.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeLineEditInterface(QWidget* widget);

}  // namespace qdr::ui
