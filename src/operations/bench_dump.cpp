#include "operations/bench_dump.h"

#include "kit/sim/bench_file.h"
#include "operations/bus_scan.h"
#include "operations/read_out.h"
#include "protocol/device_identity.h"
#include "protocol/interface_identity.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

constexpr unsigned kReadTimeoutMs = 1000;

bool FitsABench(const std::string& serial) {
  if (serial.empty() || serial.size() > 9) return false;
  for (const char c : serial)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

sim::DriverState DumpedDriver(int address7, const DeviceReadOut& readOut) {
  sim::DriverState driver;
  driver.address = static_cast<std::uint8_t>(address7);
  const InfoBlock& block = *readOut.block;
  driver.serial = static_cast<std::uint32_t>(block[0] | block[1] << 8 | block[2] << 16) |
                  static_cast<std::uint32_t>(block[3]) << 24;
  driver.firmware = static_cast<std::uint16_t>(block[4] | block[5] << 8);
  if (readOut.blockLength != kIdentityBlockLength)
    driver.infoBlock = RawInfoBlock(readOut.blockLength, block);
  const DeviceSettings settings = *readOut.Settings();
  auto& registers = driver.registers;
  registers[reg::kControl] = settings.control;
  registers[reg::kOptions] = settings.options;
  registers[reg::kDmxStartSlot] = static_cast<std::uint16_t>(settings.startSlot & reg::kWordMask);
  for (int channel = 0; channel < reg::kChannelCount; ++channel) {
    registers[reg::kCurrent1 + channel] = settings.currents[static_cast<std::size_t>(channel)];
    registers[reg::kLevel1 + channel] =
        static_cast<std::uint16_t>(settings.levels[static_cast<std::size_t>(channel)] & reg::kWordMask);
  }
  if (readOut.channelConfig) registers[reg::kChannelConfig] = *readOut.channelConfig;
  driver.stored = driver.registers;
  // what the read-out cannot see is left to the bench's defaults
  driver.omitted = {"stored", "test_result", "transfer_error", "sequence"};
  return driver;
}

BenchDumpResult DumpBench(const std::vector<ViakitHandle>& modules, const DumpScanStep& step) {
  BenchDumpResult result;
  for (std::size_t index = 0; index < modules.size() && result.Ok(); ++index) {
    const ViakitHandle handle = modules[index];
    sim::ModuleConfig module;
    module.product = static_cast<std::uint16_t>(ViakitGetProductId(handle));
    module.serial = InterfaceSerial(handle);
    if (!FitsABench(module.serial)) {
      const std::string replacement = sim::DefaultModuleSerial(index);
      result.notes.push_back("module " + std::to_string(index + 1) + "'s serial \"" + module.serial +
                             "\" is not 1 to 9 printable characters; the bench names it " + replacement);
      module.serial = replacement;
    }
    module.omitted = {"unplug_after", "mute_after"};

    ViakitSetTimeout(handle, kReadTimeoutMs);
    SetI2cMode(handle, 1);
    const ScanResult scan = ScanBus(handle, [&](int address7, bool) {
      if (step) step(index, address7);
      return true;
    });
    result.failedModule = index;
    result.moduleStopped = scan.moduleStopped;
    for (std::size_t i = 0; i < scan.found.size() && result.Ok(); ++i) {
      DeviceReadOut readOut;
      result.status = ReadOut(handle, static_cast<std::uint8_t>(scan.found[i] * 2), readOut, false).status;
      if (result.status == TransferDone)
        module.drivers.push_back(DumpedDriver(scan.found[i], readOut));
      else
        result.failedAddress7 = scan.found[i];
    }
    SetI2cMode(handle, 0);
    result.bench.modules.push_back(std::move(module));
  }
  result.bench.omitted = {"timeouts", "report_latency_us"};
  return result;
}

}  // namespace qdr
