#pragma once
// The configurator's one window: interface and device lists, channel controls, the mode
// tabs with their pages, menu, toolbar and status bar. It owns the connection and the
// mirrors of the selected driver's registers; every command is one of its handlers.
#include <QCoreApplication>
#include <QDialog>
#include <QMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>
#include <cstdint>

#include "kit/viakit.h"
#include "mainwindow/command_ids.h"
#include "protocol/register_commands.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

namespace qdr {
struct DeviceReadOut;
enum class ReadOutStep;
}  // namespace qdr

namespace qdr::ui {

class BusMonitorPane;
class CInstallationDlg;
class CWaitDlg;
class CTab2;
class CTab3;
class CTab4;
class CTab5;
class CTab6;
class StatusPanes;
class TabControl;
class TemplatePage;
class UpDownButtons;

class CqdrconfiguratorDlg : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CqdrconfiguratorDlg)

 public:
  explicit CqdrconfiguratorDlg(QWidget* parent = nullptr);
  ~CqdrconfiguratorDlg() override;

  // the control of the template with that id, or the toolbar's / menu's action of a command
  QWidget* ControlById(int id) const;
  QAction* ToolbarAction(int command) const { return toolbarActions_.value(command); }
  QAction* MenuAction(int command) const { return menuActions_.value(command); }
  StatusPanes* Status() const { return statusBar; }
  // Runs when the first paint has happened and the automatic Connect has finished.
  void SetAfterAutoConnect(std::function<void()> action) { afterAutoConnect_ = std::move(action); }

  // connection
  void OnConnect();
  void OnInterfaceSelChange();
  void SetUpInterface();
  void OnSearch();
  void OnClose();
  void OnExit();
  // device selection, identity and mode
  void OnDeviceSelChange();
  // Reads the selected driver into the window, after the reset command when resetFirst;
  // false when the read-out failed (the user was told which driver and why, and no driver
  // is selected then) or was stopped.
  bool ReadDeviceInfo(bool resetFirst = false);
  void EnableDeviceControls();
  void EnableFunctionsMenu();
  void OnModeTabSelChange();
  // Shows the page of the selected tab; for a mode tab also its mode in the status bar and
  // in modeValue (true). Writes nothing.
  bool ShowModePage();
  // ShowModePage, then the mode written to the selected driver.
  void SwitchModePage();
  void ShowPage(QWidget* page);
  // No driver is selected: deviceAddress 0, its values shown as unknown, the controls that
  // act on a driver disabled (the device list stays usable when asked), the About page.
  void ShowNoDriverSelected(bool deviceListUsable);
  // channels and currents (channel 1..4)
  void OnChannelCheck(int channel);
  void OnChannelCheck1() { OnChannelCheck(1); }
  void OnChannelCheck2() { OnChannelCheck(2); }
  void OnChannelCheck3() { OnChannelCheck(3); }
  void OnChannelCheck4() { OnChannelCheck(4); }
  void OnCurrentEditChange(int channel);
  void OnCurrentEditChange1() { OnCurrentEditChange(1); }
  void OnCurrentEditChange2() { OnCurrentEditChange(2); }
  void OnCurrentEditChange3() { OnCurrentEditChange(3); }
  void OnCurrentEditChange4() { OnCurrentEditChange(4); }
  void OnCurrentEditKillFocus(int channel);
  void OnCurrentEditKillFocus1() { OnCurrentEditKillFocus(1); }
  void OnCurrentEditKillFocus2() { OnCurrentEditKillFocus(2); }
  void OnCurrentEditKillFocus3() { OnCurrentEditKillFocus(3); }
  void OnCurrentEditKillFocus4() { OnCurrentEditKillFocus(4); }
  void OnCurrentSpinDeltaPos(int channel, int step);  // step +1 up, -1 down
  void OnCurrentSpinDeltaPos1(int step) { OnCurrentSpinDeltaPos(1, step); }
  void OnCurrentSpinDeltaPos2(int step) { OnCurrentSpinDeltaPos(2, step); }
  void OnCurrentSpinDeltaPos3(int step) { OnCurrentSpinDeltaPos(3, step); }
  void OnCurrentSpinDeltaPos4(int step) { OnCurrentSpinDeltaPos(4, step); }
  // The codes into channelCurrents and spinCurrents and, times five, into the current
  // boxes, whose change handler then bounds each code to 16..200.
  void ShowCurrentCodes(const ChannelCodes& codes);
  void OnWriteCurrent();
  void OnReadCurrent();
  void OnChannelCountSelChange();
  // WM_DALI_CONFIG_CHANGED from the DALI page, its new register 0x11 byte in wParam
  long OnDaliConfigChanged(unsigned wParam, long lParam);
  // maintenance and broadcast
  void OnSoftReset();
  void OnTestChannels();
  void OnAllToI2c();
  void OnAllToDmx();
  void OnAllToDali();
  void OnAllToSequence();
  void OnSetNewAddress();
  // The selected driver blinks for a while, then is put back as it was.
  void OnIdentifyDevice();
  // the installation: every driver of every module, and the bus's traffic
  void OnInstallation();
  void OnBusMonitor(bool shown);
  CInstallationDlg* InstallationView() const { return installationView_; }
  BusMonitorPane* BusMonitor() const { return busMonitor_; }
  // configurations: files and the driver's lasting settings
  void OnLoadConfiguration();
  // The load of that file, without the file dialog (a recent file).
  void LoadConfigurationFile(const QString& file);
  void OnSaveConfiguration();
  void OnPermanentStore();
  void OnReadConfiguration();
  // The selected driver set beside a configuration file; changes nothing in the window.
  void OnCompareWithFile();

  // A configuration loaded from file waits for its store (configLoadedFromFile), named in
  // the title; empty: none waits.
  void SetLoadedFile(const QString& file);
  // True when no loaded configuration waits, or the user chose to discard it (then none
  // waits); false: the action that would drop it does not take place.
  bool MayDropLoaded();

  // The next (step 1) or previous (-1) tab chosen as by a click, when the tabs are usable.
  void StepModeTab(int step);
  // The recent configuration files in the File menu, from the list kept between sessions.
  void ShowRecentFiles();
  // file first among the recent configuration files.
  void NoteRecentFile(const QString& file);

  // The message line: what the last action did.
  void SayOnMessageLine(const QString& text);
  // The selected driver as the device list names it: "20 (8bit: 40)".
  QString SelectedDriverText() const;
  // How a write that acts at once went, `what` it did in words ("Channel 2 off"). Done:
  // `what` on the message line, true. Failed: "<what> did not go through: <why>" there,
  // false, and the caller shows again what the driver holds; a module that failed takes the
  // window to its not-connected state first (LoseModule).
  bool ReportWrite(TransferStatus status, const QString& what);
  // The interface module stopped answering: the window as at a start without a module
  // (picture 138, the driver's controls locked, the module released for a new Connect), and
  // one message that says so, unless the caller's own message told it (tell false).
  void LoseModule(TransferStatus status, bool tell = true);

  // the four pages of the operating modes, in tab order (the About page is not one)
  std::array<TemplatePage*, 4> ModePages() const;

  // members
  StatusPanes* statusBar = nullptr;
  QToolBar* toolBar = nullptr;
  QMenuBar* mainMenu = nullptr;
  bool configLoadedFromFile = false;
  TabControl* modeTabs = nullptr;
  CTab2* livePage = nullptr;
  CTab3* dmxPage = nullptr;
  CTab4* daliPage = nullptr;
  CTab5* sequencePage = nullptr;
  CTab6* aboutPage = nullptr;
  ViakitHandle kitHandle = nullptr;
  std::array<ViakitHandle, 16> interfaceHandles{};
  ViakitHandle activeInterface = nullptr;
  QString activeInterfaceKey;  // its serial number, else where it is attached
  std::uint8_t deviceAddress = 0;
  std::uint8_t modeValue = 0;
  std::uint8_t outputControl = 0;
  ChannelCodes channelCurrents{};
  ChannelCodes spinCurrents{};
  int firmwareVersion = 0;
  std::uint8_t daliConfig = 0;
  QComboBox* interfaceCombo = nullptr;
  QComboBox* deviceCombo = nullptr;
  std::array<QCheckBox*, 4> channelChecks{};
  std::array<QLineEdit*, 4> currentEdits{};
  std::array<UpDownButtons*, 4> currentSpins{};
  QPushButton* storeButton = nullptr;
  bool firstPaintDone = false;
  QComboBox* channelCountCombo = nullptr;

  // The scan and the read-out pump events between their steps. While one runs, the window
  // holds back the user's input and a close request, which is carried out when the
  // outermost one ends: a second scan or another driver chosen in the middle would mix two
  // drivers' values, and a close would pull the module from under the operation.
  class LongOperation {
   public:
    explicit LongOperation(CqdrconfiguratorDlg& dialog) : dialog_(dialog) { ++dialog_.busy_; }
    ~LongOperation();
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

   private:
    CqdrconfiguratorDlg& dialog_;
  };

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override {}  // Escape does not close the window

 private:
  void OnInitDialog();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateMenu();
  void CreatePages();
  void ConnectHandlers();
  void OnFirstPaint();
  void SetConnectionIcon(int pictureId);
  void ReleaseInterfaces();
  void OrderTabChain();
  void ShowReadOutStep(const DeviceReadOut& readOut, ReadOutStep step, CWaitDlg& wait);
  // The driver's register 0x11 in daliConfig, the channel-count list and the DALI page,
  // which show; nothing for a driver without it: the list and the options hidden, 0.
  void ShowChannelConfig(std::optional<std::uint8_t> config);
  void ClearDriverValues();
  void ForgetDriverAddress();  // in the main window and the pages
  void DisableDriverControls(bool deviceListUsable);
  void ConnectControlHandlers();
  void Broadcast(std::uint8_t modeBits);
  // the installation view's operations on the bus, through the main window's connection
  QString BeginInstallationWork(bool writes);
  void EndInstallationWork(bool wrote, bool replaced);
  void SelectDriverAt(std::size_t module, int address7);

  static constexpr int kConnectedIcon = 137;
  static constexpr int kNotConnectedIcon = 138;

  QWidget* client_ = nullptr;  // the template's client area
  QMap<int, QAction*> toolbarActions_;
  QMap<int, QAction*> menuActions_;
  std::function<void()> afterAutoConnect_;
  int busy_ = 0;               // long operations running
  bool closePending_ = false;  // a close request waits for them
  // the addresses the last search could not tell: the list may lack drivers there
  std::vector<int> unclearAddresses_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;  // the recent files come before it
  QList<QAction*> recentActions_;
  QString loadedFile_;         // the file of the configuration waiting for its store
  int shownTab_ = id::kTabAbout;  // the tab whose page ShowModePage showed last (About)
  CInstallationDlg* installationView_ = nullptr;  // made when first opened
  BusMonitorPane* busMonitor_ = nullptr;
  std::optional<LongOperation> installationWork_;  // while the view works on the bus
};

}  // namespace qdr::ui
