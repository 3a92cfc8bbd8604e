#pragma once

namespace qdr {

// The result of every register transfer. Compared for equality only, never combined.
enum TransferStatus : int {
  TransferDone = 1,           // request written in full and a full reply report read
  TransferReplyFailed = 2,    // request written in full; reading the reply failed
  TransferRequestFailed = 4,  // writing the request failed (or was refused); no reply read
};

}  // namespace qdr
