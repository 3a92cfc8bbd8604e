#pragma once
// The DMX page: start slot and output type. This part holds what the main window fills
// after a device read; the page's own selection handlers come with its handlers.
#include <cstdint>

#include "pages/template_page.h"

class QComboBox;

namespace qdr::ui {

class CTab3 : public TemplatePage {
 public:
  explicit CTab3(QWidget* parent);

  QComboBox* StartSlotList() const;   // items "1".."509"
  QComboBox* OutputTypeList() const;  // "Linear", "Logarithmic"

  std::uint16_t startSlot = 0;
  std::uint8_t outputControl = 0;
};

}  // namespace qdr::ui
