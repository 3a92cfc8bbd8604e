#pragma once
// The driver's maintenance and the broadcasts: a reset followed by a new read-out, the
// channel test, and a mode for every driver on the bus that leaves the selected driver its
// own channel enables.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "kit/viakit.h"
#include "operations/bus_scan.h"
#include "operations/read_out.h"

namespace qdr {

// The reset command (0x80 into register 0x0E): the driver goes back to its stored
// settings. Then, with no pause, the read-out with the mode written back, as after a
// selection. The reset's status comes first in the result when the read-out went well.
ReadOutResult ResetAndReadOut(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                              const ReadOutProgress& progress = {});

// The channel test: 0x80 into register 0x0C (the whole register; nothing restores it),
// 100 ms for the driver to test its outputs, then register 0x0A into result (two bits per
// channel, see channel_test.h). result is set only when the read brought an answer.
// Returns the first failure, else TransferDone.
TransferStatus RunChannelTest(ViakitHandle handle, std::uint8_t address8, std::uint8_t& result);

// The driver the window has selected while a broadcast goes out.
struct SelectedDriver {
  std::uint8_t address8 = 0;
  std::uint8_t control = 0;  // the window's copy of its register 0x0B
};

struct BroadcastResult {
  TransferStatus status = TransferDone;  // the first failure
  bool sent = false;                     // the general-call write went through the module
  // the general-call write went out, but no clear reply said so: the drivers may have
  // taken the mode
  bool mayHaveGone = false;
  // with a selected driver and the I2C mode: its four levels as read back
  std::optional<std::array<std::uint16_t, 4>> levels;
};

// Every driver on the bus takes modeBits with all four channels on (the general-call
// write). A selected driver then gets its register 0x0B again, with the mode and its own
// channel enables from control; for the I2C mode its levels 0x06..0x09 are read back, and
// for the other modes a probe shows it is still there. Without a selected driver only the
// general-call write goes out: no driver acknowledges it by itself, so its TransferDone
// says only that the module passed it on.
BroadcastResult BroadcastModeKeepingSelected(ViakitHandle handle, std::uint8_t modeBits,
                                             const std::optional<SelectedDriver>& selected);

// A broadcast that says who took it.
struct CheckedBroadcast {
  ScanResult before;          // the scan before the broadcast
  BroadcastResult broadcast;  // not sent (sent false) when the scan ended early
  // 7-bit addresses, rising, of the drivers that answer afterwards: the selected driver by
  // its own check, each other one found before (or unclear before) by a read of its
  // register 0x0B. A driver the scan did not find is not counted: the bus is scanned once.
  std::vector<int> answering;
  // those of them that run the broadcast's mode now
  std::vector<int> inMode;
  // TransferDone, or the first failure of the module or of the selected driver: the
  // broadcast's (unless it may have gone out), else a read afterwards that got no reply
  // through the module (the reads stop there, and answering holds those done before it)
  TransferStatus status = TransferDone;

  // The drivers found before that no longer answer, rising; meant for a status of
  // TransferDone, when every driver found was read.
  [[nodiscard]] std::vector<int> Silent() const;
  // The drivers that answer but do not run the broadcast's mode, rising.
  [[nodiscard]] std::vector<int> OutOfMode() const;
};

// The broadcast with a count of the drivers that took it: the bus is scanned first
// (scanStep sees each address, as ScanBus's step; nothing is sent when the scan ends
// early), then BroadcastModeKeepingSelected, then each driver the scan found (and each
// address it could not tell) is asked for its register 0x0B, so the last exchange with
// every driver comes after the broadcast and shows whether it took the mode. A broadcast
// whose reply was lost may have gone out: the reads find out. A driver that does not answer
// is asked up to three times, 10 ms apart.
CheckedBroadcast BroadcastModeAndCheck(ViakitHandle handle, std::uint8_t modeBits,
                                       const std::optional<SelectedDriver>& selected,
                                       const std::function<bool(int address7, bool found)>& scanStep = {});

}  // namespace qdr
