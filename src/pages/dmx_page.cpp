/*
 * Connects two lists and a Read button to writes and reads of driver registers. A choice is
 * already visible when its handler runs, so the handler writes it and then takes it into startSlot
 * or outputControl. When the write failed and the page is still connected, it selects the old
 * value again. The Show methods only select an item.
 */
#include "pages/dmx_page.h"

#include <QComboBox>
#include <QPushButton>

#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace qdr::ui {
namespace ids = dmx_page_ids;

CTab3::CTab3(QWidget* parent) : TemplatePage(kDmxPageTemplate, parent) {
  // activated reports a user's choice and not a setCurrentIndex call, so the Show methods can
  // restore a list without causing a write.
  connect(StartSlotList(), &QComboBox::activated, this, &CTab3::OnStartSlotSelChange);
  connect(OutputTypeList(), &QComboBox::activated, this, &CTab3::OnOutputTypeSelChange);
  connect(qobject_cast<QPushButton*>(ControlById(ids::kRead)), &QPushButton::clicked, this, &CTab3::OnRead);
}

QComboBox* CTab3::StartSlotList() const { return qobject_cast<QComboBox*>(ControlById(ids::kStartSlotList)); }

QComboBox* CTab3::OutputTypeList() const { return qobject_cast<QComboBox*>(ControlById(ids::kOutputTypeList)); }

void CTab3::ShowStartSlot(int slot) {
  QComboBox* list = StartSlotList();
  // Item 0 is slot 1, so slot 509 selects index 508; 0 or 510 gives -1, which clears the
  // selection.
  list->setCurrentIndex(slot >= 1 && slot <= list->count() ? slot - 1 : -1);
}

// Item 0 is linear and item 1 logarithmic; OnOutputTypeSelChange relies on the same order.
void CTab3::ShowOutputType() { OutputTypeList()->setCurrentIndex((outputControl & reg::kLinearCurve) ? 0 : 1); }

// Bit 6 of options is dropped before outputControl is combined in: options 0x41 with outputControl
// 0x00 gives 0x01, with 0x40 it gives 0x41.
std::uint8_t CTab3::WithOutputType(std::uint8_t options) const {
  return static_cast<std::uint8_t>((options & ~reg::kLinearCurve) | outputControl);
}

void CTab3::OnStartSlotSelChange() {
  const auto slot = static_cast<std::uint16_t>(StartSlotList()->currentIndex() + 1);
  const TransferStatus status = TakenByDriver(interfaceHandle, WriteDmxStartSlot(interfaceHandle, deviceAddress, slot));
  if (ReportWrite(status, tr("DMX start slot %1").arg(slot))) {
    startSlot = slot;
    return;
  }
  if (Connected()) ShowStartSlot(startSlot);  // the slot the driver still listens at
}

void CTab3::OnOutputTypeSelChange() {
  const int item = OutputTypeList()->currentIndex();
  if (item < 0) return;  // nothing chosen: nothing to write
  const std::uint8_t curve = item == 0 ? reg::kLinearCurve : 0x00;
  const TransferStatus status =
      TakenByDriver(interfaceHandle, WriteRegister(interfaceHandle, deviceAddress, reg::kOptions, curve));
  if (ReportWrite(status, tr("Output type %1").arg(OutputTypeList()->currentText().toLower()))) {
    outputControl = static_cast<std::uint8_t>((outputControl & ~reg::kLinearCurve) | curve);
    return;
  }
  if (Connected()) ShowOutputType();  // the curve the driver still runs with
}

void CTab3::OnRead() {
  // a failed read gives 0, which selects nothing: the slot is shown as unknown
  ShowStartSlot(ReadDmxStartSlot(interfaceHandle, deviceAddress));
}

}  // namespace qdr::ui
