/*
 * Looks for a serial by giving VisitBus a visitor that reads each driver's information block. The
 * visitor's return value steers the scan: TransferDone moves on to the next driver.
 */
#include "operations/find_driver.h"

#include "protocol/device_identity.h"
#include "protocol/transfer.h"

namespace qdr {

FindDriverResult FindDriverBySerial(const std::vector<ViakitHandle>& modules, const std::string& serial,
                                    const BusScanStep& step) {
  FindDriverResult result;
  // Only the base part is assigned, so the places the visitor collected meanwhile stay.
  static_cast<BusReadResult&>(result) =
      VisitBus(modules, step, [&](std::size_t index, ViakitHandle handle, int address7) {
        InfoBlock block{};
        const TransferStatus status = ReadInfoBlock(handle, static_cast<std::uint8_t>(address7 * 2), block);
        if (status == TransferDone && SerialText(block) == serial) result.places.push_back({index, address7});
        if (status != TransferNoAnswer) return status;
        // Noted here, then reported as done so the search continues.
        result.unanswered.push_back({index, address7});
        return TransferDone;
      });
  return result;
}

}  // namespace qdr
