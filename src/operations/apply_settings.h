#pragma once
// Settings put into one driver the way the window puts a loaded configuration there: the
// driver selected (its identity and channel configuration read), then the store after a
// load. The channel configuration a store writes is never a file's: it is what the
// window's channel-count list and DALI page show for the driver.
#include <cstdint>
#include <optional>

#include "files/configuration_file.h"
#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "protocol/device_identity.h"

namespace qdr {

// The settings a configuration file puts into a driver: the currents bounded to 16..200
// as the window's current boxes bound them, the rest as read. The channel configuration
// is left 0: the store takes it from the driver.
[[nodiscard]] DeviceSettings LoadedSettings(const files::ConfigurationValues& values);

// The channel-count list's item that shows a register 0x11 value: the count (bits 0..3)
// less one, or -1 (no item) for a count outside 1..4.
[[nodiscard]] int ChannelCountItem(std::uint8_t channelConfig);

// The channel configuration a store after a load writes into register 0x11: the channel
// count from the channel-count list (its item's index + 1; no item chosen gives 0), the
// options (bits 4..7) from the DALI page's copy of the register.
[[nodiscard]] std::uint8_t ChannelConfigFromControls(int countItem, std::uint8_t daliPageConfig);

// The same for a driver as it was read, which is what the list and the DALI page show
// once it is selected: from firmware 1100 on its own register 0x11 (a count outside 1..4
// selects no item); before 1100 the hidden list's first item and no options, 0x01.
[[nodiscard]] std::uint8_t ChannelConfigOfDriver(int firmware, std::optional<std::uint8_t> channelConfig);

struct ApplyResult {
  std::optional<InfoBlock> block;  // the driver's identity, once read
  DeviceSettings written;          // what the store wrote into the registers
  // the first failure: the identity, the channel configuration, the writes, the store
  // command or the closing probe
  TransferStatus status = TransferDone;
};

// The most exchanges ApplySettings makes, for an information block read in the smallest
// pieces a module sends.
inline constexpr unsigned kApplyExchanges = 24;

// Reads the driver's identity and, from firmware 1100 on, its channel configuration; then
// the store after a load of settings with the channel configuration taken as above. When
// a read fails, nothing is written; so too when the information block is too short to
// hold serial and firmware (TransferReplyStray: such a block is no driver's identity).
[[nodiscard]] ApplyResult ApplySettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings);

}  // namespace qdr
