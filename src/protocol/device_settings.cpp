/*
 * Sends a whole configuration to a driver and folds the results of the writes into one status.
 * Nothing is rolled back: after a failure the driver holds whatever the other writes put there.
 */
#include "protocol/device_settings.h"

#include <cstdio>

#include "common/debug_output.h"
#include "protocol/register_map.h"

namespace qdr {

TransferStatus WriteDeviceSettings(ViakitHandle handle, std::uint8_t address8,
                                   const DeviceSettings& settings) {
  char line[32];
  std::snprintf(line, sizeof line, "Channel Mode: %02X\r\n", settings.channelConfig);
  DebugOutput(line);
  TransferStatus first = TransferDone;
  // Keeps the first failure. The write is the argument, so it has run before its status is looked
  // at: if currents and options both fail, the currents' status is returned.
  auto note = [&first](TransferStatus status) {
    if (first == TransferDone) first = status;
  };
  note(WriteControlBit7(handle, address8, settings.control));
  note(WriteChannelCurrents(handle, address8, settings.currents));
  for (std::size_t channel = 0; channel < settings.levels.size(); ++channel)
    note(WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel),
                           settings.levels[channel]));
  note(WriteChannelConfig(handle, address8, settings.channelConfig));
  // Control goes out a second time, now exactly as settings holds it.
  note(WriteRegister(handle, address8, reg::kControl, settings.control));
  note(WriteRegister(handle, address8, reg::kOptions, settings.options));
  note(WriteDmxStartSlot(handle, address8, settings.startSlot));
  return first;
}

}  // namespace qdr
