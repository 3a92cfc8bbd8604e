/*
 * Walks the modules one after another: set up, scan, visit each driver found, switch I2C off.
 * VisitBus holds the loop and its stop rules, and ReadBus supplies a visit that reads a driver out
 * and passes the values on.
 */
#include "operations/read_bus.h"

#include "operations/bus_scan.h"
#include "protocol/transfer.h"

namespace qdr {
bool SetUpModule(ViakitHandle handle) {
  ViakitSetTimeout(handle, kReadTimeoutMs);
  return SetI2cMode(handle, 1);
}

BusReadResult VisitBus(const std::vector<ViakitHandle>& modules, const BusScanStep& step, const DriverVisit& visit,
                       const GoOn& goOn) {
  BusReadResult result;
  // Once goOn has said no, stopped stays set, and the loops test Whole() first, so goOn is not
  // asked again.
  const auto goingOn = [&] {
    if (goOn && !goOn()) result.stopped = true;
    return !result.stopped;
  };
  for (std::size_t index = 0; index < modules.size() && result.Whole() && goingOn(); ++index) {
    const ViakitHandle handle = modules[index];
    if (!SetUpModule(handle)) {
      result.failedModule = index;
      // Leaves before the switch-off at the end of the loop, as the module never took the
      // switch-on.
      result.switchRefused = true;
      break;
    }
    const ScanResult scan = ScanBus(handle, [&](int address7, bool) {
      if (step) step(index, address7);
      return goingOn();
    });
    // Set after each scan, also a good one, so it means something only when Whole() is false.
    result.failedModule = index;
    result.moduleStopped = scan.moduleStopped;
    if (!scan.unclear.empty()) result.unclear.emplace_back(index, scan.unclear);
    for (std::size_t i = 0; i < scan.found.size() && result.Whole() && goingOn(); ++i) {
      result.status = visit(index, handle, scan.found[i]);
      if (result.status != TransferDone) result.failedAddress7 = scan.found[i];
    }
    SetI2cMode(handle, 0);
  }
  return result;
}

BusReadResult ReadBus(const std::vector<ViakitHandle>& modules, const BusScanStep& step,
                      const DriverReadOut& onDriver) {
  return VisitBus(modules, step, [&](std::size_t index, ViakitHandle handle, int address7) {
    DeviceReadOut readOut;
    // The 7-bit address is shifted up for the exchange: 0x20 goes out as 0x40.
    const TransferStatus status = ReadOut(handle, static_cast<std::uint8_t>(address7 * 2), readOut, false).status;
    if (status == TransferDone) onDriver(index, handle, address7, readOut);
    return status;
  });
}

}  // namespace qdr
