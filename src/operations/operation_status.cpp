/*
 * Settles whether a driver is still there, whether the replies to a read can be believed, and how
 * a failure is worded. ConfirmDriver repeats a probe, StrayWatch compares the module's count of
 * stray reports with the count at its start, and FailurePhrase picks a sentence by status, which
 * FailureText gives in English.
 */
#include "operations/operation_status.h"

#include "kit/kit_backend.h"
#include "protocol/device_identity.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {

TransferStatus ConfirmDriver(ViakitHandle handle, std::uint8_t address8) {
  constexpr int kProbes = 3;
  constexpr unsigned kPauseMs = 10;
  TransferStatus last = TransferNoAnswer;
  for (int probe = 1;; ++probe) {
    switch (Probe(handle, static_cast<std::uint8_t>(address8 | report::kReadBit))) {
      case ProbeOutcome::Answered: return TransferDone;
      // A module failure is not tried again: the repeats are for a busy driver or a late reply.
      case ProbeOutcome::ModuleFailed: return TransferReplyFailed;
      case ProbeOutcome::NobodyThere: last = TransferNoAnswer; break;
      // a reply that answers another request: the pause lets what is still on its way
      // come, and the next probe's write drops it
      case ProbeOutcome::Unclear: last = TransferReplyStray; break;
    }
    // Tested before the pause, so the last probe is not followed by a wait; last holds the outcome
    // of that probe alone, not of the earlier ones.
    if (probe == kProbes) return last;
    kit::Pause(kPauseMs);
  }
}

// Build the watch before the first exchange it is to cover: reports counted earlier are part of
// start_ and do not show.
StrayWatch::StrayWatch(ViakitHandle handle) : handle_(handle), start_(kit::StrayReports(handle)) {}

bool StrayWatch::Clean() const {
  constexpr unsigned kSettleMs = 10;
  kit::Pause(kSettleMs);
  (void)kit::DropStrayReports(handle_, GetReportPipe(handle_));
  // Compared only after the drop above, so that a report still waiting is counted too. start_
  // never moves, so a later call still covers the whole time since construction.
  return kit::StrayReports(handle_) == start_;
}

Phrase FailurePhrase(TransferStatus status, int address7) {
  // Stands for a status that has no case below.
  const char* text = QDR_TRANSLATE_NOOP("core", "the Quadrel at %1 could not be reached");
  switch (status) {
    case TransferDone: return {};
    case TransferNoAnswer: text = QDR_TRANSLATE_NOOP("core", "the Quadrel at %1 did not answer"); break;
    case TransferReplyFailed:
      text = QDR_TRANSLATE_NOOP("core",
                                "the Quadrel at %1 could not be reached: no reply came through the interface module");
      break;
    case TransferRequestFailed:
      text = QDR_TRANSLATE_NOOP("core",
                                "the Quadrel at %1 could not be reached: the interface module took no request");
      break;
    case TransferReplyStray:
      text = QDR_TRANSLATE_NOOP("core",
                                "the Quadrel at %1 could not be reached clearly: the interface module brought a reply "
                                "that does not answer the request");
      break;
    case TransferModuleGone:
      text = QDR_TRANSLATE_NOOP("core",
                                "the Quadrel at %1 could not be reached: the interface module was lost (unplugged?)");
      break;
  }
  return {text, {DeviceListText(address7)}};
}

std::string FailureText(TransferStatus status, int address7) { return FailurePhrase(status, address7).English(); }

}  // namespace qdr
