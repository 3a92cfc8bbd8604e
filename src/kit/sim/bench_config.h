#pragma once
// The simulated bench as plain data: what a bench file holds and what the bench writes
// back when the kit closes (the drivers stay powered between runs).
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "protocol/register_map.h"

namespace qdr::sim {

inline constexpr std::size_t kRegisterCount = 0x20;  // registers 0x00 .. 0x1F
using reg::kSequenceLength;

// The optional keys a bench file left out of an object. Such a key took its default and is
// written back only once its value is no longer that default, so a short file stays short;
// a config made in code omits nothing and is written in full.
using OmittedKeys = std::set<std::string>;

// A Quadrel driver on a module's bus.
struct DriverState {
  std::uint8_t address = 0x20;    // 7-bit bus address, 1 .. 0x7F
  std::uint32_t serial = 0;       // information block bytes 0..3, least significant first
  std::uint16_t firmware = 0;     // high byte = block byte 5, low byte = block byte 4
  std::array<std::uint16_t, kRegisterCount> registers{};  // what the driver runs with
  std::array<std::uint16_t, kRegisterCount> stored{};     // its non-volatile copy
  std::array<std::uint8_t, kSequenceLength> sequence{};   // the stored light sequence
  std::uint8_t testResult = 0;     // what register 0x0A holds after a channel test
  std::uint8_t transferError = 0;  // error code in every transfer-status reply; 0 none
  unsigned unplugAfter = 0;        // from its module's report N on the driver is off the bus; 0 never
  // The information block as the driver answers it, its length byte first, bytes past its
  // end read as 0xFF; empty: the 7-byte block of serial and firmware.
  std::vector<std::uint8_t> infoBlock;
  OmittedKeys omitted;

  bool operator==(const DriverState&) const = default;
};

// An interface module with the drivers on its bus.
struct ModuleConfig {
  std::uint16_t product = 0x1501;
  std::string serial = "00001234";  // at most 9 characters
  unsigned unplugAfter = 0;  // from this report on, writes and reads fail; 0 never
  unsigned muteAfter = 0;    // from this report on, writes vanish and reads time out; 0 never
  std::vector<DriverState> drivers;
  // Data bytes in each reply of a read longer than one reply (the information block): 6 to
  // play a module that sends 6-byte pieces; 0: the whole data room of its report.
  unsigned blockReplyBytes = 0;
  OmittedKeys omitted;

  bool operator==(const ModuleConfig&) const = default;
};

struct BenchConfig {
  bool instantTimeouts = false;   // "instant": a read with no reply fails at once
  unsigned reportLatencyUs = 0;   // time every report takes, as the USB polling interval
  std::vector<ModuleConfig> modules;
  OmittedKeys omitted;

  bool operator==(const BenchConfig&) const = default;
};

// Registers a bench file may set and the bench writes back, with their widths.
bool IsSettableRegister(std::size_t reg);
bool IsWordRegister(std::size_t reg);  // 12-bit: low byte, then the high four bits

}  // namespace qdr::sim
