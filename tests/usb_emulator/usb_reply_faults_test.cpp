// quadrelctl on its real hidapi/libusb path against an emulated module that sends a reply
// twice, refuses a write (its interrupt OUT transfer stalls) or answers 1.5 s late, at the
// report positions of a clean run's trace: it never says it did what it did not do.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "usb_runner.h"

namespace qdr::test {
namespace {

constexpr const char* kOneDriver = R"([ { "address": "0x20" } ])";
// the default bench's settings, but three channels and a DALI option in register 0x11: an
// apply reads it and writes it back (its stored copy is the same)
constexpr const char* kOneDriverWithOwnChannelConfig = R"([ { "address": "0x20", "registers": {
    "0x02": "0x46", "0x03": "0x46", "0x04": "0x46", "0x05": "0x46",
    "0x06": "0x800", "0x07": "0x800", "0x08": "0x800", "0x09": "0x800",
    "0x0B": "0x0F", "0x0C": "0x40", "0x0D": "0x001", "0x11": "0x23" } } ])";
// the same with a 12-byte information block, which ends on a piece's end: a copy of its
// first piece fits where the second should be
constexpr const char* kOneDriverWithTwelveByteBlock = R"([ { "address": "0x20", "info_block": "0C785634120011AABBCCDDEE",
    "registers": { "0x02": "0x46", "0x03": "0x46", "0x04": "0x46", "0x05": "0x46",
    "0x06": "0x800", "0x07": "0x800", "0x08": "0x800", "0x09": "0x800",
    "0x0B": "0x0F", "0x0C": "0x40", "0x0D": "0x001", "0x11": "0x23" } } ])";
constexpr const char* kTwoDrivers = R"([ { "address": "0x20" }, { "address": "0x21" } ])";

std::string Bench(const std::string& devices, const std::string& fault = "", const std::string& timeouts = "instant") {
  return R"({ "timeouts": ")" + timeouts + R"(", "interfaces": [ { "product": "0x1501")" + fault +
         R"(, "devices": )" + devices + " } ] }";
}

std::string FaultKey(const std::string& key, std::size_t at) { return ", \"" + key + "\": " + std::to_string(at); }

std::vector<std::string> Listed(const std::string& out) {
  std::vector<std::string> listed;
  for (const std::string& line : SplitLines(out))
    if (!line.empty()) listed.push_back(line);
  return listed;
}

class UsbReplyFaults : public UsbTest {
 protected:
  // Runs quadrelctl args on the emulated module of bench text; the bench file is written
  // back by the emulator when the command ends.
  Timed Run(const std::string& bench, const std::vector<std::string>& args) {
    WriteText(BenchPath(), bench + "\n");
    UsbRun how{folder_};
    how.emulator = {"--bench", BenchPath()};
    return RunIn(how, args);
  }
  std::string BenchPath() const { return folder_ + "/bench.json"; }
  sim::DriverState DriverAfter() {
    sim::BenchConfig config;
    std::string error;
    EXPECT_TRUE(sim::LoadBenchFile(BenchPath(), config, error)) << error;
    if (config.modules.empty() || config.modules[0].drivers.empty()) return {};
    return config.modules[0].drivers[0];
  }
};

// Every report of the read-out (49 reports, about 0.15 s each): with --device the save is
// the read-out alone, the scan's positions are the scan tests'.
TEST_F(UsbReplyFaults, ADoubledReplyInASaveGivesTheDriversFileOrLeavesTheUsersFile) {
  const std::string old = "[setup]\r\nmode_0=1\r\n; kept as it was\r\n";
  WriteText(folder_ + "/clean.cfg", old);
  const Timed clean = Run(Bench(kOneDriver), {"--trace", "--device", "20", "save", "clean.cfg"});
  ASSERT_EQ(clean.result.status, 0) << clean.result.err;
  const std::string saved = ReadOrEmpty(folder_ + "/clean.cfg");
  const std::size_t total = Reports(clean.result.err).size();
  ASSERT_GT(total, 40u);
  unsigned failed = 0;
  for (std::size_t at = 1; at <= total; ++at) {
    SCOPED_TRACE("double_reply_to " + std::to_string(at) + " of " + std::to_string(total) + " reports");
    WriteText(folder_ + "/out.cfg", old);
    const Timed run = Run(Bench(kOneDriver, FaultKey("double_reply_to", at)), {"--device", "20", "save", "out.cfg"});
    const std::string now = ReadOrEmpty(folder_ + "/out.cfg");
    if (run.result.status == 0) {
      EXPECT_EQ(now, saved) << "exit 0, so the file must be the driver's configuration\n" << run.result.err;
    } else {
      ++failed;
      EXPECT_EQ(now, old) << "the save failed, so the file must be left as it was\n" << run.result.err;
      EXPECT_NE(run.result.err, "") << "a failure says why";
    }
  }
  EXPECT_GT(failed, 0u) << "an information block piece sent twice fails the read";
}

