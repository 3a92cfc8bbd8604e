#pragma once
// The DALI page: the two DALI options, shown for firmware 1100 and later. This part holds
// what the main window fills after a device read; the boxes' handlers come with the page.
#include <cstdint>

#include "pages/template_page.h"

class QCheckBox;

namespace qdr::ui {

class CTab4 : public TemplatePage {
 public:
  explicit CTab4(QWidget* parent);

  QCheckBox* TunableWhiteBox() const;
  QCheckBox* TwinBox() const;

  std::uint8_t daliConfig = 0;
};

}  // namespace qdr::ui
