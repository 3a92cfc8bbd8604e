#pragma once
// The DMX page: the start slot of the four DMX slots the driver listens to, and the output
// type. Each choice goes to the driver at once.
#include <QCoreApplication>
#include <cstdint>

#include "pages/template_page.h"

class QComboBox;

namespace qdr::ui {

class CTab3 : public TemplatePage {
  Q_DECLARE_TR_FUNCTIONS(CTab3)

 public:
  explicit CTab3(QWidget* parent);

  QComboBox* StartSlotList() const;   // items "1".."509"
  QComboBox* OutputTypeList() const;  // "Linear", "Logarithmic"

  // Selects slot in the start-slot list, nothing for a slot outside 1..509; runs no
  // handler and sends nothing.
  void ShowStartSlot(int slot);
  // Selects "Linear" when bit 6 of outputControl is set, else "Logarithmic"; sends nothing.
  void ShowOutputType();
  // options with bit 6 as this page's output type has it (the page's outputControl
  // combined in), for a save or a store
  [[nodiscard]] std::uint8_t WithOutputType(std::uint8_t options) const;
  // The user chose a start slot: it becomes startSlot and goes into register 0x0D.
  void OnStartSlotSelChange();
  // The user chose the output type: 0x40 (linear) or 0x00 into register 0x0C, bit 6 of
  // outputControl following.
  void OnOutputTypeSelChange();
  // Read: the driver's start slot shown in the list; startSlot stays as it is.
  void OnRead();

  std::uint16_t startSlot = 0;
  std::uint8_t outputControl = 0;
};

}  // namespace qdr::ui
