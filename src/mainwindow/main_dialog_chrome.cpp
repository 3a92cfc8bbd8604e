// The main window's toolbar, status bar and menu, and where their commands lead.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/pictures.h"
#include "mainwindow/status_panes.h"
#include "resources/control_ids.h"
#include "resources/dialog_tabcontrol.h"
#include "pages/template_page.h"

namespace qdr::ui {
namespace {

struct ToolbarButtonEntry {
  int command;  // 0: separator
  const char* tooltip;
};

// the tooltips are translated in context "Toolbar"
constexpr ToolbarButtonEntry kToolbar[] = {
    {id::kLoadFile, QT_TRANSLATE_NOOP("Toolbar", "Load File")},
    {id::kSaveFile, QT_TRANSLATE_NOOP("Toolbar", "Save File")},
    {0, nullptr},
    {id::kSearchInterface, QT_TRANSLATE_NOOP("Toolbar", "Search Interface")},
    {id::kSearchDevices, QT_TRANSLATE_NOOP("Toolbar", "Search Quadrel")},
    {0, nullptr},
    {id::kReadFromDevice, QT_TRANSLATE_NOOP("Toolbar", "Load from QDR")},
    {id::kWriteToDevice, QT_TRANSLATE_NOOP("Toolbar", "Save into QDR")},
    {0, nullptr},
};

struct MenuEntry {
  int command;      // 0: separator
  const char* text;
  int bitmap;       // 0: none
  bool enabled;
};

// '&' marks each item's key in its menu (Alt+F, then C for Connect); the texts are translated
// in context "Menu"
constexpr MenuEntry kFileMenu[] = {
    {id::kConnect, QT_TRANSLATE_NOOP("Menu", "&Connect"), 142, true},
    {0, nullptr, 0, false},
    {id::kLoadConfiguration, QT_TRANSLATE_NOOP("Menu", "&Load configuration"), 145, true},
    {id::kSaveConfiguration, QT_TRANSLATE_NOOP("Menu", "&Save configuration"), 147, true},
    {0, nullptr, 0, false},
    {id::kExit, QT_TRANSLATE_NOOP("Menu", "E&xit"), 140, true},
};
constexpr MenuEntry kFunctionsHead[] = {
    {id::kSearchDevices, QT_TRANSLATE_NOOP("Menu", "Search &devices"), 0, false},
    {id::kReadConfiguration, QT_TRANSLATE_NOOP("Menu", "&Read configuration"), 149, false},
    {id::kTestChannels, QT_TRANSLATE_NOOP("Menu", "&Test channels"), 148, false},
    {0, nullptr, 0, false},
};
constexpr MenuEntry kBroadcast[] = {
    {id::kAllToI2c, QT_TRANSLATE_NOOP("Menu", "All to &I2C"), 0, false},
    {id::kAllToDali, QT_TRANSLATE_NOOP("Menu", "All to &DALI"), 0, false},
    {id::kAllToDmx, QT_TRANSLATE_NOOP("Menu", "All to D&MX"), 0, false},
    {id::kAllToSequence, QT_TRANSLATE_NOOP("Menu", "All to &Sequence"), 0, false},
    {0, nullptr, 0, false},
    {id::kSyncAllDevices, QT_TRANSLATE_NOOP("Menu", "S&ync all Devices"), 0, false},
};
constexpr MenuEntry kFunctionsTail[] = {
    {id::kSetNewAddress, QT_TRANSLATE_NOOP("Menu", "Set new I2C-&Address"), 143, false},
    {id::kSoftReset, QT_TRANSLATE_NOOP("Menu", "Soft r&eset"), 146, false},
    {0, nullptr, 0, false},
    {id::kIdentifyDevice, QT_TRANSLATE_NOOP("Menu", "&Identify device"), 0, false},
    {id::kCompareWithFile, QT_TRANSLATE_NOOP("Menu", "&Compare with file…"), 0, false},
    {0, nullptr, 0, false},
    {id::kInstallation, QT_TRANSLATE_NOOP("Menu", "I&nstallation…"), 160, true},
};
constexpr MenuEntry kViewMenu[] = {
    {id::kBusMonitor, QT_TRANSLATE_NOOP("Menu", "&Bus monitor"), 0, true},
};

}  // namespace

void CqdrconfiguratorDlg::CreateToolBar() {
  toolBar = new QToolBar(client_);
  toolBar->setIconSize(QSize(24, 24));
  toolBar->setMovable(false);
  int button = 0;
  for (const auto& entry : kToolbar) {
    if (entry.command == 0) {
      toolBar->addSeparator();
      continue;
    }
    // the words of the tooltip are the button's text too, so that a screen reader can name
    // it; the toolbar shows the icons only
    const QString text = QCoreApplication::translate("Toolbar", entry.tooltip);
    QAction* action = toolBar->addAction(ToolbarButton(button++), text);
    action->setToolTip(text);
    action->setData(entry.command);
    toolbarActions_.insert(entry.command, action);
  }
  // the installation view has a picture of its own, after the strip's
  QAction* installation = toolBar->addAction(Picture(160), tr("Installation"));
  installation->setToolTip(tr("Installation: every driver on every module"));
  installation->setData(id::kInstallation);
  toolbarActions_.insert(id::kInstallation, installation);
  toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar->setGeometry(0, 0, client_->width(), toolBar->sizeHint().height() + 3);
}

void CqdrconfiguratorDlg::CreateStatusBar() {
  statusBar = new StatusPanes(client_);
  // the template's status row stays where it was; the message line adds a row below it
  client_->setFixedHeight(client_->height() + statusBar->RowHeight());
  const int height = statusBar->sizeHint().height();
  statusBar->setGeometry(0, client_->height() - height, client_->width(), height);
  // the captions and names are translated in context "StatusBar"
  static const char* const kStart[] = {
      QT_TRANSLATE_NOOP("StatusBar", "Connection:"), "", QT_TRANSLATE_NOOP("StatusBar", "Serial:"), "---",
      QT_TRANSLATE_NOOP("StatusBar", "Rev.:"), "---", QT_TRANSLATE_NOOP("StatusBar", "Mode:"), "---", ""};
  // what a screen reader calls the value panes; the captions before them are read as they stand
  static const char* const kNames[] = {
      nullptr, QT_TRANSLATE_NOOP("StatusBar", "Connection"), nullptr, QT_TRANSLATE_NOOP("StatusBar", "Serial"),
      nullptr, QT_TRANSLATE_NOOP("StatusBar", "Revision"), nullptr, QT_TRANSLATE_NOOP("StatusBar", "Mode"),
      QT_TRANSLATE_NOOP("StatusBar", "Message")};
  for (int pane = 0; pane < StatusPanes::kPaneCount; ++pane) {
    statusBar->SetText(pane, QCoreApplication::translate("StatusBar", kStart[pane]));
    if (kNames[pane] != nullptr) statusBar->SetName(pane, QCoreApplication::translate("StatusBar", kNames[pane]));
  }
  SetConnectionIcon(kNotConnectedIcon);
}

void CqdrconfiguratorDlg::SetConnectionIcon(int pictureId) {
  statusBar->SetIcon(1, Picture(pictureId), pictureId,
                     pictureId == kConnectedIcon ? tr("Connected") : tr("Not connected"));
}

void CqdrconfiguratorDlg::CreateMenu() {
  mainMenu = new QMenuBar(this);
  auto add = [this](QMenu* menu, const MenuEntry& entry) {
    if (entry.command == 0) {
      menu->addSeparator();
      return;
    }
    QAction* action = menu->addAction(QCoreApplication::translate("Menu", entry.text));
    if (entry.bitmap != 0) action->setIcon(Picture(entry.bitmap));
    action->setData(entry.command);
    action->setEnabled(entry.enabled);
    menuActions_.insert(entry.command, action);
  };
  QMenu* file = mainMenu->addMenu(QCoreApplication::translate("Menu", "&File"));
  for (const auto& entry : kFileMenu) add(file, entry);
  // the recent configuration files go between the save and Exit
  recentSeparator_ = file->insertSeparator(menuActions_.value(id::kExit));
  fileMenu_ = file;
  ShowRecentFiles();
  QMenu* functions = mainMenu->addMenu(QCoreApplication::translate("Menu", "Fu&nctions"));
  for (const auto& entry : kFunctionsHead) add(functions, entry);
  QMenu* broadcast = functions->addMenu(QCoreApplication::translate("Menu", "&Broadcast"));
  for (const auto& entry : kBroadcast) add(broadcast, entry);
  for (const auto& entry : kFunctionsTail) add(functions, entry);
  QMenu* view = mainMenu->addMenu(QCoreApplication::translate("Menu", "&View"));
  for (const auto& entry : kViewMenu) add(view, entry);
  QAction* monitor = menuActions_.value(id::kBusMonitor);
  monitor->setCheckable(true);
  const std::pair<int, QKeySequence> menuKeys[] = {{id::kInstallation, QKeySequence(Qt::CTRL | Qt::Key_I)},
                                                   {id::kBusMonitor, QKeySequence(Qt::CTRL | Qt::Key_M)}};
  for (const auto& [command, keys] : menuKeys) {
    QAction* action = menuActions_.value(command);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // the keys work while the menu is closed
  }
  // the search is on the toolbar, which the keyboard does not reach; the menu's follows it
  QAction* search = menuActions_.value(id::kSearchDevices);
  search->setShortcut(QKeySequence(Qt::Key_F5));
  search->setShortcutContext(Qt::WindowShortcut);
  addAction(search);  // F5 works while the menu is closed
  connect(toolbarActions_.value(id::kSearchDevices), &QAction::enabledChanged, search, &QAction::setEnabled);
  search->setEnabled(toolbarActions_.value(id::kSearchDevices)->isEnabled());
  // the mode tabs from anywhere in the window, as in a tabbed dialog
  const std::pair<QKeySequence, int> tabKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [keys, step] : tabKeys) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepModeTab(step); });
  }
  layout()->setMenuBar(mainMenu);
  // F10 opens the menu bar, as in a dialog with a menu
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, mainMenu,
          [this] { mainMenu->setActiveAction(mainMenu->actions().constFirst()); });
}

