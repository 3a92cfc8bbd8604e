#pragma once

namespace qdr {

// The result of every register transfer. Compared for equality only, never combined.
// Ignoring one is a decision the reader must see: (void)WriteRegister(...).
enum [[nodiscard]] TransferStatus : int {
  TransferDone = 1,           // request written in full and a full reply report read
  TransferReplyFailed = 2,    // request written in full; reading the reply failed
  TransferRequestFailed = 4,  // writing the request failed (or was refused); no reply read
  // A read whose reply came but carried no data bytes (reply byte 1 is 0, the sign of
  // silence the bus probe reads): the module passed the request on and no driver answered.
  TransferNoAnswer = 8,
};

// The module itself failed (took no request, or brought no reply), as opposed to a
// driver that did not answer through a working module.
constexpr bool ModuleFailed(TransferStatus status) {
  return status == TransferReplyFailed || status == TransferRequestFailed;
}

}  // namespace qdr
