#include "operations/operation_status.h"

#include "protocol/device_identity.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {

TransferStatus ConfirmDriver(ViakitHandle handle, std::uint8_t address8) {
  switch (Probe(handle, static_cast<std::uint8_t>(address8 | report::kReadBit))) {
    case ProbeOutcome::Answered: return TransferDone;
    case ProbeOutcome::NobodyThere: return TransferNoAnswer;
    case ProbeOutcome::ModuleFailed: break;
  }
  return TransferReplyFailed;
}

std::string FailureText(TransferStatus status, int address7) {
  const std::string driver = "the Quadrel at " + DeviceListText(address7);
  switch (status) {
    case TransferDone: return {};
    case TransferNoAnswer: return driver + " did not answer";
    case TransferReplyFailed: return driver + " could not be reached: no reply came through the interface module";
    case TransferRequestFailed: return driver + " could not be reached: the interface module took no request";
  }
  return driver + " could not be reached";
}

}  // namespace qdr
