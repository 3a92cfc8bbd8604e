#pragma once
// The bus scan: every 7-bit address 1..127 probed in rising order, with the 10 ms pause
// after each probe that the drivers need. The general-call address 0 is never probed.
#include <functional>
#include <vector>

#include "kit/viakit.h"
#include "protocol/report_layout.h"

namespace qdr {

// Probes that fail at the module (no request taken, no reply) this many times in a row:
// the module has stopped answering, and the scan stops rather than wait out every address.
inline constexpr int kModuleFailuresToStop = 3;

struct ScanResult {
  std::vector<int> found;      // 7-bit addresses of the drivers that answered, rising
  bool moduleStopped = false;  // the scan ended early: the module stopped answering
  bool stopped = false;        // the scan ended early: step asked it to
};

// Probes each address and hands it to step with whether a driver answered, before the
// pause that follows the probe (the window shows its progress there). When step returns
// false the scan stops there, before the next probe. The drivers found so far are kept
// whichever way the scan ends.
ScanResult ScanBus(ViakitHandle handle, const std::function<bool(int address7, bool found)>& step);

}  // namespace qdr
