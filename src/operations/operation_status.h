#pragma once
// What the device operations share: the first failure of a sequence of exchanges, the
// closing check that the driver is still there, and the words for a failure.
#include <cstdint>
#include <string>

#include "common/phrase.h"
#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

// The first failure among an operation's exchanges; the later ones do not hide it.
class FirstFailure {
 public:
  void Note(TransferStatus status) {
    if (status_ == TransferDone) status_ = status;
  }
  [[nodiscard]] TransferStatus Status() const { return status_; }

 private:
  TransferStatus status_ = TransferDone;
};

// Probes the driver at address8. An operation that writes ends with it: the reply to a
// write only completes the exchange and is not taken for the driver's word, so a driver
// that left the bus part-way shows here. A driver busy with what it was just told (storing
// its settings, taking a new address) may miss a probe: up to three probes, 10 ms apart,
// while the module replies that nobody answered (or brings a reply that answers another
// request). TransferDone when the driver answered, TransferNoAnswer when it did not,
// TransferReplyFailed when the module itself failed, TransferReplyStray when the last probe
// got a reply that answers another request.
TransferStatus ConfirmDriver(ViakitHandle handle, std::uint8_t address8);

// The closing probe of an operation that writes, once its exchanges all went through (after
// a failure the probe would tell nothing new and cost a time-out on a silent module).
inline void ConfirmUnlessFailed(ViakitHandle handle, std::uint8_t address8, FirstFailure& failure) {
  if (failure.Status() == TransferDone) failure.Note(ConfirmDriver(handle, address8));
}

// Watches for reports that come when none is awaited while an operation reads: one that
// came means that a reply taken may have been another request's (a late one, or a copy),
// and what was read is not to be trusted.
class StrayWatch {
 public:
  explicit StrayWatch(ViakitHandle handle);
  // After a 10 ms pause, in which any reply of the last exchange arrives, the reports
  // waiting are dropped: true when no report was dropped since the watch began.
  [[nodiscard]] bool Clean() const;

 private:
  ViakitHandle handle_;
  unsigned start_;
};

// The failure in words for the user, naming the driver at address7:
// "the Quadrel at 20 (8bit: 40) did not answer", "... could not be reached: no reply came
// through the interface module", "... could not be reached: the interface module took no
// request", a stray reply and a module lost each in their words. Empty for TransferDone.
std::string FailureText(TransferStatus status, int address7);
// The same as a phrase, the driver ("20 (8bit: 40)") its value.
Phrase FailurePhrase(TransferStatus status, int address7);

}  // namespace qdr
