// The driver's lasting settings: the permanent store, after a load with the loaded values
// written first, and the read-back of the driver's settings into the window.
#include <QComboBox>

#include "mainwindow/main_dialog.h"
#include "operations/apply_settings.h"
#include "operations/operation_status.h"
#include "operations/store.h"
#include "pages/dali_page.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "platform/wait_dialog.h"
#include "protocol/device_identity.h"

namespace qdr::ui {
namespace {

QString StoreCaption() { return QCoreApplication::translate("CqdrconfiguratorDlg", "Save data permanent"); }

// "the currents, the level of channel 1 and the output type"
QString Enumeration(const std::vector<std::string>& items) {
  QString text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      text += i + 1 == items.size() ? QCoreApplication::translate("CqdrconfiguratorDlg", " and ")
                                    : QStringLiteral(", ");
    text += TranslatedSetting(items[i]);
  }
  return text;
}

// Why a permanent store failed, what of the loaded values the driver may run with now, and
// what it keeps when it loses power.
QString StoreFailureText(const StoreOutcome& outcome, int address7) {
  const QString why = Translated(FailurePhrase(outcome.status, address7));
  const QString driver = QCoreApplication::translate("CqdrconfiguratorDlg", "The Quadrel at %1")
                             .arg(QString::fromStdString(DeviceListText(address7)));
  if (outcome.storeTaken)
    return QCoreApplication::translate("CqdrconfiguratorDlg",
                                       "The settings may not have been stored: %1 after the store command.\r\n"
                                       "%2 may keep its new settings or its old ones. Use Read configuration once "
                                       "it answers again, and store again.")
        .arg(why, driver);
  QString text = QCoreApplication::translate("CqdrconfiguratorDlg", "The settings were not stored: %1.").arg(why) +
                 QStringLiteral("\r\n");
  if (!outcome.written.empty())
    text += QCoreApplication::translate("CqdrconfiguratorDlg",
                                        "Its registers may already hold these loaded values: %1. It runs with them "
                                        "until it is reset or loses power.")
                .arg(Enumeration(outcome.written)) +
            QStringLiteral("\r\n");
  return text + QCoreApplication::translate("CqdrconfiguratorDlg",
                                            "%1 keeps its old stored settings until a store succeeds.")
                    .arg(driver);
}

}  // namespace

void CqdrconfiguratorDlg::OnPermanentStore() {
  if (ShowMessage(this, tr("All existing data will be overwritten.\nDo you want to continue?"), StoreCaption(),
                  Buttons::OkCancel, Icon::Information) != Answer::Ok)
    return;
  CWaitDlg wait;
  wait.Show(tr("Store data into Quadrel"), 100, this);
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
  const StoreOutcome outcome = StoreSettings(activeInterface, deviceAddress, loaded);
  const int address7 = deviceAddress >> 1;
  if (outcome.Ok()) {
    SetLoadedFile({});
    SayOnMessageLine(tr("Stored in %1").arg(SelectedDriverText()));
    ShowMessage(this, tr("Write to Quadrel successfully"), StoreCaption(), Buttons::Ok, Icon::Information);
    return;
  }
  // a loaded configuration stays waiting for a store that succeeds
  wait.close();
  SayOnMessageLine(tr("Not stored in %1").arg(SelectedDriverText()));
  ShowMessage(this, StoreFailureText(outcome, address7), StoreCaption(), Buttons::Ok, Icon::Error);
  if (ModuleFailed(outcome.status)) LoseModule(outcome.status, false);
}

void CqdrconfiguratorDlg::OnReadConfiguration() {
  if (activeInterface == nullptr || !MayDropLoaded()) return;
  const WaitCursor cursor;
  CWaitDlg wait;
  wait.Show(tr("Read data from Quadrel"), 100, this);
  (void)ReadDeviceInfo();  // with its own progress and its own words for a failure
}

}  // namespace qdr::ui
