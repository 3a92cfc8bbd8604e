// The bus scan: every 7-bit address probed, the device list filled, and the window left in
// the state that fits the number of drivers found.
#include <QAction>
#include <QComboBox>

#include "connection/wait_dialog.h"
#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "protocol/bus_scan.h"
#include "protocol/device_identity.h"
#include "protocol/transfer.h"
#include "resources/dialog_tabcontrol.h"

namespace qdr::ui {
namespace {
constexpr int kControlsOffWhenNoneFound[] = {1001, 1032, 1033, 1034, 1035, 1037, 1038, 1018, 1019,
                                             1036, 1020, 1011, 1012, 1013, 1014, 1002, 1029, 1003};
}  // namespace

void CqdrconfiguratorDlg::OnSearch() {
  int found = 0;
  deviceAddress = 0;
  deviceCombo->clear();
  if (activeInterface == nullptr) return;

  const LongOperation operation(*this);
  CWaitDlg wait;
  wait.Show(QStringLiteral("Search for Quadrel"), 128, this);
  const WaitCursor cursor;
  found = ScanBus(activeInterface, [&](int address, bool answered) {
    if (answered) deviceCombo->addItem(QString::fromStdString(DeviceListText(address)));
    wait.SetPosition(address);
  });

  if (found == 0) {
    ShowMessage(this, QStringLiteral("No Quadrel found on I2C-Bus.\r\nPlease connect a Quadrel and try again."),
                QStringLiteral("No device found"), Buttons::Ok, Icon::Error);
    for (const int command : {id::kSaveFile, id::kLoadFile, id::kWriteToDevice, id::kReadFromDevice})
      ToolbarAction(command)->setEnabled(false);
    for (const int control : kControlsOffWhenNoneFound) ControlById(control)->setEnabled(false);
    ShowPage(aboutPage);  // the other pages stay as they are
    modeTabs->setCurrentIndex(id::kTabAbout);
  } else if (found == 1) {
    deviceCombo->setCurrentIndex(0);
    OnDeviceSelChange();
  } else {
    deviceCombo->setCurrentIndex(-1);
    for (const int command : {id::kAllToI2c, id::kAllToDali, id::kAllToDmx, id::kAllToSequence})
      MenuAction(command)->setEnabled(true);
  }
}

}  // namespace qdr::ui
