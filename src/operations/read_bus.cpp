#include "operations/read_bus.h"

#include "operations/bus_scan.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {
constexpr unsigned kReadTimeoutMs = 1000;
}  // namespace

void SetUpModule(ViakitHandle handle) {
  ViakitSetTimeout(handle, kReadTimeoutMs);
  SetI2cMode(handle, 1);
}

BusReadResult ReadBus(const std::vector<ViakitHandle>& modules, const BusScanStep& step,
                      const DriverReadOut& onDriver) {
  BusReadResult result;
  for (std::size_t index = 0; index < modules.size() && result.Ok(); ++index) {
    const ViakitHandle handle = modules[index];
    SetUpModule(handle);
    const ScanResult scan = ScanBus(handle, [&](int address7, bool) {
      if (step) step(index, address7);
      return true;
    });
    result.failedModule = index;
    result.moduleStopped = scan.moduleStopped;
    for (std::size_t i = 0; i < scan.found.size() && result.Ok(); ++i) {
      DeviceReadOut readOut;
      result.status = ReadOut(handle, static_cast<std::uint8_t>(scan.found[i] * 2), readOut, false).status;
      if (result.status != TransferDone) {
        result.failedAddress7 = scan.found[i];
        break;
      }
      onDriver(index, handle, scan.found[i], readOut);
    }
    SetI2cMode(handle, 0);
  }
  return result;
}

}  // namespace qdr
