/*
 * Presents a plain widget as a status bar whose children are a chosen list of widgets.
 * ShowAsStatusBar() stores the list in a property of the bar; MakeStatusBarInterface() later finds
 * it there and builds an interface that counts, finds and hit-tests just those items.
 */
#include "platform/accessible_status_bar.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace qdr::ui {
namespace {

const char kItemsProperty[] = "qdrStatusItems";

class StatusBarInterface : public QAccessibleWidget {
 public:
  StatusBarInterface(QWidget* bar, const QObjectList& items) : QAccessibleWidget(bar, QAccessible::StatusBar) {
    // The items must still be alive here, as the property holds bare pointers; one destroyed later
    // turns null but keeps its place, so the others keep their indexes.
    for (QObject* item : items) items_ << QPointer<QObject>(item);
  }

  int childCount() const override { return static_cast<int>(items_.size()); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= items_.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(items_.at(index).data());
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    for (qsizetype i = 0; i < items_.size(); ++i)
      if (items_.at(i) == child->object()) return static_cast<int>(i);
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (const QPointer<QObject>& item : items_) {
      auto* widget = qobject_cast<QWidget*>(item.data());
      if (widget != nullptr && widget->isVisible() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(x, y))
        return QAccessible::queryAccessibleInterface(widget);
    }
    return nullptr;
  }

 private:
  QList<QPointer<QObject>> items_;
};

}  // namespace

// The interface copies the list when it is made, so a later call doesn't reach an existing one.
void ShowAsStatusBar(QWidget* bar, const QList<QWidget*>& items) {
  QObjectList objects;
  for (QWidget* item : items) objects << item;
  bar->setProperty(kItemsProperty, QVariant::fromValue(objects));
}

QAccessibleInterface* MakeStatusBarInterface(QWidget* widget) {
  const QVariant items = widget->property(kItemsProperty);
  // An empty list is still valid and gives a bar without children; a bar without the property gets
  // nullptr.
  return items.isValid() ? new StatusBarInterface(widget, items.value<QObjectList>()) : nullptr;
}

}  // namespace qdr::ui
