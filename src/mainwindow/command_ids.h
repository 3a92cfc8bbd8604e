#pragma once
// Command and control ids of the main window, by which handlers and tests find them.
namespace qdr::ui::id {

// toolbar and menu commands
inline constexpr int kLoadFile = 32772;        // toolbar: load configuration
inline constexpr int kSaveFile = 32773;        // toolbar: save configuration
inline constexpr int kSearchInterface = 32795; // toolbar: Connect
inline constexpr int kSearchDevices = 32798;   // toolbar: bus scan
inline constexpr int kReadFromDevice = 32796;  // toolbar: read configuration
inline constexpr int kWriteToDevice = 32797;   // toolbar: permanent store
inline constexpr int kConnect = 32811;
inline constexpr int kLoadConfiguration = 32810;
inline constexpr int kSaveConfiguration = 57603;
inline constexpr int kExit = 32781;
inline constexpr int kReadConfiguration = 32807;
inline constexpr int kTestChannels = 32804;
inline constexpr int kAllToI2c = 32786;
inline constexpr int kAllToDali = 32787;
inline constexpr int kAllToDmx = 32808;
inline constexpr int kAllToSequence = 32789;
inline constexpr int kSyncAllDevices = 32809;
inline constexpr int kSetNewAddress = 32806;
inline constexpr int kSoftReset = 32805;

// controls of the main dialog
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
inline constexpr int kDeviceControls[] = {1000, 1001, 1032, 1033, 1034, 1035, 1037, 1038, 1018,
                                          1019, 1036, 1020, 1011, 1012, 1013, 1014, 1002, 1029,
                                          1003};

// tabs of the mode tab control
inline constexpr int kTabI2c = 0;
inline constexpr int kTabDmx = 1;
inline constexpr int kTabDali = 2;
inline constexpr int kTabSequence = 3;
inline constexpr int kTabAbout = 4;

}  // namespace qdr::ui::id
