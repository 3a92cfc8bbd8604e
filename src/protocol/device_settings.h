#pragma once
// The ten register writes that put a whole configuration into a driver before the store
// command keeps it: control with bit 7, currents, the four levels, channel configuration,
// control, options, start slot.
#include <array>
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/register_commands.h"

namespace qdr {

struct DeviceSettings {
  std::uint8_t control = 0;          // register 0x0B: channel enables and mode bits
  ChannelCodes currents{};           // registers 0x02..0x05
  std::array<int, 4> levels{};       // registers 0x06..0x09, low 12 bits sent
  std::uint8_t channelConfig = 0;    // register 0x11
  std::uint8_t options = 0;          // register 0x0C
  int startSlot = 0;                 // register 0x0D, low 12 bits sent
};

// Says "Channel Mode: XX" (the channel configuration) on the debug output, then makes the
// ten writes in their order; each is attempted whatever the ones before gave.
// Returns TransferDone when all went through, else the status of the first that did not.
TransferStatus WriteDeviceSettings(ViakitHandle handle, std::uint8_t address8,
                                   const DeviceSettings& settings);

}  // namespace qdr
