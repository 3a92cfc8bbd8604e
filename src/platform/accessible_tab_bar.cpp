/*
 * Shows a tab bar to a screen reader as a list of tabs that can be read, located and pressed. Tabs
 * are not widgets, so the bar's interface makes one for a tab when it is first asked for,
 * registers it with QAccessible and keeps its id by index. A tab's interface holds just the bar
 * and that index and looks up text, place and state at each call, so they follow the bar. The
 * bar's interface deletes the registered ones when it is destroyed itself.
 */
#include "platform/accessible_tab_bar.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QTabBar>

#include "platform/accessible_text.h"
#include "platform/accessible_window.h"

namespace qdr::ui {
namespace {

// One tab, by its index. Press makes it current, as a click on it does, unless the window
// is busy.
class TabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabInterface(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // Turns false when the bar is gone or has shrunk: with three tabs left, index 3 is invalid.
  // After an insertion or a move, the same interface describes whichever tab now has its index.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        // A tab labelled "&View" that has no accessible name is called "View".
        const QString name = bar_->accessibleTabName(index_);
        return name.isEmpty() ? WithoutMnemonic(bar_->tabText(index_)) : name;
      }
      case QAccessible::Accelerator:
        return QKeySequence::mnemonic(bar_->tabText(index_)).toString(QKeySequence::NativeText);
      case QAccessible::Description: return bar_->tabToolTip(index_);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    // tabRect() is in the bar's coordinates, while a reader works in those of the screen.
    return bar_->tabRect(index_).translated(bar_->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = bar_->currentIndex() == index_;
    // The keyboard focus belongs to the bar as a whole, so its current tab stands for it.
    state.focused = state.selected && bar_->hasFocus();
    state.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    return state;
  }

  QStringList actionNames() const override {
    return isValid() && !state().disabled ? QStringList(Actions::pressAction()) : QStringList();
  }
  void doAction(const QString& name) override {
    // Checked at the time of the press, since the bar may have changed after actionNames() was
    // asked.
    if (name == Actions::pressAction() && isValid() && !state().disabled && ReaderMayChange(bar_))
      bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// A tab bar: its tabs, without the scroll buttons, whose work the tabs' Press does. Named by
// the current tab, as Qt's.
class TabBarInterface : public QAccessibleWidget {
 public:
  explicit TabBarInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTabList) {}

  ~TabBarInterface() override {
    // The tabs have no QObject whose destruction would remove them from QAccessible's registry, so
    // they are removed by id here.
    for (const QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return bar()->count(); }
  QAccessibleInterface* child(int index) const override { return Tab(index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Compares only with interfaces Tab() has already handed out; one whose index is past the last
    // tab counts as not found.
    for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key() < bar()->count() ? it.key() : -1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // tabAt() gives -1 for a point on no tab, which Tab() turns into nullptr.
    return Tab(bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y))));
  }
  QAccessibleInterface* focusChild() const override {
    return bar()->hasFocus() ? Tab(bar()->currentIndex()) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      if (QAccessibleInterface* current = Tab(bar()->currentIndex())) return current->text(t);
    }
    return QAccessibleWidget::text(t);
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

  QAccessibleInterface* Tab(int index) const {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // An index not seen before yields id 0, which stands for no interface. An entry outlives its
    // tab and serves again if the bar grows back to that index.
    if (const QAccessible::Id id = tabs_.value(index)) {
      if (QAccessibleInterface* tab = QAccessible::accessibleInterface(id)) return tab;
    }
    auto* tab = new TabInterface(bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }

  // Filled by const methods such as child(), hence mutable.
  mutable QHash<int, QAccessible::Id> tabs_;
};

}  // namespace

QAccessibleInterface* MakeTabBarInterface(QWidget* widget) { return new TabBarInterface(widget); }

}  // namespace qdr::ui
