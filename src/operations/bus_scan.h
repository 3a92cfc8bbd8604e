#pragma once
// The bus scan: every 7-bit address 1..127 probed in rising order, with the 10 ms pause
// after each probe that the drivers need. The general-call address 0 is never probed.
//
// A probe has three outcomes: a driver answered, nobody answered, or it is not known (no
// reply came in time, or a reply came that answers another request). An address whose
// probe was unknown is probed again, and so is one whose answer may have been another's: a
// reply that arrived when none was awaited (dropped after the pause, when every reply of
// the probe has had time to come) says that the answer taken may be a late or doubled one.
// An address that gives no clear answer so is unclear, and the scan incomplete: a command
// that counts on "the drivers on the bus" does not act on it as if nobody were there.
#include <functional>
#include <vector>

#include "common/phrase.h"
#include "kit/viakit.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {

// Probes that fail at the module (no request taken, no reply) this many times in a row:
// the module has stopped answering, and the scan stops rather than wait out every address.
inline constexpr int kModuleFailuresToStop = 3;

// The pause after each probe.
inline constexpr unsigned kProbePauseMs = 10;

// The most probes an address gets, and the most of them that may fail at the module.
inline constexpr int kProbesPerAddress = 3;
inline constexpr int kFailedProbesPerAddress = 2;

struct ScanResult {
  std::vector<int> found;      // 7-bit addresses of the drivers that answered, rising
  std::vector<int> unclear;    // 7-bit addresses that gave no clear answer, rising
  bool moduleStopped = false;  // the scan ended early: the module stopped answering
  bool stopped = false;        // the scan ended early: step asked it to

  // Every address was probed and answered clearly: found holds every driver on the bus.
  [[nodiscard]] bool Complete() const { return !moduleStopped && !stopped && unclear.empty(); }
};

// One address probed outside a scan: once more, after the pause, when the first probe got
// no clear answer (no reply in time, or one that answers another request).
[[nodiscard]] ProbeOutcome ProbeAgainIfUnclear(ViakitHandle handle, int address7);

// "the bus scan is incomplete: 21 (8bit: 42) did not answer clearly" (the addresses
// joined by ", "); empty when no address is unclear.
[[nodiscard]] Phrase IncompletePhrase(const std::vector<int>& unclear);

// Probes each address and hands it to step with whether a driver answered, once the
// address is decided (the window shows its progress there). When step returns false the
// scan stops there, before the next probe; so too when again, asked before an address is
// probed a further time, returns false. The drivers found so far are kept whichever way
// the scan ends.
ScanResult ScanBus(ViakitHandle handle, const std::function<bool(int address7, bool found)>& step,
                   const std::function<bool()>& again = {});

}  // namespace qdr
