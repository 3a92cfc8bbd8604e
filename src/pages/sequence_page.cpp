/*
 * Takes a light sequence from a file into sequenceData and, on a separate click, uploads it to the
 * driver. Opening a file also stops the driver's output; writing sends whatever sequenceData holds
 * at that moment, then returns the driver to sequence mode. The driver calls share one handle,
 * address and savedModeValue, so these have to be set before either button is used.
 */
#include "pages/sequence_page.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "operations/operation_status.h"
#include "operations/sequence_mode.h"
#include "platform/prompter.h"
#include "platform/translated.h"
#include "platform/wait_cursor.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {
namespace {

namespace ids = sequence_page_ids;

// The phrase gets a line of its own in the message, so it starts with a capital: "no answer"
// becomes "No answer". Indexing an empty string would be out of range, hence the test.
QString Sentence(QString sentence) {
  if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
  return sentence;
}

}  // namespace

CTab5::CTab5(QWidget* parent) : TemplatePage(kSequencePageTemplate, parent) {
  connect(qobject_cast<QPushButton*>(ControlById(ids::kOpen)), &QPushButton::clicked, this, &CTab5::LoadSequenceFile);
  connect(qobject_cast<QPushButton*>(ControlById(ids::kWrite)), &QPushButton::clicked, this, &CTab5::WriteSequence);
}

QLineEdit* CTab5::FilePath() const { return qobject_cast<QLineEdit*>(ControlById(ids::kFilePath)); }

void CTab5::LoadSequenceFile() {
  sequenceData.fill(0);  // also when the user cancels
  FileRequest request;
  request.filter = tr("Sequencs Files (*.xseq)|*.xseq|All Files (*.*)|*.*||");
  request.defaultSuffix = QStringLiteral("xseq");
  request.initialName = QStringLiteral("*.xseq");
  const std::optional<QString> file = ChooseFileWhereLastUsed(window(), request);
  if (!file) return;

  // Read into a local first: a refused file then leaves sequenceData all zero instead of partly
  // filled.
  files::SequenceData loaded{};
  Phrase error;
  if (!files::ReadSequenceFile(QFile::encodeName(*file).toStdString(), loaded, error)) {
    FilePath()->clear();  // no file is loaded now
    // the reader's words start with the file's name
    ShowMessage(window(), Translated(error) + QStringLiteral("\r\n") + tr("Nothing was sent to the Quadrel."),
                tr("Error"), Buttons::Ok, Icon::Error);
    return;
  }
  FilePath()->setText(*file);
  sequenceData = loaded;
  const WaitCursor cursor;
  (void)StopOutput(interfaceHandle, deviceAddress, savedModeValue);
}

void CTab5::WriteSequence() {
  const Answer answer = ShowMessage(window(), tr("Existing sequence will be overwritten.\nDo you want to continue?"),
                                    tr("Overwrite sequence"), Buttons::OkCancel, Icon::Question);
  // Opening a file may have stopped the output, so declining restarts sequence mode without
  // uploading anything.
  if (answer != Answer::Ok) {
    (void)ResumeSequenceMode(interfaceHandle, deviceAddress, savedModeValue);
    return;
  }
  UploadResult result;
  {
    // The inner block ends the wait cursor before a result box opens.
    const WaitCursor cursor;
    result = UploadAndResume(interfaceHandle, deviceAddress, sequenceData, savedModeValue);
  }
  if (result.status != TransferDone) {
    // what the driver said before the exchanges failed is worth knowing too
    const Phrase warning = UploadWarning(result);
    // The shift drops the lowest bit, turning an 8-bit I2C address into its 7-bit form: 0xC0
    // becomes 0x60.
    const QString failure = Sentence(Translated(FailurePhrase(result.status, deviceAddress >> 1)));
    ShowMessage(window(),
                tr("Errur during write operation.\r\n%1.").arg(failure) +
                    (warning.Empty() ? QString() : QStringLiteral("\r\n") + Translated(warning)),
                tr("Error"), Buttons::Ok, Icon::Error);
  } else if (!result.Stored()) {
    ShowMessage(window(), Translated(UploadWarning(result)), tr("Warning"), Buttons::Ok,
                Icon::Warning);
  } else {
    ShowMessage(window(), tr("Sequence overwritten."), tr("Success"), Buttons::Ok, Icon::Information);
  }
}

}  // namespace qdr::ui
