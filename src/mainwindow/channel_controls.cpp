// The group "Set channel current and state": the channel boxes act on the driver at once,
// the currents are edited in milliamperes and go to the driver with Write Current; below
// the tabs, the channel count of the DALI and DMX modes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "mainwindow/current_text.h"
#include "mainwindow/main_dialog.h"
#include "operations/apply_settings.h"
#include "operations/operation_status.h"
#include "operations/write_currents.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "platform/wait_dialog.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/dialog_updown.h"

namespace qdr::ui {
namespace {

std::size_t Index(int channel) { return static_cast<std::size_t>(channel - 1); }

}  // namespace

void CqdrconfiguratorDlg::OnChannelCheck(int channel) {
  // the handler flips the bit; the box flips itself
  const auto bit = static_cast<std::uint8_t>(1 << (channel - 1));
  const std::uint8_t before = modeValue;
  modeValue = static_cast<std::uint8_t>((modeValue & 0xF0) | ((modeValue & reg::kChannelBits) ^ bit));
  const QString what = ((modeValue & bit) ? tr("Channel %1 on") : tr("Channel %1 off")).arg(channel);
  if (ReportWrite(TakenByDriver(activeInterface, WriteRegister(activeInterface, deviceAddress, reg::kControl, modeValue)),
                  what) ||
      activeInterface == nullptr)
    return;
  modeValue = before;  // the driver still holds the channel as it was
  channelChecks[Index(channel)]->setChecked(before & bit);
}

void CqdrconfiguratorDlg::OnCurrentEditChange(int channel) {
  const std::uint8_t code = ParseCurrentText(currentEdits[Index(channel)]);
  channelCurrents[Index(channel)] = code;
  spinCurrents[Index(channel)] = code;
  // the spin's own position follows, for whoever reads it; its steps start from the code
  const QSignalBlocker quiet(currentSpins[Index(channel)]);
  currentSpins[Index(channel)]->setValue(code);
}

void CqdrconfiguratorDlg::ShowCurrentCodes(const ChannelCodes& codes) {
  channelCurrents = codes;
  spinCurrents = codes;
  for (std::size_t i = 0; i < currentEdits.size(); ++i) {
    // the text-change handler keeps each code within range; a box that already shows the
    // text emits no change, so its handler runs all the same
    const QString text = QString::number(codes[i] * reg::kMilliampsPerCode);
    if (currentEdits[i]->text() == text)
      OnCurrentEditChange(static_cast<int>(i) + 1);
    else
      currentEdits[i]->setText(text);
  }
}

void CqdrconfiguratorDlg::OnCurrentEditKillFocus(int channel) { NormaliseCurrentText(currentEdits[Index(channel)]); }

void CqdrconfiguratorDlg::OnCurrentSpinDeltaPos(int channel, int step) {
  // the new text runs the text-change handler, which sets both codes; nothing is sent
  spinCurrents[Index(channel)] = StepCurrentCode(step, spinCurrents[Index(channel)], currentEdits[Index(channel)]);
}

void CqdrconfiguratorDlg::OnWriteCurrent() {
  if (ShowMessage(this,
                  tr("You will change the output current. This could damage the LED (max. current of "
                     "LED!). Do you want to continue?"),
                  tr("Change Current (volatile)"), Buttons::YesNoSafeNo, Icon::Information) != Answer::Yes)
    return;
  TransferStatus status = TransferDone;
  ControlBit7 bit7 = ControlBit7::Clear;
  {
    const WaitCursor cursor;
    status = WriteCurrents(activeInterface, deviceAddress, modeValue, channelCurrents, &bit7);
  }
  const QString driver = SelectedDriverText();
  if (status == TransferDone) {
    SayOnMessageLine(tr("Currents written to %1").arg(driver));
    return;
  }
  // a write that did not arrive is said, and what it may have left in the driver
  SayOnMessageLine(tr("Currents not written to %1").arg(driver));
  QString text = tr("The currents were not written: %1.").arg(Translated(FailurePhrase(status, deviceAddress >> 1)));
  if (bit7 == ControlBit7::Set)
    text += QStringLiteral("\r\n") + tr("Its control register could not be put back and still lets the next "
                                        "current write through (bit 7 of register 0x0B). Use Soft reset or Read "
                                        "configuration.");
  if (bit7 == ControlBit7::Unknown)
    text += QStringLiteral("\r\n") + tr("Its control register may still let the next current write through "
                                        "(bit 7 of register 0x0B): it could not be put back or read. Use Soft "
                                        "reset or Read configuration.");
  ShowMessage(this, text, tr("Error during operation"), Buttons::Ok, Icon::Error);
  if (ModuleFailed(status)) LoseModule(status, false);
}

void CqdrconfiguratorDlg::OnReadCurrent() {
  const LongOperation operation(*this);
  CWaitDlg wait;
  wait.Show(tr("Read current"), 2, this);
  const WaitCursor cursor;
  ChannelCodes codes{};
  if (ReadChannelCurrents(activeInterface, deviceAddress, codes) != TransferDone) {
    ShowMessage(this, tr("An error has occurred. Please try again."), tr("Error during operation"), Buttons::Ok,
                Icon::Error);
    return;
  }
  ShowCurrentCodes(codes);
  wait.SetPosition(2);
  SayOnMessageLine(tr("Currents read from %1").arg(SelectedDriverText()));
}

void CqdrconfiguratorDlg::OnChannelCountSelChange() {
  const std::uint8_t before = daliConfig;
  const int count = channelCountCombo->currentIndex() + 1;
  daliConfig = static_cast<std::uint8_t>((daliConfig & reg::kDaliOptionBits) | count);
  if (ReportWrite(TakenByDriver(activeInterface, WriteChannelConfig(activeInterface, deviceAddress, daliConfig)),
                  tr("DALI / DMX channels %1").arg(count)) ||
      activeInterface == nullptr)
    return;
  daliConfig = before;
  channelCountCombo->setCurrentIndex(ChannelCountItem(before));
}

long CqdrconfiguratorDlg::OnDaliConfigChanged(unsigned wParam, long /*lParam*/) {
  // the page wrote the register itself; the count comes from the list, the options from it
  daliConfig = static_cast<std::uint8_t>((channelCountCombo->currentIndex() + 1) | (wParam & reg::kDaliOptionBits));
  return 0;
}

}  // namespace qdr::ui
