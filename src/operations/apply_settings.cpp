/*
 * Turns a file's values into register settings and puts them into one driver. ApplySettings reads
 * the identity, then register 0x11 where the firmware has it, then stores; each step runs only
 * when the one before went through. The channelConfig passed in has no effect: it is rebuilt from
 * what was just read, by way of the list item and the option bits.
 */
#include "operations/apply_settings.h"

#include <algorithm>

#include "operations/operation_status.h"
#include "operations/store.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

DeviceSettings LoadedSettings(const files::ConfigurationValues& values) {
  DeviceSettings settings;
  settings.control = values.mode0;
  for (std::size_t i = 0; i < settings.currents.size(); ++i) {
    settings.currents[i] = std::clamp(values.current[i], reg::kMinCurrentCode, reg::kMaxCurrentCode);
    settings.levels[i] = values.dimm[i];
  }
  settings.options = values.mode1;
  settings.startSlot = values.addressDmx;
  return settings;
}

int ChannelCountItem(std::uint8_t channelConfig) {
  const int count = channelConfig & reg::kChannelCountBits;
  return count >= 1 && count <= reg::kChannelCount ? count - 1 : -1;
}

std::uint8_t ChannelConfigFromControls(int countItem, std::uint8_t daliPageConfig) {
  // Item -1 makes the count bits 0; item 2 with page value 0x93 gives 0x93.
  return static_cast<std::uint8_t>(((countItem + 1) & reg::kChannelCountBits) | (daliPageConfig & reg::kDaliOptionBits));
}

std::uint8_t ChannelConfigOfDriver(int firmware, std::optional<std::uint8_t> channelConfig) {
  if (firmware < kChannelConfigFirmware || !channelConfig) return ChannelConfigFromControls(0, 0);
  // A count the list cannot show is lost on the way: 0x97 selects no item and comes out as 0x90,
  // its options kept.
  return ChannelConfigFromControls(ChannelCountItem(*channelConfig), *channelConfig);
}

ApplyResult ApplySettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings) {
  ApplyResult result;
  const StrayWatch watch(handle);
  InfoBlock block{};
  std::size_t length = 0;
  result.status = ReadInfoBlock(handle, address8, block, &length);
  if (result.status != TransferDone) return result;
  // a block too short for serial and firmware gives no identity to go by: the firmware
  // read as 0 would decide what goes into register 0x11
  if (length < kIdentityBlockLength) {
    result.status = TransferReplyStray;
    return result;
  }
  result.block = block;
  const int firmware = FirmwareNumber(block);
  std::optional<std::uint8_t> channelConfig;
  if (firmware >= kChannelConfigFirmware) {
    std::uint8_t config = 0;
    result.status = ReadChannelConfig(handle, address8, config);
    if (result.status != TransferDone) return result;
    channelConfig = config;
  }
  // what decides register 0x11 must be the driver's own answer, not a late or doubled reply
  if (!watch.Clean()) {
    // The block is already in the result by now, and is taken out so that no caller relies on a
    // doubtful identity.
    result.block.reset();
    result.status = TransferReplyStray;
    return result;
  }
  // Filled in before the store runs, so it holds these values even when status reports a failed
  // write.
  result.written = settings;
  result.written.channelConfig = ChannelConfigOfDriver(firmware, channelConfig);
  result.status = StoreSettings(handle, address8, result.written).status;
  return result;
}

}  // namespace qdr
