#include "operations/installation_read.h"

#include "protocol/interface_identity.h"

namespace qdr {

InstallationRead ReadInstallation(const std::vector<ViakitHandle>& modules, const BusScanStep& step, const GoOn& goOn) {
  InstallationRead result;
  for (const ViakitHandle handle : modules)
    result.snapshot.modules.push_back(
        {InterfaceSerial(handle), static_cast<std::uint16_t>(ViakitGetProductId(handle)), {}});
  result.bus = VisitBus(
      modules, step,
      [&](std::size_t index, ViakitHandle handle, int address7) {
        DeviceReadOut readOut;
        const TransferStatus status = ReadOut(handle, static_cast<std::uint8_t>(address7 * 2), readOut, false).status;
        if (status == TransferDone) {
          result.snapshot.modules[index].drivers.push_back(SnapshotOf(address7, readOut));
          return status;
        }
        result.unread.push_back({index, address7, status});
        // a driver that did not answer leaves the module to the next one; a silent module does not
        return ModuleFailed(status) ? status : TransferDone;
      },
      goOn);
  return result;
}

}  // namespace qdr
