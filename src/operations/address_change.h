#pragma once
// The address change. It goes to the general-call address, so every driver on the bus
// takes the new address: it is for a bus with one driver alone.
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

// The most exchanges ChangeAddress makes: the change and the probes at both addresses.
inline constexpr unsigned kAddressChangeExchanges = 7;

// What became of the driver, as the probes after the change found it.
enum class AddressChangeOutcome {
  Moved,     // it answers at the new address, and no longer at the old one
  NotMoved,  // the module took no request, or the driver answers at the old address and
             // nobody at the new one
  Unknown,   // neither or both answer, or the module failed: it may be at either
};

struct AddressChangeResult {
  TransferStatus status = TransferDone;  // the address change's own exchange
  AddressChangeOutcome outcome = AddressChangeOutcome::Unknown;
  // the probes afterwards: at the new address, and (unless the change was confirmed by a
  // driver answering there) at the old one; TransferDone where a driver answered
  TransferStatus atNew = TransferNoAnswer;
  TransferStatus atOld = TransferNoAnswer;
};

// Sends [02 C3 00 04 newAddress7] (newAddress7 1..127, checked by the caller) for the one
// driver at oldAddress7, then finds out where it is: probes at the new address and, unless
// the change went through and a driver answers there, at the old one (up to three probes
// each, as after a write). A change whose reply was lost may have reached the bus: it is
// decided by where the driver answers, never taken as not done.
AddressChangeResult ChangeAddress(ViakitHandle handle, int oldAddress7, int newAddress7);

}  // namespace qdr
