// What the user is told after an action: the message line says what the last action did or
// why it did not; a module that stopped answering ends the connection with one message.
#include <QAction>
#include <QComboBox>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "operations/operation_status.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "protocol/device_identity.h"

namespace qdr::ui {

void CqdrconfiguratorDlg::SayOnMessageLine(const QString& text) {
  statusBar->SetText(StatusPanes::kMessagePane, text);
}

QString CqdrconfiguratorDlg::SelectedDriverText() const {
  return QString::fromStdString(DeviceListText(deviceAddress >> 1));
}

bool CqdrconfiguratorDlg::ReportWrite(TransferStatus status, const QString& what) {
  if (status == TransferDone) {
    SayOnMessageLine(what);
    return true;
  }
  // a write after the module was lost (a slider still held) adds nothing to what was said
  if (activeInterface == nullptr) return false;
  // a request whose reply was lost may have acted: that is said, not that it did not
  const QString failure = Translated(FailurePhrase(status, deviceAddress >> 1));
  SayOnMessageLine(OutcomeUnknown(status) ? tr("It is not known whether %1 went through: %2").arg(what, failure)
                                          : tr("%1 did not go through: %2").arg(what, failure));
  if (ModuleFailed(status)) LoseModule(status);
  return false;
}

void CqdrconfiguratorDlg::LoseModule(TransferStatus status, bool tell) {
  const QString why = status == TransferRequestFailed ? tr("it took no request") : tr("no reply came through it");
  // as at a start without a module: nothing of a driver on view, Connect to begin again
  ShowNoDriverSelected(false);
  ReleaseInterfaces();
  interfaceCombo->clear();
  deviceCombo->clear();
  interfaceCombo->setEnabled(false);
  ToolbarAction(id::kSearchDevices)->setEnabled(false);
  for (const int command : {id::kAllToI2c, id::kAllToDmx, id::kAllToDali, id::kAllToSequence, id::kSetNewAddress})
    MenuAction(command)->setEnabled(false);
  SetConnectionIcon(kNotConnectedIcon);
  if (!tell) return;
  ShowMessage(this,
              tr("The interface module stopped answering: %1.\r\nThe window is no longer connected. "
                 "Check the module and its cable, then choose Connect.")
                  .arg(why),
              tr("Interface lost"), Buttons::Ok, Icon::Error);
}

}  // namespace qdr::ui
