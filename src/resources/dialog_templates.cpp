/*
 * Holds eight dialog layouts as constant tables and hands one out by resource number. Template()
 * picks the table through a switch, and TemplateIds() lists the numbers for code that walks the
 * whole set. The rows are filled by position, so a field added in the middle of ControlTemplate or
 * DialogTemplate shifts the values after it. QT_TRANSLATE_NOOP only marks a text and leaves the
 * literal as it is, so the tables carry source texts and the translation happens at lookup. The
 * tables contain vectors and are built during static initialization, so call Template() only after
 * that has run.
 */
#include "resources/dialog_templates.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "resources/control_ids.h"

namespace qdr::ui {
namespace {

using enum ControlKind;
namespace mw = main_window_ids;
namespace dmx = dmx_page_ids;
namespace live = live_page_ids;
namespace dali = dali_page_ids;
namespace seq = sequence_page_ids;
namespace wait = wait_dialog_ids;
namespace addr = change_address_ids;

// The texts and captions are marked for translation in context "Dialog", where the builder
// looks them up; the program's and its publisher's names are left as they are.

// Main dialog: the interface and device lists, the channel group, the mode tabs and the
// controls below them. The toolbar and the status bar are made by code, not from here.
const DialogTemplate kMainDialog{
    kMainWindowTemplate, "Quadrel Configurator", 365, 293, "Segoe UI", 8,
    {
        {-1, GroupBox, QT_TRANSLATE_NOOP("Dialog", "Interface && Device"), 7, 24, 344, 31, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Interface"), 14, 36, 31, 12, 0, nullptr},
        {mw::kInterfaceCombo, DropDownList, "", 50, 36, 113, 30, kDisabled, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Device"), 178, 36, 23, 12, 0, nullptr},
        {mw::kDeviceCombo, DropDownList, "", 206, 36, 71, 30, kDisabled, nullptr},
        {-1, GroupBox, QT_TRANSLATE_NOOP("Dialog", "Set channel current and state"), 7, 58, 344, 66, 0, nullptr},
        {mw::kChannelChecks[0], CheckBox, QT_TRANSLATE_NOOP("Dialog", "Channel &1"),
         25, 69, 60, 10, kDisabled, nullptr},
        {mw::kChannelChecks[1], CheckBox, QT_TRANSLATE_NOOP("Dialog", "Channel &2"),
         110, 69, 60, 10, kDisabled, nullptr},
        {mw::kChannelChecks[2], CheckBox, QT_TRANSLATE_NOOP("Dialog", "Channel &3"),
         195, 69, 60, 10, kDisabled, nullptr},
        {mw::kChannelChecks[3], CheckBox, QT_TRANSLATE_NOOP("Dialog", "Channel &4"),
         280, 69, 60, 10, kDisabled, nullptr},
        {mw::kCurrentEdits[0], Edit, "", 25, 81, 28, 14, kDisabled | kAutoHScroll, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "mA"), 57, 81, 11, 14, 0, nullptr},
        {mw::kCurrentSpins[0], Spin, "", 73, 81, 11, 14, kDisabled | kArrowKeys, nullptr},
        {mw::kCurrentEdits[1], Edit, "", 111, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "mA"), 143, 81, 11, 14, 0, nullptr},
        {mw::kCurrentSpins[1], Spin, "", 159, 81, 11, 14, kDisabled, nullptr},
        {mw::kCurrentEdits[2], Edit, "", 195, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "mA"), 229, 81, 11, 14, 0, nullptr},
        {mw::kCurrentSpins[2], Spin, "", 245, 81, 11, 14, kDisabled, nullptr},
        {mw::kCurrentEdits[3], Edit, "", 279, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "mA"), 313, 81, 11, 14, 0, nullptr},
        {mw::kCurrentSpins[3], Spin, "", 329, 81, 11, 14, kDisabled, nullptr},
        {mw::kReadCurrent, PushButton, QT_TRANSLATE_NOOP("Dialog", "Read C&urrent"),
         205, 106, 66, 14, kDisabled, nullptr},
        {mw::kWriteCurrent, PushButton, QT_TRANSLATE_NOOP("Dialog", "&Write Current"),
         274, 106, 66, 14, kDisabled, nullptr},
        {mw::kModeTabs, Tab, "", 7, 128, 351, 120, kDisabled, nullptr},
        {mw::kChannelCountLabel, Label, QT_TRANSLATE_NOOP("Dialog", "DALI / DMX Channels"),
         14, 258, 73, 8, kHidden, nullptr},
        {mw::kChannelCountCombo, DropDownList, "", 90, 256, 27, 30, kHidden | kDisabled, "1\n2\n3\n4"},
        {mw::kStoreButton, IconButton, QT_TRANSLATE_NOOP("Dialog", "Permanently &Store"),
         237, 253, 121, 24, kDisabled, nullptr},
    }};

