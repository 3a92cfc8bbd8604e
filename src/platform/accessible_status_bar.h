#pragma once
// The accessible interface of a status bar made of plain widgets.
#include <QList>

class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

// Shows `bar` to a reader as a status bar whose items are `items`, in that order. Its other
// children (captions whose words the items' names hold already) are left out, so that a
// reader's review of the bar says each caption once. Call it before the bar is first shown.
void ShowAsStatusBar(QWidget* bar, const QList<QWidget*>& items);

// The interface of a bar shown as a status bar, else nullptr.
QAccessibleInterface* MakeStatusBarInterface(QWidget* widget);

}  // namespace qdr::ui
