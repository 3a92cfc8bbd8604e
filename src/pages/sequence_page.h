#pragma once
// The sequence page. This part holds what the main window writes when it switches to the
// sequence tab; loading and writing a sequence come with the page's handlers.
#include <array>
#include <cstdint>

#include "files/sequence_file.h"
#include "pages/template_page.h"

namespace qdr::ui {

class CTab5 : public TemplatePage {
 public:
  explicit CTab5(QWidget* parent);

  files::SequenceData sequenceData{};
  std::uint8_t savedModeValue = 0;  // the main window's register 0x0B copy before the switch
};

}  // namespace qdr::ui