// DMX page. The start-slot list 1021 is filled with "1".."509" by the main window.
const DialogTemplate kDmxPage{
    kDmxPageTemplate, "", 348, 105, "Segoe UI", 8,
    {
        {dmx::kIntroText, CentredLabel,
         QT_TRANSLATE_NOOP("Dialog",
                           "Change the DMX start slot. QDR uses four slots.\nStart slots 1 to 509 are valid."),
         44, 13, 259, 24, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Start slot"), 83, 46, 30, 8, 0, nullptr},
        {dmx::kStartSlotList, DropDownList, "", 136, 44, 48, 30, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Output type"), 84, 63, 40, 8, 0, nullptr},
        {dmx::kOutputTypeList, DropDownList, "", 136, 61, 84, 30, 0,
         QT_TRANSLATE_NOOP("Dialog", "Linear\nLogarithmic")},
        {dmx::kRead, PushButton, QT_TRANSLATE_NOOP("Dialog", "R&ead"), 293, 86, 50, 14, 0, nullptr},
    }};

// Live dimming page: one row per channel with label, Min, trackbar, Max and read-out.
const DialogTemplate kLivePage{
    kLivePageTemplate, "", 348, 105, "Segoe UI", 8,
    {
        {live::kIntroText, Label, QT_TRANSLATE_NOOP("Dialog", "Change the light output live"), 5, 5, 98, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Channel 1"), 5, 22, 42, 14, 0, nullptr},
        {live::kMinButtons[0], PushButton, QT_TRANSLATE_NOOP("Dialog", "Min"), 52, 22, 33, 14, 0, nullptr},
        {live::kSliders[0], Trackbar, "", 88, 22, 131, 15, 0, nullptr},
        {live::kMaxButtons[0], PushButton, QT_TRANSLATE_NOOP("Dialog", "Max"), 223, 22, 33, 14, 0, nullptr},
        {live::kReadOuts[0], Edit, "", 259, 22, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Channel 2"), 5, 40, 42, 14, 0, nullptr},
        {live::kMinButtons[1], PushButton, QT_TRANSLATE_NOOP("Dialog", "Min"), 52, 40, 33, 14, 0, nullptr},
        {live::kSliders[1], Trackbar, "", 88, 40, 131, 15, 0, nullptr},
        {live::kMaxButtons[1], PushButton, QT_TRANSLATE_NOOP("Dialog", "Max"), 223, 40, 33, 14, 0, nullptr},
        {live::kReadOuts[1], Edit, "", 259, 40, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Channel 3"), 5, 58, 42, 14, 0, nullptr},
        {live::kMinButtons[2], PushButton, QT_TRANSLATE_NOOP("Dialog", "Min"), 52, 58, 33, 14, 0, nullptr},
        {live::kSliders[2], Trackbar, "", 88, 58, 131, 15, 0, nullptr},
        {live::kMaxButtons[2], PushButton, QT_TRANSLATE_NOOP("Dialog", "Max"), 223, 58, 33, 14, 0, nullptr},
        {live::kReadOuts[2], Edit, "", 259, 58, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Channel 4"), 5, 75, 42, 14, 0, nullptr},
        {live::kMinButtons[3], PushButton, QT_TRANSLATE_NOOP("Dialog", "Min"), 52, 75, 33, 14, 0, nullptr},
        {live::kSliders[3], Trackbar, "", 88, 75, 131, 15, 0, nullptr},
        {live::kMaxButtons[3], PushButton, QT_TRANSLATE_NOOP("Dialog", "Max"), 223, 75, 33, 14, 0, nullptr},
        {live::kReadOuts[3], Edit, "", 259, 75, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {live::kRead, PushButton, QT_TRANSLATE_NOOP("Dialog", "R&ead"), 293, 86, 50, 14, 0, nullptr},
    }};

// DALI page; the two option boxes are shown for firmware revision 1100 and later.
const DialogTemplate kDaliPage{
    kDaliPageTemplate, "", 348, 105, "Segoe UI", 8,
    {
        {dali::kIntroText, CentredLabel,
         QT_TRANSLATE_NOOP("Dialog",
                           "DALI mode enabled. All settings for DALI must be\nset with a DALI interface module."),
         44, 6, 269, 18, 0, nullptr},
        {dali::kTunableWhite, CheckBox, QT_TRANSLATE_NOOP("Dialog", "Enable &tunable white mode"),
         13, 34, 111, 10, kHidden, nullptr},
        {dali::kTwinMode, CheckBox, QT_TRANSLATE_NOOP("Dialog", "Enable twin mo&de"), 13, 46, 78, 10, kHidden, nullptr},
        {dali::kRead, PushButton, QT_TRANSLATE_NOOP("Dialog", "R&ead"), 293, 86, 50, 14, 0, nullptr},
    }};

// Sequence page; edit 1004 shows the path of the last sequence file opened.
const DialogTemplate kSequencePage{
    kSequencePageTemplate, "", 348, 105, "MS Shell Dlg", 8,
    {
        {seq::kIntroText, CentredLabel,
         QT_TRANSLATE_NOOP("Dialog",
                           "Sequence mode for Quadrel enabled.\nSaved sequence will start automaticly."),
         38, 5, 271, 20, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Load new sequence"), 25, 30, 64, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "File:"), 5, 43, 14, 8, 0, nullptr},
        {seq::kFilePath, Edit, "", 25, 40, 307, 14, kReadOnly | kAutoHScroll, nullptr},
        {seq::kOpen, PushButton, QT_TRANSLATE_NOOP("Dialog", "&Open"), 282, 57, 50, 14, 0, nullptr},
        {seq::kWrite, PushButton, QT_TRANSLATE_NOOP("Dialog", "Wr&ite"), 293, 86, 50, 14, 0, nullptr},
    }};

// Address change; code fills the old address 1042 and the 127 addresses of list 1000, and
// draws the warning 1043 in red.
const DialogTemplate kChangeAddress{
    kChangeAddressTemplate, QT_TRANSLATE_NOOP("Dialog", "Change I2C Address"), 186, 96, "MS Shell Dlg", 8,
    {
        {addr::kWarning, Label,
         QT_TRANSLATE_NOOP("Dialog",
                           "Change the I2C device address. Please connect only ONE Quadrel at the same time for "
                           "this operation."),
         7, 7, 172, 26, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Old address:"), 7, 41, 46, 8, 0, nullptr},
        {addr::kOldAddress, Label, "", 58, 41, 80, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "New address:"), 7, 58, 46, 8, 0, nullptr},
        {addr::kNewAddressList, DropDownList, "", 58, 56, 80, 100, 0, nullptr},
        {addr::kOk, PushButton, QT_TRANSLATE_NOOP("Dialog", "OK"), 75, 77, 50, 14, 0, nullptr},
        {addr::kCancel, PushButton, QT_TRANSLATE_NOOP("Dialog", "Cancel"), 129, 77, 50, 14, 0, nullptr},
    }};

// Please-wait dialog; code sets the text of 1044 and the range of 1010.
const DialogTemplate kWaitDialog{
    kWaitDialogTemplate, QT_TRANSLATE_NOOP("Dialog", "Please Wait"), 191, 48, "Segoe UI", 8,
    {
        {wait::kText, CentredLabel, "", 7, 7, 177, 19, 0, nullptr},
        {wait::kProgress, Progress, "", 7, 27, 177, 14, kSmooth, nullptr},
    }};

// About page: two 128 x 128 pixel pictures with the program's name, version, publisher and
// support contact between them; the text lines end before the right-hand picture.
const DialogTemplate kAboutPage{
    kAboutPageTemplate, "", 348, 105, "MS Shell Dlg", 8,
    {
        {-1, Picture, "154", 17, 13, 0, 0, 0, nullptr},
        {-1, Picture, "155", 249, 13, 0, 0, 0, nullptr},
        {-1, Label, "Quadrel configurator", 128, 20, 118, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Version 1.3.0.0"), 128, 30, 118, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Quadrel Configurator project"), 128, 65, 118, 8, 0, nullptr},
        {-1, Label, QT_TRANSLATE_NOOP("Dialog", "Support: see README.md"), 128, 73, 118, 8, 0, nullptr},
    }};

}  // namespace

// Returns a reference to one of the constants above, so nothing is copied and repeated calls with
// one number give the same object. The numbers have gaps: 103, 105, 110 and 112 are not templates,
// so an id can't serve as an array index or be counted up from 102. A new dialog needs its
// constant in the header, a case here and an entry in TemplateIds().
const DialogTemplate& Template(int id) {
  // Two templates with the same number would not compile, because case labels must differ. A
  // forgotten case does compile, since the switch is over a plain int, and shows only at run time
  // when its number is asked for.
  switch (id) {
    // The label repeats the number that the table stores as its own id: Template(102) gives
    // kMainDialog, whose id is also 102. Nothing checks that the two agree, so change them
    // together.
    case kMainWindowTemplate: return kMainDialog;
    // The pages are 348 by 105 units and the tab control in kMainDialog is 351 by 120, which
    // leaves 3 units in width and 15 in height for the tab row and frame. This page names the same
    // font as the main dialog, so the numbers compare directly. Enlarging a page means enlarging
    // the tab control too.
    case kDmxPageTemplate: return kDmxPage;
    // Index i in the id arrays belongs to channel i + 1, so the four controls of a row must share
    // one index. The read-outs end at 259 + 28 = 287 and the Read button starts at 293. The last
    // row, from 75 to 89, overlaps the button's top at 86 in height, so only those 6 units keep
    // the two apart.
    case kLivePageTemplate: return kLivePage;
    // Both check boxes start with kHidden, so the template by itself describes a page with only
    // the intro text and the Read button visible.
    case kDaliPageTemplate: return kDaliPage;
    // This table names a different font from the DMX, live and DALI pages. Dialog units are
    // measured in the template's own font, so the same 348 by 105 need not come to the same size
    // in pixels.
    case kSequencePageTemplate: return kSequencePage;
    // The address list is 100 units high at y 56 and so reaches 156 in a dialog only 96 high. That
    // is no layout overflow: a drop-down's height counts its opened list, not just the closed box.
    case kChangeAddressTemplate: return kChangeAddress;
    // The two controls keep a margin of 7 units: the bar ends at 7 + 177 = 184 of 191 across and
    // at 27 + 14 = 41 of 48 down. Keep the margin in step when resizing the dialog.
    case kWaitDialogTemplate: return kWaitDialog;
    // The text lines run from 128 to 246 and the second picture starts at 249, so a label can grow
    // by 3 units at most. The pictures keep their pixel size while these positions scale with the
    // font, so a font change alters the gaps.
    case kAboutPageTemplate: return kAboutPage;
    // An unknown number leaves the switch for the abort below. The function returns a reference,
    // so it has no null result with which to report a failure.
    default: break;
  }
  // The message comes first because abort() ends the process without returning here. It names the
  // number asked for, which is what identifies the wrong call.
  std::fprintf(stderr, "qdr::ui::Template: no dialog template %d\n", id);
  // Unlike an assert, this also stops builds that define NDEBUG. abort() is declared as never
  // returning, so no return statement is needed after it.
  std::abort();
}

// The list is kept by hand beside the switch in Template(). A number listed here without a case
// there aborts a caller that looks up every entry, and a case missing here is skipped by such a
// caller without notice.
const std::vector<int>& TemplateIds() {
  // Built on the first call, once even if several threads arrive together. Nothing sorts the
  // entries, so a new number must be placed by value to keep the ascending order: 110 would go
  // between kChangeAddressTemplate (109) and kWaitDialogTemplate (111).
  static const std::vector<int> ids{kMainWindowTemplate,   kDmxPageTemplate,    kLivePageTemplate,
                                    kDaliPageTemplate,     kSequencePageTemplate, kChangeAddressTemplate,
                                    kWaitDialogTemplate,
                                    kAboutPageTemplate};
  // Callers share this one vector through a const reference; one that needs another order or a
  // subset has to take a copy.
  return ids;
}

}  // namespace qdr::ui
