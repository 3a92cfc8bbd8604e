#include "pages/sequence_page.h"

namespace qdr::ui {

CTab5::CTab5(QWidget* parent) : TemplatePage(108, parent) {}

}  // namespace qdr::ui
