#pragma once
// The accessible interface of labels.
class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeLabelInterface(QWidget* widget);

}  // namespace qdr::ui
