#pragma once
// Reading a driver's identity and settings, in the order the configurator always reads
// them: information block, control register, levels, options, start slot, currents and,
// from firmware 1100 on, the channel configuration.
#include <array>
#include <cstdint>
#include <functional>

#include "kit/viakit.h"
#include "protocol/device_identity.h"
#include "protocol/register_commands.h"

namespace qdr {

struct DeviceReadOut {
  InfoBlock block{};                 // information block after its length byte
  int firmware = 0;                  // FirmwareNumber(block)
  std::uint8_t control = 0;          // register 0x0B as read
  std::array<std::uint16_t, 4> levels{};  // registers 0x06..0x09, not masked
  std::uint8_t options = 0;          // register 0x0C
  std::uint16_t startSlot = 0;       // register 0x0D, not masked
  TransferStatus currentsStatus = TransferRequestFailed;
  ChannelCodes currents{};           // registers 0x02..0x05, valid when currentsStatus is TransferDone
  bool hasChannelConfig = false;     // firmware 1100 or later
  std::uint8_t channelConfig = 0;    // register 0x11
};

// Reads the driver at address8 into out; "Version: N" goes to the debug output. With writeModeBack the control register is
// written back right after it was read, as the window's page switch does: the value read
// with bits 6 and 7 cleared. Returns the information block's status; when that is not
// TransferDone nothing else is read and out keeps only what the block read left.
// The single reads take a failed read's 0 like any other value.
TransferStatus ReadDevice(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                          bool writeModeBack);

}  // namespace qdr
