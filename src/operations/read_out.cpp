/*
 * Reads a driver's values one by one into a DeviceReadOut and turns a complete one into
 * DeviceSettings. ReadValues makes the exchanges in a fixed order, the information block first
 * because its firmware number decides whether the channel configuration is asked for at the end.
 * ReadOut wraps it in a StrayWatch, which can reject the whole set afterwards. Each value is
 * optional, so a read-out that ends early shows how far it came.
 */
#include "operations/read_out.h"

#include "common/debug_output.h"
#include "operations/operation_status.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

// Gives nothing unless every value is there. The block is required too, because the firmware test
// beside it means nothing until the number has been read.
std::optional<DeviceSettings> DeviceReadOut::Settings() const {
  const bool complete = block && control && levels && options && startSlot && currents &&
                        (firmware < kChannelConfigFirmware || channelConfig);
  if (!complete) return std::nullopt;
  DeviceSettings settings;
  settings.control = *control;
  settings.currents = *currents;
  for (std::size_t channel = 0; channel < settings.levels.size(); ++channel) settings.levels[channel] = (*levels)[channel];
  // Firmware without a channel configuration gives 0 here, which the settings alone do not tell
  // from a 0 that was read.
  settings.channelConfig = channelConfig.value_or(0);
  settings.options = *options;
  settings.startSlot = *startSlot;
  return settings;
}

namespace {

// The read-out's exchanges, in their order.
ReadOutResult ReadValues(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                         bool writeModeBack, const ReadOutProgress& progress) {
  ReadOutResult result;
  // each step: its status, then the front end's word on going on
  auto next = [&](TransferStatus status, ReadOutStep step) {
    // The status is stored before progress is asked, so a stop by the front end leaves
    // TransferDone with stopped set; progress is not called for a failed step.
    result.status = status;
    if (status != TransferDone) return false;
    if (progress && !progress(step)) {
      result.stopped = true;
      return false;
    }
    return true;
  };

  InfoBlock block{};
  const TransferStatus blockStatus = ReadInfoBlock(handle, address8, block, &out.blockLength);
  // As with the values below, out is touched only on success: after a failure it keeps what was
  // read before.
  if (blockStatus == TransferDone) {
    out.block = block;
    out.firmware = FirmwareNumber(block);
    DebugOutput("Version: " + std::to_string(out.firmware) + "\r\n");
  }
  if (!next(blockStatus, ReadOutStep::Identity)) return result;

  std::uint8_t control = 0;
  const TransferStatus controlStatus = ReadRegister(handle, address8, reg::kControl, control);
  if (controlStatus == TransferDone) out.control = control;
  if (!next(controlStatus, ReadOutStep::Control)) return result;
  // The status of this write is dropped and the step is reported as done either way; a driver that
  // has gone shows at the next read. Only the control bits go back, not the whole byte read.
  if (writeModeBack) {
    (void)WriteRegister(handle, address8, reg::kControl, control & reg::kControlBits);
    if (!next(TransferDone, ReadOutStep::ModeWritten)) return result;
  }

  std::array<std::uint16_t, 4> levels{};
  // The first failed channel ends the loop, and out gets all four levels or none: if register 0x08
  // fails, 0x06 and 0x07 have been read, 0x09 is not asked and out.levels stays as it was.
  TransferStatus levelsStatus = TransferDone;
  for (std::size_t channel = 0; channel < levels.size() && levelsStatus == TransferDone; ++channel)
    levelsStatus = ReadRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel),
                                    levels[channel]);
  if (levelsStatus == TransferDone) out.levels = levels;
  if (!next(levelsStatus, ReadOutStep::Levels)) return result;

  std::uint8_t options = 0;
  const TransferStatus optionsStatus = ReadRegister(handle, address8, reg::kOptions, options);
  if (optionsStatus == TransferDone) out.options = options;
  if (!next(optionsStatus, ReadOutStep::Options)) return result;

  std::uint16_t startSlot = 0;
  const TransferStatus slotStatus = ReadDmxStartSlot(handle, address8, startSlot);
  if (slotStatus == TransferDone) out.startSlot = startSlot;
  if (!next(slotStatus, ReadOutStep::StartSlot)) return result;

  ChannelCodes currents{};
  const TransferStatus currentsStatus = ReadChannelCurrents(handle, address8, currents);
  if (currentsStatus == TransferDone) out.currents = currents;
  if (!next(currentsStatus, ReadOutStep::Currents)) return result;

  // For older firmware the step is left out, progress does not hear of it, and channelConfig stays
  // unset, which Settings accepts.
  if (out.firmware >= kChannelConfigFirmware) {
    std::uint8_t config = 0;
    const TransferStatus configStatus = ReadChannelConfig(handle, address8, config);
    if (configStatus == TransferDone) out.channelConfig = config;
    if (!next(configStatus, ReadOutStep::ChannelConfig)) return result;
  }
  return result;
}

}  // namespace

// out is not cleared at the start, so pass a fresh one, or values from an earlier read may stay
// beside the new ones.
ReadOutResult ReadOut(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                      bool writeModeBack, const ReadOutProgress& progress) {
  // Has to come before the first exchange, so that a stray report during any of them counts.
  const StrayWatch watch(handle);
  ReadOutResult result = ReadValues(handle, address8, out, writeModeBack, progress);
  // a report that came unawaited may have been taken for one of the values: none stands
  if (result.Ok() && !watch.Clean()) {
    // Throws away the block and firmware too, as it cannot be told which value the stray report
    // spoiled. A plain read failure, by contrast, leaves the partial values in out.
    out = DeviceReadOut{};
    result.status = TransferReplyStray;
  }
  return result;
}

}  // namespace qdr
