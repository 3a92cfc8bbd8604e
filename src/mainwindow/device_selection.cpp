// Selecting a driver: its identity and settings read into the window, the page of its mode
// shown; choosing a tab later writes the new mode into the driver.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "common/parse_hex_byte.h"
#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "operations/apply_settings.h"
#include "operations/maintenance.h"
#include "operations/operation_status.h"
#include "operations/read_out.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_dialog.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/control_ids.h"
#include "resources/dialog_tabcontrol.h"

namespace qdr::ui {
namespace {

namespace ids = main_window_ids;

constexpr int kSerialPane = 3;
constexpr int kRevisionPane = 5;
constexpr int kModePane = 7;
const QString kUnknownPane = QStringLiteral("---");

// The toolbar's commands that need a selected driver.
constexpr int kDriverCommands[] = {id::kSaveFile, id::kLoadFile, id::kWriteToDevice, id::kReadFromDevice};
// The Functions menu's commands that act on the selected driver.
constexpr int kDriverMenuCommands[] = {id::kReadConfiguration, id::kTestChannels, id::kSoftReset,
                                       id::kIdentifyDevice, id::kCompareWithFile};

}  // namespace

void CqdrconfiguratorDlg::OnDeviceSelChange() {
  if (activeInterface == nullptr) return;
  if (!MayDropLoaded()) {
    // the list goes back to the driver the loaded configuration waits for
    deviceCombo->setCurrentIndex(deviceCombo->findText(SelectedDriverText()));
    return;
  }
  const std::string text = deviceCombo->currentText().toStdString();
  deviceAddress = static_cast<std::uint8_t>(ParseHexByte(std::string_view(text).substr(0, 2)) << 1);
  for (TemplatePage* page : ModePages()) {
    page->interfaceHandle = activeInterface;
    page->deviceAddress = deviceAddress;
  }
  if (!ReadDeviceInfo()) return;  // a driver that could not be read is not selected
  EnableDeviceControls();
  EnableFunctionsMenu();
  for (const int command : kDriverCommands) ToolbarAction(command)->setEnabled(true);
  ToolbarAction(id::kSearchDevices)->setEnabled(true);
}

bool CqdrconfiguratorDlg::ReadDeviceInfo(bool resetFirst) {
  const LongOperation operation(*this);
  CWaitDlg wait;
  wait.Show(tr("Read device informations"), 7, this);
  // what the read-out does not get stays unknown, never the last driver's or a zero
  ClearDriverValues();

  DeviceReadOut readOut;
  const auto progress = [&](ReadOutStep step) {
    ShowReadOutStep(readOut, step, wait);
    return !closePending_;
  };
  const ReadOutResult result = resetFirst ? ResetAndReadOut(activeInterface, deviceAddress, readOut, progress)
                                          : ReadOut(activeInterface, deviceAddress, readOut, true, progress);
  if (result.Ok()) {
    SayOnMessageLine(tr("Read from %1").arg(SelectedDriverText()));
    return true;
  }

  // the values that came stay on view with the message; the driver is not selected. Values
  // one of which may be another request's reply are not shown at all.
  const int address7 = deviceAddress >> 1;
  if (result.status == TransferReplyStray) ClearDriverValues();
  ForgetDriverAddress();
  DisableDriverControls(true);
  if (result.stopped) return false;
  // the values that came stay on view: the module is not let go of here
  if (ModuleFailed(result.status)) SetConnectionIcon(kNotConnectedIcon);
  SayOnMessageLine(tr("Not read from %1").arg(QString::fromStdString(DeviceListText(address7))));
  ShowMessage(this,
              tr("The read-out failed: %1.\r\nValues it did not get are left empty. "
                 "Choose the device again or search again.")
                  .arg(Translated(FailurePhrase(result.status, address7))),
              tr("Error during operation"), Buttons::Ok, Icon::Error);
  return false;
}

void CqdrconfiguratorDlg::ShowReadOutStep(const DeviceReadOut& readOut, ReadOutStep step, CWaitDlg& wait) {
  switch (step) {
    case ReadOutStep::Identity:
      firmwareVersion = readOut.firmware;
      // firmware before 1100 has no channel configuration: nothing of the last driver's stays
      if (firmwareVersion < kChannelConfigFirmware) ShowChannelConfig(std::nullopt);
      wait.SetPosition(1);
      statusBar->SetText(kSerialPane, QString::fromStdString(SerialText(*readOut.block)));
      statusBar->SetText(kRevisionPane, QString::fromStdString(RevisionText(*readOut.block)));
      return;
    case ReadOutStep::Control:
      modeValue = *readOut.control;
      for (std::size_t i = 0; i < channelChecks.size(); ++i) channelChecks[i]->setChecked((modeValue >> i) & 1);
      wait.SetPosition(2);
      return;
    case ReadOutStep::ModeWritten:
      // the read-out wrote the mode back; the page of that mode is shown
      for (TemplatePage* page : ModePages()) page->hide();
      modeTabs->setCurrentIndex((modeValue & reg::kModeBits) >> 4);
      ShowModePage();
      wait.SetPosition(3);
      return;
    case ReadOutStep::Levels:
      for (std::size_t i = 0; i < livePage->channelValues.size(); ++i) livePage->channelValues[i] = (*readOut.levels)[i];
      livePage->ShowChannelValues();
      return;
    case ReadOutStep::Options:
      outputControl = *readOut.options;
      dmxPage->outputControl = outputControl;
      dmxPage->ShowOutputType();
      return;
    case ReadOutStep::StartSlot:
      dmxPage->startSlot = *readOut.startSlot;
      dmxPage->ShowStartSlot(dmxPage->startSlot);
      wait.SetPosition(4);
      return;
    case ReadOutStep::Currents:
      ShowCurrentCodes(*readOut.currents);
      wait.SetPosition(5);
      return;
    case ReadOutStep::ChannelConfig:
      ShowChannelConfig(readOut.channelConfig);
      return;
  }
}

void CqdrconfiguratorDlg::ShowChannelConfig(std::optional<std::uint8_t> config) {
  const bool known = config.has_value();
  for (QWidget* control : {static_cast<QWidget*>(channelCountCombo), ControlById(ids::kChannelCountLabel),
                           static_cast<QWidget*>(daliPage->TunableWhiteBox()), static_cast<QWidget*>(daliPage->TwinBox())})
    control->setVisible(known);
  daliConfig = config.value_or(0);
  daliPage->daliConfig = daliConfig;
  // a driver without the register: the hidden list at its first item, so that a store
  // after a load writes one channel and no options
  channelCountCombo->setCurrentIndex(known ? ChannelCountItem(daliConfig) : 0);
  daliPage->TunableWhiteBox()->setChecked(daliConfig & reg::kTunableWhite);
  daliPage->TwinBox()->setChecked(daliConfig & reg::kTwinMode);
}

void CqdrconfiguratorDlg::ClearDriverValues() {
  for (const int pane : {kSerialPane, kRevisionPane, kModePane}) statusBar->SetText(pane, kUnknownPane);
  for (auto* check : channelChecks) check->setChecked(false);
  for (auto* edit : currentEdits) {
    const QSignalBlocker quiet(edit);  // an empty box is an unknown current, not code 16
    edit->clear();
  }
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    livePage->Slider(channel)->setValue(reg::kMinLevel);
    livePage->ReadOut(channel)->clear();
  }
  dmxPage->StartSlotList()->setCurrentIndex(-1);
  dmxPage->OutputTypeList()->setCurrentIndex(-1);
  // hidden, the list stays at its first item for drivers without the channel configuration
  if (!channelCountCombo->isHidden()) channelCountCombo->setCurrentIndex(-1);
  daliPage->TunableWhiteBox()->setChecked(false);
  daliPage->TwinBox()->setChecked(false);
}

