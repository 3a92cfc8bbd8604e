// A short walk over the simulated bench: switch the module's I2C function on, scan the
// bus, read each driver's identity and settings, switch the module off again. Every
// report goes to stderr with --trace.
//   bench_demo [--trace] [BENCH_FILE]
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/kit_backend.h"
#include "kit/sim/sim_backend.h"
#include "protocol/register_commands.h"
#include "protocol/transfer.h"

int main(int argc, char** argv) {
  std::string benchFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace")
      qdr::kit::SetTraceSink([](std::string_view line) {
        // A string_view need not end in a null byte, so its length goes along as the precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
      });
    else
      benchFile = arg;
  }
  std::string error;
  auto bench = qdr::sim::MakeSimulatedBench(benchFile, error);
  if (!bench) {
    std::fprintf(stderr, "bench_demo: %s\n", error.c_str());
    return 1;
  }
  // Printed before the move below, which leaves bench null.
  std::printf("Bench: %s\n", bench->Path().c_str());
  // The backend has to be in place before ViakitOpen, which then opens a kit on this bench.
  qdr::kit::UseBackend(std::move(bench));

  ViakitHandle kit = ViakitOpen();
  if (kit == nullptr) {
    std::fprintf(stderr, "bench_demo: %s\n", qdr::kit::LastError().c_str());
    return 1;
  }
  ViakitSetTimeout(kit, 1000);
  qdr::SetI2cMode(kit, 1);
  int found = 0;
  for (int address = 1; address <= 127; ++address) {
    // The probe takes the address byte with the read bit set: 0x20 is probed as 0x41. Any result
    // but 1 counts as no driver.
    if (qdr::ProbeAddress(kit, static_cast<std::uint8_t>(address * 2 + 1)) != 1) continue;
    ++found;
    const auto address8 = static_cast<std::uint8_t>(address * 2);
    std::array<std::uint8_t, 64> block{};
    // A driver that answers the probe but not this read gets no line, yet it stays counted in
    // found.
    if (qdr::ReadInfoBlock(kit, address8, block) != qdr::TransferDone) continue;
    qdr::ChannelCodes codes{};
    (void)qdr::ReadChannelCurrents(kit, address8, codes);
    // The serial is stored least significant byte first, so 78 56 34 12 prints as 12345678. A
    // current code is worth 5 mA: 70 prints as 350.
    std::printf("%02X (8bit: %02X)  serial %02X%02X%02X%02X  firmware %02X%02X  mode 0x%02X  "
                "currents %d %d %d %d mA\n",
                address, address8, block[3], block[2], block[1], block[0], block[5], block[4],
                qdr::ReadRegister(kit, address8, 0x0B), codes[0] * 5, codes[1] * 5, codes[2] * 5,
                codes[3] * 5);
  }
  if (found == 0) std::printf("No Quadrel found on I2C-Bus.\n");
  qdr::SetI2cMode(kit, 0);
  ViakitClose(kit);
  // An empty bus exits with 1, as a failed start does.
  return found == 0 ? 1 : 0;
}
