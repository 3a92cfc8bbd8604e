#include "operations/write_currents.h"

#include "operations/operation_status.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

namespace {

// Bit 7 after the put-back failed: read, else told by what is sure of each write.
ControlBit7 FindOutBit7(ViakitHandle handle, std::uint8_t address8, TransferStatus unlocked, TransferStatus written,
                        TransferStatus putBack) {
  std::uint8_t value = 0;
  if (ReadRegister(handle, address8, reg::kControl, value) == TransferDone)
    return (value & reg::kCurrentsFollow) != 0 ? ControlBit7::Set : ControlBit7::Clear;
  const bool set = unlocked == TransferDone;
  const bool notCleared = !OutcomeUnknown(written) && !OutcomeUnknown(putBack);
  return set && notCleared ? ControlBit7::Set : ControlBit7::Unknown;
}

}  // namespace

TransferStatus WriteCurrents(ViakitHandle handle, std::uint8_t address8, std::uint8_t control,
                             const ChannelCodes& codes, ControlBit7* bit7) {
  FirstFailure failure;
  const TransferStatus unlocked = WriteControlBit7(handle, address8, control);
  // a control write no driver took (the module counted no byte) set nothing
  const bool mayBeSet = unlocked != TransferRequestFailed && TakenByDriver(handle, unlocked) != TransferNoAnswer;
  failure.Note(unlocked);
  // a driver that did not take the currents (the module counted no byte) keeps bit 7
  const TransferStatus written = TakenByDriver(handle, WriteChannelCurrents(handle, address8, codes));
  failure.Note(written);
  // the driver clears bit 7 once it took the last current; without the currents it would
  // keep the lock open for whatever write to them comes next
  ControlBit7 state = ControlBit7::Clear;
  if (mayBeSet && written != TransferDone) {
    const TransferStatus putBack =
        WriteRegister(handle, address8, reg::kControl, static_cast<std::uint8_t>(control & ~reg::kCurrentsFollow));
    if (TakenByDriver(handle, putBack) != TransferDone)
      state = FindOutBit7(handle, address8, unlocked, written, putBack);
  }
  if (bit7 != nullptr) *bit7 = state;
  ConfirmUnlessFailed(handle, address8, failure);
  return failure.Status();
}

}  // namespace qdr
