#include "operations/bus_scan.h"

#include "kit/kit_backend.h"
#include "protocol/device_identity.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {
enum class AddressOutcome { Answered, NobodyThere, Unclear, ModuleStopped, Stopped };
}  // namespace

ProbeOutcome ProbeAgainIfUnclear(ViakitHandle handle, int address7) {
  const auto addressByte = static_cast<std::uint8_t>(address7 * 2 + 1);
  const ProbeOutcome outcome = Probe(handle, addressByte);
  if (outcome != ProbeOutcome::ModuleFailed && outcome != ProbeOutcome::Unclear) return outcome;
  kit::Pause(kProbePauseMs);  // a late reply arrives meanwhile, and the next write drops it
  return Probe(handle, addressByte);
}

Phrase IncompletePhrase(const std::vector<int>& unclear) {
  if (unclear.empty()) return {};
  std::string list;
  for (const int address7 : unclear) list += (list.empty() ? "" : ", ") + DeviceListText(address7);
  return {QDR_TRANSLATE_NOOP("core", "the bus scan is incomplete: %1 did not answer clearly"), {list}};
}

ScanResult ScanBus(ViakitHandle handle, const std::function<bool(int address7, bool found)>& step,
                   const std::function<bool()>& again) {
  ScanResult result;
  const int pipe = GetReportPipe(handle);
  int failuresInRow = 0;
  bool lastClean = true;  // the last probe got its own answer, and nothing came after it
  for (int address = report::kFirstAddress7; address <= report::kLastAddress7; ++address) {
    const auto addressByte = static_cast<std::uint8_t>(address * 2 + 1);
    AddressOutcome decided = AddressOutcome::Unclear;
    int failed = 0;
    for (int probe = 1; probe <= kProbesPerAddress; ++probe) {
      if (probe > 1 && again && !again()) {
        decided = AddressOutcome::Stopped;
        break;
      }
      const ProbeOutcome outcome = Probe(handle, addressByte);
      const bool moduleFailed = outcome == ProbeOutcome::ModuleFailed;
      failuresInRow = moduleFailed ? failuresInRow + 1 : 0;
      failed += moduleFailed ? 1 : 0;
      if (failuresInRow >= kModuleFailuresToStop) {
        decided = AddressOutcome::ModuleStopped;
        break;
      }
      // the pause a driver needs between probes, and the time for a reply still on its way
      // to arrive: one that comes now was not awaited
      kit::Pause(kProbePauseMs);
      const bool strays = kit::DropStrayReports(handle, pipe) != 0;
      const bool clear = outcome == ProbeOutcome::Answered || outcome == ProbeOutcome::NobodyThere;
      // after a probe that went wrong, the answer taken may be that probe's, come late: it
      // stands when it answers the same address again
      const bool clean = clear && !strays;
      const bool stands = clean && (lastClean || probe > 1);
      lastClean = clean;
      if (stands) {
        decided = outcome == ProbeOutcome::Answered ? AddressOutcome::Answered : AddressOutcome::NobodyThere;
        break;
      }
      if (failed >= kFailedProbesPerAddress) break;
    }
    if (decided == AddressOutcome::ModuleStopped) {
      result.moduleStopped = true;
      break;
    }
    if (decided == AddressOutcome::Stopped) {
      result.stopped = true;
      break;
    }
    const bool answered = decided == AddressOutcome::Answered;
    if (answered) result.found.push_back(address);
    if (decided == AddressOutcome::Unclear) result.unclear.push_back(address);
    if (!step(address, answered)) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

}  // namespace qdr