// Tab follows the layout: the lists, the channels, the currents and their buttons, the
// tabs, the page shown (hidden pages are passed over), the channel count, the store button.
void CqdrconfiguratorDlg::OrderTabChain() {
  QList<QWidget*> chain = {interfaceCombo, deviceCombo};
  for (QWidget* check : channelChecks) chain << check;
  for (QWidget* edit : currentEdits) chain << edit;
  chain << ControlById(main_window_ids::kReadCurrent) << ControlById(main_window_ids::kWriteCurrent)
        << modeTabs->tabBar();
  for (QWidget* page : ModePages())
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (control->focusPolicy() & Qt::TabFocus) chain << control;
  chain << channelCountCombo << storeButton;
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// Handlers listen to what only the user does (a list's activated, a button's clicked, the
// tab control's currentChanged), so selections and check marks set by code run none.
void CqdrconfiguratorDlg::ConnectHandlers() {
  connect(toolbarActions_.value(id::kSearchInterface), &QAction::triggered, this, &CqdrconfiguratorDlg::OnConnect);
  connect(menuActions_.value(id::kConnect), &QAction::triggered, this, &CqdrconfiguratorDlg::OnConnect);
  connect(toolbarActions_.value(id::kSearchDevices), &QAction::triggered, this, &CqdrconfiguratorDlg::OnSearch);
  connect(menuActions_.value(id::kSearchDevices), &QAction::triggered, this, &CqdrconfiguratorDlg::OnSearch);
  connect(menuActions_.value(id::kExit), &QAction::triggered, this, &CqdrconfiguratorDlg::OnExit);
  connect(toolbarActions_.value(id::kInstallation), &QAction::triggered, this, &CqdrconfiguratorDlg::OnInstallation);
  connect(menuActions_.value(id::kInstallation), &QAction::triggered, this, &CqdrconfiguratorDlg::OnInstallation);
  connect(menuActions_.value(id::kBusMonitor), &QAction::toggled, this, &CqdrconfiguratorDlg::OnBusMonitor);
  connect(interfaceCombo, &QComboBox::activated, this, &CqdrconfiguratorDlg::OnInterfaceSelChange);
  connect(deviceCombo, &QComboBox::activated, this, &CqdrconfiguratorDlg::OnDeviceSelChange);
  connect(modeTabs, &TabControl::currentChanged, this, &CqdrconfiguratorDlg::OnModeTabSelChange);
  ConnectControlHandlers();
}

}  // namespace qdr::ui
