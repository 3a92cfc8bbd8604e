#pragma once
// The address change: the one driver on the bus takes a new 7-bit address. The change goes
// to the general-call address, which every driver receives, so the main window opens this
// dialog only while its device list holds exactly one driver.
#include <QCoreApplication>
#include <QDialog>
#include <cstdint>

#include "kit/viakit.h"

class QComboBox;

namespace qdr::ui {

class CChangeI2C : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CChangeI2C)

 public:
  explicit CChangeI2C(QWidget* parent);

  // Fills the texts and the list, then runs the dialog; Accepted once the driver has
  // taken its new address.
  int exec() override;

  // set by the main window before the dialog runs
  ViakitHandle interfaceHandle = nullptr;
  std::uint8_t deviceAddress = 0;  // 8-bit form

  QComboBox* AddressList() const;  // entry k: 7-bit address k + 1

 private:
  void OnInitDialog();
  void OnCtlColor();
  void OnChangeAddress();
  void OnCancel() { reject(); }
};

// "3C (8Bit: 78)": the 7-bit address, then the 8-bit one.
QString ChangeAddressText(int address7);

}  // namespace qdr::ui
