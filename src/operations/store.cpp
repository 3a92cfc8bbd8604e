/*
 * Writes settings into a driver's registers and tells the driver to keep them, in two ways.
 * StoreSettings sends the store command whatever the writes before it gave, while WriteAndStore
 * holds it back unless they succeeded and the driver still answers. Both write the registers
 * through WriteLoadedSettings and gather the results in a FirstFailure, so the status names the
 * first error and not a later one.
 */
#include "operations/store.h"

#include <algorithm>
#include <cstdio>

#include "common/debug_output.h"
#include "common/phrase.h"
#include "operations/operation_status.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
SettingsWritten WriteLoadedSettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings) {
  FirstFailure failure;
  SettingsWritten result;
  const auto note = [&](TransferStatus status, std::string value) {
    status = TakenByDriver(handle, status);
    failure.Note(status);
    // The control register is written twice under the same text, hence the search. If the first of
    // the two fails and the second is taken, the text is listed after the channel configuration
    // instead of at the front.
    if (status == TransferDone && std::find(result.values.begin(), result.values.end(), value) == result.values.end())
      result.values.push_back(std::move(value));
  };
  char line[32];
  std::snprintf(line, sizeof line, "Channel Mode: %02X\r\n", settings.channelConfig);
  DebugOutput(line);
  // Has to come directly before the currents, which the driver accepts only while bit 7 is set.
  note(WriteControlBit7(handle, address8, settings.control), QDR_TRANSLATE_NOOP("core", "the mode and channel switches"));
  note(WriteChannelCurrents(handle, address8, settings.currents), QDR_TRANSLATE_NOOP("core", "the currents"));
  for (std::size_t channel = 0; channel < settings.levels.size(); ++channel)
    note(WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel), settings.levels[channel]),
         Phrase{QDR_TRANSLATE_NOOP("core", "the level of channel %1"), {std::to_string(channel + 1)}}.English());
  note(WriteChannelConfig(handle, address8, settings.channelConfig), QDR_TRANSLATE_NOOP("core", "the channel count and DALI options"));
  note(WriteRegister(handle, address8, reg::kControl, settings.control), QDR_TRANSLATE_NOOP("core", "the mode and channel switches"));
  note(WriteRegister(handle, address8, reg::kOptions, settings.options), QDR_TRANSLATE_NOOP("core", "the output type"));
  note(WriteDmxStartSlot(handle, address8, settings.startSlot), QDR_TRANSLATE_NOOP("core", "the DMX start slot"));
  result.status = failure.Status();
  return result;
}

StoreOutcome StoreSettings(ViakitHandle handle, std::uint8_t address8, const std::optional<DeviceSettings>& loaded) {
  FirstFailure failure;
  StoreOutcome outcome;
  if (loaded) {
    SettingsWritten written = WriteLoadedSettings(handle, address8, *loaded);
    failure.Note(written.status);
    outcome.written = std::move(written.values);
  }
  const TransferStatus store = TakenByDriver(handle, WriteCommand(handle, address8, reg::kStoreCommand));
  // a store command whose reply was lost may have been carried out
  outcome.storeTaken = store == TransferDone || OutcomeUnknown(store);
  // An earlier failed write stays the reported status, so storeTaken can be true while Ok() is
  // false.
  failure.Note(store);
  ConfirmUnlessFailed(handle, address8, failure);
  outcome.status = failure.Status();
  return outcome;
}

// With 12 bits kept, a level of 5000 (0x1388) becomes 904 (0x388). Fields other than the levels
// and the start slot pass unchanged.
DeviceSettings SettingsAsKept(const DeviceSettings& written) {
  DeviceSettings kept = written;
  for (int& level : kept.levels) level &= reg::kWordMask;
  kept.startSlot &= reg::kWordMask;
  return kept;
}

ConfirmedStore WriteAndStore(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings) {
  FirstFailure failure;
  failure.Note(WriteLoadedSettings(handle, address8, settings).status);
  // a write's reply only says the module took it: the driver must still answer before it
  // is told to keep what it holds
  ConfirmUnlessFailed(handle, address8, failure);
  ConfirmedStore result;
  // After a failed write or probe the driver's stored settings stay as they were, though its
  // registers may already hold some of the new values.
  if (failure.Status() == TransferDone) {
    failure.Note(WriteCommand(handle, address8, reg::kStoreCommand));
    // Set whatever the reply was; the status tells whether the command went through.
    result.storeSent = true;
  }
  ConfirmUnlessFailed(handle, address8, failure);
  result.status = failure.Status();
  return result;
}

}  // namespace qdr
