#pragma once
// The I2C transfer layer: reports of the interface's size on its I2C pipe, one request
// and one reply per exchange. Every function here is synchronous and shows nothing to the
// user; the callers decide what a status means.
#include <array>
#include <cstdint>
#include <span>

#include "kit/viakit.h"
#include "protocol/report_layout.h"
#include "protocol/transfer_status.h"

namespace qdr {

// Report size by the module's product id: 8 or 64, and 0 for no interface or a product
// the configurator does not know.
int GetReportSize(ViakitHandle handle);

// Pipe of the I2C reports: 2 for product 0x1504, else 1 (also for no interface).
int GetReportPipe(ViakitHandle handle);

// Sends the I2C switch report (on = 1 switches the I2C function on, 0 off) where the
// product takes one; sends nothing for product 0x158A, an unknown product or no interface.
// Reads no reply. False only when the module did not take the report: its I2C function is
// then as it was, and a bus read through it would find nobody.
bool SetI2cMode(ViakitHandle handle, int on);

// What one probe of a bus address found.
enum class [[nodiscard]] ProbeOutcome {
  Answered,      // a driver answered
  NobodyThere,   // the module replied, and no driver answered at that address
  ModuleFailed,  // the module took no request or brought no reply (also: no interface)
  Unclear,       // the report that came back does not answer the probe: nothing is known
};

// Probes one bus address with a two-byte read request; addressByte goes into the request
// unchanged (the scan passes the read form, 7-bit address * 2 + 1). A driver answered when
// reply byte 1 is 2 (for product 0x1504 any non-zero value). No interface, or a product
// the configurator does not know, is ModuleFailed without a kit call.
ProbeOutcome Probe(ViakitHandle handle, std::uint8_t addressByte);

// The probe as 1 when a driver answered, else 0 - also for no interface and for any failed
// write or read.
[[nodiscard]] int ProbeAddress(ViakitHandle handle, std::uint8_t addressByte);

// A report buffer of the interface's size, zeroed, ready to be built.
struct Report {
  std::array<std::uint8_t, report::kMaxSize> bytes{};
  int size = 0;
  int pipe = 1;

  explicit Report(ViakitHandle handle);
  void Clear() { bytes.fill(0); }
};

// Zeroes report and builds a write request: the register, then data (at most the room the
// report size leaves; the register commands send 4 bytes at most).
void BuildWriteRequest(Report& report, std::uint8_t address8, std::uint8_t reg,
                       std::span<const std::uint8_t> data = {});

// Zeroes report and builds a read request of count bytes; addressByte goes in unchanged
// (the read form, address8 | 1).
void BuildReadRequest(Report& report, std::uint8_t count, std::uint8_t addressByte);

// Writes report and reads the reply into the same buffer. TransferDone when both went
// through in full and the reply answers the request (the request's report id; for a read
// no data or exactly the count asked for); TransferRequestFailed when the write failed or the report size is 0 (no
// interface, unknown product: the kit is then not called); TransferReplyFailed when the
// write went through and no reply came in time, TransferModuleGone when reading it failed
// (the module is gone); TransferReplyStray when a reply came that answers another request
// (one that timed out before, or a copy): report is then zeroed, and the reply goes to the
// debug output. In the last three the request may have acted.
TransferStatus Exchange(ViakitHandle handle, Report& report);

// The status of a write that just went through handle, told by its reply: TransferNoAnswer
// when status is TransferDone and the reply counted no byte taken by a driver, on a module
// that counts them (one whose write replies have counted a byte since the interface was
// switched to I2C); else status. A module that counts nothing says nothing of the driver.
[[nodiscard]] TransferStatus TakenByDriver(ViakitHandle handle, TransferStatus status);

// Writes report without reading a reply. True when it was written in full; false also for
// a report size of 0, without calling the kit.
[[nodiscard]] bool WriteReport(ViakitHandle handle, const Report& report);

// Reads one reply report into report (zeroed first). True when a full report arrived.
[[nodiscard]] bool ReadReport(ViakitHandle handle, Report& report);
// The same with why not: TransferDone, TransferReplyFailed when none came in time (or a
// short one), TransferModuleGone when the read failed (also for a report size of 0).
[[nodiscard]] TransferStatus ReadReply(ViakitHandle handle, Report& report);

// Points the device's register pointer at reg: write request [02 C2 address8 reg].
TransferStatus SetRegisterPointer(ViakitHandle handle, std::uint8_t address8, std::uint8_t reg);

// The information block of register 0x01: its first byte is its length N (this byte
// included); out receives the N - 1 bytes that follow, at most 64, each reply's bytes
// after the ones already taken. Returns:
//   - TransferDone when the replies carried the whole block;
//   - the pointer write's failure when it did not go through (or no driver took it): a
//     read after it would read from wherever the pointer stands;
//   - the length read's failure, TransferNoAnswer when its reply carries no data (no driver
//     answered);
//   - TransferRequestFailed when the block request cannot be written;
//   - the failure of the first reply that did not come (no reply after it is read: it
//     could be that one, come late), TransferReplyStray at the first piece that does not
//     fit: not a read reply, more bytes than its report holds or than the block has left,
//     or a first piece that does not begin with the length read before;
//   - TransferNoAnswer when the replies carried less than the block (the driver stopped
//     answering). out then holds what came.
// Stops reading replies once they have carried the whole block, so a module that sends it
// in one report costs no time-outs. A block with two pieces alike in a row (a copy of a
// piece taken for the next fits wherever a whole piece is left) is read a second time:
// TransferReplyStray when the two reads differ, or the second read's failure. blockLength, when given, receives N once it was read.
// A block too short for serial and firmware (N < 7, down to 0) still reads as TransferDone:
// whoever takes an identity from it checks its length.
TransferStatus ReadInfoBlock(ViakitHandle handle, std::uint8_t address8,
                             std::array<std::uint8_t, 64>& out, std::size_t* blockLength = nullptr);

}  // namespace qdr
