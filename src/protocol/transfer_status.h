#pragma once

namespace qdr {

// The result of every register transfer. Compared for equality only, never combined.
// Ignoring one is a decision the reader must see: (void)WriteRegister(...).
//
// An exchange has three outcomes: confirmed (TransferDone), refused (the module took no
// request, or the reply says no driver took it: the request did not act), and unknown (the
// request went out and no reply told what became of it: it may have reached the bus and
// acted). OutcomeUnknown tells the last kind apart.
enum [[nodiscard]] TransferStatus : int {
  TransferDone = 1,           // request written in full and a full reply report read
  TransferReplyFailed = 2,    // request written in full; no reply came within the time-out
  TransferRequestFailed = 4,  // writing the request failed (or was refused); no reply read
  // A read whose reply came but carried no data bytes (reply byte 1 is 0, the sign of
  // silence the bus probe reads), or a write whose reply counted no byte taken: the module
  // passed the request on and no driver answered.
  TransferNoAnswer = 8,
  // Request written in full; the report that came back does not answer it (another report
  // id, another count, a piece of a reply that does not fit): a reply of an earlier request
  // that came late, or one the module sent twice. None of its bytes are taken.
  TransferReplyStray = 16,
  // Request written in full; then reading the reply failed because the module is gone
  // (unplugged, or the kit stopped all reports).
  TransferModuleGone = 32,
};

// The module itself failed (took no request, brought no reply, is gone), as opposed to a
// driver that did not answer through a working module, or a stray reply.
constexpr bool ModuleFailed(TransferStatus status) {
  return status == TransferReplyFailed || status == TransferRequestFailed || status == TransferModuleGone;
}

// The request went out and no reply said what became of it: it may have acted. What depends
// on it is found out (a probe, a read-back) or said to be unknown, never taken as not done.
constexpr bool OutcomeUnknown(TransferStatus status) {
  return status == TransferReplyFailed || status == TransferReplyStray || status == TransferModuleGone;
}

}  // namespace qdr
