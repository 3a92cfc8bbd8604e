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
//                   Press and ShowMenu open and close the list, as Qt's do
//   UpDownButtons   spin box; value, range and step 1; its Value text is its buddy edit's
//                   text. Increase and Decrease step once; setting the value steps one by
//                   one towards it, stepped() for each step. The arrow buttons are not
//                   shown as children: the actions stand for them
//   QLabel          as Qt shows it; a label given an accessible name of its own reads its
//                   text as its value (with no text: the names of the pictures on it)
// Push buttons (Press: animateClick(), so clicked() comes about 100 ms later), edit boxes
// and the tab bar keep Qt's interfaces.

namespace qdr::ui {

// Installs the interfaces for every widget whose interface has not been asked for yet.
// Call it once the QApplication exists: Qt installs its own widget interfaces when it is
// created, and the factory installed last is asked first. Calling it again does nothing.
void InstallAccessibleControls();

}  // namespace qdr::ui
