#pragma once
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "resources/dialog_templates.h"

class QLabel;
class QPixmap;

// Turns a dialog template into widgets the way a dialog manager does: dialog units are
// converted to pixels from the dialog's font, and every control stays reachable by its
// numeric id.

namespace qdr::ui {

// Pixels per dialog unit for one font.
struct DialogUnits {
  double x;  // a quarter of the font's average character width
  double y;  // an eighth of the font's height
};

// The dialog units of `font`: x is the average advance of the 52 letters A..Z and a..z
// divided by 4, y is QFontMetricsF::height() divided by 8. Measured on the default screen.
DialogUnits BaseUnits(const QFont& font);

// The rectangle in pixels of a rectangle in dialog units; each of the four values is
// converted on its own and rounded to the nearest pixel.
QRect PixelRect(const DialogUnits& units, int x, int y, int width, int height);

// The font of a template: its family at its point size. The Windows dialog faces
// "Segoe UI" and "MS Shell Dlg" fall back to the desktop's general font family, at the
// template's point size, when they are not installed.
QFont TemplateFont(const DialogTemplate& dialog);

// The template's client size in pixels for `font` (normally TemplateFont(dialog)).
QSize TemplateSize(const DialogTemplate& dialog, const QFont& font);

// Sets TemplateFont(dialog) on `parent` and creates every control of the template as a
// direct child of `parent`, in template order, at its pixel rectangle for that font.
// Texts, list items and names come translated from context "Dialog", '&' marks read after.
// Widget classes by kind:
//   Label          QLabel, plain text at the top left; word wrap when the text has a line
//                  break or the rectangle is taller than one line (8 dialog units). One
//                  line in a rectangle of a control row's height (14 units, as "mA" beside
//                  a current box) is centred upright in it, without wrap
//   CentredLabel   the same, centred
//   GroupBox       QGroupBox without a layout; the controls on it are its siblings. Its
//                  frame's top line runs through the middle of the title, whatever the style
//   DropDownList   QComboBox, non-editable, the template's items, none selected; the
//                  template width, and the closed field's own height, since the template
//                  height includes the dropped list
//   CheckBox       QCheckBox
//   Edit           QLineEdit, read-only with kReadOnly, then with the window's colour
//                  behind its text (it always scrolls, so kAutoHScroll changes nothing)
//   Spin           UpDownButtons, Up/Down keys with kArrowKeys
//   PushButton, IconButton  QPushButton
//   Tab            TabControl, no tabs yet
//   Progress       QProgressBar 0..100 at 0, text hidden
//   Trackbar       horizontal QSlider 0..100 without ticks
//   Picture        empty QLabel at its position, without a size until SetPicture
// Each widget gets the property "controlId" (int) = its id and the object name
// "control_<id>", or "static_<n>" for the n-th control without an id (n from 0).
// kDisabled controls start disabled; kHidden controls start hidden and stay hidden when
// the parent is shown; the others show with the parent (at once when it is already
// visible). Buttons, check boxes and group boxes take the template's mnemonic marks;
// static text shows "&&" as one ampersand and no mnemonic. Drop-down lists open with at
// most 12 items visible.
// For a screen reader: a drop-down list or edit box right after a static text (without '&')
// in the template is that text's buddy and is named by it, less a closing colon ("Start
// slot", "Interface"); the controls whose labels don't tell them apart (the channels'
// current edits and their up-down buttons, the live page's sliders, read-outs and Min/Max
// buttons, the sequence file's path, the address change's old and new address) are named
// from a table by template and control id ("Channel 1 current (mA)", "Channel 2 level",
// "Channel 3 Min", "Sequence file"). Buttons and check boxes are called by their text.
// Building the same template twice on one parent gives duplicate ids; don't.
void BuildControls(const DialogTemplate& dialog, QWidget* parent);

// Gives a Picture control its bitmap and, as a bitmap picture does, resizes it to the
// bitmap's size in device-independent pixels, keeping its top-left corner.
void SetPicture(QLabel* picture, const QPixmap& bitmap);

// The direct child of `root` whose "controlId" is `id`, or nullptr when there is none.
// Only direct children are searched, so a page's controls don't clash with the main
// dialog's when the page is a grandchild. Controls without an id (-1) are not found.
QWidget* FindControl(QWidget* root, int id);

// FindControl cast to the widget class T; nullptr when there is no such control or it is
// of another class.
template <class T>
T* Control(QWidget* root, int id) {
  return qobject_cast<T*>(FindControl(root, id));
}

}  // namespace qdr::ui
