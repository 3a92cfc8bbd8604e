#pragma once
// The sequence transfer: the 255 bytes of a light sequence into the driver, four at a time
// through register 0x0F, each piece followed by a read of the driver's transfer status.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/viakit.h"
#include "protocol/register_map.h"
#include "protocol/transfer_status.h"

namespace qdr {

// What an upload saw besides its exchanges' status: whether the driver took the sequence.
struct UploadOutcome {
  // The error code of every transfer-status reply that reported one (data byte 0 is 0,
  // byte 1 not 0), in the order they came, known codes or not (1 "Error in header",
  // 2 "Not enogth data transfered", 4 "Too many data transfered", 8 "Abort transfer",
  // 16 "transfer disabled").
  std::vector<std::uint8_t> deviceErrors;
  // The close was sent and its write or the read of its reply failed. A close never sent
  // (the probe failed) is not counted here.
  bool closeFailed = false;
};

// The name of a transfer error code the driver reports (marked for the window's translation),
// nullptr for a code it does not name.
const char* TransferErrorText(std::uint8_t code);

// Uploads sequence to the driver at address8: a status read as probe, the open (0x20 into
// register 0x0C), 64 data pieces each followed by a status read, the close (0x00 into
// 0x0C) - 131 exchanges when nothing fails. The close makes the driver take the new
// sequence. Device-reported transfer errors go to the debug output (known codes by name)
// and to outcome; they do not change the returned status.
// Returns TransferDone when every piece and its reply got through; the status of the probe
// when it failed, TransferNoAnswer when its reply carried no data (nothing more is sent, no
// close); the status of the first piece whose write or reply failed, or TransferNoAnswer
// for a status reply without data (the data phase ends there and the close is still sent).
// progress, when given, hears the number of pieces done (1 .. 64) after each piece.
// outcome, when given, is filled in from scratch (see UploadOutcome).
TransferStatus UploadSequence(ViakitHandle handle, std::uint8_t address8,
                              const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                              const std::function<void(int piecesDone)>& progress = {},
                              UploadOutcome* outcome = nullptr);

}  // namespace qdr
