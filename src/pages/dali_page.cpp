#include "pages/dali_page.h"

#include <QCheckBox>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {

CTab4::CTab4(QWidget* parent) : TemplatePage(kDaliPageTemplate, parent) {}

QCheckBox* CTab4::TunableWhiteBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTunableWhite)); }

QCheckBox* CTab4::TwinBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTwinMode)); }

}  // namespace qdr::ui
