#include "pages/dmx_page.h"

#include <QComboBox>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {

CTab3::CTab3(QWidget* parent) : TemplatePage(kDmxPageTemplate, parent) {}

QComboBox* CTab3::StartSlotList() const { return qobject_cast<QComboBox*>(ControlById(dmx_page_ids::kStartSlotList)); }

QComboBox* CTab3::OutputTypeList() const { return qobject_cast<QComboBox*>(ControlById(dmx_page_ids::kOutputTypeList)); }

}  // namespace qdr::ui
