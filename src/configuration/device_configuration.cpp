// The driver's lasting settings: the permanent store, after a load with the loaded values
// written first, and the read-back of the driver's settings into the window.
#include <QComboBox>

#include "mainwindow/main_dialog.h"
#include "operations/apply_settings.h"
#include "operations/store.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "platform/wait_dialog.h"

namespace qdr::ui {
namespace {

const QString kStoreCaption = QStringLiteral("Save data permanent");

}  // namespace

void CqdrconfiguratorDlg::OnPermanentStore() {
  if (ShowMessage(this, QStringLiteral("All existing data will be overwritten.\nDo you want to continue?"),
                  kStoreCaption, Buttons::OkCancel, Icon::Information) != Answer::Ok)
    return;
  CWaitDlg wait;
  wait.Show(QStringLiteral("Store data into Quadrel"), 100, this);
  const WaitCursor cursor;

  std::optional<DeviceSettings> loaded;
  if (configLoadedFromFile) {
    // the options follow the DMX page's output type, in the window's copy too
    outputControl = dmxPage->WithOutputType(outputControl);
    DeviceSettings settings;
    settings.control = modeValue;
    settings.currents = channelCurrents;
    for (std::size_t i = 0; i < settings.levels.size(); ++i) settings.levels[i] = livePage->channelValues[i];
    // what the channel-count list and the DALI page show, never the file's value
    settings.channelConfig = ChannelConfigFromControls(channelCountCombo->currentIndex(), daliPage->daliConfig);
    settings.options = outputControl;
    settings.startSlot = dmxPage->startSlot;
    loaded = settings;
  }
  const TransferStatus status = StoreSettings(activeInterface, deviceAddress, loaded);
  configLoadedFromFile = false;
  // only a store the driver confirmed is reported; any other outcome shows nothing
  if (status == TransferDone)
    ShowMessage(this, QStringLiteral("Write to Quadrel successfully"), kStoreCaption, Buttons::Ok, Icon::Information);
}

void CqdrconfiguratorDlg::OnReadConfiguration() {
  if (activeInterface == nullptr) return;
  const WaitCursor cursor;
  CWaitDlg wait;
  wait.Show(QStringLiteral("Read data from Quadrel"), 100, this);
  (void)ReadDeviceInfo();  // with its own progress and its own words for a failure
}

}  // namespace qdr::ui
