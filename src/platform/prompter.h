#pragma once
// The one seam for message boxes and file dialogs: the window asks through it, tests
// install a Prompter that answers from a script and records what was shown.
#include <QString>
#include <optional>

class QWidget;

namespace qdr::ui {

// YesNoSafeNo: Yes and No where Yes could do harm; No is the default (Return answers it).
enum class Buttons { Ok, OkCancel, YesNo, YesNoSafeNo };
enum class Icon { Information, Warning, Question, Error };
enum class Answer { Ok, Cancel, Yes, No };

struct FileRequest {
  bool save = false;
  QString filter;         // as the dialog templates write it: "Name (*.x)|*.x|All Files (*.*)|*.*||"
  QString defaultSuffix;  // added when a typed name has none
  QString initialName;    // "*.cfg"
  QString folder;         // where the dialog opens; empty: wherever the toolkit likes
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows text (CR LF and LF both end a line) with caption, buttons and icon; the answer.
  virtual Answer Message(QWidget* owner, const QString& text, const QString& caption,
                         Buttons buttons, Icon icon) = 0;
  // The chosen file's full path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFile(QWidget* owner, const FileRequest& request) = 0;
};

// The prompter in use: the toolkit's own dialogs unless one was installed.
Prompter& CurrentPrompter();
// Installs prompter (not owned) for all later questions; null goes back to the toolkit's.
void InstallPrompter(Prompter* prompter);

inline Answer ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                          Buttons buttons, Icon icon) {
  return CurrentPrompter().Message(owner, text, caption, buttons, icon);
}

// ChooseFile, opening in the folder of the file last chosen or remembered in this run (before
// that, where request says); the chosen file's folder is remembered.
std::optional<QString> ChooseFileWhereLastUsed(QWidget* owner, FileRequest request);
// The next file dialog opens in file's folder.
void RememberFileFolder(const QString& file);
// The next file dialog opens where its request says (a new window's first).
void ForgetFileFolder();

// "Name (*.x)|*.x|All Files (*.*)|*.*||" as the toolkit's filter "Name (*.x);;All Files (*)".
QString ToolkitFilter(const QString& filter);

}  // namespace qdr::ui
