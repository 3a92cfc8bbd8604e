// Configurations on disk: a load puts a file's values into the register mirrors and the
// controls that show them, sending nothing; the permanent store writes them later. A save
// writes what the mirrors hold. A compare sets a file beside the driver and changes neither.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "common/user_folders.h"
#include "configuration/compare_dialog.h"
#include "files/configuration_check.h"
#include "files/configuration_file.h"
#include "files/recent_files.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_dialog.h"
#include "operations/compare_configuration.h"
#include "operations/operation_status.h"
#include "pages/dmx_page.h"
#include "pages/live_page.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"

namespace qdr::ui {
namespace {

FileRequest ConfigurationRequest(bool save) {
  FileRequest request;
  request.save = save;
  request.filter =
      QCoreApplication::translate("CqdrconfiguratorDlg", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||");
  request.defaultSuffix = QStringLiteral("cfg");
  request.initialName = QStringLiteral("*.cfg");
  // before a file was chosen, the save dialog opens where the program runs, the load dialog
  // wherever the toolkit likes; then both open where the last one was used
  if (save) request.folder = QDir::currentPath();
  return request;
}

std::string RecentListPath() { return StateFolder() + "/recent-configurations"; }

// Reads file for a driver into values; a refusal is shown under caption (false). The
// warning about keys the file lacks is the caller's to show.
bool ReadConfigurationFile(QWidget* owner, const QString& file, const QString& caption,
                           files::ConfigurationValues& values, Phrase& warning) {
  Phrase error;
  if (files::LoadConfigurationForDriver(QFile::encodeName(file).toStdString(), values, error, warning)) return true;
  ShowMessage(owner,
              QCoreApplication::translate("CqdrconfiguratorDlg", "%1.\r\nNothing was loaded.").arg(Translated(error)),
              caption, Buttons::Ok, Icon::Error);
  return false;
}

void ShowLoadWarning(QWidget* owner, const Phrase& warning, const QString& caption) {
  if (!warning.Empty())
    ShowMessage(owner, Translated(warning) + QStringLiteral("."), caption, Buttons::Ok, Icon::Warning);
}

}  // namespace

void CqdrconfiguratorDlg::OnLoadConfiguration() {
  const std::optional<QString> file = ChooseFileWhereLastUsed(this, ConfigurationRequest(false));
  if (!file) return;
  // a configuration still waiting for its store goes only when the user says so
  if (!MayDropLoaded()) return;
  LoadConfigurationFile(*file);
}

void CqdrconfiguratorDlg::LoadConfigurationFile(const QString& file) {
  const QString caption = tr("Load configuration");
  files::ConfigurationValues values;
  Phrase warning;
  // a file that holds no configuration would put zeros everywhere: it changes nothing
  if (!ReadConfigurationFile(this, file, caption, values, warning)) return;

  for (std::size_t i = 0; i < livePage->channelValues.size(); ++i) livePage->channelValues[i] = values.dimm[i];
  livePage->ShowChannelValues();
  ShowCurrentCodes(values.current);
  dmxPage->startSlot = values.addressDmx;
  modeValue = values.mode0;
  outputControl = values.mode1;
  daliConfig = values.channels;  // held for the save; the channel-count list and DALI page keep theirs
  dmxPage->outputControl = outputControl;
  // the lists and boxes run no handler when set by the program: nothing goes to the driver
  dmxPage->ShowStartSlot(dmxPage->startSlot);
  dmxPage->ShowOutputType();
  for (std::size_t i = 0; i < channelChecks.size(); ++i) channelChecks[i]->setChecked((modeValue >> i) & 1);
  SetLoadedFile(file);
  NoteRecentFile(file);
  SayOnMessageLine(tr("Loaded %1; not stored yet").arg(QFileInfo(file).fileName()));
  ShowLoadWarning(this, warning, caption);
}

void CqdrconfiguratorDlg::NoteRecentFile(const QString& file) {
  // a list that cannot be kept costs the user nothing but the shortcut
  (void)files::AddRecentFile(RecentListPath(), QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString());
  ShowRecentFiles();
}

void CqdrconfiguratorDlg::ShowRecentFiles() {
  for (QAction* action : recentActions_) delete action;
  recentActions_.clear();
  int number = 0;
  for (const std::string& entry : files::ReadRecentFiles(RecentListPath())) {
    const QString file = QFile::decodeName(QByteArray::fromStdString(entry));
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(QFileInfo(file).fileName()), fileMenu_);
    action->setToolTip(file);
    action->setStatusTip(file);
    connect(action, &QAction::triggered, this, [this, file] {
      if (!MayDropLoaded()) return;
      RememberFileFolder(file);
      LoadConfigurationFile(file);
    });
    fileMenu_->insertAction(recentSeparator_, action);
    recentActions_ << action;
  }
}

void CqdrconfiguratorDlg::OnCompareWithFile() {
  if (activeInterface == nullptr || deviceAddress == 0) return;
  const QString caption = tr("Compare with file");
  const std::optional<QString> file = ChooseFileWhereLastUsed(this, ConfigurationRequest(false));
  if (!file) return;
  files::ConfigurationValues values;
  Phrase warning;
  if (!ReadConfigurationFile(this, *file, caption, values, warning)) return;
  // the keys the file lacks are compared as the 0 a load would give them
  ShowLoadWarning(this, warning, caption);

  ConfigurationComparison comparison;
  {
    const WaitCursor cursor;
    comparison = CompareWithConfiguration(activeInterface, deviceAddress, values);
  }
  const int address7 = deviceAddress >> 1;
  if (!comparison.readOut.Ok()) {
    ShowMessage(this,
                tr("The comparison failed: %1.\r\nNothing was compared.")
                    .arg(Translated(FailurePhrase(comparison.readOut.status, address7))),
                caption, Buttons::Ok, Icon::Error);
    return;
  }
  CCompareDlg dialog(QFileInfo(*file).fileName(), address7, comparison.rows, this);
  dialog.exec();
}

void CqdrconfiguratorDlg::OnSaveConfiguration() {
  const std::optional<QString> file = ChooseFileWhereLastUsed(this, ConfigurationRequest(true));
  if (!file) return;
  files::ConfigurationValues values;
  values.mode0 = modeValue;
  // the written options follow the DMX page's output type; outputControl stays as it is
  values.mode1 = dmxPage->WithOutputType(outputControl);
  values.channels = daliConfig;
  for (std::size_t i = 0; i < values.dimm.size(); ++i) values.dimm[i] = livePage->channelValues[i];
  values.current = channelCurrents;
  values.addressI2c = deviceAddress >> 1;
  values.addressDmx = dmxPage->startSlot;

  const std::string error = files::SaveConfiguration(QFile::encodeName(*file).toStdString(), values);
  if (!error.empty()) {
    // the file is replaced whole or not at all; what was loaded is still to be stored
    ShowMessage(this,
                tr("%1.\r\nThe configuration was not saved. An existing file was left as it was.")
                    .arg(QString::fromStdString(error)),
                tr("Save configuration"), Buttons::Ok, Icon::Error);
    return;
  }
  SetLoadedFile({});
  NoteRecentFile(*file);
  SayOnMessageLine(tr("Saved to %1").arg(QFileInfo(*file).fileName()));
}

}  // namespace qdr::ui
