#include "operations/address_change.h"

#include "operations/operation_status.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {

TransferStatus ChangeAddress(ViakitHandle handle, int newAddress7) {
  Report report(handle);
  const std::uint8_t data[] = {static_cast<std::uint8_t>(newAddress7)};
  BuildWriteRequest(report, report::kGeneralCall, reg::kNewAddress, data);
  FirstFailure failure;
  failure.Note(Exchange(handle, report));
  ConfirmUnlessFailed(handle, static_cast<std::uint8_t>(newAddress7 * 2), failure);
  return failure.Status();
}

}  // namespace qdr
