#pragma once
// What a screen reader sees of the window's controls and what it can do with them. Qt's own
// accessibility serves most widgets; for the kinds below it would lose a label or change a
// control without the signal its owner's handler listens to, so these get interfaces of
// our own. A change made through them stands for the click or keystroke it replaces and
// emits the same signal; a change made by code emits none of these signals, as before.
//
//   QCheckBox       check box; Toggle (and Press) click it: clicked() at once, as a click
//   QSlider         slider with a value; setting the value moves the slider as a drag does
//                   (actionTriggered(SliderMove), sliderPosition() already the new value);
//                   Increase and Decrease are single steps (SliderSingleStepAdd/Sub)
//   QComboBox       named by its label, not by its current text, which is its value. An
//                   item is chosen through the box's Value text, through an item of its
//                   list (Press or Toggle) or the list's selectRow: the list closes, the
//                   item becomes current, then activated(index) and textActivated()
//                   Press and ShowMenu open and close the list, as Qt's do.
//                   The box offers its chosen item's text as its text too, and a new item
//                   in a closed box that has the focus takes the reader's focus: readers of
//                   this Qt find no selection to follow. The list is the box's nameless
//                   pop-up, passed over from the box to the item
//   UpDownButtons   spin box; value, range and step 1; its Value text is its buddy edit's
//                   text. Increase and Decrease step once; setting the value steps one by
//                   one towards it, stepped() for each step. The arrow buttons are not
//                   shown as children: the actions stand for them. With a buddy edit it
//                   keeps out of the way (invisible): the edit is the spin box a reader meets
//   QLineEdit       edit box with Qt's text and editable-text interfaces, but read-only to a
//                   reader when it is read-only; with up-down buttons a spin box with their
//                   value, steps and actions
//   QLabel          as Qt shows it; a label given an accessible name of its own is called by
//                   it and its text ("Serial: 12345678", the text also its value; with no
//                   text: the names of the pictures on it, which then are not its children).
//                   A line of news (ReadAsNews) is a notification, announced as it changes
//   QPushButton, QToolButton  Press: a push button's animateClick() (clicked() about 100 ms
//                   later), a tool button's click()
//   QTabBar         its tabs, without the scroll buttons; a tab's Press makes it current
// A status bar of plain widgets (ShowAsStatusBar) and the main window (ServeAsMainWindow, a
// frame by its title) get interfaces of their own. While the main window is busy, no
// interface changes a control in it: every press, toggle, value, text or item is refused,
// as mouse and keys are held back then. Menus keep Qt's interfaces.

namespace qdr::ui {

// Installs the interfaces for every widget whose interface has not been asked for yet.
// Call it once the QApplication exists: Qt installs its own widget interfaces when it is
// created, and the factory installed last is asked first. Calling it again does nothing.
void InstallAccessibleControls();

}  // namespace qdr::ui
