#pragma once
// The driver's maintenance and the broadcasts: a reset followed by a new read-out, the
// channel test, and a mode for every driver on the bus that leaves the selected driver its
// own channel enables.
#include <array>
#include <cstdint>
#include <optional>

#include "kit/viakit.h"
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

}  // namespace qdr
