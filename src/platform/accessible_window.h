#pragma once
// The main window as a screen reader sees it, and when a reader may change its controls.
#include <functional>

class QAccessibleInterface;
class QWidget;

namespace qdr::ui {

// Shows `window` to a reader as the application's window, a frame called by its title (a
// QDialog would read as a dialog, followed by whatever loose text it holds), and holds back
// every change a reader asks of a control in it (press, toggle, a value or text set, an
// item chosen) while `busy` returns true, as the window holds back mouse and keys then.
// Dialogs and message boxes over the window are windows of their own and stay usable.
// Registering the same window again replaces its test; it goes with the window.
void ServeAsMainWindow(QWidget* window, std::function<bool()> busy);

// False while the window `control` lies in is busy: the accessible interfaces then change
// nothing.
bool ReaderMayChange(const QWidget* control);

// The interface of a window registered above, else nullptr.
QAccessibleInterface* MakeMainWindowInterface(QWidget* widget);

}  // namespace qdr::ui
