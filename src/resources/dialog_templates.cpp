#include "resources/dialog_templates.h"

#include <cstdio>
#include <cstdlib>

namespace qdr::ui {
namespace {

using enum ControlKind;

// Main dialog: the interface and device lists, the channel group, the mode tabs and the
// controls below them. The toolbar and the status bar are made by code, not from here.
const DialogTemplate kMainDialog{
    102, "Quadrel Configurator", 365, 293, "Segoe UI", 8,
    {
        {-1, GroupBox, "Interface & Device", 7, 24, 344, 31, 0, nullptr},
        {-1, Label, "Interface", 14, 36, 31, 12, 0, nullptr},
        {1000, DropDownList, "", 50, 36, 113, 30, kDisabled, nullptr},
        {-1, Label, "Device", 178, 36, 23, 12, 0, nullptr},
        {1001, DropDownList, "", 206, 36, 71, 30, kDisabled, nullptr},
        {-1, GroupBox, "Set channel current and state", 7, 58, 344, 66, 0, nullptr},
        {1011, CheckBox, "Channel 1", 25, 69, 60, 10, kDisabled, nullptr},
        {1012, CheckBox, "Channel 2", 110, 69, 60, 10, kDisabled, nullptr},
        {1013, CheckBox, "Channel 3", 195, 69, 60, 10, kDisabled, nullptr},
        {1014, CheckBox, "Channel 4", 280, 69, 60, 10, kDisabled, nullptr},
        {1032, Edit, "", 25, 81, 28, 14, kDisabled | kAutoHScroll, nullptr},
        {-1, Label, "mA", 57, 81, 11, 14, 0, nullptr},
        {1037, Spin, "", 73, 81, 11, 14, kDisabled | kArrowKeys, nullptr},
        {1033, Edit, "", 111, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, "mA", 143, 81, 11, 14, 0, nullptr},
        {1038, Spin, "", 159, 81, 11, 14, kDisabled, nullptr},
        {1034, Edit, "", 195, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, "mA", 229, 81, 11, 14, 0, nullptr},
        {1018, Spin, "", 245, 81, 11, 14, kDisabled, nullptr},
        {1035, Edit, "", 279, 81, 28, 14, kDisabled, nullptr},
        {-1, Label, "mA", 313, 81, 11, 14, 0, nullptr},
        {1019, Spin, "", 329, 81, 11, 14, kDisabled, nullptr},
        {1020, PushButton, "Read Current", 205, 106, 66, 14, kDisabled, nullptr},
        {1036, PushButton, "Write Current", 274, 106, 66, 14, kDisabled, nullptr},
        {1002, Tab, "", 7, 128, 351, 120, kDisabled, nullptr},
        {1050, Label, "DALI / DMX Channels", 14, 258, 73, 8, kHidden, nullptr},
        {1003, DropDownList, "", 90, 256, 27, 30, kHidden | kDisabled, "1\n2\n3\n4"},
        {1029, IconButton, "Permanently Store", 237, 253, 121, 24, kDisabled, nullptr},
    }};

// DMX page. The start-slot list 1021 is filled with "1".."509" by the main window.
const DialogTemplate kDmxPage{
    104, "", 348, 105, "Segoe UI", 8,
    {
        {1043, CentredLabel,
         "Change the DMX start slot. QDR uses four slots.\nStart slots 1 to 509 are valid.", 44,
         13, 259, 24, 0, nullptr},
        {-1, Label, "Start slot", 83, 46, 30, 8, 0, nullptr},
        {1021, DropDownList, "", 136, 44, 48, 30, 0, nullptr},
        {-1, Label, "Output type", 84, 63, 40, 8, 0, nullptr},
        {1020, DropDownList, "", 136, 61, 84, 30, 0, "Linear\nLogarithmic"},
        {1031, PushButton, "Read", 293, 86, 50, 14, 0, nullptr},
    }};

// Live dimming page: one row per channel with label, Min, trackbar, Max and read-out.
const DialogTemplate kLivePage{
    106, "", 348, 105, "Segoe UI", 8,
    {
        {1043, Label, "Change the light output live", 5, 5, 98, 8, 0, nullptr},
        {-1, Label, "Channel 1", 5, 22, 42, 14, 0, nullptr},
        {1027, PushButton, "Min", 52, 22, 33, 14, 0, nullptr},
        {1009, Trackbar, "", 88, 22, 131, 15, 0, nullptr},
        {1015, PushButton, "Max", 223, 22, 33, 14, 0, nullptr},
        {1023, Edit, "", 259, 22, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, "Channel 2", 5, 40, 42, 14, 0, nullptr},
        {1008, PushButton, "Min", 52, 40, 33, 14, 0, nullptr},
        {1010, Trackbar, "", 88, 40, 131, 15, 0, nullptr},
        {1016, PushButton, "Max", 223, 40, 33, 14, 0, nullptr},
        {1024, Edit, "", 259, 40, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, "Channel 3", 5, 58, 42, 14, 0, nullptr},
        {1013, PushButton, "Min", 52, 58, 33, 14, 0, nullptr},
        {1011, Trackbar, "", 88, 58, 131, 15, 0, nullptr},
        {1017, PushButton, "Max", 223, 58, 33, 14, 0, nullptr},
        {1025, Edit, "", 259, 58, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {-1, Label, "Channel 4", 5, 75, 42, 14, 0, nullptr},
        {1014, PushButton, "Min", 52, 75, 33, 14, 0, nullptr},
        {1012, Trackbar, "", 88, 75, 131, 15, 0, nullptr},
        {1018, PushButton, "Max", 223, 75, 33, 14, 0, nullptr},
        {1026, Edit, "", 259, 75, 28, 14, kReadOnly | kAutoHScroll, nullptr},
        {1031, PushButton, "Read", 293, 86, 50, 14, 0, nullptr},
    }};

// DALI page; the two option boxes are shown for firmware revision 1100 and later.
const DialogTemplate kDaliPage{
    107, "", 348, 105, "Segoe UI", 8,
    {
        {1043, CentredLabel,
         "DALI mode enabled. All settings for DALI must be\nset with a DALI interface module.",
         44, 6, 269, 18, 0, nullptr},
        {1011, CheckBox, "Enable tunable white mode", 13, 34, 111, 10, kHidden, nullptr},
        {1012, CheckBox, "Enable twin mode", 13, 46, 78, 10, kHidden, nullptr},
        {1031, PushButton, "Read", 293, 86, 50, 14, 0, nullptr},
    }};

// Sequence page; edit 1004 shows the path of the last sequence file opened.
const DialogTemplate kSequencePage{
    108, "", 348, 105, "MS Shell Dlg", 8,
    {
        {1043, CentredLabel,
         "Sequence mode for Quadrel enabled.\nSaved sequence will start automaticly.", 38, 5,
         271, 20, 0, nullptr},
        {-1, Label, "Load new sequence", 25, 30, 64, 8, 0, nullptr},
        {-1, Label, "File:", 5, 43, 14, 8, 0, nullptr},
        {1004, Edit, "", 25, 40, 307, 14, kReadOnly | kAutoHScroll, nullptr},
        {1028, PushButton, "Open", 282, 57, 50, 14, 0, nullptr},
        {1029, PushButton, "Write", 293, 86, 50, 14, 0, nullptr},
    }};

// Please-wait dialog; code sets the text of 1044 and the range of 1010.
const DialogTemplate kWaitDialog{
    111, "Please Wait", 191, 48, "Segoe UI", 8,
    {
        {1044, CentredLabel, "", 7, 7, 177, 19, 0, nullptr},
        {1010, Progress, "", 7, 27, 177, 14, kSmooth, nullptr},
    }};

// About page: two 128 x 128 pixel pictures with the program's name, version, publisher and
// support contact between them; the text lines end before the right-hand picture.
const DialogTemplate kAboutPage{
    113, "", 348, 105, "MS Shell Dlg", 8,
    {
        {-1, Picture, "154", 17, 13, 0, 0, 0, nullptr},
        {-1, Picture, "155", 249, 13, 0, 0, 0, nullptr},
        {-1, Label, "Quadrel configurator", 128, 20, 118, 8, 0, nullptr},
        {-1, Label, "Version 1.3.0.0", 128, 30, 118, 8, 0, nullptr},
        {-1, Label, "Quadrel Configurator project", 128, 65, 118, 8, 0, nullptr},
        {-1, Label, "Support: see README.md", 128, 73, 118, 8, 0, nullptr},
    }};

}  // namespace

const DialogTemplate& Template(int id) {
  switch (id) {
    case 102: return kMainDialog;
    case 104: return kDmxPage;
    case 106: return kLivePage;
    case 107: return kDaliPage;
    case 108: return kSequencePage;
    case 111: return kWaitDialog;
    case 113: return kAboutPage;
    default: break;
  }
  std::fprintf(stderr, "qdr::ui::Template: no dialog template %d\n", id);
  std::abort();
}

const std::vector<int>& TemplateIds() {
  static const std::vector<int> ids{102, 104, 106, 107, 108, 111, 113};
  return ids;
}

}  // namespace qdr::ui
