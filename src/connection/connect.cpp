// Connect, the choice of an interface module, its set-up and its release.
#include <QAction>
#include <QComboBox>

#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "mainwindow/pictures.h"
#include "platform/prompter.h"
#include "protocol/product_table.h"
#include "protocol/transfer.h"

namespace qdr::ui {
namespace {

constexpr unsigned kReadTimeoutMs = 1000;
constexpr int kConnectedIcon = 137;
constexpr int kNotConnectedIcon = 138;

QString SerialOf(ViakitHandle handle) {
  wchar_t serial[10] = {};
  ViakitGetSerialNumber(handle, serial);
  return QString::fromWCharArray(serial);
}

}  // namespace

void CqdrconfiguratorDlg::OnConnect() {
  kitHandle = nullptr;
  kitHandle = ViakitOpen();
  if (kitHandle == nullptr) {
    interfaceCombo->setEnabled(false);
    deviceCombo->setEnabled(false);
    ShowMessage(this, QStringLiteral("No Viaport found.\r\nPlease connect an Viaport try again"),
                QStringLiteral("No interface found"), Buttons::Ok, Icon::Error);
    return;
  }
  interfaceCombo->clear();
  const unsigned count = ViakitGetDeviceCount();
  // the list holds as many modules as there are handles to keep; further ones are not listed
  for (unsigned index = 1; index <= count && index <= interfaceHandles.size(); ++index) {
    ViakitHandle handle = ViakitGetDeviceHandle(index);
    interfaceHandles[index - 1] = handle;
    const QString serial = SerialOf(handle);
    interfaceCombo->addItem(
        QString::fromStdString(InterfaceListText(ViakitGetProductId(handle), serial.toStdString())));
    // a repeated Connect keeps the module in use selected
    if (activeInterface != nullptr && serial == activeInterfaceSerial)
      interfaceCombo->setCurrentIndex(static_cast<int>(index - 1));
  }
  if (count == 1) {
    interfaceCombo->setCurrentIndex(0);
    activeInterface = kitHandle;
    SetUpInterface();
    OnInterfaceSelChange();
  } else if (activeInterface == nullptr) {
    interfaceCombo->setCurrentIndex(-1);
  }
  interfaceCombo->setEnabled(true);
  deviceCombo->setEnabled(true);
  ToolbarAction(id::kSearchDevices)->setEnabled(true);
}

void CqdrconfiguratorDlg::OnInterfaceSelChange() {
  ViakitHandle previous = activeInterface;
  const int index = interfaceCombo->currentIndex();
  activeInterface = index >= 0 && index < static_cast<int>(interfaceHandles.size())
                        ? interfaceHandles[static_cast<std::size_t>(index)]
                        : nullptr;
  if (previous != nullptr) {
    SetI2cMode(previous, 0);
    SetConnectionIcon(kNotConnectedIcon);
  }
  if (activeInterface != nullptr) {
    SetUpInterface();
    OnSearch();
  }
}

void CqdrconfiguratorDlg::SetUpInterface() {
  if (activeInterface == nullptr) return;
  configLoadedFromFile = false;
  ViakitSetTimeout(activeInterface, kReadTimeoutMs);
  SetI2cMode(activeInterface, 1);
  SetConnectionIcon(kConnectedIcon);
  activeInterfaceSerial = SerialOf(activeInterface);
}

void CqdrconfiguratorDlg::ReleaseInterfaces() {
  if (kitHandle == nullptr) return;
  SetI2cMode(activeInterface, 0);
  ViakitClose(kitHandle);
  // the handles died with the close: a second release must not reach the kit again
  kitHandle = nullptr;
  activeInterface = nullptr;
}

void CqdrconfiguratorDlg::OnClose() {
  ReleaseInterfaces();
  done(QDialog::Rejected);
}

void CqdrconfiguratorDlg::OnExit() {
  ReleaseInterfaces();
  done(0);
}

}  // namespace qdr::ui
