#pragma once
#include <vector>

// The window's dialogs as data: every control with its id, kind, text, rectangle in
// dialog units and initial state, in creation (z) order. The builder in dialog_builder.h
// turns a template into widgets; nothing here depends on Qt.

namespace qdr::ui {

enum class ControlKind {
  Label,         // left-aligned static text
  CentredLabel,  // centred static text
  GroupBox,      // frame with a title; the controls inside are its siblings, not children
  DropDownList,  // non-editable combo box; the height includes the dropped list
  CheckBox,      // automatic check box
  Edit,          // single-line edit box
  Spin,          // up-down buttons beside an edit box
  PushButton,    // button with a text
  IconButton,    // push button that also shows an icon, set by code
  Tab,           // tab control; the pages are placed on it by code
  Progress,      // progress bar
  Trackbar,      // horizontal slider without ticks
  Picture,       // bitmap; sizes itself to its bitmap
};

// Initial states and styles, or-ed together in ControlTemplate::flags.
enum ControlFlag : unsigned {
  kDisabled = 1,
  kHidden = 2,
  kReadOnly = 4,     // edit boxes
  kAutoHScroll = 8,  // edit boxes: the text scrolls instead of stopping at the right edge
  kArrowKeys = 16,   // spins: the Up and Down keys step
  kSmooth = 32,      // progress bars: a continuous bar rather than blocks
};

// One control. Positions and sizes are in dialog units (see BaseUnits in dialog_builder.h),
// relative to the dialog's client area.
// - id: the control id, -1 for a static control that code never addresses.
// - text: the text as a dialog resource writes it: '&' marks the next character as the
//   control's mnemonic ("Read C&urrent", Alt+U), "&&" shows one ampersand ("Interface &&
//   Device"); '\n' where a line breaks. Never null; "" when the control has none. For a
//   Picture it is the number of the bitmap it shows.
// - A Picture's width and height are 0: a bitmap picture takes its bitmap's size in
//   pixels, whatever the dialog font.
// - items: the initial entries of a drop-down list, separated by '\n', or nullptr when the
//   template gives none (the list may still be filled by code).
struct ControlTemplate {
  int id;
  ControlKind kind;
  const char* text;
  int x, y, width, height;
  unsigned flags;
  const char* items;
};

// One dialog: caption ("" for pages, which have none), client size in dialog units, the
// font the dialog units are measured in, and its controls in creation order, so that a
// group box comes before the controls that lie on it.
struct DialogTemplate {
  int id;
  const char* caption;
  int width, height;
  const char* fontFamily;
  int pointSize;
  std::vector<ControlTemplate> controls;
};

// The resource numbers of the templates.
inline constexpr int kMainWindowTemplate = 102;
inline constexpr int kDmxPageTemplate = 104;
inline constexpr int kLivePageTemplate = 106;
inline constexpr int kDaliPageTemplate = 107;
inline constexpr int kSequencePageTemplate = 108;
inline constexpr int kChangeAddressTemplate = 109;
inline constexpr int kWaitDialogTemplate = 111;
inline constexpr int kAboutPageTemplate = 113;

// The template with the given resource number: 102 (main dialog), 104 (DMX page),
// 106 (live dimming page), 107 (DALI page), 108 (sequence page), 109 (address change),
// 111 (please wait),
// 113 (About page). The reference stays valid for the life of the program.
// Any other number is a programming error: the process aborts.
const DialogTemplate& Template(int id);

// The resource numbers Template() knows, ascending.
const std::vector<int>& TemplateIds();

}  // namespace qdr::ui
