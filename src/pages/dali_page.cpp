#include "pages/dali_page.h"

#include <QCheckBox>

namespace qdr::ui {

CTab4::CTab4(QWidget* parent) : TemplatePage(107, parent) {}

QCheckBox* CTab4::TunableWhiteBox() const { return qobject_cast<QCheckBox*>(ControlById(1011)); }

QCheckBox* CTab4::TwinBox() const { return qobject_cast<QCheckBox*>(ControlById(1012)); }

}  // namespace qdr::ui