void CqdrconfiguratorDlg::DisableDriverControls(bool deviceListUsable) {
  for (const int control : ids::kDeviceControls)
    if (control != ids::kInterfaceCombo) ControlById(control)->setEnabled(false);
  deviceCombo->setEnabled(deviceListUsable);
  for (const int command : kDriverCommands) ToolbarAction(command)->setEnabled(false);
  for (const int command : kDriverMenuCommands) MenuAction(command)->setEnabled(false);
}

void CqdrconfiguratorDlg::ForgetDriverAddress() {
  deviceAddress = 0;
  for (TemplatePage* page : ModePages()) page->deviceAddress = 0;
}

void CqdrconfiguratorDlg::ShowNoDriverSelected(bool deviceListUsable) {
  ForgetDriverAddress();
  ClearDriverValues();
  DisableDriverControls(deviceListUsable);
  ShowPage(aboutPage);  // the other pages stay as they are, under it and locked
  modeTabs->setCurrentIndex(id::kTabAbout);
}

std::array<TemplatePage*, 4> CqdrconfiguratorDlg::ModePages() const {
  return {livePage, dmxPage, daliPage, sequencePage};
}

void CqdrconfiguratorDlg::EnableDeviceControls() {
  for (const int control : ids::kDeviceControls) ControlById(control)->setEnabled(true);
}