// Every report of the apply (41 reports) with each fault, and with the reply sent twice on
// a driver whose block ends on a piece's end: 126 runs, about 17 s.
TEST_F(UsbReplyFaults, AnApplyThroughADoubledReplyOrARefusedWriteSucceedsOnlyWhenItIsDone) {
  struct Case {
    const char* devices;
    const char* key;
  };
  for (const Case& c : {Case{kOneDriverWithOwnChannelConfig, "double_reply_to"},
                        Case{kOneDriverWithOwnChannelConfig, "refuse_report"},
                        Case{kOneDriverWithTwelveByteBlock, "double_reply_to"}}) {
    SCOPED_TRACE(c.devices);
    const std::string bench = Bench(c.devices);
    const Timed saved = Run(bench, {"--device", "20", "save", "driver.cfg"});
    ASSERT_EQ(saved.result.status, 0) << saved.result.err;
    std::string config = ReadOrEmpty(folder_ + "/driver.cfg");
    const std::size_t current = config.find("current_ch1=70");
    ASSERT_NE(current, std::string::npos) << config;
    WriteText(folder_ + "/driver.cfg", config.replace(current, 14, "current_ch1=90"));

    const std::vector<std::string> args = {"--yes", "--device", "20", "apply", "driver.cfg"};
    std::vector<std::string> traced = args;
    traced.insert(traced.begin(), "--trace");
    const Timed clean = Run(bench, traced);
    ASSERT_EQ(clean.result.status, 0) << clean.result.err;
    const sim::DriverState expected = DriverAfter();
    ASSERT_EQ(expected.registers[0x02], 90u);
    const std::size_t total = Reports(clean.result.err).size();
    unsigned failed = 0;
    for (std::size_t at = 1; at <= total + 1; ++at) {
      SCOPED_TRACE(std::string(c.key) + " " + std::to_string(at) + " of " + std::to_string(total) + " reports");
      const Timed run = Run(Bench(c.devices, FaultKey(c.key, at)), args);
      const sim::DriverState driver = DriverAfter();
      EXPECT_EQ(driver.registers[0x11], 0x23u) << run.result.err;
      EXPECT_EQ(driver.stored[0x11], 0x23u) << run.result.err;
      if (run.result.status == 0) {
        EXPECT_EQ(driver.registers, expected.registers) << "exit 0, so the driver must be as applied\n" << run.result.err;
        EXPECT_EQ(driver.stored, expected.stored) << run.result.err;
      } else {
        ++failed;
        EXPECT_NE(run.result.err, "") << "a failure says why";
      }
    }
    EXPECT_GT(failed, 0u) << c.key;
  }
}

// The scan (256 reports, a run about 1.5 s, 3 s with a late reply, as every probe pauses
// 10 ms) is sampled to keep these tests near a minute: the first exchanges, the probe
// before 0x20 and the probes of 0x20 and 0x21 (reports 64 to 67), and a stride of 128.
// The in-process tests take the scan through every position.
std::vector<std::size_t> ScanPositions(std::size_t total, std::set<std::size_t> positions) {
  for (std::size_t at = 128; at <= total; at += 128) positions.insert(at);
  return std::vector<std::size_t>(positions.begin(), positions.end());
}

TEST_F(UsbReplyFaults, ADoubledReplyInAScanNeverListsAPhantom) {
  const std::vector<std::string> both = {"20 (8bit: 40)", "21 (8bit: 42)"};
  const Timed clean = Run(Bench(kTwoDrivers), {"--trace", "scan"});
  ASSERT_EQ(clean.result.status, 0) << clean.result.err;
  ASSERT_EQ(Listed(clean.result.out), both);
  const std::size_t total = Reports(clean.result.err).size();
  ASSERT_GT(total, 200u);
  for (const std::size_t at : ScanPositions(total, {1, 2, 3, 4, 62, 64, 65, 66, 67})) {
    SCOPED_TRACE("double_reply_to " + std::to_string(at) + " of " + std::to_string(total) + " reports");
    const Timed run = Run(Bench(kTwoDrivers, FaultKey("double_reply_to", at)), {"scan"});
    if (run.result.status == 0) EXPECT_EQ(Listed(run.result.out), both) << run.result.err;
    else EXPECT_NE(run.result.err, "") << "a failure says why";
  }
}

// A probe answered 1.5 s late times out, and its reply comes while the scan pauses: the
// address is probed again, so both drivers are listed or the scan says it is incomplete.
TEST_F(UsbReplyFaults, ALateReplyInAScanListsBothOrSaysTheScanIsIncomplete) {
  const std::vector<std::string> both = {"20 (8bit: 40)", "21 (8bit: 42)"};
  const Timed clean = Run(Bench(kTwoDrivers, "", "real"), {"--trace", "scan"});
  ASSERT_EQ(clean.result.status, 0) << clean.result.err;
  const std::size_t total = Reports(clean.result.err).size();
  for (const std::size_t at : ScanPositions(total, {2, 64, 66})) {
    SCOPED_TRACE("late_reply_to " + std::to_string(at) + " of " + std::to_string(total) + " reports");
    const Timed run =
        Run(Bench(kTwoDrivers, FaultKey("late_reply_to", at) + R"(, "late_reply_ms": 1500)", "real"), {"scan"});
    EXPECT_LT(run.seconds, 20.0);
    if (run.result.status == 0) {
      EXPECT_EQ(Listed(run.result.out), both) << run.result.err;
      continue;
    }
    EXPECT_EQ(run.result.status, 1);
    for (const std::string& line : Listed(run.result.out))
      EXPECT_TRUE(line == both[0] || line == both[1]) << "a phantom: " << line;
    EXPECT_NE(run.result.err.find("quadrelctl: the bus scan is incomplete: "), std::string::npos) << run.result.err;
  }
}

}  // namespace
}  // namespace qdr::test
