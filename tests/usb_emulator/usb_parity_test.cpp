// The same quadrelctl command on the simulated bench (--sim) and on its real hidapi/libusb
// path against emulated USB modules made from a copy of the same bench: the same output,
// the same reports in the trace, the same bench afterwards and the same files written.
// Where the two may differ, the case says what and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "usb_runner.h"

namespace qdr::test {
namespace {

constexpr const char* kOneDriver =
    R"({ "timeouts": "instant", "interfaces": [ { "product": "0x1501", "devices": [ { "address": "0x20" } ] } ] })";
constexpr const char* kTwoDrivers =
    R"({ "timeouts": "instant", "interfaces": [ { "product": "0x1503", "devices": [
         { "address": "0x20" }, { "address": "0x21", "serial": "0x0000BEEF" } ] } ] })";
constexpr const char* kLongBlocks =
    R"({ "timeouts": "instant", "interfaces": [ { "product": "0x1504", "block_reply_bytes": 6,
         "devices": [ { "address": "0x30" } ] } ] })";
constexpr const char* kLine =
    R"({ "timeouts": "instant", "interfaces": [ { "product": "0x1501", "line": [
         { "address": "0x20", "serial": "0x00001001", "arrive_after": 0 },
         { "address": "0x20", "serial": "0x00001002" } ] } ] })";

constexpr const char* kConfiguration =
    "[setup]\r\nmode_0=15\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=4095\r\ndimm_ch2=2048\r\ndimm_ch3=0\r\n"
    "dimm_ch4=1\r\ncurrent_ch1=100\r\ncurrent_ch2=70\r\ncurrent_ch3=70\r\ncurrent_ch4=70\r\naddress_i2c=32\r\n"
    "address_dmx=300\r\n";
constexpr const char* kSequence = "10\r\n20\r\n30\r\n40\r\n";

// What may differ between the two runs of a case.
enum Difference : unsigned {
  kNone = 0,
  kStdout = 1,   // stdout
  kStderr = 2,   // stderr apart from the reports
  kReports = 4,  // the reports of the trace
  kBench = 8,    // the bench file afterwards
  kFiles = 16,   // the files the command wrote
  kStatus = 32,  // the exit status
};

struct Case {
  const char* name;
  const char* bench;
  std::vector<std::vector<std::string>> prepare;  // quadrelctl --sim runs before, on each copy
  std::vector<std::string> args;
  std::vector<std::string> written;  // files the command writes, compared
  unsigned differences = kNone;
  const char* why = "";
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"interfaces", kOneDriver, {}, {"interfaces"}, {}},
      {"interfaces_json", kTwoDrivers, {}, {"--json", "interfaces"}, {}},
      {"scan", kOneDriver, {}, {"scan"}, {}},
      {"scan_two", kTwoDrivers, {}, {"scan"}, {}},
      {"info_json", kOneDriver, {}, {"--json", "info"}, {}},
      {"info_in_pieces", kLongBlocks, {}, {"info"}, {}},
      {"save", kOneDriver, {}, {"save", "out.cfg"}, {"out.cfg"}},
      {"apply", kOneDriver, {}, {"--yes", "apply", "in.cfg"}, {}},
      {"apply_all_verify", kTwoDrivers, {}, {"--yes", "apply", "in.cfg", "--all", "--verify"}, {}},
      {"upload", kOneDriver, {}, {"--yes", "upload", "in.xseq"}, {}},
      {"store", kOneDriver, {}, {"--yes", "store"}, {}},
      {"current", kOneDriver, {}, {"--yes", "current", "400", "400", "500", "500"}, {}},
      {"mode", kOneDriver, {}, {"mode", "dmx"}, {}},
      {"snapshot", kTwoDrivers, {}, {"snapshot", "snap.json"}, {"snap.json"}},
      {"diff", kTwoDrivers,
       {{"snapshot", "snap.json"}, {"--yes", "--device", "21", "current", "400", "400", "400", "400"}},
       {"diff", "snap.json"}, {}},
      {"restore", kTwoDrivers,
       {{"snapshot", "snap.json"}, {"--yes", "--device", "21", "current", "400", "400", "400", "400"}},
       {"--yes", "restore", "snap.json"}, {}},
      {"identify", kOneDriver, {}, {"identify", "--seconds", "1"}, {}},
      {"line", kLine, {}, {"line", "recipe.cfg", "--log", "line.csv", "--count", "2"}, {"line.csv"},
       kStdout | kFiles, "each driver's line and log row carry its time and duration"},
      {"bench_dump", kTwoDrivers, {}, {"bench-dump", "dump.json"}, {"dump.json"}},
      {"doctor", kOneDriver, {}, {"doctor"}, {}, kStdout | kStderr | kStatus,
       "with --sim the doctor looks at the bench file only; on USB it lists the module, its node and the udev "
       "rule, which is not installed here, so it exits 1"},
  };
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A snapshot says when it was taken; the two runs are seconds apart.
std::string WithoutTime(const std::string& text) {
  std::string kept;
  for (const auto& line : SplitLines(text))
    if (line.find("\"taken\": ") == std::string::npos) kept += line + "\n";
  return kept;
}

