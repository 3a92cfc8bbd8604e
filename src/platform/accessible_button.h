#pragma once
// The accessible interface of push buttons and tool buttons.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeButtonInterface(QWidget* widget);

}  // namespace qdr::ui
