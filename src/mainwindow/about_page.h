#pragma once
// The About page: the configurator's pictures, name, version, publisher and support.
#include "pages/template_page.h"

namespace qdr::ui {

class CTab6 : public TemplatePage {
 public:
  explicit CTab6(QWidget* parent);
};

}  // namespace qdr::ui
