#pragma once
// The control ids of each dialog template, named per template: the same number means
// different controls on different templates (1011 is a channel check box on the main
// window, a level slider on the live page and the tunable-white box on the DALI page).
// Templates, handlers and tests find controls by these names.

namespace qdr::ui {

// template 102, the main window
namespace main_window_ids {
inline constexpr int kInterfaceCombo = 1000;
inline constexpr int kDeviceCombo = 1001;
inline constexpr int kModeTabs = 1002;
inline constexpr int kChannelCountCombo = 1003;
inline constexpr int kChannelChecks[] = {1011, 1012, 1013, 1014};
inline constexpr int kCurrentEdits[] = {1032, 1033, 1034, 1035};
inline constexpr int kCurrentSpins[] = {1037, 1038, 1018, 1019};
inline constexpr int kReadCurrent = 1020;
inline constexpr int kWriteCurrent = 1036;
inline constexpr int kStoreButton = 1029;
inline constexpr int kChannelCountLabel = 1050;

// the controls that follow the connection state, in the order they are enabled
inline constexpr int kDeviceControls[] = {
    kInterfaceCombo,    kDeviceCombo,       kCurrentEdits[0],   kCurrentEdits[1],   kCurrentEdits[2],
    kCurrentEdits[3],   kCurrentSpins[0],   kCurrentSpins[1],   kCurrentSpins[2],   kCurrentSpins[3],
    kWriteCurrent,      kReadCurrent,       kChannelChecks[0],  kChannelChecks[1],  kChannelChecks[2],
    kChannelChecks[3],  kModeTabs,          kStoreButton,       kChannelCountCombo};
}  // namespace main_window_ids

// template 104, the DMX page
namespace dmx_page_ids {
inline constexpr int kIntroText = 1043;
inline constexpr int kStartSlotList = 1021;   // items "1".."509", filled by the main window
inline constexpr int kOutputTypeList = 1020;  // "Linear", "Logarithmic"
inline constexpr int kRead = 1031;
}  // namespace dmx_page_ids

// template 106, the live dimming page; per channel 1..4
namespace live_page_ids {
inline constexpr int kIntroText = 1043;
inline constexpr int kSliders[] = {1009, 1010, 1011, 1012};
inline constexpr int kReadOuts[] = {1023, 1024, 1025, 1026};
inline constexpr int kMinButtons[] = {1027, 1008, 1013, 1014};
inline constexpr int kMaxButtons[] = {1015, 1016, 1017, 1018};
inline constexpr int kRead = 1031;
}  // namespace live_page_ids

// template 107, the DALI page
namespace dali_page_ids {
inline constexpr int kIntroText = 1043;
inline constexpr int kTunableWhite = 1011;
inline constexpr int kTwinMode = 1012;
inline constexpr int kRead = 1031;
}  // namespace dali_page_ids

// template 108, the sequence page
namespace sequence_page_ids {
inline constexpr int kIntroText = 1043;
inline constexpr int kFilePath = 1004;
inline constexpr int kOpen = 1028;
inline constexpr int kWrite = 1029;
}  // namespace sequence_page_ids

// template 109, the address change
namespace change_address_ids {
inline constexpr int kNewAddressList = 1000;
inline constexpr int kOk = 1029;
inline constexpr int kCancel = 1040;
inline constexpr int kOldAddress = 1042;
inline constexpr int kWarning = 1043;
}  // namespace change_address_ids

// template 111, the please-wait dialog
namespace wait_dialog_ids {
inline constexpr int kText = 1044;
inline constexpr int kProgress = 1010;
}  // namespace wait_dialog_ids

}  // namespace qdr::ui
