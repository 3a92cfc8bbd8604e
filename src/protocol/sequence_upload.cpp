#include "protocol/sequence_upload.h"

#include <algorithm>
#include <string>

#include "common/debug_output.h"
#include "common/translatable.h"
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

// writes report and, when that went through, reads its reply; true when both did
bool WriteAndDrain(ViakitHandle handle, Report& report) {
  return WriteReport(handle, report) && ReadReport(handle, report);
}

}  // namespace

const char* TransferErrorText(std::uint8_t code) {
  switch (code) {
    case 1: return QDR_TRANSLATE_NOOP("core", "Error in header");
    case 2: return QDR_TRANSLATE_NOOP("core", "Not enogth data transfered");
    case 4: return QDR_TRANSLATE_NOOP("core", "Too many data transfered");
    case 8: return QDR_TRANSLATE_NOOP("core", "Abort transfer");
    case 16: return QDR_TRANSLATE_NOOP("core", "transfer disabled");
    default: return nullptr;
  }
}

TransferStatus UploadSequence(ViakitHandle handle, std::uint8_t address8,
                              const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                              const std::function<void(int piecesDone)>& progress,
                              UploadOutcome* outcome) {
  UploadOutcome unwanted;
  UploadOutcome& seen = outcome != nullptr ? *outcome : unwanted;
  seen = {};

  Report report(handle);
  BuildStatusRequest(report, address8);
  if (!WriteReport(handle, report)) return TransferRequestFailed;
  if (const TransferStatus read = ReadReply(handle, report); read != TransferDone) return read;
  if (report.bytes[0] != report::kReadId) return TransferReplyStray;
  if (report.bytes[report::kReplyCount] == 0) return TransferNoAnswer;  // no driver there

  const std::uint8_t open[] = {reg::kUploadOpen};
  BuildWriteRequest(report, address8, reg::kOptions, open);
  // an open the module did not take reached no driver: the pieces after it would be
  // dropped by a driver that stores nothing; a lost reply to it shows in the status replies
  if (!WriteReport(handle, report)) return TransferRequestFailed;
  (void)ReadReport(handle, report);

  TransferStatus result = TransferDone;
  for (std::size_t k = 0; k < kPieces; ++k) {
    const std::size_t first = k * kPieceBytes;
    const std::size_t count = std::min(kPieceBytes, sequence.size() - first);  // 3 in the last
    BuildWriteRequest(report, address8, reg::kSequenceData, std::span(sequence).subspan(first, count));
    if (!WriteReport(handle, report)) {
      result = TransferRequestFailed;
      break;
    }
    // a reply of another kind answers an earlier request that timed out: this piece's
    // reply, and the status after it, cannot be told apart from it any more
    if (const TransferStatus read = ReadReply(handle, report); read != TransferDone) {
      result = read;
      break;
    }
    if (report.bytes[0] != report::kWriteId) {
      result = TransferReplyStray;
      break;
    }
    BuildStatusRequest(report, address8);
    (void)WriteReport(handle, report);
    const bool replied = ReadReport(handle, report);
    if (replied && report.bytes[0] != report::kReadId) {
      result = TransferReplyStray;
      break;
    }
    // a status reply without data: the driver stopped answering in the middle
    if (replied && report.bytes[report::kReplyCount] == 0) {
      result = TransferNoAnswer;
      break;
    }
    if (report.bytes[report::kReplyData] == 0) {
      const std::uint8_t code = report.bytes[report::kReplyData + 1];
      if (const char* text = TransferErrorText(code)) DebugOutput(std::string(text) + "\n");
      if (code != 0) seen.deviceErrors.push_back(code);
    }
    if (progress) progress(static_cast<int>(k + 1));
  }

  const std::uint8_t close[] = {reg::kUploadClose};
  BuildWriteRequest(report, address8, reg::kOptions, close);
  seen.closeFailed = !WriteAndDrain(handle, report);
  return result;
}

}  // namespace qdr
