/*
 * Fills a DeviceReadOut from one driver, register by register. The information block comes first
 * because its status decides whether the rest is read, and its firmware number whether the channel
 * configuration is.
 */
#include "protocol/device_readout.h"

#include "common/debug_output.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {

TransferStatus ReadDevice(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                          bool writeModeBack) {
  const TransferStatus status = ReadInfoBlock(handle, address8, out.block);
  if (status != TransferDone) return status;
  out.firmware = FirmwareNumber(out.block);
  DebugOutput("Version: " + std::to_string(out.firmware) + "\r\n");

  out.control = ReadRegister(handle, address8, reg::kControl);
  // The result of this write is dropped, and out.control keeps the value as read, bits 6 and 7
  // included.
  if (writeModeBack)
    (void)WriteRegister(handle, address8, reg::kControl, out.control & (reg::kModeBits | reg::kChannelBits));
  for (std::size_t channel = 0; channel < out.levels.size(); ++channel)
    out.levels[channel] =
        ReadRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel));
  out.options = ReadRegister(handle, address8, reg::kOptions);
  out.startSlot = ReadDmxStartSlot(handle, address8);
  // A failure here shows only in currentsStatus; the returned status stays that of the information
  // block.
  out.currentsStatus = ReadChannelCurrents(handle, address8, out.currents);
  out.hasChannelConfig = out.firmware >= kChannelConfigFirmware;
  if (out.hasChannelConfig) out.channelConfig = ReadChannelConfig(handle, address8);
  return status;
}

}  // namespace qdr
