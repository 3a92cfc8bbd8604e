/*
 * Puts questions and file choices to the installed Prompter, or to Qt's own dialogs when none is
 * installed. ChooseFileWhereLastUsed sets the remembered folder in the request, passes it to the
 * current prompter and remembers the folder of the file that comes back. The installed pointer and
 * the folder are function-local statics, so all windows of the process share them.
 */
#include "platform/prompter.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace qdr::ui {
namespace {

// An operation's wait cursor would lie over the question it asks; the question gets the
// normal cursor while it is open.
class NormalCursor {
 public:
  // Qt stacks override cursors. The arrow is pushed only over an existing one, and covered_
  // records that, so the destructor pops just this arrow and the operation's cursor shows again.
  NormalCursor() : covered_(QApplication::overrideCursor() != nullptr) {
    if (covered_) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~NormalCursor() {
    if (covered_) QApplication::restoreOverrideCursor();
  }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;

 private:
  bool covered_;
};

class ToolkitPrompter : public Prompter {
 public:
  Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                 Icon icon) override {
    const NormalCursor cursor;
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    switch (icon) {
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
      case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Buttons::YesNoSafeNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        // Escape and closing the box answer No as well, so Yes takes a deliberate choice.
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return Answer::Ok;
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }

  std::optional<QString> ChooseFile(QWidget* owner, const FileRequest& request) override {
    const NormalCursor cursor;
    QFileDialog dialog(owner);
    dialog.setNameFilter(ToolkitFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // the save writes into an existing file key by key, so no overwrite question
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    // A pattern such as "*.cfg" is no file name, so only a name without a star is preselected.
    if (!request.initialName.contains(QLatin1Char('*'))) dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
  }
};

QString& LastFolder() {
  static QString folder;
  return folder;
}

Prompter*& Installed() {
  static Prompter* prompter = nullptr;
  return prompter;
}

}  // namespace

Prompter& CurrentPrompter() {
  static ToolkitPrompter toolkit;
  // The pointer is looked up on each call, so a newly installed prompter gets the very next
  // question.
  return Installed() ? *Installed() : toolkit;
}

// The caller keeps the prompter alive until another one or null is installed.
void InstallPrompter(Prompter* prompter) { Installed() = prompter; }

std::optional<QString> ChooseFileWhereLastUsed(QWidget* owner, FileRequest request) {
  if (!LastFolder().isEmpty()) request.folder = LastFolder();
  std::optional<QString> file = CurrentPrompter().ChooseFile(owner, request);
  // A cancelled dialog leaves the remembered folder as it was.
  if (file) RememberFileFolder(*file);
  return file;
}

void RememberFileFolder(const QString& file) { LastFolder() = QFileInfo(file).absolutePath(); }

void ForgetFileFolder() { LastFolder().clear(); }

QString ToolkitFilter(const QString& filter) {
  // Dropping empty parts removes what the closing "||" leaves behind, so names and patterns stay
  // in pairs. "Name (*.x)|*.x|All Files (*.*)|*.*||" gives four parts.
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  // Steps from name to name, here i = 0 and 2. Qt takes the patterns from the parentheses in the
  // name, so the separate pattern parts are passed over; a last name without a pattern part is
  // left out.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    name.replace(QLatin1String("*.*"), QLatin1String("*"));
    filters << name;
  }
  return filters.join(QLatin1String(";;"));
}

}  // namespace qdr::ui
