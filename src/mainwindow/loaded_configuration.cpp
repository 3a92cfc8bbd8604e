// A configuration loaded from a file lives only in the window until it is stored: the title
// names its file while it waits, and nothing the user does drops it without asking.
#include <QFileInfo>

#include "mainwindow/main_dialog.h"
#include "platform/prompter.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {

void CqdrconfiguratorDlg::SetLoadedFile(const QString& file) {
  configLoadedFromFile = !file.isEmpty();
  loadedFile_ = file;
  const QString caption = QString::fromUtf8(Template(kMainWindowTemplate).caption);
  setWindowTitle(file.isEmpty() ? caption
                                : tr("%1 - %2 (loaded, not stored)").arg(caption, QFileInfo(file).fileName()));
}

bool CqdrconfiguratorDlg::MayDropLoaded() {
  if (!configLoadedFromFile) return true;
  const QString question =
      tr("The configuration loaded from %1 has not been stored in the Quadrel.\r\n"
         "Do you want to discard it?")
          .arg(QFileInfo(loadedFile_).fileName());
  if (ShowMessage(this, question, tr("Configuration not stored"), Buttons::YesNoSafeNo, Icon::Question) != Answer::Yes)
    return false;
  SetLoadedFile({});
  return true;
}

}  // namespace qdr::ui
