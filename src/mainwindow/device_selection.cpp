// Selecting a driver: its identity and settings read into the window, the page of its mode
// shown; choosing a tab later writes the new mode into the driver.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/debug_output.h"
#include "common/parse_hex_byte.h"
#include "connection/wait_dialog.h"
#include "mainwindow/about_page.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/dialog_tabcontrol.h"

namespace qdr::ui {
namespace {

constexpr int kSerialPane = 3;
constexpr int kRevisionPane = 5;
constexpr int kModePane = 7;

// The index of a list item, or -1 (no selection) for one the list does not have.
int ItemIndex(const QComboBox* list, int index) { return index >= 0 && index < list->count() ? index : -1; }

}  // namespace

void CqdrconfiguratorDlg::OnDeviceSelChange() {
  if (activeInterface == nullptr) return;
  const std::string text = deviceCombo->currentText().toStdString();
  deviceAddress = static_cast<std::uint8_t>(ParseHexByte(std::string_view(text).substr(0, 2)) << 1);
  for (TemplatePage* page : ModePages()) {
    page->interfaceHandle = activeInterface;
    page->deviceAddress = deviceAddress;
  }
  ReadDeviceInfo();
  EnableDeviceControls();
  EnableFunctionsMenu();
  for (const int command : {id::kSaveFile, id::kLoadFile, id::kWriteToDevice, id::kReadFromDevice,
                            id::kSearchDevices})
    ToolbarAction(command)->setEnabled(true);
}

void CqdrconfiguratorDlg::ReadDeviceInfo() {
  const LongOperation operation(*this);
  CWaitDlg wait;
  wait.Show(QStringLiteral("Read device informations"), 7, this);
  for (auto* check : channelChecks) check->setChecked(false);

  InfoBlock block{};
  if (ReadInfoBlock(activeInterface, deviceAddress, block) != TransferDone) return;
  firmwareVersion = FirmwareNumber(block);
  DebugOutput("Version: " + std::to_string(firmwareVersion) + "\r\n");
  wait.SetPosition(1);
  statusBar->SetText(kSerialPane, QString::fromStdString(SerialText(block)));
  statusBar->SetText(kRevisionPane, QString::fromStdString(RevisionText(block)));

  modeValue = ReadRegister(activeInterface, deviceAddress, reg::kControl);
  for (std::size_t i = 0; i < 4; ++i) channelChecks[i]->setChecked((modeValue >> i) & 1);
  wait.SetPosition(2);

  for (TemplatePage* page : ModePages())
    page->hide();
  modeTabs->setCurrentIndex((modeValue & reg::kModeBits) >> 4);
  SwitchModePage();
  wait.SetPosition(3);

  for (int channel = 0; channel < 4; ++channel)
    livePage->channelValues[static_cast<std::size_t>(channel)] =
        ReadRegisterWord(activeInterface, deviceAddress, static_cast<std::uint8_t>(reg::kLevel1 + channel));
  livePage->ShowChannelValues();
  outputControl = ReadRegister(activeInterface, deviceAddress, reg::kOptions);
  dmxPage->outputControl = outputControl;
  dmxPage->startSlot = ReadDmxStartSlot(activeInterface, deviceAddress);
  dmxPage->StartSlotList()->setCurrentIndex(ItemIndex(dmxPage->StartSlotList(), dmxPage->startSlot - 1));
  dmxPage->OutputTypeList()->setCurrentIndex((outputControl & reg::kLinearCurve) ? 0 : 1);
  wait.SetPosition(4);

  ChannelCodes codes{};
  if (ReadChannelCurrents(activeInterface, deviceAddress, codes) == TransferDone) {
    channelCurrents = codes;
    spinCurrents = codes;
    for (std::size_t i = 0; i < 4; ++i) currentEdits[i]->setText(QString::number(codes[i] * 5));
  }
  wait.SetPosition(5);

  if (firmwareVersion >= kChannelConfigFirmware) {
    channelCountCombo->show();
    ControlById(id::kChannelCountLabel)->show();
    daliPage->TunableWhiteBox()->show();
    daliPage->TwinBox()->show();
    daliConfig = ReadChannelConfig(activeInterface, deviceAddress);
    channelCountCombo->setCurrentIndex(ItemIndex(channelCountCombo, (daliConfig & 0x0F) - 1));
    daliPage->daliConfig = daliConfig;
    daliPage->TunableWhiteBox()->setChecked(daliConfig & 0x80);
    daliPage->TwinBox()->setChecked(daliConfig & 0x40);
  }
}

std::array<TemplatePage*, 4> CqdrconfiguratorDlg::ModePages() const {
  return {livePage, dmxPage, daliPage, sequencePage};
}

void CqdrconfiguratorDlg::EnableDeviceControls() {
  for (const int control : id::kDeviceControls) ControlById(control)->setEnabled(true);
}

void CqdrconfiguratorDlg::EnableFunctionsMenu() {
  for (const int command : {id::kSoftReset, id::kSetNewAddress, id::kReadConfiguration, id::kTestChannels,
                            id::kAllToDali, id::kAllToDmx, id::kAllToI2c, id::kAllToSequence})
    MenuAction(command)->setEnabled(true);
}

void CqdrconfiguratorDlg::OnModeTabSelChange() { SwitchModePage(); }

void CqdrconfiguratorDlg::SwitchModePage() {
  for (QWidget* page : {static_cast<QWidget*>(livePage), static_cast<QWidget*>(dmxPage),
                        static_cast<QWidget*>(daliPage), static_cast<QWidget*>(sequencePage),
                        static_cast<QWidget*>(aboutPage)})
    page->hide();
  const int tab = modeTabs->currentIndex();
  if (tab < id::kTabI2c || tab > id::kTabSequence) {
    ShowPage(aboutPage);  // no mode, no write
    return;
  }
  // the mode tabs follow the mode bits: tab n is mode n << 4
  const auto mode = static_cast<std::uint8_t>(tab << 4);
  if (tab == id::kTabSequence) sequencePage->savedModeValue = modeValue;
  ShowPage(ModePages()[static_cast<std::size_t>(tab)]);
  statusBar->SetText(kModePane, QString::fromUtf8(ModeText(mode)));
  modeValue = static_cast<std::uint8_t>((modeValue & reg::kChannelBits) | mode);
  (void)WriteRegister(activeInterface, deviceAddress, reg::kControl, modeValue);
}

void CqdrconfiguratorDlg::ShowPage(QWidget* page) {
  // at tab 0's left edge, one pixel below its bottom edge, in the tab control's coordinates
  const QRect first = modeTabs->tabRect(0);
  const QPoint place(first.left(), first.y() + first.height() + 1);
  page->move(modeTabs->pos() + place);
  // an opaque page keeps within the tab control's frame (2 pixels) instead of covering it
  const QSize room(modeTabs->width() - place.x() - 2, modeTabs->height() - place.y() - 2);
  page->resize(page->sizeHint().boundedTo(room));
  page->raise();
  page->show();
}

}  // namespace qdr::ui
