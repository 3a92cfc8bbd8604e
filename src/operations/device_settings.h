#pragma once
// A driver's settings as the registers hold them: what a read-out gets, what a store after
// a load writes, what a configuration file keeps.
#include <array>
#include <cstdint>

#include "protocol/register_commands.h"

namespace qdr {

struct DeviceSettings {
  std::uint8_t control = 0;          // register 0x0B: channel enables and mode bits
  ChannelCodes currents{};           // registers 0x02..0x05
  std::array<int, 4> levels{};       // registers 0x06..0x09, low 12 bits sent
  std::uint8_t channelConfig = 0;    // register 0x11
  std::uint8_t options = 0;          // register 0x0C
  int startSlot = 0;                 // register 0x0D, low 12 bits sent

  bool operator==(const DeviceSettings&) const = default;
};

}  // namespace qdr
