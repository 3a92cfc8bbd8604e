#include "pages/sequence_page.h"

namespace qdr::ui {

CTab5::CTab5(QWidget* tabControl) : TemplatePage(108, tabControl) {}

}  // namespace qdr::ui
