/*
 * Writes the new address to the general call, then judges by probes where the driver ended up. The
 * new address is probed first, the old one only while doubt remains. The outcome stays at its
 * default, Unknown, until an answer settles it.
 */
#include "operations/address_change.h"

#include "operations/operation_status.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"

namespace qdr {

AddressChangeResult ChangeAddress(ViakitHandle handle, int oldAddress7, int newAddress7) {
  AddressChangeResult result;
  result.status = WriteRegister(handle, report::kGeneralCall, reg::kNewAddress, static_cast<std::uint8_t>(newAddress7));
  if (result.status == TransferRequestFailed) {
    result.outcome = AddressChangeOutcome::NotMoved;  // nothing went out on the bus
    return result;
  }
  // The probe takes the address shifted left by one: 0x20 becomes 0x40, and 127 becomes 254, which
  // still fits the byte.
  result.atNew = ConfirmDriver(handle, static_cast<std::uint8_t>(newAddress7 * 2));
  // With equal addresses a second probe would reach the same driver and look like an answer at
  // both, so one probe decides.
  if (oldAddress7 == newAddress7) {
    result.atOld = result.atNew;
    result.outcome = result.atNew == TransferDone ? AddressChangeOutcome::Moved : AddressChangeOutcome::Unknown;
    return result;
  }
  if (result.status == TransferDone && result.atNew == TransferDone) {
    result.outcome = AddressChangeOutcome::Moved;
    result.atOld = TransferNoAnswer;  // the module counted the change as taken, and the driver is heard there
    return result;
  }
  if (ModuleFailed(result.atNew)) return result;  // nothing more can be found out now
  result.atOld = ConfirmDriver(handle, static_cast<std::uint8_t>(oldAddress7 * 2));
  // Only a plain no-answer at the other address counts as absence; a different failure there
  // proves nothing and leaves Unknown.
  if (result.atNew == TransferDone && result.atOld == TransferNoAnswer)
    result.outcome = AddressChangeOutcome::Moved;
  else if (result.atOld == TransferDone && result.atNew == TransferNoAnswer)
    result.outcome = AddressChangeOutcome::NotMoved;
  return result;
}

}  // namespace qdr
