#pragma once
// The accessible interface of tab bars.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeTabBarInterface(QWidget* widget);

}  // namespace qdr::ui
