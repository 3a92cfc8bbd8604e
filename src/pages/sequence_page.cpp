#include "pages/sequence_page.h"

#include "resources/dialog_templates.h"

namespace qdr::ui {

CTab5::CTab5(QWidget* parent) : TemplatePage(kSequencePageTemplate, parent) {}

}  // namespace qdr::ui
