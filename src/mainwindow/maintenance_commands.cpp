// The Functions menu's commands on the selected driver or on every driver of the bus: soft
// reset, channel test, the four broadcasts, the address change and identify.
#include <QComboBox>

#include "common/parse_hex_byte.h"
#include "mainwindow/change_i2c_dialog.h"
#include "mainwindow/identify_dialog.h"
#include "mainwindow/main_dialog.h"
#include "operations/bus_scan.h"
#include "operations/identify.h"
#include "operations/maintenance.h"
#include "operations/operation_status.h"
#include "pages/live_page.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "protocol/channel_test.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "resources/dialog_tabcontrol.h"

namespace qdr::ui {
namespace {

QString AddressCaption() { return QCoreApplication::translate("CqdrconfiguratorDlg", "Change device address"); }

QString FailureSentence(TransferStatus status, int address7) { return Translated(FailurePhrase(status, address7)); }

// How long a driver shows itself.
constexpr int kIdentifySeconds = 10;

// What went wrong while the driver at address7 showed itself, and whether it is as it was.
QString IdentifyWarning(const IdentifyResult& result, int address7) {
  if (!result.control)  // its first reads failed: nothing was written to it
    return QCoreApplication::translate("CqdrconfiguratorDlg",
                                       "The device could not be identified: %1.\r\nNothing was changed in it.")
        .arg(FailureSentence(result.status, address7));
  QString text;
  if (result.status == TransferNoAnswer)
    text = QCoreApplication::translate("CqdrconfiguratorDlg", "Identify stopped: the Quadrel at %1 stopped answering.")
               .arg(QString::fromStdString(DeviceListText(address7))) +
           QStringLiteral("\r\n");
  else if (result.status != TransferDone)
    text = QCoreApplication::translate("CqdrconfiguratorDlg", "Identify stopped part-way: %1.")
               .arg(FailureSentence(result.status, address7)) +
           QStringLiteral("\r\n");
  if (result.restored) return text + QCoreApplication::translate("CqdrconfiguratorDlg", "It was put back as it was.");
  QString why;  // the failure that stopped it is not told twice
  if (result.restoreStatus == TransferDone)
    why = QStringLiteral(": ") +
          QCoreApplication::translate("CqdrconfiguratorDlg", "it reads back other values than it had");
  else if (result.restoreStatus != result.status)
    why = QStringLiteral(": ") + FailureSentence(result.restoreStatus, address7);
  return text + QCoreApplication::translate("CqdrconfiguratorDlg",
                                            "The Quadrel at %1 could not be put back as it was%2.\r\n"
                                            "It may still be blinking or at full level. Use Read configuration "
                                            "to see what it holds, or Soft reset.")
                    .arg(QString::fromStdString(DeviceListText(address7)), why);
}

}  // namespace

void CqdrconfiguratorDlg::OnSoftReset() {
  if (!MayDropLoaded()) return;
  if (ShowMessage(this, tr("Do you really want to reset the device?"), tr("Reset device"), Buttons::OkCancel,
                  Icon::Warning) != Answer::Ok)
    return;
  (void)ReadDeviceInfo(true);  // the reset, then the read-out with its own progress
}

void CqdrconfiguratorDlg::OnTestChannels() {
  std::uint8_t result = 0;
  TransferStatus status = TransferDone;
  {
    const WaitCursor cursor;
    status = RunChannelTest(activeInterface, deviceAddress, result);
  }
  if (status != TransferDone) {
    // a result that was not read is no "OK" for four channels
    ShowMessage(this, tr("The channel test failed: %1.").arg(FailureSentence(status, deviceAddress >> 1)),
                tr("Test channels"), Buttons::Ok, Icon::Error);
    return;
  }
  SayOnMessageLine(tr("Channels of %1 tested").arg(SelectedDriverText()));
  QString message = tr("Test output of channel 1 to 4:") + QStringLiteral("\n\n");
  for (int channel = 1; channel <= 4; ++channel)
    message += tr("Channel %1: %2").arg(channel).arg(TranslatedCore(ChannelTestState(result, channel))) +
               QStringLiteral("\n");
  ShowMessage(this, message, tr("Test channels"), Buttons::Ok, Icon::Warning);
}

void CqdrconfiguratorDlg::OnIdentifyDevice() {
  // with no driver selected, address 0 would be the general call: every driver would blink
  if (activeInterface == nullptr || deviceAddress == 0) return;
  const LongOperation operation(*this);
  const int address7 = deviceAddress >> 1;
  IdentifyResult result;
  {
    CIdentifyDlg showing;
    showing.Show(address7, kIdentifySeconds, this);
    // a close request ends it too: the driver is put back before the module goes
    result = IdentifyDriver(activeInterface, deviceAddress, kIdentifySeconds,
                            [&] { return showing.KeepGoing() && !closePending_; });
  }
  // the driver is as it was, so the controls still show it; the user saw it blink
  if (result.Ok()) {
    SayOnMessageLine(tr("Identified %1").arg(SelectedDriverText()));
    return;
  }
  ShowMessage(this, IdentifyWarning(result, address7), tr("Identify device"), Buttons::Ok, Icon::Warning);
  if (ModuleFailed(result.status) || ModuleFailed(result.restoreStatus))
    LoseModule(ModuleFailed(result.status) ? result.status : result.restoreStatus, false);
}

void CqdrconfiguratorDlg::OnAllToI2c() { Broadcast(reg::kModeI2c); }
void CqdrconfiguratorDlg::OnAllToDmx() { Broadcast(reg::kModeDmx); }
void CqdrconfiguratorDlg::OnAllToDali() { Broadcast(reg::kModeDali); }
void CqdrconfiguratorDlg::OnAllToSequence() { Broadcast(reg::kModeSequence); }

void CqdrconfiguratorDlg::Broadcast(std::uint8_t modeBits) {
  if (activeInterface == nullptr) return;
  std::optional<SelectedDriver> selected;
  if (deviceAddress != 0) selected = SelectedDriver{deviceAddress, modeValue};
  BroadcastResult result;
  {
    const WaitCursor cursor;
    result = BroadcastModeKeepingSelected(activeInterface, modeBits, selected);
  }
  static const char* const kCommands[] = {
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "All to I2C"), QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "All to DMX"),
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "All to DALI"),
      QT_TRANSLATE_NOOP("CqdrconfiguratorDlg", "All to Sequence")};
  const QString command = tr(kCommands[modeBits >> 4]);
  if (result.status == TransferDone) {
    SayOnMessageLine(tr("%1 sent to every driver on the bus").arg(command));
    if (!selected) return;
    // the selected driver got its register 0x0B again with its own channel enables: the
    // page of the mode shows, as after a click on its tab
    modeTabs->setCurrentIndex(modeBits >> 4);
    ShowModePage();
    if (result.levels) {
      for (std::size_t i = 0; i < livePage->channelValues.size(); ++i) livePage->channelValues[i] = (*result.levels)[i];
      livePage->ShowChannelValues();
    }
    return;
  }
  // the tab stays: what the selected driver runs with is not known
  if (ModuleFailed(result.status)) {
    SayOnMessageLine((result.sent          ? tr("%1 went out on the bus; then the interface module stopped answering")
                      : result.mayHaveGone ? tr("%1 may have gone out on the bus: the interface module gave no "
                                                "reply, so the drivers may have switched. Search again to see.")
                                           : tr("%1 did not go out on the bus"))
                         .arg(command));
    LoseModule(result.status);
    return;
  }
  SayOnMessageLine(tr("%1 went out on the bus; the selected driver did not answer afterwards").arg(command));
  ShowMessage(this,
              tr("%1 went out to every driver on the bus, but %2 afterwards.\r\n"
                 "The window still shows the mode it knew. Search again to see which drivers answer.")
                  .arg(command, FailureSentence(result.status, deviceAddress >> 1)),
              tr("Error during operation"), Buttons::Ok, Icon::Error);
}

