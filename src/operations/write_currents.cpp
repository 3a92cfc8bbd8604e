#include "operations/write_currents.h"

#include "operations/operation_status.h"

namespace qdr {

TransferStatus WriteCurrents(ViakitHandle handle, std::uint8_t address8, std::uint8_t control,
                             const ChannelCodes& codes) {
  FirstFailure failure;
  failure.Note(WriteControlBit7(handle, address8, control));
  failure.Note(WriteChannelCurrents(handle, address8, codes));
  ConfirmUnlessFailed(handle, address8, failure);
  return failure.Status();
}

}  // namespace qdr
