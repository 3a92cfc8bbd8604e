#pragma once
// The bus scan: every 7-bit address 1..127 probed in rising order, with the 10 ms pause
// after each probe that the drivers need. The general-call address 0 is never probed.
#include <functional>

#include "kit/viakit.h"

namespace qdr {

inline constexpr int kLastBusAddress = 127;

// Probes each address and hands it to step with whether a driver answered, before the
// pause that follows the probe (the window shows its progress there). Returns the number
// of drivers found.
int ScanBus(ViakitHandle handle, const std::function<void(int address7, bool found)>& step);

}  // namespace qdr