void CqdrconfiguratorDlg::OnSetNewAddress() {
  const int devices = deviceCombo->count();
  if (devices == 0) {
    ShowMessage(this,
                tr("No Quadrel has been found on the bus. Please connect one device, search for devices "
                   "and try again."),
                AddressCaption(), Buttons::Ok, Icon::Warning);
    return;
  }
  if (!unclearAddresses_.empty()) {
    // the change goes to every driver on the bus: one may sit where no clear answer came
    ShowMessage(this,
                tr("%1, so another driver may be on the bus. Please search for devices again and try again.")
                    .arg(TranslatedSentence(IncompletePhrase(unclearAddresses_))),
                AddressCaption(), Buttons::Ok, Icon::Warning);
    return;
  }
  if (devices > 1) {
    ShowMessage(this,
                tr("Two or more devices found. Please only connect one device, search for devices and "
                   "try again."),
                AddressCaption(), Buttons::Ok, Icon::Warning);
    return;
  }
  CChangeI2C dialog(this);
  dialog.interfaceHandle = activeInterface;
  // a driver whose read-out failed is not selected, but the list still names its address
  const std::string entry = deviceCombo->itemText(0).toStdString();
  dialog.deviceAddress = deviceAddress != 0 ? deviceAddress
                                            : static_cast<std::uint8_t>(ParseHexByte(std::string_view(entry).substr(0, 2)) << 1);
  if (dialog.exec() == QDialog::Accepted) OnSearch();
}

}  // namespace qdr::ui
