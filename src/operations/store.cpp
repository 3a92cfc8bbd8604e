#include "operations/store.h"

#include <cstdio>

#include "common/debug_output.h"
#include "operations/operation_status.h"
#include "protocol/register_map.h"

namespace qdr {
TransferStatus WriteLoadedSettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings) {
  FirstFailure failure;
  char line[32];
  std::snprintf(line, sizeof line, "Channel Mode: %02X\r\n", settings.channelConfig);
  DebugOutput(line);
  failure.Note(WriteControlBit7(handle, address8, settings.control));
  failure.Note(WriteChannelCurrents(handle, address8, settings.currents));
  for (std::size_t channel = 0; channel < settings.levels.size(); ++channel)
    failure.Note(WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel),
                                   settings.levels[channel]));
  failure.Note(WriteChannelConfig(handle, address8, settings.channelConfig));
  failure.Note(WriteRegister(handle, address8, reg::kControl, settings.control));
  failure.Note(WriteRegister(handle, address8, reg::kOptions, settings.options));
  failure.Note(WriteDmxStartSlot(handle, address8, settings.startSlot));
  return failure.Status();
}

TransferStatus StoreSettings(ViakitHandle handle, std::uint8_t address8,
                             const std::optional<DeviceSettings>& loaded) {
  FirstFailure failure;
  if (loaded) failure.Note(WriteLoadedSettings(handle, address8, *loaded));
  failure.Note(WriteCommand(handle, address8, reg::kStoreCommand));
  ConfirmUnlessFailed(handle, address8, failure);
  return failure.Status();
}

DeviceSettings SettingsAsKept(const DeviceSettings& written) {
  DeviceSettings kept = written;
  for (int& level : kept.levels) level &= reg::kWordMask;
  kept.startSlot &= reg::kWordMask;
  return kept;
}

ConfirmedStore WriteAndStore(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings) {
  FirstFailure failure;
  failure.Note(WriteLoadedSettings(handle, address8, settings));
  // a write's reply only says the module took it: the driver must still answer before it
  // is told to keep what it holds
  ConfirmUnlessFailed(handle, address8, failure);
  ConfirmedStore result;
  if (failure.Status() == TransferDone) {
    failure.Note(WriteCommand(handle, address8, reg::kStoreCommand));
    result.storeSent = true;
  }
  ConfirmUnlessFailed(handle, address8, failure);
  result.status = failure.Status();
  return result;
}

}  // namespace qdr
