// The bus scan: every 7-bit address probed, the device list filled, and the window left in
// the state that fits the number of drivers found.
#include <QAction>
#include <QComboBox>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "operations/bus_scan.h"
#include "platform/prompter.h"
#include "platform/pump_messages.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "platform/wait_dialog.h"
#include "protocol/device_identity.h"

namespace qdr::ui {

void CqdrconfiguratorDlg::OnSearch() {
  if (!MayDropLoaded()) return;
  // from here no driver is selected: the last one's values are not shown as if current,
  // and nothing can be written to "the selected driver"
  ShowNoDriverSelected(true);
  deviceCombo->clear();
  unclearAddresses_.clear();
  if (activeInterface == nullptr) return;

  const LongOperation operation(*this);
  CWaitDlg wait;
  wait.Show(tr("Search for Quadrel"), 128, this);
  const WaitCursor cursor;
  const ScanResult result = ScanBus(activeInterface, [&](int address, bool answered) {
    if (answered) {
      deviceCombo->addItem(QString::fromStdString(DeviceListText(address)));
      deviceCombo->setCurrentIndex(-1);  // found is not chosen
    }
    wait.SetPosition(address);
    return !closePending_;
  }, [&] {
    // an address asked again after a probe without a clear answer: a close waits no longer
    PumpMessages();
    return !closePending_;
  });
  if (result.stopped) return;
  const std::size_t found = result.found.size();
  unclearAddresses_ = result.unclear;

  if (result.moduleStopped) {
    // the drivers found so far stay listed; none is read through a module that is silent
    SetConnectionIcon(kNotConnectedIcon);
    ShowMessage(this,
                tr("The interface module stopped answering during the search.\r\n"
                   "Please check its connection and try again."),
                tr("Search for Quadrel"), Buttons::Ok, Icon::Error);
  } else if (!result.unclear.empty()) {
    // a driver may sit where no clear answer came: none is chosen as if it were alone
    SayOnMessageLine(TranslatedSentence(IncompletePhrase(result.unclear)));
    ShowMessage(this,
                tr("%1.\r\nThe list may lack drivers there. Please search again; choose a driver from the list "
                   "to work on it.")
                    .arg(TranslatedSentence(IncompletePhrase(result.unclear))),
                tr("Search for Quadrel"), Buttons::Ok, Icon::Warning);
    deviceCombo->setEnabled(found != 0);
    if (found >= 2)
      for (const int command : {id::kAllToI2c, id::kAllToDali, id::kAllToDmx, id::kAllToSequence})
        MenuAction(command)->setEnabled(true);
  } else if (found == 0) {
    ShowMessage(this, tr("No Quadrel found on I2C-Bus.\r\nPlease connect a Quadrel and try again."),
                tr("No device found"), Buttons::Ok, Icon::Error);
    deviceCombo->setEnabled(false);
  } else if (found == 1) {
    deviceCombo->setCurrentIndex(0);
    OnDeviceSelChange();
  } else {
    for (const int command : {id::kAllToI2c, id::kAllToDali, id::kAllToDmx, id::kAllToSequence})
      MenuAction(command)->setEnabled(true);
  }
}

}  // namespace qdr::ui
