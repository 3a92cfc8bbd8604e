#include "operations/bus_scan.h"

#include "kit/kit_backend.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {
constexpr unsigned kProbePauseMs = 10;
}  // namespace

ScanResult ScanBus(ViakitHandle handle, const std::function<bool(int address7, bool found)>& step) {
  ScanResult result;
  int failuresInRow = 0;
  for (int address = report::kFirstAddress7; address <= report::kLastAddress7; ++address) {
    const auto addressByte = static_cast<std::uint8_t>(address * 2 + 1);
    ProbeOutcome outcome = Probe(handle, addressByte);
    // After a probe whose reply did not come, the reply taken now may be that one, come
    // late: it looks like any other probe's. The probe is sent again; the late reply's own
    // successor is dropped before it, so the second answer is this address's.
    if (failuresInRow > 0 && outcome != ProbeOutcome::ModuleFailed) {
      kit::Pause(kProbePauseMs);  // the pause a driver needs between probes, and the time
                                  // for a reply still on its way to arrive and be dropped
      outcome = Probe(handle, addressByte);
    }
    const bool answered = outcome == ProbeOutcome::Answered;
    if (answered) result.found.push_back(address);
    failuresInRow = outcome == ProbeOutcome::ModuleFailed ? failuresInRow + 1 : 0;
    if (!step(address, answered)) {
      result.stopped = true;
      break;
    }
    if (failuresInRow >= kModuleFailuresToStop) {
      result.moduleStopped = true;
      break;
    }
    kit::Pause(kProbePauseMs);
  }
  return result;
}

}  // namespace qdr
