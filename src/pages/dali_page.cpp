/*
 * Sends two option bits of one register byte to the driver when their boxes are clicked. Both
 * click handlers go through ChangeOption, which changes daliConfig only after the write succeeded
 * and otherwise turns the box back.
 */
#include "pages/dali_page.h"

#include <QCheckBox>

#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {

CTab4::CTab4(QWidget* parent) : TemplatePage(kDaliPageTemplate, parent) {
  // clicked comes from the user and not from setChecked, so putting a box back in ChangeOption
  // does not start another write.
  connect(TunableWhiteBox(), &QCheckBox::clicked, this, &CTab4::OnTunableWhiteClicked);
  connect(TwinBox(), &QCheckBox::clicked, this, &CTab4::OnTwinClicked);
  // the Read button (1031) does nothing
}

QCheckBox* CTab4::TunableWhiteBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTunableWhite)); }

QCheckBox* CTab4::TwinBox() const { return qobject_cast<QCheckBox*>(ControlById(dali_page_ids::kTwinMode)); }

void CTab4::OnTunableWhiteClicked() {
  ChangeOption(TunableWhiteBox(), reg::kTunableWhite, tr("Tunable white mode"));
}

void CTab4::OnTwinClicked() { ChangeOption(TwinBox(), reg::kTwinMode, tr("Twin mode")); }

void CTab4::ChangeOption(QCheckBox* box, std::uint8_t bit, const QString& name) {
  const bool on = box->isChecked();
  // The whole byte is written, so the other bits come from daliConfig: 0x04 with bit 0x40 switched
  // on gives 0x44, and switched off gives 0x04 again.
  const auto config = on ? static_cast<std::uint8_t>(daliConfig | bit) : static_cast<std::uint8_t>(daliConfig & ~bit);
  const TransferStatus status = TakenByDriver(interfaceHandle, WriteChannelConfig(interfaceHandle, deviceAddress, config));
  if (ReportWrite(status, QStringLiteral("%1 %2").arg(name, on ? tr("on") : tr("off")))) {
    // Updated before the signal, so a directly connected slot that reads daliConfig sees the new
    // byte.
    daliConfig = config;
    emit WM_DALI_CONFIG_CHANGED(daliConfig, 0);
    return;
  }
  if (Connected()) box->setChecked(!on);  // the driver keeps the option as it was
}

}  // namespace qdr::ui
