#include "pages/dmx_page.h"

#include <QComboBox>

namespace qdr::ui {

CTab3::CTab3(QWidget* parent) : TemplatePage(104, parent) {}

QComboBox* CTab3::StartSlotList() const { return qobject_cast<QComboBox*>(ControlById(1021)); }

QComboBox* CTab3::OutputTypeList() const { return qobject_cast<QComboBox*>(ControlById(1020)); }

}  // namespace qdr::ui
