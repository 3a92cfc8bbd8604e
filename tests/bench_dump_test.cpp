// quadrelctl bench-dump: a bus written as a bench file, and that bench replayed with the
// same read-outs on the wire.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "operations/bench_dump.h"
#include "read_text.h"

namespace qdr::test {
namespace {

// Two modules, three drivers: one with settings of its own, one with a 14-byte
// information block, one with firmware before 1.1.0.0 and a transfer error to report, on a
// 64-byte module using pipe 2.
constexpr const char* kBus = R"({"timeouts": "instant", "interfaces": [
  {"product": "0x1501", "devices": [
    {"address": "0x20", "registers": {"0x0B": "0x1A", "0x02": "0x64", "0x06": "0x123", "0x0D": "0x12C", "0x11": "0xC3"}},
    {"address": "0x21", "info_block": "0E785634120011AABBCCDDEEFF01"}]},
  {"product": "0x1504", "serial": "ABC", "devices": [{"address": "0x30", "firmware": "0x1000", "transfer_error": 5}]}]})";

class BenchDump : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(WriteFileAtomically(bench_, kBus), "");
    dump_ = folder_ + "/dump.json";
  }
  std::string Text(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
    return text;
  }
  CliResult RunOn(const std::string& bench, std::vector<std::string> args) {
    args.insert(args.begin(), {"--sim=" + bench, "--trace"});
    return RunCli(args, folder_);
  }
  std::string dump_;
};

TEST_F(BenchDump, AReplayedBusReadsOutTheSameOnTheWire) {
  const CliResult dumped = Run({"bench-dump", dump_});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(dumped.out, "Wrote the bench of 2 module(s) and 3 driver(s) to " + dump_ + "\n");
  EXPECT_EQ(Text(bench_), kBus);  // the bus was only read
  for (const std::string& report : dumped.Written()) {
    // switch reports, probes, pointer writes and reads; never a write with data
    EXPECT_TRUE(report.find(" 01 0") == 4 || report.find(" 03 ") == 4 || report.find(" 02 C2 ") == 4) << report;
  }

  struct Driver {
    const char* interface;
    const char* device;
  };
  for (const Driver& driver : {Driver{"1", "20"}, Driver{"1", "21"}, Driver{"2", "30"}}) {
    const std::vector<std::string> args = {"--interface", driver.interface, "--device", driver.device, "info"};
    const CliResult live = RunOn(bench_, args);
    const CliResult replayed = RunOn(dump_, args);
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, live.err) << driver.device;  // every report, written and read
    EXPECT_EQ(replayed.out, live.out) << driver.device;
  }
  const CliResult interfaces = RunOn(dump_, {"interfaces"});
  EXPECT_EQ(interfaces.out, "1: Viaport-A SN: 00001234\n2: Viaport-D SN: ABC\n");
}

TEST_F(BenchDump, SaysWhatTheBenchPlaysOtherwise) {
  // a 70-byte block: the read-out keeps 65 bytes of it
  std::string bus = kBus;
  bus.replace(bus.find("0E785634120011AABBCCDDEEFF01"), 28, "46785634120011AABBCCDDEEFF01");
  ASSERT_EQ(WriteFileAtomically(bench_, bus), "");
  const CliResult result = Run({"bench-dump", dump_});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("quadrelctl: note: module 1, the Quadrel at 21 (8bit: 42): its information "
                            "block has 70 bytes; the bench keeps the first 65 and answers FF after them"),
            std::string::npos)
      << result.err;

  // a real driver may answer a 12-bit register with more bits than the bench holds
  DeviceReadOut readOut;
  readOut.block = qdr::InfoBlock{0x78, 0x56, 0x34, 0x12, 0x00, 0x11};
  readOut.blockLength = 7;
  readOut.firmware = 1100;
  readOut.control = 0x0F;
  readOut.levels = std::array<std::uint16_t, 4>{0xF800, 0x800, 0x800, 0x800};
  readOut.options = 0x40;
  readOut.startSlot = 0x1001;
  readOut.currents = ChannelCodes{70, 70, 70, 70};
  readOut.channelConfig = 0x04;
  std::vector<std::string> notes;
  const sim::DriverState driver = DumpedDriver(0x20, readOut, notes);
  EXPECT_EQ(driver.serial, 0x12345678u);
  EXPECT_EQ(driver.firmware, 0x1100);
  EXPECT_TRUE(driver.infoBlock.empty());
  EXPECT_EQ(driver.registers[0x06], 0x800);
  EXPECT_EQ(driver.registers[0x0D], 0x001);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "the Quadrel at 20 (8bit: 40): register 0x0D read 0x1001; the bench holds its 12 bits, 0x001",
                       "the Quadrel at 20 (8bit: 40): register 0x06 read 0xF800; the bench holds its 12 bits, 0x800"}));
}

TEST_F(BenchDump, ADriverThatStopsAnsweringWritesNoFile) {
  // the second driver leaves the bus in the middle of the dump's read-outs
  std::string bus = kBus;
  bus.replace(bus.find(R"("address": "0x21")"), 17, R"("address": "0x21", "unplug_after": 300)");
  ASSERT_EQ(WriteFileAtomically(bench_, bus), "");
  const CliResult result = Run({"bench-dump", dump_});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("module 1: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("21 (8bit: 42)"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(dump_ + " was not written"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(dump_));
}

}  // namespace
}  // namespace qdr::test
