/*
 * Probes the bus addresses one after another, reports each result through step and counts the
 * answers.
 */
#include "protocol/bus_scan.h"

#include "kit/kit_backend.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {
constexpr unsigned kProbePauseMs = 10;
}  // namespace

int ScanBus(ViakitHandle handle, const std::function<void(int address7, bool found)>& step) {
  int found = 0;
  for (int address = 1; address <= kLastBusAddress; ++address) {
    // The probe takes the 8-bit form with the lowest bit set: 0x48 becomes 0x91, and 127 becomes
    // 255, which still fits a byte.
    const bool answered = ProbeAddress(handle, static_cast<std::uint8_t>(address * 2 + 1)) == 1;
    if (answered) ++found;
    step(address, answered);
    kit::Pause(kProbePauseMs);
  }
  return found;
}

}  // namespace qdr
