#pragma once
// The address change. It goes to the general-call address, so every driver on the bus
// takes the new address: it is for a bus with one driver alone.
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

// The most exchanges ChangeAddress makes: the change and the probes at the new address.
inline constexpr unsigned kAddressChangeExchanges = 4;

// Sends [02 C3 00 04 newAddress7] (newAddress7 1..127, checked by the caller), then probes
// the new address. Returns the exchange's failure, else TransferNoAnswer when no driver
// answers at the new address (the driver ignored the request), else TransferDone.
TransferStatus ChangeAddress(ViakitHandle handle, int newAddress7);

}  // namespace qdr
