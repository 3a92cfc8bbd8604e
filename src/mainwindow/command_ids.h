#pragma once
// Command ids of the main window's menu and toolbar, by which handlers and tests find them,
// and the indices of its mode tabs. Its control ids are in resources/control_ids.h.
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
inline constexpr int kIdentifyDevice = 32820;
inline constexpr int kCompareWithFile = 32821;
inline constexpr int kInstallation = 32830;     // menu and toolbar: the installation view
inline constexpr int kBusMonitor = 32831;       // View menu: the bus monitor pane

// tabs of the mode tab control
inline constexpr int kTabI2c = 0;
inline constexpr int kTabDmx = 1;
inline constexpr int kTabDali = 2;
inline constexpr int kTabSequence = 3;
inline constexpr int kTabAbout = 4;

}  // namespace qdr::ui::id
