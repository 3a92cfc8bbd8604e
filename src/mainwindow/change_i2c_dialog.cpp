/*
 * Lets the user pick a new 7-bit address, has it sent, and turns the outcome into a message and a
 * dialog result. The caller sets interfaceHandle and deviceAddress first; each run then fills the
 * texts and the list afresh from them. A move and an unknown outcome both close the dialog as
 * accepted, while other failures leave it open for another try. The device address is kept in
 * 8-bit form and halved wherever a 7-bit one is needed.
 */
#include "mainwindow/change_i2c_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "operations/address_change.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "resources/control_ids.h"
#include "resources/dialog_builder.h"

namespace qdr::ui {
namespace {
namespace ids = change_address_ids;
constexpr int kAddressCount = 127;  // 7-bit addresses 1..127
// Only marked for translation here; tr(kCaption) looks it up at each use, in the same context,
// CChangeI2C.
constexpr const char* kCaption = QT_TRANSLATE_NOOP("CChangeI2C", "Change device address");
}  // namespace

QString ChangeAddressText(int address7) {
  // Pads to two digits: address 5 gives "05 (8Bit: 0A)". The highest, 127, doubles to FE, so two
  // digits always suffice for the list.
  const auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
  return QCoreApplication::translate("CChangeI2C", "%1 (8Bit: %2)").arg(hex(address7), hex(address7 * 2));
}

CChangeI2C::CChangeI2C(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  const DialogTemplate& dialog = Template(kChangeAddressTemplate);
  setWindowTitle(QCoreApplication::translate("Dialog", dialog.caption));
  BuildControls(dialog, this);
  setFixedSize(TemplateSize(dialog, font()));
  connect(Control<QPushButton>(this, ids::kOk), &QPushButton::clicked, this, &CChangeI2C::OnChangeAddress);
  connect(Control<QPushButton>(this, ids::kCancel), &QPushButton::clicked, this, &CChangeI2C::OnCancel);
  Control<QPushButton>(this, ids::kOk)->setDefault(true);
}

// The cast is there because the lookup is made from a const method; the dialog itself is not
// changed.
QComboBox* CChangeI2C::AddressList() const { return Control<QComboBox>(const_cast<CChangeI2C*>(this), ids::kNewAddressList); }

int CChangeI2C::exec() {
  // Done here and not in the constructor, because the caller sets deviceAddress only after
  // construction.
  OnInitDialog();
  return QDialog::exec();
}

void CChangeI2C::OnInitDialog() {
  OnCtlColor();
  Control<QLabel>(this, ids::kOldAddress)->setText(ChangeAddressText(deviceAddress / 2));
  QComboBox* list = AddressList();
  // Without this a second run would append another 127 entries, and a row would no longer stand
  // for its address.
  list->clear();
  for (int address = 1; address <= kAddressCount; ++address) list->addItem(ChangeAddressText(address));
  // Row k holds address k + 1: 0x78 halves to 60 and selects row 59. For 0 the index is -1, which
  // clears the selection.
  list->setCurrentIndex(deviceAddress / 2 - 1);  // the current address; none for 0
}

void CChangeI2C::OnCtlColor() {
  QLabel* warning = Control<QLabel>(this, ids::kWarning);
  QPalette palette = warning->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  warning->setPalette(palette);
  warning->setAutoFillBackground(false);  // the dialog's background shows through
}

void CChangeI2C::OnChangeAddress() {
  if (ShowMessage(this, tr("Are you sure to change the device address?"), tr(kCaption), Buttons::OkCancel,
                  Icon::Question) != Answer::Ok)
    return;
  // With no selection currentIndex is -1, which becomes 0 and is caught below before anything is
  // sent.
  const int newAddress = AddressList()->currentIndex() + 1;
  if (newAddress < 1) {  // nothing chosen: 0 would be the general-call address itself
    ShowMessage(this, tr("Choose the new address from the list."), tr(kCaption), Buttons::Ok, Icon::Information);
    return;
  }
  AddressChangeResult change;
  {
    // The block ends the wait cursor before any of the result messages opens.
    const WaitCursor cursor;
    change = ChangeAddress(interfaceHandle, deviceAddress / 2, newAddress);
  }
  if (change.outcome == AddressChangeOutcome::Moved) {
    ShowMessage(this, tr("It was assigned a new I2C address.\r\nPlease perform a scan for I2C devices."),
                tr("New I2C address"), Buttons::Ok, Icon::Information);
    accept();
    return;
  }
  if (change.outcome == AddressChangeOutcome::Unknown) {
    // the change may have reached the driver: the search that follows shows where it is
    ShowMessage(this,
                tr("The address change went out, but it is not known whether the Quadrel took it: it may now "
                   "be at %1 or at %2.\r\nThe bus is searched again to see where it is.")
                    .arg(ChangeAddressText(deviceAddress / 2), ChangeAddressText(newAddress)),
                tr(kCaption), Buttons::Ok, Icon::Warning);
    accept();
    return;
  }
  // the request went out but no driver answers at the new address: it did not take it
  const QString reason =
      change.status == TransferDone
          ? tr("No Quadrel answers at %1 after the change.").arg(ChangeAddressText(newAddress)) + QStringLiteral("\r\n")
          : QString();
  // The reason is filled only when the transfer itself succeeded; otherwise the general text
  // stands alone. Neither accept nor reject is called, so the user can choose again or cancel.
  ShowMessage(this, reason + tr("An error ocured, please try again."), tr("Error during process"), Buttons::Ok,
              Icon::Information);
}

}  // namespace qdr::ui
