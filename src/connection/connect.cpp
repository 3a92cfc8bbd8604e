// Connect, the choice of an interface module, its set-up and its release.
#include <QAction>
#include <QComboBox>
#include <algorithm>

#include "kit/kit_backend.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "mainwindow/status_panes.h"
#include "mainwindow/pictures.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "pages/sequence_page.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "protocol/interface_identity.h"
#include "protocol/transfer.h"

namespace qdr::ui {
namespace {

constexpr unsigned kReadTimeoutMs = 1000;

QString KeyOf(ViakitHandle handle) { return QString::fromStdString(InterfaceKey(handle)); }

}  // namespace

void CqdrconfiguratorDlg::OnConnect() {
  if (!MayDropLoaded()) return;  // a new connect reads the drivers anew
  kitHandle = nullptr;
  kitHandle = ViakitOpen();
  if (kitHandle == nullptr) {
    interfaceCombo->setEnabled(false);
    deviceCombo->setEnabled(false);
    if (const Phrase inUse = kit::InUse(); !inUse.Empty()) {
      // another program owns the module: saying none was found would send the user to the cable
      QString why = Translated(inUse);
      if (!why.isEmpty()) why[0] = why[0].toUpper();
      ShowMessage(this, tr("%1.\r\nClose the other program or let it finish, then choose Connect again.").arg(why),
                  tr("Interface in use"), Buttons::Ok, Icon::Error);
      return;
    }
    ShowMessage(this, tr("No Viaport found.\r\nPlease connect an Viaport try again"), tr("No interface found"),
                Buttons::Ok, Icon::Error);
    return;
  }
  interfaceCombo->clear();
  const unsigned count = ViakitGetDeviceCount();
  bool reselected = false;
  // the list holds as many modules as there are handles to keep; further ones are not listed
  for (unsigned index = 1; index <= count && index <= interfaceHandles.size(); ++index) {
    ViakitHandle handle = ViakitGetDeviceHandle(index);
    interfaceHandles[index - 1] = handle;
    const QString key = KeyOf(handle);
    interfaceCombo->addItem(QString::fromStdString(InterfaceText(handle)));
    // a repeated Connect keeps the module in use selected
    if (activeInterface != nullptr && key == activeInterfaceKey) {
      interfaceCombo->setCurrentIndex(static_cast<int>(index - 1));
      reselected = true;
    }
  }
  if (count == 1) {
    interfaceCombo->setCurrentIndex(0);
    activeInterface = kitHandle;
    SetUpInterface();
    OnInterfaceSelChange();
  } else if (!reselected) {
    interfaceCombo->setCurrentIndex(-1);  // the list picks its first entry by itself otherwise
  }
  interfaceCombo->setEnabled(true);
  deviceCombo->setEnabled(true);
  ToolbarAction(id::kSearchDevices)->setEnabled(true);
}

void CqdrconfiguratorDlg::OnInterfaceSelChange() {
  ViakitHandle previous = activeInterface;
  if (previous != nullptr && !MayDropLoaded()) {
    const auto kept = std::find(interfaceHandles.begin(), interfaceHandles.end(), previous);
    interfaceCombo->setCurrentIndex(static_cast<int>(kept - interfaceHandles.begin()));
    return;
  }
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
  SetLoadedFile({});
  (void)ViakitSetTimeout(activeInterface, kReadTimeoutMs);
  SetI2cMode(activeInterface, 1);
  SetConnectionIcon(kConnectedIcon);
  activeInterfaceKey = KeyOf(activeInterface);
}

void CqdrconfiguratorDlg::ReleaseInterfaces() {
  if (kitHandle == nullptr) return;
  SetI2cMode(activeInterface, 0);
  ViakitClose(kitHandle);
  // the handles died with the close: nothing may reach the kit with them again
  kitHandle = nullptr;
  activeInterface = nullptr;
  interfaceHandles.fill(nullptr);
  for (TemplatePage* page : ModePages())
    page->interfaceHandle = nullptr;
}

void CqdrconfiguratorDlg::OnClose() {
  ReleaseInterfaces();
  done(QDialog::Rejected);
}

void CqdrconfiguratorDlg::OnExit() {
  if (!MayDropLoaded()) return;
  if (busy_ > 0) {
    closePending_ = true;
    return;
  }
  ReleaseInterfaces();
  done(0);
}

}  // namespace qdr::ui
