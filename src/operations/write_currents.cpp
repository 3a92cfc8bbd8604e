#include "operations/write_currents.h"

#include "operations/operation_status.h"
#include "protocol/register_map.h"

namespace qdr {

TransferStatus WriteCurrents(ViakitHandle handle, std::uint8_t address8, std::uint8_t control,
                             const ChannelCodes& codes, bool* controlLeftWithBit7) {
  FirstFailure failure;
  const TransferStatus unlocked = WriteControlBit7(handle, address8, control);
  failure.Note(unlocked);
  const TransferStatus written = WriteChannelCurrents(handle, address8, codes);
  failure.Note(written);
  // the driver clears bit 7 once it took the last current; without the currents it would
  // keep the lock open for whatever write to them comes next
  bool leftOpen = false;
  if (unlocked == TransferDone && written != TransferDone)
    leftOpen = WriteRegister(handle, address8, reg::kControl,
                             static_cast<std::uint8_t>(control & ~reg::kCurrentsFollow)) != TransferDone;
  if (controlLeftWithBit7 != nullptr) *controlLeftWithBit7 = leftOpen;
  ConfirmUnlessFailed(handle, address8, failure);
  return failure.Status();
}

}  // namespace qdr