class Parity : public UsbTest, public ::testing::WithParamInterface<Case> {};

// The two sides of a case, each in a folder of its own with its copy of the bench.
struct Side {
  UsbRun how;
  std::string bench;
};

Side Prepare(const std::string& folder, const Case& c, bool usb) {
  Side side;
  side.how.folder = folder;
  side.bench = folder + "/bench.json";
  WriteText(side.bench, std::string(c.bench) + "\n");
  WriteText(folder + "/in.cfg", kConfiguration);
  WriteText(folder + "/recipe.cfg", kConfiguration);
  WriteText(folder + "/in.xseq", kSequence);
  for (const auto& args : c.prepare) {
    UsbRun setup{folder, "prepare"};
    std::vector<std::string> all = {"--sim=" + side.bench};
    all.insert(all.end(), args.begin(), args.end());
    const auto run = RunIn(setup, all);
    EXPECT_TRUE(run.result.status == 0 || run.result.status == 1) << run.result.err;
  }
  if (usb) side.how.emulator = {"--bench", side.bench};
  return side;
}

TEST_P(Parity, SameAsTheSimulatedBench) {
  const Case& c = GetParam();
  Side sim = Prepare(Folder("sim"), c, false);
  Side usb = Prepare(Folder("usb"), c, true);
  std::vector<std::string> simArgs = {"--sim=" + sim.bench, "--trace"};
  simArgs.insert(simArgs.end(), c.args.begin(), c.args.end());
  std::vector<std::string> usbArgs = {"--trace"};
  usbArgs.insert(usbArgs.end(), c.args.begin(), c.args.end());
  const Timed a = RunIn(sim.how, simArgs);
  const Timed b = RunIn(usb.how, usbArgs);
  const auto& s = a.result;
  const auto& u = b.result;
  std::printf("[ timing ] %s: --sim %.3f s, USB %.3f s, %zu reports\n", c.name, a.seconds, b.seconds,
              Reports(u.err).size());

  auto check = [&](unsigned what, const std::string& label, const auto& left, const auto& right) {
    if ((c.differences & what) != 0) {
      if (left != right) std::printf("[ differs ] %s: %s, as declared: %s\n", c.name, label.c_str(), c.why);
      return;
    }
    EXPECT_EQ(left, right) << label << "\nsim messages:\n" << Messages(s.err) << "USB messages:\n" << Messages(u.err);
  };
  check(kStatus, "exit status", s.status, u.status);
  check(kStdout, "stdout", s.out, u.out);
  check(kStderr, "stderr apart from the reports", Messages(s.err), Messages(u.err));
  check(kReports, "the reports", Reports(s.err), Reports(u.err));
  check(kBench, "the bench afterwards", ReadOrEmpty(sim.bench), ReadOrEmpty(usb.bench));
  for (const auto& file : c.written) {
    EXPECT_TRUE(std::filesystem::exists(sim.how.folder + "/" + file)) << file;
    check(kFiles, file, WithoutTime(ReadOrEmpty(sim.how.folder + "/" + file)),
          WithoutTime(ReadOrEmpty(usb.how.folder + "/" + file)));
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, Parity, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qdr::test
