#include "pages/dali_page.h"

#include <QCheckBox>

#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {

CTab4::CTab4(QWidget* parent) : TemplatePage(kDaliPageTemplate, parent) {
  connect(TunableWhiteBox(), &QCheckBox::clicked, this, &CTab4::OnTunableWhiteClicked);
  connect(TwinBox(), &QCheckBox::clicked, this, &CTab4::OnTwinClicked);
  // the Read button (1031) does nothing
}

QCheckBox* CTab4::TunableWhiteBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTunableWhite)); }

QCheckBox* CTab4::TwinBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTwinMode)); }

void CTab4::OnTunableWhiteClicked() { ChangeOption(reg::kTunableWhite, TunableWhiteBox()->isChecked()); }

void CTab4::OnTwinClicked() { ChangeOption(reg::kTwinMode, TwinBox()->isChecked()); }

void CTab4::ChangeOption(std::uint8_t bit, bool on) {
  daliConfig = on ? static_cast<std::uint8_t>(daliConfig | bit) : static_cast<std::uint8_t>(daliConfig & ~bit);
  (void)WriteChannelConfig(interfaceHandle, deviceAddress, daliConfig);
  emit WM_DALI_CONFIG_CHANGED(daliConfig, 0);
}

}  // namespace qdr::ui
