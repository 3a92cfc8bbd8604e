#pragma once
// The simulated bench as plain data: what a bench file holds and what the bench writes
// back when the kit closes (the drivers stay powered between runs).
#include <array>
#include <cstdint>
#include <optional>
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
  // A driver that goes silent at the store command, which it then does not carry out,
  // and one that takes the command but leaves its stored copy as it was. Unset: false,
  // and not written back; set (also to false): written back.
  std::optional<bool> muteOnStore;
  std::optional<bool> forgetsStore;
  // The information block as the driver answers it, its length byte first, bytes past its
  // end read as 0xFF; empty: the 7-byte block of serial and firmware.
  std::vector<std::uint8_t> infoBlock;
  OmittedKeys omitted;

  bool operator==(const DriverState&) const = default;
};

// A driver of a production line: it comes onto its module's bus (the jig) when the
// previous one has left and arriveAfter more reports have passed, or with arriveAfterMs
// that many milliseconds on the module's clock (as an operator who needs that long to put
// the next one on), and is taken off once the host has probed it leaveAfterProbes times in
// a row (0: it stays till the close).
struct LineDriver {
  static constexpr unsigned kDefaultArriveAfter = 20;
  static constexpr unsigned kDefaultLeaveAfterProbes = 2;

  DriverState state;
  unsigned arriveAfter = kDefaultArriveAfter;
  unsigned leaveAfterProbes = kDefaultLeaveAfterProbes;
  std::optional<unsigned> arriveAfterMs;  // set: stands for arriveAfter

  bool operator==(const LineDriver&) const = default;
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
  // The drivers still to come onto the bus one after another, the one on it first.
  std::vector<LineDriver> line;
  bool lineGiven = false;  // the file had "line": written back even once it is empty
  // The module's USB interface numbers, as an emulated USB module presents them; empty:
  // those of a module of its product (UsbInterfacesOf).
  std::vector<int> usbInterfaces;
  // The replies to report lateReplyTo (0: none) come lateReplyMs after it, as from a slow
  // module or a busy USB host; the replies after them wait their turn.
  unsigned lateReplyTo = 0;
  unsigned lateReplyMs = 0;
  // The replies to report doubleReplyTo (0: none) are sent twice, as by a module that
  // repeats a report: the copy follows the reply at once.
  unsigned doubleReplyTo = 0;
  // The module does not take report refuseReport (0: none), a write: the host's write of
  // it fails and nothing of it reaches the bus.
  unsigned refuseReport = 0;
  // At each of these reports (ascending) the bench sends its own process SIGINT, as a
  // user's Ctrl+C at that point of an operation; empty: never.
  std::vector<unsigned> interruptAt;
  // At this report the bench kills its own process (SIGKILL), as a crash or a power cut at
  // that point: nothing after it runs, and the bench is not written back; 0: never.
  unsigned killAt = 0;

  bool operator==(const ModuleConfig&) const = default;
};

struct BenchConfig {
  bool instantTimeouts = false;   // "instant": a read with no reply fails at once
  unsigned reportLatencyUs = 0;   // time every report takes, as the USB polling interval
  std::vector<ModuleConfig> modules;
  OmittedKeys omitted;

  bool operator==(const BenchConfig&) const = default;
};

// The USB interface numbers of module: the bench's, else {0, 1} for product 0x1504 (its I2C
// reports go on pipe 2) and {0} for the others.
std::vector<int> UsbInterfacesOf(const ModuleConfig& module);

// Registers a bench file may set and the bench writes back, with their widths.
bool IsSettableRegister(std::size_t reg);
bool IsWordRegister(std::size_t reg);  // 12-bit: low byte, then the high four bits

}  // namespace qdr::sim
