#pragma once
// The sequence page: a light sequence loaded from a sequence file and written into the
// driver, which plays it by itself in sequence mode.
#include <QCoreApplication>
#include <array>
#include <cstdint>

#include "files/sequence_file.h"
#include "pages/template_page.h"

class QLineEdit;

namespace qdr::ui {

class CTab5 : public TemplatePage {
  Q_DECLARE_TR_FUNCTIONS(CTab5)

 public:
  explicit CTab5(QWidget* parent);

  // Open: clears the sequence, lets the user choose a file and loads it, then stops the
  // driver's output (I2C mode with its channel enables, all four levels 0). A file the
  // reader refuses is named with the reason, and nothing is sent.
  void LoadSequenceFile();
  // Write: after the user's confirmation the sequence is uploaded and the result shown;
  // either way the driver goes back to sequence mode.
  void WriteSequence();

  QLineEdit* FilePath() const;  // the last file opened

  files::SequenceData sequenceData{};
  std::uint8_t savedModeValue = 0;  // the main window's register 0x0B copy before the switch
};

}  // namespace qdr::ui
