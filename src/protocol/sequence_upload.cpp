#include "protocol/sequence_upload.h"

#include <algorithm>
#include <string>

#include "common/debug_output.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

constexpr std::size_t kPieces = 64;
constexpr std::size_t kPieceBytes = 4;

// the driver's status read carries no register-pointer write before it
void BuildStatusRequest(Report& report, std::uint8_t address8) {
  BuildReadRequest(report, 2, address8 | report::kReadBit);
}

// writes report and, when that went through, reads its reply; neither outcome matters
void WriteAndDrain(ViakitHandle handle, Report& report) {
  if (WriteReport(handle, report)) (void)ReadReport(handle, report);
}

const char* TransferErrorText(std::uint8_t code) {
  switch (code) {
    case 1: return "Error in header";
    case 2: return "Not enogth data transfered";
    case 4: return "Too many data transfered";
    case 8: return "Abort transfer";
    case 16: return "transfer disabled";
    default: return nullptr;
  }
}

}  // namespace

TransferStatus UploadSequence(ViakitHandle handle, std::uint8_t address8,
                              const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                              const std::function<void(int piecesDone)>& progress) {
  Report report(handle);
  BuildStatusRequest(report, address8);
  if (!WriteReport(handle, report)) return TransferRequestFailed;
  if (!ReadReport(handle, report)) return TransferReplyFailed;
  if (report.bytes[report::kReplyCount] == 0) return TransferNoAnswer;  // no driver there

  const std::uint8_t open[] = {reg::kUploadOpen};
  BuildWriteRequest(report, address8, reg::kOptions, open);
  WriteAndDrain(handle, report);

  TransferStatus result = TransferDone;
  for (std::size_t k = 0; k < kPieces; ++k) {
    const std::size_t first = k * kPieceBytes;
    const std::size_t count = std::min(kPieceBytes, sequence.size() - first);  // 3 in the last
    BuildWriteRequest(report, address8, reg::kSequenceData, std::span(sequence).subspan(first, count));
    if (!WriteReport(handle, report)) {
      result = TransferRequestFailed;
      break;
    }
    if (!ReadReport(handle, report)) {
      result = TransferReplyFailed;
      break;
    }
    BuildStatusRequest(report, address8);
    (void)WriteReport(handle, report);
    const bool replied = ReadReport(handle, report);
    // a status reply without data: the driver stopped answering in the middle
    if (replied && report.bytes[report::kReplyCount] == 0) {
      result = TransferNoAnswer;
      break;
    }
    if (report.bytes[report::kReplyData] == 0) {
      if (const char* text = TransferErrorText(report.bytes[report::kReplyData + 1]))
        DebugOutput(std::string(text) + "\n");
    }
    if (progress) progress(static_cast<int>(k + 1));
  }

  const std::uint8_t close[] = {reg::kUploadClose};
  BuildWriteRequest(report, address8, reg::kOptions, close);
  WriteAndDrain(handle, report);
  return result;
}

}  // namespace qdr
