#pragma once
// Reading a driver's identity and settings, in the order the configurator always reads
// them: information block, control register (written back with the mode, as the window's
// page switch does), levels, options, start slot, currents and, from firmware 1100 on, the
// channel configuration.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "protocol/device_identity.h"
#include "protocol/register_commands.h"

namespace qdr {

// What a read-out got. A value that was not read stays empty: the front ends show it as
// unknown, never as the 0 of a failed read.
struct DeviceReadOut {
  std::optional<InfoBlock> block;                    // information block after its length byte
  std::size_t blockLength = 0;                       // the length byte: N, itself included
  int firmware = 0;                                  // FirmwareNumber(*block)
  std::optional<std::uint8_t> control;               // register 0x0B as read
  std::optional<std::array<std::uint16_t, 4>> levels;  // registers 0x06..0x09, not masked
  std::optional<std::uint8_t> options;               // register 0x0C
  std::optional<std::uint16_t> startSlot;            // register 0x0D, not masked
  std::optional<ChannelCodes> currents;              // registers 0x02..0x05
  std::optional<std::uint8_t> channelConfig;         // register 0x11, firmware 1100 and later

  // The settings read, once every register the driver's firmware has was read (the
  // channel configuration is 0 for firmware before 1100); nothing before.
  [[nodiscard]] std::optional<DeviceSettings> Settings() const;
};

// The steps of a read-out, in their order; each is reported once its values are in.
enum class ReadOutStep {
  Identity,       // block, firmware
  Control,        // control
  ModeWritten,    // the control register was written back (only with writeModeBack)
  Levels,         // levels
  Options,        // options
  StartSlot,      // startSlot
  Currents,       // currents
  ChannelConfig,  // channelConfig (firmware 1100 and later only)
};

struct ReadOutResult {
  TransferStatus status = TransferDone;  // the failure that ended the read-out
  bool stopped = false;                  // the front end asked it to stop
  [[nodiscard]] bool Ok() const { return status == TransferDone && !stopped; }
};

// Hears each step as it is done, with out already holding its values; returning false
// stops the read-out before its next exchange.
using ReadOutProgress = std::function<bool(ReadOutStep step)>;

// The most exchanges ReadOut makes, for an information block read in the smallest pieces
// a module sends.
inline constexpr unsigned kReadOutExchanges = 24;

// Reads the driver at address8 into out (which should start empty); "Version: N" goes to
// the debug output once the block is in. With writeModeBack the control register is
// written back right after it was read, as the window's page switch does: the value read
// with bits 6 and 7 cleared (that write's status is not looked at; the reads after it
// show whether the driver is still there).
// The read-out stops at the first read that fails or brings no answer: its status is the
// result, and nothing is written after it. Values read before it stay in out. A read-out
// whose reads all went through is checked once more after a 10 ms pause: when a report
// came meanwhile that none of them awaited (a late reply, or one sent twice), one of the
// values may be another request's: out is emptied and the result is TransferReplyStray.
ReadOutResult ReadOut(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                      bool writeModeBack, const ReadOutProgress& progress = {});

}  // namespace qdr
