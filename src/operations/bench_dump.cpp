/*
 * Builds a simulated bench from what the modules and drivers of a real bus answer. DumpBench first
 * makes one bench module for each handle, in the order of the handles, and then lets ReadBus call
 * back for each driver read out; the callback finds its module by the shared index. DumpedDriver
 * turns one read-out into a bench driver and reports in notes whatever the bench cannot hold as it
 * was read.
 */
#include "operations/bench_dump.h"

#include <algorithm>
#include <cstdio>

#include "bench/bench_file.h"
#include "operations/read_bus.h"
#include "operations/read_out.h"
#include "protocol/device_identity.h"
#include "protocol/interface_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

// A serial for module index that no module of the bus has.
std::string StandInSerial(std::size_t index, const std::vector<ViakitHandle>& modules) {
  for (std::size_t n = index;; ++n) {
    const std::string serial = sim::DefaultModuleSerial(n);
    if (std::none_of(modules.begin(), modules.end(),
                     [&](ViakitHandle module) { return InterfaceSerial(module) == serial; }))
      return serial;
  }
}

// The driver's transfer status, which it answers a read that no pointer write came before
// (as every probe of the scan is): byte 0 is 0 when byte 1 holds an error code.
std::uint8_t ReadTransferError(ViakitHandle handle, int address7) {
  Report report(handle);
  BuildReadRequest(report, 2, static_cast<std::uint8_t>(address7 * 2 + 1));
  // A failed exchange or a reply of another length than 2 bytes counts as no error, so 0 can also
  // mean that the status is not known.
  if (Exchange(handle, report) != TransferDone || report.bytes[report::kReplyCount] != 2) return 0;
  return report.bytes[report::kReplyData] == 0 ? report.bytes[report::kReplyData + 1] : 0;
}

}  // namespace

sim::DriverState DumpedDriver(int address7, const DeviceReadOut& readOut, std::vector<std::string>& notes) {
  sim::DriverState driver;
  driver.address = static_cast<std::uint8_t>(address7);
  const std::string who = "the Quadrel at " + DeviceListText(address7);
  // The block is dereferenced unchecked here, and the settings further down: the caller must pass
  // a read-out that went through.
  const InfoBlock& block = *readOut.block;
  driver.serial = SerialNumber(block);
  driver.firmware = FirmwareWord(block);
  if (readOut.blockLength != kIdentityBlockLength)
    driver.infoBlock = RawInfoBlock(readOut.blockLength, block);
  if (readOut.blockLength > block.size() + 1)
    notes.push_back(who + ": its information block has " + std::to_string(readOut.blockLength) +
                    " bytes; the bench keeps the first " + std::to_string(block.size() + 1) +
                    " and answers FF after them");

  const DeviceSettings settings = *readOut.Settings();
  auto& registers = driver.registers;
  // the bench's drivers hold 12 bits in these registers; a real one may answer more
  const auto twelveBits = [&](std::uint8_t reg, int value) {
    registers[reg] = static_cast<std::uint16_t>(value & reg::kWordMask);
    if (registers[reg] != value) {
      char text[96];
      std::snprintf(text, sizeof text, ": register 0x%02X read 0x%04X; the bench holds its 12 bits, 0x%03X",
                    reg, value, registers[reg]);
      notes.push_back(who + text);
    }
  };
  registers[reg::kControl] = settings.control;
  registers[reg::kOptions] = settings.options;
  twelveBits(reg::kDmxStartSlot, settings.startSlot);
  for (int channel = 0; channel < reg::kChannelCount; ++channel) {
    registers[reg::kCurrent1 + channel] = settings.currents[static_cast<std::size_t>(channel)];
    twelveBits(static_cast<std::uint8_t>(reg::kLevel1 + channel), settings.levels[static_cast<std::size_t>(channel)]);
  }
  // When the read-out has no register 0x11, the bench driver's initial value stays.
  if (readOut.channelConfig) registers[reg::kChannelConfig] = *readOut.channelConfig;
  // This copies the registers as they are now, so it has to come after the last register is set.
  driver.stored = driver.registers;
  // what the read-out cannot see is left to the bench's defaults
  driver.omitted = {"stored", "test_result", "transfer_error", "sequence"};
  return driver;
}

BenchDumpResult DumpBench(const std::vector<ViakitHandle>& modules, const BusScanStep& step) {
  BenchDumpResult result;
  for (std::size_t index = 0; index < modules.size(); ++index) {
    const ViakitHandle handle = modules[index];
    sim::ModuleConfig module;
    module.product = static_cast<std::uint16_t>(ViakitGetProductId(handle));
    module.serial = InterfaceSerial(handle);
    if (!sim::IsBenchModuleSerial(module.serial)) {
      const std::string replacement = StandInSerial(index, modules);
      result.notes.push_back("module " + std::to_string(index + 1) + "'s serial \"" + module.serial +
                             "\" is not 1 to 9 printable characters; the bench names it " + replacement);
      module.serial = replacement;
    }
    module.omitted = {"unplug_after", "mute_after"};
    // One entry is added for each handle, even a renamed one, so that the index ReadBus passes on
    // fits this list too.
    result.bench.modules.push_back(std::move(module));
  }
  // Only the base part is assigned. The callback has by then filled bench and notes in the derived
  // part, and the assignment leaves them as they are.
  static_cast<BusReadResult&>(result) = ReadBus(modules, step, [&](std::size_t index, ViakitHandle handle, int address7,
                                                        const DeviceReadOut& readOut) {
    std::vector<std::string> notes;
    // The reference stays good during the callback because the module list no longer grows once
    // the read has begun.
    auto& drivers = result.bench.modules[index].drivers;
    drivers.push_back(DumpedDriver(address7, readOut, notes));
    drivers.back().transferError = ReadTransferError(handle, address7);
    for (const std::string& note : notes) result.notes.push_back("module " + std::to_string(index + 1) + ", " + note);
  });
  result.bench.omitted = {"timeouts", "report_latency_us"};
  return result;
}

}  // namespace qdr