void CqdrconfiguratorDlg::EnableFunctionsMenu() {
  for (const int command : {id::kSoftReset, id::kSetNewAddress, id::kReadConfiguration, id::kTestChannels,
                            id::kAllToDali, id::kAllToDmx, id::kAllToI2c, id::kAllToSequence, id::kIdentifyDevice,
                            id::kCompareWithFile})
    MenuAction(command)->setEnabled(true);
}

void CqdrconfiguratorDlg::OnModeTabSelChange() { SwitchModePage(); }

void CqdrconfiguratorDlg::StepModeTab(int step) {
  if (!modeTabs->isEnabled()) return;  // no driver selected: the tabs do not change
  const int count = modeTabs->count();
  modeTabs->setCurrentIndex((modeTabs->currentIndex() + step + count) % count);
  OnModeTabSelChange();
}

bool CqdrconfiguratorDlg::ShowModePage() {
  for (QWidget* page : {static_cast<QWidget*>(livePage), static_cast<QWidget*>(dmxPage),
                        static_cast<QWidget*>(daliPage), static_cast<QWidget*>(sequencePage),
                        static_cast<QWidget*>(aboutPage)})
    page->hide();
  const int tab = modeTabs->currentIndex();
  shownTab_ = tab;
  if (tab < id::kTabI2c || tab > id::kTabSequence) {
    ShowPage(aboutPage);  // no mode
    return false;
  }
  // the mode tabs follow the mode bits: tab n is mode n << 4
  const auto mode = static_cast<std::uint8_t>(tab << 4);
  if (tab == id::kTabSequence) sequencePage->savedModeValue = modeValue;
  ShowPage(ModePages()[static_cast<std::size_t>(tab)]);
  statusBar->SetText(kModePane, TranslatedCore(ModeText(mode)));
  modeValue = static_cast<std::uint8_t>((modeValue & reg::kChannelBits) | mode);
  return true;
}

void CqdrconfiguratorDlg::SwitchModePage() {
  const int tabBefore = shownTab_;
  const std::uint8_t before = modeValue;
  // with no driver selected, address 0 would be the general call: every driver's mode
  if (!ShowModePage() || deviceAddress == 0) return;
  const QString what = tr("%1 mode").arg(TranslatedCore(ModeText(modeValue)));
  if (ReportWrite(TakenByDriver(activeInterface, WriteRegister(activeInterface, deviceAddress, reg::kControl, modeValue)),
                  what) ||
      activeInterface == nullptr)
    return;
  // the driver stays in its mode: its tab, its page and its mode in the status bar again
  modeTabs->setCurrentIndex(tabBefore);
  modeValue = before;
  ShowModePage();
  modeValue = before;
  statusBar->SetText(kModePane, TranslatedCore(ModeText(before)));
}

void CqdrconfiguratorDlg::ShowPage(QWidget* page) {
  // at tab 0's left edge, one pixel below its bottom edge, in the tab control's
  // coordinates, filling the page area up to the tab control's frame (2 pixels)
  const QRect first = modeTabs->tabRect(0);
  const QPoint place(first.left(), first.y() + first.height() + 1);
  page->move(modeTabs->pos() + place);
  page->resize(modeTabs->width() - place.x() - 2, modeTabs->height() - place.y() - 2);
  page->raise();
  page->show();
}

}  // namespace qdr::ui
