#include "protocol/transfer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/debug_output.h"
#include "kit/exchange_log.h"
#include "kit/products.h"

namespace qdr {
namespace {

std::optional<ProductInfo> ProductOf(ViakitHandle handle) {
  if (handle == nullptr) return std::nullopt;
  return FindProduct(static_cast<std::uint16_t>(ViakitGetProductId(handle)));
}

// Whether reply can be the module's answer to a request of requestId asking for count bytes
// (a read) or carrying count - 0xC0 bytes (a write). The module answers with the request's
// report id, and a read's reply carries either nothing (no driver answered) or exactly what
// was asked for (what a write's reply counts is the module's own way). Product 0x1504 counts
// otherwise, so of its read replies only the data room is sure. A reply that came after its
// own request timed out, or one the module sent twice, fails this test far more often than
// not, and is never taken as data.
bool Answers(ViakitHandle handle, std::uint8_t requestId, std::uint8_t count, const Report& reply) {
  if (reply.bytes[0] != requestId) return false;
  if (requestId != report::kReadId) return true;
  const std::size_t carried = reply.bytes[report::kReplyCount];
  const std::size_t room = report::ReplyDataRoom(static_cast<std::size_t>(reply.size));
  const bool countsPlainly = ViakitGetProductId(handle) != 0x1504;
  return carried <= room && (!countsPlainly || carried == 0 || carried == count);
}

// A reply that answers another request: the exchange failed, and the trace shows why.
void NoteStrayReply(const Report& reply) {
  const std::vector<std::uint8_t> bytes(reply.bytes.begin(), reply.bytes.begin() + reply.size);
  DebugOutput("a reply that does not answer its request was not taken: " + kit::HexBytes(bytes) + "\n");
}

// What the write replies of each interface said: whether they count the bytes a driver
// took, and the count of the last one. The line's jigs write from threads of their own.
struct WriteReplies {
  bool counting = false;
  std::uint8_t lastCount = 0;
};
std::mutex writeRepliesLock;
std::map<ViakitHandle, WriteReplies> writeReplies;

void NoteWriteReply(ViakitHandle handle, std::uint8_t count) {
  const std::lock_guard lock(writeRepliesLock);
  WriteReplies& replies = writeReplies[handle];
  replies.counting = replies.counting || count != 0;
  replies.lastCount = count;
}

void ForgetWriteReplies(ViakitHandle handle) {
  const std::lock_guard lock(writeRepliesLock);
  writeReplies.erase(handle);
}

}  // namespace

TransferStatus TakenByDriver(ViakitHandle handle, TransferStatus status) {
  if (status != TransferDone) return status;
  const std::lock_guard lock(writeRepliesLock);
  const auto replies = writeReplies.find(handle);
  if (replies == writeReplies.end() || !replies->second.counting) return status;
  return replies->second.lastCount == 0 ? TransferNoAnswer : status;
}

void BuildWriteRequest(Report& report, std::uint8_t address8, std::uint8_t reg,
                       std::span<const std::uint8_t> data) {
  report.Clear();
  report.bytes[0] = report::kWriteId;
  report.bytes[report::kCount] = static_cast<std::uint8_t>(report::kWriteCountBase + 2 + data.size());
  report.bytes[report::kAddress] = address8;
  report.bytes[report::kRegister] = reg;
  std::copy(data.begin(), data.end(), report.bytes.begin() + report::kWriteData);
}

void BuildReadRequest(Report& report, std::uint8_t count, std::uint8_t addressByte) {
  report.Clear();
  report.bytes[0] = report::kReadId;
  report.bytes[report::kCount] = count;
  report.bytes[report::kAddress] = addressByte;
}

int GetReportSize(ViakitHandle handle) {
  const auto product = ProductOf(handle);
  return product ? product->reportSize : 0;
}

int GetReportPipe(ViakitHandle handle) {
  const auto product = ProductOf(handle);
  return product ? product->i2cPipe : 1;
}

Report::Report(ViakitHandle handle) : size(GetReportSize(handle)), pipe(GetReportPipe(handle)) {}

bool WriteReport(ViakitHandle handle, const Report& report) {
  if (report.size == 0) return false;
  return ViakitWrite(handle, report.pipe, report.bytes.data(), report.size) == report.size;
}

bool ReadReport(ViakitHandle handle, Report& report) { return ReadReply(handle, report) == TransferDone; }

TransferStatus ReadReply(ViakitHandle handle, Report& report) {
  if (report.size == 0) return TransferModuleGone;
  report.Clear();
  const int read = ViakitRead(handle, report.pipe, report.bytes.data(), report.size);
  if (read == report.size) return TransferDone;
  return read < 0 ? TransferModuleGone : TransferReplyFailed;
}

TransferStatus Exchange(ViakitHandle handle, Report& report) {
  const std::uint8_t requestId = report.bytes[0];
  const std::uint8_t count = report.bytes[report::kCount];
  if (!WriteReport(handle, report)) return TransferRequestFailed;
  if (const TransferStatus read = ReadReply(handle, report); read != TransferDone) return read;
  if (!Answers(handle, requestId, count, report)) {
    NoteStrayReply(report);
    report.Clear();  // its bytes answer another request: none of them may pass for data
    return TransferReplyStray;
  }
  if (requestId == report::kWriteId) NoteWriteReply(handle, report.bytes[report::kReplyCount]);
  return TransferDone;
}

bool SetI2cMode(ViakitHandle handle, int on) {
  // a handle may come back for another module after a close
  ForgetWriteReplies(handle);
  const auto product = ProductOf(handle);
  if (!product || !product->sendsSwitchReport) return true;
  Report report(handle);
  report.bytes[0] = report::kSwitchId;
  report.bytes[report::kSwitchState] = static_cast<std::uint8_t>(on);
  return WriteReport(handle, report);
}

ProbeOutcome Probe(ViakitHandle handle, std::uint8_t addressByte) {
  Report report(handle);
  if (report.size == 0) return ProbeOutcome::ModuleFailed;
  BuildReadRequest(report, 2, addressByte);
  switch (Exchange(handle, report)) {
    case TransferDone: break;
    case TransferReplyStray: return ProbeOutcome::Unclear;
    default: return ProbeOutcome::ModuleFailed;
  }
  const std::uint8_t count = report.bytes[report::kReplyCount];
  const bool answered = ViakitGetProductId(handle) == 0x1504 ? count != 0 : count == 2;
  return answered ? ProbeOutcome::Answered : ProbeOutcome::NobodyThere;
}

int ProbeAddress(ViakitHandle handle, std::uint8_t addressByte) {
  return Probe(handle, addressByte) == ProbeOutcome::Answered ? 1 : 0;
}

TransferStatus SetRegisterPointer(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg) {
  Report report(handle);
  BuildWriteRequest(report, address8, reg);
  return Exchange(handle, report);
}

namespace {

constexpr std::uint8_t kInfoRegister = 0x01;

// Reads the information block of length bytes, its length byte first: the pointer write,
// the request, the pieces, stored in out from the byte after the length byte. repeated
// tells whether two pieces in a row came alike.
TransferStatus ReadBlockPieces(ViakitHandle handle, std::uint8_t address8, std::size_t length,
                               std::array<std::uint8_t, 64>& out, bool& repeated) {
  const std::size_t chunks = (length + 5) / 6;
  if (const TransferStatus pointed = TakenByDriver(handle, SetRegisterPointer(handle, address8, kInfoRegister));
      pointed != TransferDone)
    return pointed;
  Report report(handle);
  BuildReadRequest(report, static_cast<std::uint8_t>(length), address8 | report::kReadBit);
  if (!WriteReport(handle, report)) return TransferRequestFailed;

  const std::size_t room = report::ReplyDataRoom(static_cast<std::size_t>(report.size));
  std::size_t carried = 0;  // block bytes the replies brought, the length byte included
  std::size_t taken = 0;    // bytes stored in out
  std::array<std::uint8_t, report::kMaxSize> previous{};
  for (std::size_t k = 0; k < chunks && carried < length; ++k) {
    // a piece that did not come may still come, late, as the next one: none after a gap
    // can be placed, and a block with bytes missing or shifted would show another serial
    // and firmware than the driver's
    if (const TransferStatus read = ReadReply(handle, report); read != TransferDone) return read;
    const std::size_t count = report.bytes[report::kReplyCount];
    // The pieces follow each other: the first begins with the block's own length byte,
    // and together they carry the block and not a byte more. A piece that does not fit
    // (another request's reply, or a piece the module sent twice) ends the read.
    const bool fits = report.bytes[0] == report::kReadId && count <= room && count <= length - carried &&
                      (count == 0 || k != 0 || report.bytes[report::kReplyData] == length);
    if (!fits) {
      NoteStrayReply(report);
      return TransferReplyStray;
    }
    repeated = repeated || (k != 0 && count != 0 && report.bytes == previous);
    previous = report.bytes;
    carried += count;
    const std::size_t skip = k == 0 ? 2 : 1;  // the first reply starts with the length byte
    if (count < skip) continue;
    const std::size_t first = report::kReplyCount + skip;
    const std::size_t length = std::min(count - skip + 1, out.size() - taken);
    std::copy_n(report.bytes.begin() + static_cast<std::ptrdiff_t>(first), length,
                out.begin() + static_cast<std::ptrdiff_t>(taken));
    taken += length;
  }
  if (carried < length) return TransferNoAnswer;
  return TransferDone;
}

}  // namespace

TransferStatus ReadInfoBlock(ViakitHandle handle, std::uint8_t address8,
                             std::array<std::uint8_t, 64>& out, std::size_t* blockLength) {
  // a read whose pointer write did not go through reads from wherever the pointer stands
  if (const TransferStatus pointed = TakenByDriver(handle, SetRegisterPointer(handle, address8, kInfoRegister));
      pointed != TransferDone)
    return pointed;
  Report report(handle);
  BuildReadRequest(report, 1, address8 | report::kReadBit);
  const TransferStatus lengthStatus = Exchange(handle, report);
  if (lengthStatus != TransferDone) return lengthStatus;
  if (report.bytes[report::kReplyCount] == 0) return TransferNoAnswer;
  const std::size_t length = report.bytes[report::kReplyData];
  if (blockLength != nullptr) *blockLength = length;

  bool repeated = false;
  if (const TransferStatus read = ReadBlockPieces(handle, address8, length, out, repeated);
      read != TransferDone || !repeated)
    return read;
  // Two pieces alike: the block repeats itself (bytes past a driver's block read as FF),
  // or a piece came twice and its copy was taken for the next, which fits wherever the
  // block has a whole piece left and shifts the rest. A second read tells: the block
  // stands when both reads agree.
  std::array<std::uint8_t, 64> again = out;
  bool ignored = false;
  if (const TransferStatus read = ReadBlockPieces(handle, address8, length, again, ignored); read != TransferDone)
    return read;
  return again == out ? TransferDone : TransferReplyStray;
}

}  // namespace qdr
