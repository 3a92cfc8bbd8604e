#pragma once
// The accessible interfaces of combo boxes and of their lists.
class QAccessibleInterface;
class QObject;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeComboBoxInterface(QWidget* widget);
// The interface of object when it is a combo box's list, else nullptr.
QAccessibleInterface* MakeComboListInterface(QObject* object);

}  // namespace qdr::ui
