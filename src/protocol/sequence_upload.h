#pragma once
// The sequence transfer: the 255 bytes of a light sequence into the driver, four at a time
// through register 0x0F, each piece followed by a read of the driver's transfer status.
#include <array>
#include <cstdint>
#include <functional>

#include "kit/viakit.h"
#include "protocol/register_map.h"
#include "protocol/transfer_status.h"

namespace qdr {

// Uploads sequence to the driver at address8: a status read as probe, the open (0x20 into
// register 0x0C), 64 data pieces each followed by a status read, the close (0x00 into
// 0x0C) - 131 exchanges when nothing fails. Device-reported transfer errors go to the debug
// output only.
// Returns TransferDone when every piece and its reply got through; the status of the probe
// when it failed, TransferNoAnswer when its reply carried no data (nothing more is sent, no
// close); the status of the first piece whose write or reply failed, or TransferNoAnswer
// for a status reply without data (the data phase ends there and the close is still sent).
// progress, when given, hears the number of pieces done (1 .. 64) after each piece.
TransferStatus UploadSequence(ViakitHandle handle, std::uint8_t address8,
                              const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                              const std::function<void(int piecesDone)>& progress = {});

}  // namespace qdr
