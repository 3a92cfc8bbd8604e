// The installation view and the bus monitor, opened from the main window, and what the
// view's operations need of the main window's connection.
#include <QAction>
#include <QComboBox>
#include <QLayout>

#include "installation/bus_monitor.h"
#include "installation/installation_view.h"
#include "mainwindow/main_dialog.h"
#include "operations/read_bus.h"
#include "protocol/device_identity.h"

namespace qdr::ui {

void CqdrconfiguratorDlg::OnInstallation() {
  if (installationView_ == nullptr) {
    InstallationHost host;
    host.modules = [this] {
      std::vector<ViakitHandle> modules;
      if (kitHandle == nullptr) return modules;
      for (const ViakitHandle handle : interfaceHandles)
        if (handle != nullptr) modules.push_back(handle);
      return modules;
    };
    host.begin = [this](bool writes) { return BeginInstallationWork(writes); };
    host.end = [this](bool wrote, bool replaced) { EndInstallationWork(wrote, replaced); };
    host.closeRequested = [this] { return closePending_; };
    host.selectDriver = [this](std::size_t module, int address7) { SelectDriverAt(module, address7); };
    installationView_ = new CInstallationDlg(std::move(host), this);
  }
  const bool first = !installationView_->isVisible();
  installationView_->show();
  installationView_->raise();
  installationView_->activateWindow();
  if (first && kitHandle != nullptr) installationView_->OnRead();
}

QString CqdrconfiguratorDlg::BeginInstallationWork(bool writes) {
  if (busy_ > 0)  // the window's own operation is under way on the bus
    return tr("Not started: the main window is busy on the bus. Try again when it has finished.");
  // a restore may write the selected driver: its loaded configuration would no longer be what it holds
  if (writes && !MayDropLoaded())
    return tr("Nothing was written: the loaded configuration still waits for its store.");
  installationWork_.emplace(*this);
  return {};
}

void CqdrconfiguratorDlg::EndInstallationWork(bool wrote, bool replaced) {
  // every module's I2C function was switched off after its read or write: the one in use
  // is set up again, without touching what the window shows
  // (a module that takes no switch report now shows at the next write or read)
  if (activeInterface != nullptr && !closePending_) (void)SetUpModule(activeInterface);
  installationWork_.reset();  // a close asked for meanwhile is carried out here
  if (!wrote || activeInterface == nullptr || kitHandle == nullptr) return;
  // the screen shows what the drivers hold now
  if (replaced)
    OnSearch();
  else if (deviceAddress != 0 && ReadDeviceInfo())
    EnableDeviceControls();
}

void CqdrconfiguratorDlg::SelectDriverAt(std::size_t module, int address7) {
  if (busy_ > 0 || module >= interfaceHandles.size() || interfaceHandles[module] == nullptr) return;
  if (interfaceHandles[module] != activeInterface) {
    interfaceCombo->setCurrentIndex(static_cast<int>(module));
    OnInterfaceSelChange();  // asks before dropping a loaded configuration, then searches
    if (activeInterface != interfaceHandles[module]) return;
  }
  const QString text = QString::fromStdString(DeviceListText(address7));
  if (deviceCombo->findText(text) < 0) OnSearch();  // the list may be older than the view's read
  const int found = deviceCombo->findText(text);
  if (found < 0) return;
  if (deviceAddress != address7 * 2 || deviceCombo->currentIndex() != found) {
    deviceCombo->setCurrentIndex(found);
    OnDeviceSelChange();
  }
  raise();
  activateWindow();
}

void CqdrconfiguratorDlg::OnBusMonitor(bool shown) {
  if (busMonitor_ == nullptr) {
    busMonitor_ = new BusMonitorPane(this);
    busMonitor_->hide();
    layout()->addWidget(busMonitor_);
  }
  busMonitor_->setFixedWidth(client_->width());
  busMonitor_->setVisible(shown);
  if (QAction* action = MenuAction(id::kBusMonitor); action != nullptr && action->isChecked() != shown)
    action->setChecked(shown);
}

}  // namespace qdr::ui
