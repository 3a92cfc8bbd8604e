/*
 * Keeps one process-wide list of windows, each with its busy test, and decides from it whether a
 * screen reader's change to a control may go ahead. ServeAsMainWindow fills the list, and both
 * other entry points look a window up through Registered, so a window has to be registered before
 * its interface is asked for.
 */
#include "platform/accessible_window.h"

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace qdr::ui {
namespace {

struct MainWindow {
  QPointer<QWidget> window;
  std::function<bool()> busy;
};

QList<MainWindow>& MainWindows() {
  static QList<MainWindow> windows;
  return windows;
}

const MainWindow* Registered(const QWidget* window) {
  // QPointer turns null when its window is destroyed, so dead entries drop out here. The returned
  // pointer leads into the list and holds only until the list next changes.
  QList<MainWindow>& windows = MainWindows();
  windows.removeIf([](const MainWindow& entry) { return entry.window.isNull(); });
  for (const MainWindow& entry : std::as_const(windows))
    if (entry.window == window) return &entry;
  return nullptr;
}

// The application's window: a frame, which a reader announces by its title alone.
class MainWindowInterface : public QAccessibleWidget {
 public:
  explicit MainWindowInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return widget()->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

void ServeAsMainWindow(QWidget* window, std::function<bool()> busy) {
  QList<MainWindow>& windows = MainWindows();
  windows.removeIf([window](const MainWindow& entry) { return entry.window.isNull() || entry.window == window; });
  windows.append({window, std::move(busy)});
}

bool ReaderMayChange(const QWidget* control) {
  if (control == nullptr) return false;
  const MainWindow* owner = Registered(control->window());
  // An empty test counts as not busy; calling an empty std::function would throw.
  return owner == nullptr || !owner->busy || !owner->busy();
}

QAccessibleInterface* MakeMainWindowInterface(QWidget* widget) {
  return Registered(widget) != nullptr ? new MainWindowInterface(widget) : nullptr;
}

}  // namespace qdr::ui
