#include "operations/address_change.h"

#include "operations/operation_status.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"
#include "protocol/register_commands.h"

namespace qdr {

TransferStatus ChangeAddress(ViakitHandle handle, int newAddress7) {
  FirstFailure failure;
  failure.Note(WriteRegister(handle, report::kGeneralCall, reg::kNewAddress,
                             static_cast<std::uint8_t>(newAddress7)));
  ConfirmUnlessFailed(handle, static_cast<std::uint8_t>(newAddress7 * 2), failure);
  return failure.Status();
}

}  // namespace qdr
