/*
 * Turns each register access into requests in the report layout and runs them through Exchange.
 * Writes end in WriteBytes, which sends one request. Reads end in ReadBytes, which first writes
 * the register pointer and then asks for the data, so a read costs two exchanges. The overloads
 * that return a plain value wrap the ones that return a status and drop that status. No state is
 * kept here, but the check on the pointer write relies on the write-reply counts that the transfer
 * layer stores per handle.
 */
#include "protocol/register_commands.h"

#include <algorithm>
#include <initializer_list>

#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

// one write request: the register, then its data bytes
TransferStatus WriteBytes(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                          std::initializer_list<std::uint8_t> data) {
  // A handle without a known product gives a report of size 0, which Exchange refuses as
  // TransferRequestFailed before anything is sent.
  Report report(handle);
  // The count byte grows with the data: one value gives 0xC0 + 2 + 1 = 0xC3, four give 0xC6.
  BuildWriteRequest(report, address8, reg, std::span<const std::uint8_t>(data.begin(), data.size()));
  // TransferDone here means that the module answered the write; a reply counting zero bytes is not
  // turned into TransferNoAnswer, as TakenByDriver does for reads.
  return Exchange(handle, report);
}

// points at reg and reads count bytes; the reply stays in report. A reply that carries
// no data bytes is no answer: its zeros are not the register's. A read whose pointer write
// did not go through (or that no driver took) is a failed read: it would read from
// wherever the driver's pointer stands.
TransferStatus ReadBytes(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                         std::uint8_t count, Report& report) {
  // TakenByDriver judges the last write reply noted for this handle, so it must follow the pointer
  // write directly: another write on the handle in between would replace that count.
  if (const TransferStatus pointed = TakenByDriver(handle, SetRegisterPointer(handle, address8, reg));
      pointed != TransferDone)
    return pointed;
  BuildReadRequest(report, count, address8 | report::kReadBit);
  // The reply overwrites the request in the same buffer, so report holds reply bytes from here on.
  const TransferStatus status = Exchange(handle, report);
  // Exchange accepts a read reply with a count of 0 as a valid answer, so the empty case has to be
  // caught here.
  if (status == TransferDone && report.bytes[report::kReplyCount] == 0) return TransferNoAnswer;
  return status;
}

// Asks for count bytes but keeps only the first; value stays untouched unless the status is
// TransferDone.
TransferStatus ReadByte(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                        std::uint8_t count, std::uint8_t& value) {
  Report report(handle);
  const TransferStatus status = ReadBytes(handle, address8, reg, count, report);
  if (status == TransferDone) value = report.bytes[report::kReplyData];
  return status;
}

std::uint8_t ReadByte(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                      std::uint8_t count) {
  // This start value is what the caller gets when the read fails.
  std::uint8_t value = 0;
  (void)ReadByte(handle, address8, reg, count, value);
  return value;
}

}  // namespace

TransferStatus WriteRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                             std::uint8_t value) {
  return WriteBytes(handle, address8, reg, {value});
}

TransferStatus WriteRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                                 int value) {
  // Low byte first: 509 (0x01FD) goes out as FD 01.
  return WriteBytes(handle, address8, reg,
                    {static_cast<std::uint8_t>(value & 0xFF),
                     static_cast<std::uint8_t>((value >> 8) & 0x0F)});
}

TransferStatus WriteChannelCurrents(ViakitHandle handle, std::uint8_t address8,
                                    const ChannelCodes& currents) {
  return WriteBytes(handle, address8, reg::kCurrent1,
                    {currents[0], currents[1], currents[2], currents[3]});
}

TransferStatus WriteControlBit7(ViakitHandle handle, std::uint8_t address8, std::uint8_t value) {
  // The whole register is written, so value must also carry the mode and channel bits to keep:
  // 0x1F goes out as 0x9F, while 0 would switch all four channels off.
  return WriteRegister(handle, address8, reg::kControl, value | reg::kCurrentsFollow);
}

TransferStatus WriteDmxStartSlot(ViakitHandle handle, std::uint8_t address8, int value) {
  // The value is not checked against 1..509 here; that is left to the caller.
  return WriteRegisterWord(handle, address8, reg::kDmxStartSlot, value);
}

TransferStatus WriteCommand(ViakitHandle handle, std::uint8_t address8, std::uint8_t value) {
  return WriteRegister(handle, address8, reg::kCommand, value);
}

TransferStatus WriteChannelConfig(ViakitHandle handle, std::uint8_t address8, std::uint8_t value) {
  return WriteRegister(handle, address8, reg::kChannelConfig, value);
}

TransferStatus BroadcastMode(ViakitHandle handle, std::uint8_t modeBits) {
  return WriteRegister(handle, report::kGeneralCall, reg::kControl, modeBits | reg::kChannelBits);
}

std::uint8_t ReadRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg) {
  return ReadByte(handle, address8, reg, 1);
}

TransferStatus ReadRegister(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                            std::uint8_t& value) {
  return ReadByte(handle, address8, reg, 1, value);
}

TransferStatus ReadChannelConfig(ViakitHandle handle, std::uint8_t address8, std::uint8_t& value) {
  return ReadByte(handle, address8, reg::kChannelConfig, 2, value);
}

std::uint8_t ReadTestResult(ViakitHandle handle, std::uint8_t address8) {
  return ReadByte(handle, address8, reg::kTestResult, 1);
}

TransferStatus ReadTestResult(ViakitHandle handle, std::uint8_t address8, std::uint8_t& value) {
  return ReadByte(handle, address8, reg::kTestResult, 1, value);
}

std::uint8_t ReadChannelConfig(ViakitHandle handle, std::uint8_t address8) {
  return ReadByte(handle, address8, reg::kChannelConfig, 2);
}

TransferStatus ReadRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg,
                                std::uint16_t& value) {
  Report report(handle);
  const TransferStatus status = ReadBytes(handle, address8, reg, 2, report);
  // The low byte comes first: FD 01 gives 253 + 256 * 1 = 509.
  if (status == TransferDone)
    value = static_cast<std::uint16_t>(report.bytes[report::kReplyData] +
                                       256 * report.bytes[report::kReplyData + 1]);
  return status;
}

std::uint16_t ReadRegisterWord(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg) {
  std::uint16_t value = 0;
  (void)ReadRegisterWord(handle, address8, reg, value);
  return value;
}

TransferStatus ReadDmxStartSlot(ViakitHandle handle, std::uint8_t address8, std::uint16_t& value) {
  return ReadRegisterWord(handle, address8, reg::kDmxStartSlot, value);
}

std::uint16_t ReadDmxStartSlot(ViakitHandle handle, std::uint8_t address8) {
  return ReadRegisterWord(handle, address8, reg::kDmxStartSlot);
}

TransferStatus ReadChannelCurrents(ViakitHandle handle, std::uint8_t address8, ChannelCodes& out) {
  Report report(handle);
  const TransferStatus status = ReadBytes(handle, address8, reg::kCurrent1, 6, report);
  // out.size() limits the copy to four of the six bytes asked for.
  if (status == TransferDone)
    std::copy_n(report.bytes.begin() + report::kReplyData, out.size(), out.begin());
  return status;
}

}  // namespace qdr
