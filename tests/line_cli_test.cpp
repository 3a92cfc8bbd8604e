// quadrelctl line on a bench that plays a production line: two jigs, fifty drivers, the
// faults a line meets, the log, a run stopped and started again, and what is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "lock_holder.h"
#include "read_text.h"

namespace qdr::test {
namespace {

constexpr const char* kRecipe =
    "[setup]\r\nmode_0=15\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=4095\r\ndimm_ch2=2048\r\ndimm_ch3=0\r\n"
    "dimm_ch4=1\r\ncurrent_ch1=100\r\ncurrent_ch2=70\r\ncurrent_ch3=70\r\ncurrent_ch4=70\r\naddress_i2c=32\r\n"
    "address_dmx=300\r\n";

constexpr const char* kHeader =
    "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s,recipe_file,tool_version";
// the header of a log an earlier version began
constexpr const char* kElevenColumnHeader =
    "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s";

// A log row's fields, quotes undone.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
    else if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

// Output lines with every time ("0.12 s") as "#.## s".
std::vector<std::string> Untimed(const std::string& text) {
  static const std::regex kSeconds("[0-9]+\\.[0-9]{2} s");
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text)) lines.push_back(std::regex_replace(line, kSeconds, "#.## s"));
  return lines;
}

struct Row {
  std::string jig, serial, address, verdict, reason;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.jig << "," << row.serial << "," << row.address << "," << row.verdict << ",\"" << row.reason << "\"";
}

sim::LineDriver LineDriverWith(std::uint32_t serial) {
  sim::LineDriver driver;
  driver.state.address = 0x20;
  driver.state.serial = serial;
  driver.state.firmware = 0x1100;
  driver.state.registers[0x11] = 0x04;
  driver.state.stored = driver.state.registers;
  return driver;
}

// Two jigs with 25 drivers each; five of them faulty.
sim::BenchConfig FiftyDrivers() {
  sim::BenchConfig config;
  config.instantTimeouts = true;
  for (std::uint32_t jig = 0; jig < 2; ++jig) {
    sim::ModuleConfig module;
    module.product = 0x1501;
    module.serial = jig == 0 ? "00001234" : "00001235";
    for (std::uint32_t i = 0; i < 25; ++i) module.line.push_back(LineDriverWith((jig == 0 ? 0xA1000000 : 0xB1000000) + i));
    config.modules.push_back(module);
  }
  config.modules[0].line[4].state.testResult = 0x04;       // channel 2 open
  config.modules[0].line[11].state.muteOnStore = true;     // mute during the store
  config.modules[1].line[7].state.serial = 0xB1000002;     // a serial seen before
  config.modules[1].line[15].state.forgetsStore = true;    // does not keep what it stored
  config.modules[1].line[20].state.testResult = 0xC0;      // channel 4 off
  return config;
}

// the faulty drivers' rows: the reason, or how it starts
const std::map<std::string, std::string> kFailures = {
    {"A1000004", "channel test: channel 2 is Open, expected OK"},
    {"A100000B", "store: the Quadrel at 20 (8bit: 40) did not answer"},
    {"B100000F", "verify: after a reset channel 1 is off, expected on; "},
    {"B1000014", "channel test: channel 4 is Off, expected OK"},
};

class Line : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    recipe_ = folder_ + "/recipe.cfg";
    log_ = folder_ + "/log.csv";
    ASSERT_EQ(WriteFileAtomically(recipe_, kRecipe), "");
  }
  std::string Text(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
    return text;
  }
  // The log's verdict rows, after checking its header; its claims are checked and left out.
  std::vector<Row> Rows() {
    const std::vector<std::string> lines = SplitLines(Text(log_));
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const auto f = Fields(lines[i]);
      EXPECT_EQ(f.size(), 13u) << lines[i];
      if (f.size() != 13) continue;
      EXPECT_EQ(f[1], "L1");
      EXPECT_EQ(f[2], "ann");
      EXPECT_EQ(f[5], "1.1.0.0");
      EXPECT_EQ(f[6].size(), 16u);
      EXPECT_EQ(f[11], recipe_);  // the recipe as given
      EXPECT_EQ(f[12], QUADREL_VERSION);
      if (f[8] == "CLAIM") {
        EXPECT_TRUE(f[9] == "before the store" || f[9] == "before the address change") << lines[i];
        EXPECT_EQ(f[10], "");
        continue;
      }
      rows.push_back({f[3], f[4], f[7], f[8], f[9]});
    }
    return rows;
  }
  // The log's lines that are no claims: its header, verdicts and rows cut short.
  std::size_t LinesButClaims() {
    const std::vector<std::string> lines = SplitLines(Text(log_));
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find(",CLAIM,") == std::string::npos;
    }));
  }
  // A line run on the bench, traced. One that has not ended after half a minute is killed
  // and fails the test: a line waiting for drivers the bench no longer brings waits for
  // ever, and its output then shows which it worked.
  CliResult RunLine(std::vector<std::string> more) {
    std::vector<std::string> args = {"--sim=" + bench_, "--trace", "line", recipe_, "--log", log_,
                                     "--station", "L1", "--operator", "ann"};
    args.insert(args.end(), more.begin(), more.end());
    const pid_t pid = StartCli(args, folder_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto ended = [pid] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
    };
    while (!ended() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool killed = !ended() && ::kill(pid, SIGKILL) == 0;
    CliResult result = WaitCli(pid, folder_);
    if (killed) ADD_FAILURE() << "the line run did not end; its output:\n" << result.out;
    return result;
  }
  // The operator takes the drivers the last run finished off the jigs. The bench lists each
  // jig's line from the driver on it, and a jig's drivers leave in order once worked, so
  // those listed beyond the ones never worked are a finished driver still on the jig.
  // lined: the drivers each module's line held before that run; rows: the run's.
  void TakeFinishedOff(sim::BenchConfig& bench, const std::vector<std::size_t>& lined, const std::vector<Row>& rows) {
    ASSERT_EQ(lined.size(), bench.modules.size());
    for (std::size_t m = 0; m < bench.modules.size(); ++m) {
      auto& line = bench.modules[m].line;
      const auto worked = static_cast<std::size_t>(std::count_if(
          rows.begin(), rows.end(), [&](const Row& row) { return row.jig == bench.modules[m].serial; }));
      ASSERT_LE(worked, lined[m]);
      const std::size_t unworked = lined[m] - worked;
      ASSERT_GE(line.size(), unworked) << "jig " << bench.modules[m].serial;
      ASSERT_LE(line.size() - unworked, 1u) << "jig " << bench.modules[m].serial;
      line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(line.size() - unworked));
    }
  }
  // The operator puts driver on the jig. A driver found there but never worked (the run
  // reached its count just then) is due at once; it is taken off first and comes again
  // after the new one, as the bench would otherwise take the two for one driver that never
  // left the jig, and the run would wait for a driver that never comes.
  static void PutOn(sim::ModuleConfig& module, const sim::LineDriver& driver) {
    if (!module.line.empty() && module.line.front().arriveAfter == 0)
      module.line.front().arriveAfter = sim::LineDriver::kDefaultArriveAfter;
    module.line.insert(module.line.begin(), driver);
  }
  // Checks the rows of every run so far against the fifty drivers: each worked once (the
  // repeats of duplicates serials refused with nothing written), the faulty ones failed at
  // their step, the others passed at addresses counted up from 21 without a gap or a
  // duplicate.
  void ExpectFiftyDriversLogged(const std::vector<Row>& rows, const std::multiset<std::string>& duplicates) {
    std::set<std::string> worked;
    std::multiset<std::string> refused;
    std::vector<int> addresses;
    std::size_t failed = 0;
    for (const Row& row : rows) {
      if (row.reason == "duplicate: serial " + row.serial + " was seen before; nothing was written") {
        EXPECT_EQ(row.verdict, "FAIL");
        EXPECT_EQ(row.address, "0x20");
        refused.insert(row.serial);
        continue;
      }
      EXPECT_TRUE(worked.insert(row.serial).second) << row.serial << " worked twice";
      const auto fault = kFailures.find(row.serial);
      if (row.verdict == "PASS") {
        EXPECT_EQ(fault, kFailures.end()) << row.serial;
        EXPECT_EQ(row.reason, "");
        addresses.push_back(std::stoi(row.address, nullptr, 16));
        continue;
      }
      ++failed;
      ASSERT_EQ(row.verdict, "FAIL");
      ASSERT_NE(fault, kFailures.end()) << row.serial << ": " << row.reason;
      EXPECT_EQ(row.reason.substr(0, fault->second.size()), fault->second);
      EXPECT_EQ(row.address, "0x20");  // a failed driver keeps the factory address
    }
    EXPECT_EQ(refused, duplicates);
    EXPECT_EQ(worked.size(), 49u);
    EXPECT_EQ(failed, kFailures.size());
    std::sort(addresses.begin(), addresses.end());
    std::vector<int> counted(45);
    for (int i = 0; i < 45; ++i) counted[static_cast<std::size_t>(i)] = 0x21 + i;
    EXPECT_EQ(addresses, counted);
  }
  // Store commands to the factory address, as the trace shows them.
  static std::size_t Stores(const CliResult& result) {
    const auto written = result.Written();
    return static_cast<std::size_t>(
        std::count(written.begin(), written.end(), std::string("> p1 02 C3 40 0E 72 00 00 00")));
  }
  std::string recipe_;
  std::string log_;
};

TEST_F(Line, FiftyDriversOnTwoJigsGetExactlyTheirVerdicts) {
  UseBench(FiftyDrivers());
  const CliResult result = RunLine({"--first-address", "21", "--count", "50"});
  EXPECT_EQ(result.status, 1) << result.err;
  const auto out = SplitLines(result.out);
  ASSERT_EQ(out.size(), 54u) << result.out;
  // the duplicate is no try: nothing was written to it
  const auto untimed = Untimed(result.out);
  EXPECT_EQ(std::vector<std::string>(untimed.begin() + 50, untimed.end()),
            (std::vector<std::string>{
                "Passed 45, failed 4 (store 1, channel test 2, verify 1), 1 duplicate refused",
                "Yield: first pass 91.8 % (45 of 49 drivers), final 91.8 % (45 of 49)",
                "jig 00001234: 25 drivers, median #.## s per driver; passed 23, failed 2 (store 1, channel test 1)",
                "jig 00001235: 25 drivers, median #.## s per driver; passed 22, failed 2 (channel test 1, verify 1), "
                "1 duplicate refused",
            }));
  EXPECT_NE(result.out.find("jig 00001234: A1000004 FAIL at channel test: channel 2 is Open, expected OK ("),
            std::string::npos);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 50u);
  ExpectFiftyDriversLogged(rows, {"B1000002"});
  for (const Row& row : rows)
    EXPECT_EQ(row.jig, row.serial[0] == 'A' ? "00001234" : "00001235") << row.serial;
  // the duplicate never got a store; every other driver exactly one
  EXPECT_EQ(Stores(result), 49u);
}

TEST_F(Line, ARunStoppedPartWayAndStartedAgainKeepsCatchingDuplicates) {
  UseBench(FiftyDrivers());
  const CliResult first = RunLine({"--first-address", "21", "--count", "20"});
  const std::vector<Row> before = Rows();
  ASSERT_EQ(before.size(), 20u) << first.err;
  // the operator takes the finished drivers off the jigs and, by mistake, puts one that
  // passed back on
  sim::BenchConfig bench = Bench();
  std::set<std::string> logged;
  for (const Row& row : before) logged.insert(row.serial);
  ASSERT_NO_FATAL_FAILURE(TakeFinishedOff(bench, {25, 25}, before));
  std::size_t left = 0;
  for (const auto& module : bench.modules) left += module.line.size();
  ASSERT_EQ(left, 30u);
  std::string again;
  for (const Row& row : before)
    if (row.verdict == "PASS") again = row.serial;
  PutOn(bench.modules[0], LineDriverWith(static_cast<std::uint32_t>(std::stoul(again, nullptr, 16))));
  UseBench(bench);

  const CliResult second = RunLine({"--first-address", "21", "--count", std::to_string(left + 1)});
  EXPECT_NE(second.err.find(", " + std::to_string(logged.size()) + " serials in the log;"), std::string::npos)
      << second.err;
  EXPECT_NE(second.out.find("jig 00001234: " + again + " FAIL at duplicate: serial " + again +
                            " was seen before; nothing was written"),
            std::string::npos)
      << second.out;
  const std::vector<Row> all = Rows();
  EXPECT_EQ(all.size(), 51u);
  EXPECT_EQ(SplitLines(Text(log_))[0], kHeader);
  EXPECT_EQ(std::count(all.begin(), all.end(), Row{}), 0);
  ExpectFiftyDriversLogged(all, {"B1000002", again});
}

TEST_F(Line, ADriverFoundAsTheCountIsReachedIsLeftUnworkedAndTheNextRunWorksIt) {
  // both jigs find a driver at once: the first started is the run's one, the other jig
  // leaves its driver as it is, however the two threads go
  sim::BenchConfig bench = FiftyDrivers();
  for (auto& module : bench.modules) {
    module.line.resize(3);
    module.line.front().arriveAfter = 0;
    // the jig that lost the race may have probed its driver when it found it, and probes the
    // factory address once more to see that its module still answers: two probes in a row,
    // which the bench's operator would take for the line tool showing the driver done
    module.line.front().leaveAfterProbes = 3;
  }
  UseBench(bench);
  const CliResult first = RunLine({"--first-address", "21", "--count", "1"});
  EXPECT_EQ(first.status, 0) << first.err;
  const std::vector<Row> before = Rows();
  ASSERT_EQ(before.size(), 1u) << first.out;
  ASSERT_EQ(before[0].verdict, "PASS");
  bench = Bench();
  const std::size_t winner = before[0].jig == bench.modules[0].serial ? 0 : 1;
  const std::size_t loser = 1 - winner;
  ASSERT_EQ(before[0].jig, bench.modules[winner].serial);
  // each jig's first driver is listed as due at once: the one worked, still on its jig, and
  // the one the other jig found (or was about to) and left
  for (const auto& module : bench.modules) {
    ASSERT_EQ(module.line.size(), 3u) << module.serial;
    EXPECT_EQ(module.line.front().arriveAfter, 0u) << module.serial;
  }
  const std::uint32_t left = bench.modules[loser].line.front().state.serial;

  // the operator takes the finished driver off and puts it on the other jig by mistake
  ASSERT_NO_FATAL_FAILURE(TakeFinishedOff(bench, {3, 3}, before));
  PutOn(bench.modules[loser], LineDriverWith(static_cast<std::uint32_t>(std::stoul(before[0].serial, nullptr, 16))));
  UseBench(bench);
  const CliResult second = RunLine({"--first-address", "21", "--count", "6"});
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.out.find("jig " + bench.modules[loser].serial + ": " + before[0].serial + " FAIL at duplicate"),
            std::string::npos)
      << second.out;
  char serial[9];
  std::snprintf(serial, sizeof serial, "%08X", left);
  EXPECT_NE(second.out.find("jig " + bench.modules[loser].serial + ": " + serial + " PASS at "), std::string::npos)
      << second.out;
  EXPECT_NE(second.out.find("Passed 5, failed 0, 1 duplicate refused\nYield: first pass 100.0 % (5 of 5 drivers), "
                            "final 100.0 % (5 of 5)\n"),
            std::string::npos)
      << second.out;
  const std::vector<Row> all = Rows();
  EXPECT_EQ(all.size(), 7u);
  std::set<std::string> passed;
  for (const Row& row : all)
    if (row.verdict == "PASS") passed.insert(row.serial);
  EXPECT_EQ(passed.size(), 6u);
}

TEST_F(Line, ADriverNextOnAJigIsNotTakenForAFinishedOneWhenItsSerialIsLogged) {
  // one jig: two drivers worked and gone, then a repeat of the first, due long after the
  // module stops answering, which ends the run
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line.resize(2);
  bench.modules[0].line.front().arriveAfter = 0;
  bench.modules[0].line.push_back(LineDriverWith(0xA1000000));
  bench.modules[0].line.back().arriveAfter = 4000;
  bench.modules[0].unplugAfter = 2000;
  UseBench(bench);
  const CliResult first = RunLine({"--first-address", "21"});
  EXPECT_EQ(first.status, 1) << first.err;
  EXPECT_NE(first.out.find("jig 00001234: 2 drivers, median "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("; stopped: the interface module stopped answering"), std::string::npos) << first.out;
  const std::vector<Row> before = Rows();
  ASSERT_EQ(before.size(), 2u);

  bench = Bench();
  ASSERT_EQ(bench.modules[0].line.size(), 1u);
  ASSERT_NO_FATAL_FAILURE(TakeFinishedOff(bench, {3}, before));
  ASSERT_EQ(bench.modules[0].line.size(), 1u);  // the repeat, never worked, stays
  bench.modules[0].unplugAfter = 0;
  bench.modules[0].line.front().arriveAfter = 0;
  UseBench(bench);
  const CliResult second = RunLine({"--first-address", "21", "--count", "1"});
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.out.find("jig 00001234: A1000000 FAIL at duplicate"), std::string::npos) << second.out;
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(Line, JsonGivesOneObjectPerDriverAndTheSummary) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line.resize(2);
  bench.modules[0].line[1].state.testResult = 0x01;
  UseBench(bench);
  const CliResult result = RunLine({"--json", "--address", "30", "--count", "2"});
  EXPECT_EQ(result.status, 1) << result.err;
  const auto out = SplitLines(result.out);
  ASSERT_EQ(out.size(), 3u) << result.out;
  const auto object = [](std::string line) {
    for (const char* key : {"\"time\":\"", "\"seconds\":", "\"median_seconds\":"}) {
      if (line.find(key) == std::string::npos) continue;
      const std::size_t at = line.find(key);
      const std::size_t end = line.find_first_of(",}", at + std::string(key).size());
      line.erase(at, end - at + 1);
    }
    return line;
  };
  EXPECT_EQ(object(out[0]),
            R"({"address":48,"firmware":"1.1.0.0","jig":"00001234","logged":true,"operator":"ann","reason":"",)"
            R"("recipe":")" + Fields(SplitLines(Text(log_))[1])[6] +
                R"(","retest":0,"serial":"A1000000","station":"L1","step":null,"verdict":"PASS"})");
  EXPECT_EQ(object(out[1]),
            R"({"address":32,"firmware":"1.1.0.0","jig":"00001234","logged":true,"operator":"ann",)"
            R"("reason":"channel 1 is Open, expected OK","recipe":")" +
                Fields(SplitLines(Text(log_))[1])[6] +
                R"(","retest":0,"serial":"A1000001","station":"L1","step":"channel test","verdict":"FAIL"})");
  const std::string failures =
      R"("failures":{"address":0,"channel test":1,"identity":0,"recipe":0,"store":0,"verify":0})";
  EXPECT_EQ(object(out[2]), R"({"summary":{"drivers":2,"duplicates":0,"failed":1,)" + failures +
                                R"(,"final_passed":1,"final_yield_percent":50.0,"first_pass":1,)"
                                R"("first_pass_yield_percent":50.0,"jigs":[{"drivers":2,"duplicates":0,"failed":1,)" +
                                failures + R"(,"jig":"00001234","passed":1,"stopped":null}],"not_logged":0,"passed":1,)"
                                R"("yield_percent":50.0}})");
}

// A driver that failed comes back for as many re-tests as --retests gives, its tries
// counted from the log across runs; one that passed never comes back.
TEST_F(Line, ADriverThatFailedComesBackForItsReTestsAndOneThatPassedNever) {
  const auto driver = [](std::uint32_t serial, std::uint8_t testResult) {
    sim::LineDriver entry = LineDriverWith(serial);
    entry.state.testResult = testResult;
    return entry;
  };
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line = {driver(0xA1000000, 0x04), driver(0xA1000000, 0), driver(0xA1000000, 0),
                           driver(0xA1000001, 0x04), driver(0xA1000001, 0x04), driver(0xA1000001, 0)};
  UseBench(bench);
  CliResult result = RunLine({"--first-address", "21", "--retests", "1", "--count", "6"});
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string open = "channel test: channel 2 is Open, expected OK";
  const std::string seen = "duplicate: serial A1000000 was seen before; nothing was written";
  const std::string over = "duplicate: serial A1000001 failed 2 times already, --retests 1; nothing was written";
  EXPECT_EQ(Untimed(result.out),
            (std::vector<std::string>{
                "jig 00001234: A1000000 FAIL at " + open + " (#.## s)",
                "jig 00001234: A1000000 PASS at 21 (8bit: 42) in #.## s (re-test 1)",
                "jig 00001234: A1000000 FAIL at " + seen + " (#.## s)",
                "jig 00001234: A1000001 FAIL at " + open + " (#.## s)",
                "jig 00001234: A1000001 FAIL at " + open + " (re-test 1, #.## s)",
                "jig 00001234: A1000001 FAIL at " + over + " (#.## s)",
                "Passed 1, failed 3 (channel test 3), 2 duplicates refused",
                "Yield: first pass 0.0 % (0 of 2 drivers), final 50.0 % (1 of 2)",
                "jig 00001234: 6 drivers, median #.## s per driver; passed 1, failed 3 (channel test 3), 2 duplicates "
                "refused",
            }));
  const std::vector<Row> first = {
      {"00001234", "A1000000", "0x20", "FAIL", open}, {"00001234", "A1000000", "0x21", "PASS", "re-test 1 after " + open},
      {"00001234", "A1000000", "0x20", "FAIL", seen}, {"00001234", "A1000001", "0x20", "FAIL", open},
      {"00001234", "A1000001", "0x20", "FAIL", open}, {"00001234", "A1000001", "0x20", "FAIL", over},
  };
  EXPECT_EQ(Rows(), first);

  // the next run counts A1000001's two failed tries from the log (the duplicate refused is
  // none): a third is its second re-test
  bench.modules[0].line = {driver(0xA1000001, 0), driver(0xA1000000, 0)};
  UseBench(bench);
  result = RunLine({"--first-address", "21", "--retests", "2", "--count", "2"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(Untimed(result.out),
            (std::vector<std::string>{
                "jig 00001234: A1000001 PASS at 22 (8bit: 44) in #.## s (re-test 2)",
                "jig 00001234: A1000000 FAIL at " + seen + " (#.## s)",
                "Passed 1, failed 0, 1 duplicate refused",
                "Yield: first pass 0.0 % (0 of 1 driver), final 100.0 % (1 of 1)",
                "jig 00001234: 2 drivers, median #.## s per driver; passed 1, failed 0, 1 duplicate refused",
            }));
  std::vector<Row> all = first;
  all.push_back({"00001234", "A1000001", "0x22", "PASS", "re-test 2 after " + open});
  all.push_back({"00001234", "A1000000", "0x20", "FAIL", seen});
  EXPECT_EQ(Rows(), all);
}

// A jig that fails K drivers in a row stops, as a bad fixture fails every driver put on it;
// a pass starts the count over and a duplicate refused is none. The other jig goes on.
TEST_F(Line, AJigStopsAfterKFailuresInARowAndTheOtherGoesOn) {
  sim::BenchConfig bench = FiftyDrivers();
  std::vector<sim::LineDriver>& line = bench.modules[0].line;
  line.resize(7);
  for (const std::size_t i : {0, 2, 4, 5, 6}) line[i].state.testResult = 0x04;
  line[3] = LineDriverWith(0xA1000001);  // the one that passed, again
  bench.modules[1].line.resize(2);
  UseBench(bench);
  // the count is every driver but the stopped jig's last, whichever jig starts which first
  const CliResult result = RunLine({"--first-address", "21", "--stop-after-failures", "3", "--count", "8"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("\nquadrelctl: jig 00001234 stopped after 3 failures in a row: check the fixture\n"),
            std::string::npos)
      << result.err;
  const auto out = Untimed(result.out);
  ASSERT_EQ(out.size(), 12u) << result.out;
  EXPECT_EQ(std::vector<std::string>(out.begin() + 8, out.end()),
            (std::vector<std::string>{
                "Passed 3, failed 4 (channel test 4), 1 duplicate refused",
                "Yield: first pass 42.9 % (3 of 7 drivers), final 42.9 % (3 of 7)",
                "jig 00001234: 6 drivers, median #.## s per driver; passed 1, failed 4 (channel test 4), 1 duplicate "
                "refused; stopped after 3 failures in a row: check the fixture",
                "jig 00001235: 2 drivers, median #.## s per driver; passed 2, failed 0",
            }));
  // the last failed driver is left on the stopped jig, the one after it never worked
  const sim::BenchConfig after = Bench();
  ASSERT_EQ(after.modules[0].line.size(), 2u);
  EXPECT_EQ(after.modules[0].line[0].state.serial, 0xA1000005u);
  EXPECT_EQ(after.modules[0].line[1].state.serial, 0xA1000006u);
}

TEST_F(Line, ARunEndedBeforeAnyDriverGivesNoYield) {
  const std::string none = R"({"address":0,"channel test":0,"identity":0,"recipe":0,"store":0,"verify":0})";
  const struct {
    bool json;
    std::string out;
  } cases[] = {
      {false,
       "Passed 0, failed 0\nYield: no driver was tried\njig 00001234: 0 drivers; stopped: the interface module "
       "stopped answering\n"},
      {true, R"({"summary":{"drivers":0,"duplicates":0,"failed":0,"failures":)" + none +
                 R"(,"final_passed":0,"final_yield_percent":null,"first_pass":0,"first_pass_yield_percent":null,)"
                 R"("jigs":[{"drivers":0,"duplicates":0,"failed":0,"failures":)" +
                 none +
                 R"(,"jig":"00001234","median_seconds":0.0,"passed":0,"stopped":"the interface module stopped )"
                 R"(answering"}],"not_logged":0,"passed":0,"yield_percent":null}})"
                 "\n"},
  };
  for (const auto& c : cases) {
    sim::BenchConfig bench = FiftyDrivers();
    bench.modules.pop_back();
    bench.modules[0].line.clear();
    bench.modules[0].unplugAfter = 5;  // before any driver
    UseBench(bench);
    const CliResult result = RunLine(c.json ? std::vector<std::string>{"--json"} : std::vector<std::string>{});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(Line, ACutShortRowKeepsWhatItGivesAndTheLogStaysUsable) {
  struct Case {
    const char* name;
    std::string cut;       // the row as the power cut left it
    std::string verdict;   // what A1000000 then gets
    std::string warning;   // the second warning, "" for none
  };
  const std::vector<Case> cases = {
      {"cut after the serial", "2026-12-15T10:00:00Z,L1,ann,00001234,A1000000,1.1",
       "duplicate: serial A1000000 was seen before; nothing was written", ""},
      {"cut in the serial", "2026-12-15T10:00:00Z,L1,ann,00001234,A10", "",
       "the cut row ends in the serial \"A10\", perhaps not whole; check that driver by hand before it goes on a jig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::BenchConfig bench = FiftyDrivers();
    bench.modules.pop_back();
    bench.modules[0].line.resize(2);
    UseBench(bench);
    // a log an earlier version began: appended to in its own form
    const std::string kept = std::string(kElevenColumnHeader) + "\n" + c.cut;
    ASSERT_EQ(WriteFileAtomically(log_, kept), "");
    CliResult result = RunLine({"--count", "1"});
    std::string warnings = "quadrelctl: " + log_ +
                           ": line 2 was cut short while it was written (a power cut, a full disk); what it gives "
                           "counts, and the next row starts on a line of its own\n";
    if (!c.warning.empty()) warnings += "quadrelctl: " + log_ + ": " + c.warning + "\n";
    EXPECT_EQ(result.err.substr(0, warnings.size()), warnings);
    std::string text = Text(log_);
    ASSERT_EQ(text.substr(0, kept.size() + 1), kept + "\n");
    auto fields = Fields(SplitLines(text.substr(kept.size() + 1)).back());
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[4], "A1000000");
    EXPECT_EQ(fields[9], c.verdict);
    // the operator takes the driver off; the next start reads the cut row as it now
    // stands, and says nothing more of it
    bench = Bench();
    bench.modules[0].line.erase(bench.modules[0].line.begin());
    UseBench(bench);
    result = RunLine({"--count", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("cut short"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("jig 00001234: A1000001 PASS"), std::string::npos) << result.out;
    ASSERT_EQ(LinesButClaims(), 4u);
  }
}

TEST_F(Line, ALogThatCannotBeWrittenStopsTheLineAndSaysWhichDriverIsNotInIt) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  UseBench(bench);
  // the log fills up after some twenty rows (a full disk)
  const CliResult result = RunCli({"--sim=" + bench_, "line", recipe_, "--log", log_, "--station", "L1", "--operator",
                                   "ann", "--first-address", "21"},
                                  folder_, {.tag = "full", .fileSizeLimit = 2000});
  EXPECT_EQ(result.status, 1);
  const auto out = SplitLines(result.out);
  ASSERT_GE(out.size(), 3u) << result.out;
  const std::string unlogged = out[out.size() - 4];
  EXPECT_EQ(unlogged.substr(unlogged.size() - 13), " - NOT LOGGED") << result.out;
  const std::string serial = unlogged.substr(14, 8);
  EXPECT_NE(result.err.find("quadrelctl: " + log_ + ": File too large: " + serial +
                            " on jig 00001234 was worked on but is not in the log; the line stopped\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(out[out.size() - 3].find(", 1 not logged"), std::string::npos) << result.out;
  // (the bench, too big for the limit, could not be written back either); a new driver
  // on the jig: what was written is read again and the line goes on
  bench.modules[0].line = {LineDriverWith(0xA2000000)};
  UseBench(bench);
  const CliResult again = RunLine({"--count", "1", "--first-address", "21"});
  EXPECT_NE(again.err.find("was cut short while it was written"), std::string::npos) << again.err;
  EXPECT_EQ(again.status, 0) << again.err;
}

// A jig whose module stops is told even when the count ends the run first: the end of the
// run looks at every jig's module once more.
TEST_F(Line, AJigWhoseModuleStopsIsReportedAtOnceAndTheOthersGoOn) {
  for (const bool counted : {false, true}) {
    sim::BenchConfig bench = FiftyDrivers();
    bench.modules[0].line.resize(3);
    bench.modules[1].unplugAfter = 5;  // before its first driver comes
    // without a count the run ends when the first jig's module stops too, long after its
    // three drivers left
    if (!counted) bench.modules[0].unplugAfter = 3000;
    UseBench(bench);
    std::filesystem::remove(log_);
    const CliResult result = RunLine(counted ? std::vector<std::string>{"--count", "3"} : std::vector<std::string>{});
    EXPECT_EQ(result.status, 1) << counted;
    EXPECT_NE(result.err.find("quadrelctl: jig 00001235 stopped: the interface module stopped answering; put no more "
                              "drivers on it\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("Passed 3, failed 0\nYield: first pass 100.0 % (3 of 3 drivers), final 100.0 % (3 of "
                              "3)\njig 00001234: 3 drivers, median "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("jig 00001235: 0 drivers; stopped: the interface module stopped answering\n"),
              std::string::npos)
        << result.out;
  }
}

// A driver anywhere on a jig's bus but at the factory address would take every address
// change: that jig stops before it works a driver, the other goes on.
TEST_F(Line, AJigWithAnotherDriverOnItsBusStopsBeforeItsFirstDriver) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules[0].line.resize(2);
  bench.modules[1].drivers.push_back(LineDriverWith(0x5757AAAA).state);
  bench.modules[1].drivers.back().address = 0x25;
  UseBench(bench);
  const CliResult result = RunLine({"--first-address", "21", "--count", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("quadrelctl: jig 00001235 stopped: a driver answers at 25 (8bit: 4A) (serial 5757AAAA) "
                            "besides the factory address 20 (8bit: 40); the address change would move it too: take "
                            "it off and start the line again; put no more drivers on it\n"),
            std::string::npos)
      << result.err;
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const Row& row : rows) EXPECT_EQ(row.jig, "00001234");
  const sim::BenchConfig after = Bench();
  EXPECT_EQ(after.modules[1].drivers.back().address, 0x25);
  EXPECT_EQ(after.modules[1].line.size(), 25u);  // none of its drivers was touched
}

// A wait that makes no progress is told on the operator's screen, and again at each
// further interval: for a driver to come, and for one to be taken off. The bench ends the
// run with a Ctrl+C at a report.
TEST_F(Line, AJigThatWaitsWithoutProgressSaysSoAtEachInterval) {
  struct Case {
    const char* name;
    bool driverStays;
    std::string first, second;
  };
  for (const Case& c : {Case{"arrival", false, "quadrelctl: jig 00001234: no driver has come to 20 (8bit: 40) for 1 s",
                             "quadrelctl: jig 00001234: no driver has come to 20 (8bit: 40) for 2 s"},
                        Case{"removal", true,
                             "quadrelctl: jig 00001234: A1000000 has not been taken off for 1 s; it answers at 21 "
                             "(8bit: 42)",
                             "quadrelctl: jig 00001234: A1000000 has not been taken off for 2 s; it answers at 21 "
                             "(8bit: 42)"}}) {
    sim::BenchConfig bench = FiftyDrivers();
    bench.modules.pop_back();
    bench.modules[0].line.resize(c.driverStays ? 1 : 0);
    if (c.driverStays) bench.modules[0].line[0].leaveAfterProbes = 0;
    bench.modules[0].interruptAt = {2000};
    UseBench(bench);
    std::filesystem::remove(log_);
    const CliResult result = RunLine({"--first-address", "21", "--stall-after", "1"});
    EXPECT_EQ(result.status, 0) << c.name << result.err;
    const auto first = result.err.find(c.first + "\n");
    ASSERT_NE(first, std::string::npos) << c.name << result.err;
    EXPECT_NE(result.err.find(c.second + "\n", first), std::string::npos) << c.name;
  }
}

TEST_F(Line, CtrlCEndsTheRunOnceTheDriverOnTheJigIsDone) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.instantTimeouts = false;
  bench.modules.pop_back();
  bench.modules[0].line.resize(3);
  UseBench(bench);
  const pid_t pid = StartCli({"--sim=" + bench_, "line", recipe_, "--log", log_, "--station", "L1", "--operator",
                              "ann"},
                             folder_);
  // the first row is in: the jig is waiting for the driver to go, or on the next one
  for (int i = 0; i < 500 && !(std::filesystem::exists(log_) && LinesButClaims() >= 2); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  const CliResult result = WaitCli(pid, folder_);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<Row> rows = Rows();
  ASSERT_GE(rows.size(), 1u);
  EXPECT_LE(rows.size(), 2u);
  for (const Row& row : rows) EXPECT_EQ(row.verdict, "PASS");
  EXPECT_NE(result.out.find("Passed " + std::to_string(rows.size()) + ", failed 0\nYield: first pass 100.0 % ("),
            std::string::npos)
      << result.out;
}

struct Refusal {
  const char* name;
  std::string recipe;
  std::vector<std::string> args;
  int status;
  std::string error;  // {R} stands for the recipe's path
};

TEST_F(Line, BadInputIsRefusedBeforeAnythingIsSentOrLogged) {
  const auto with = [](const std::string& from, const std::string& to) {
    std::string recipe = kRecipe;
    recipe.replace(recipe.find(from), from.size(), to);
    return recipe;
  };
  const std::string utf16 = [] {
    std::string text = "\xFF\xFE";
    for (const char c : std::string(kRecipe) + "[line]\r\nfrist_address=0x21\r\n") text += std::string{c, '\0'};
    return text;
  }();
  const std::vector<Refusal> cases = {
      {"a current out of range", with("current_ch1=100", "current_ch1=10"), {}, 1,
       "{R}: [setup] current_ch1 is 10; a recipe takes a current code, 16..200 (80..1000 mA)"},
      {"a level out of range", with("dimm_ch1=4095", "dimm_ch1=4096"), {}, 1,
       "{R}: [setup] dimm_ch1 is 4096; a recipe takes a level, 0..4095"},
      {"a value in hex", with("mode_0=15", "mode_0=0x0F"), {}, 1,
       "{R}: [setup] mode_0 is \"0x0F\"; a recipe takes a register value, 0..255, in decimal"},
      {"a value with more after it", with("dimm_ch2=2048", "dimm_ch2=2048.9 lux"), {}, 1,
       "{R}: [setup] dimm_ch2 is \"2048.9 lux\"; a recipe takes a level, 0..4095, in decimal"},
      {"a value missing", with("address_dmx=300\r\n", ""), {}, 1,
       "{R}: [setup] address_dmx is missing; a recipe takes a DMX start slot, 1..509"},
      {"a misspelt line key", std::string(kRecipe) + "[line]\nfrist_address=0x21\n", {}, 1,
       "{R}: [line] has an unknown key \"frist_address\"; it takes factory_address, address, first_address and "
       "channel_test"},
      {"a misspelt line key in UTF-16", utf16, {}, 1,
       "{R}: [line] has an unknown key \"frist_address\"; it takes factory_address, address, first_address and "
       "channel_test"},
      {"a line key twice", std::string(kRecipe) + "[line]\naddress=0x30\nAddress=0x31\n", {}, 1,
       "{R}: [line] gives Address twice"},
      {"an address without 0x", std::string(kRecipe) + "[line]\nfirst_address=33\n", {}, 1,
       "{R}: [line] first_address: expected an address in hex, 0x01..0x7F, got \"33\""},
      {"both addressings", std::string(kRecipe) + "[line]\naddress=0x30\nfirst_address=0x21\n", {}, 1,
       "{R}: [line] gives both address and first_address; a line either moves every driver to one address or counts "
       "addresses up"},
      {"a short channel test", std::string(kRecipe) + "[line]\nchannel_test=OK OK\n", {}, 1,
       "{R}: [line] channel_test: expected four results of OK, Open, Off or any, got \"OK OK\""},
      {"both addressings as options", kRecipe, {"--address", "30", "--first-address", "31"}, 2,
       "--address and --first-address exclude each other: a line either moves every driver to one address or counts "
       "addresses up (see quadrelctl --help)"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(WriteFileAtomically(recipe_, c.recipe), "");
    std::vector<std::string> args = {"line", recipe_, "--log", log_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, c.status);
    std::string error = c.error;
    for (std::size_t at; (at = error.find("{R}")) != std::string::npos;) error.replace(at, 3, recipe_);
    EXPECT_EQ(result.err, "quadrelctl: " + error + "\n");
    EXPECT_FALSE(std::filesystem::exists(log_));
  }
}

TEST_F(Line, ALogThatIsNotALineLogIsLeftAlone) {
  ASSERT_EQ(WriteFileAtomically(log_, "name,value\nx,1\n"), "");
  CliResult result = RunLine({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quadrelctl: " + log_ + ": not a line log: its first line is not \"" + kHeader + "\"\n");
  EXPECT_EQ(Text(log_), "name,value\nx,1\n");
  EXPECT_TRUE(result.Written().empty());

  result = Run({"line", recipe_});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.substr(0, 34), "quadrelctl: line needs --log FILE:");
}

// A run refused because another process holds the bench or the log leaves no trace: no log
// made, no header or line end added to one that is there.
TEST_F(Line, ARunRefusedForABenchOrALogInUseLeavesTheLogAsItWas) {
  const std::string cut = std::string(kHeader) + "\n2026-12-15T10:00:00Z,L1,ann,00001234,A1000000,1.1";
  const std::string benchInUse = "the simulated bench {B} is in use by process {P} (line_cli_test); waited 2 s for it";
  struct Case {
    const char* name;
    bool benchHeld;                  // else the log is held
    std::optional<std::string> log;  // the log before the run; none when unset
    std::vector<std::string> said;   // stderr's lines after "quadrelctl: ", {B} the bench, {L} the log, {P} the holder
  };
  const std::vector<Case> cases = {
      {"bench in use, no log yet", true, std::nullopt, {benchInUse}},
      {"bench in use, an empty log", true, "", {benchInUse}},
      {"bench in use, a log cut short",
       true,
       cut,
       {"{L}: line 2 was cut short while it was written (a power cut, a full disk); what it gives counts, and the next "
        "row starts on a line of its own",
        benchInUse}},
      {"log in use", false, std::string(kHeader) + "\n", {"{L}: another line run is writing this log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(log_);
    if (c.log) {
      ASSERT_EQ(WriteFileAtomically(log_, *c.log), "");
    }
    pid_t holder = -1;
    int held = -1;
    if (c.benchHeld) {
      holder = HoldElsewhere(bench_);
      ASSERT_GT(holder, 0);
    } else {
      held = ::open(log_.c_str(), O_RDONLY);
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    const CliResult result = RunLine({});
    if (holder > 0) EndHolder(holder);
    if (held >= 0) ::close(held);

    std::string said;
    for (std::string line : c.said) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{B}", bench_}, {"{L}", log_},
                                        {"{P}", std::to_string(holder)}})
        for (std::size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, mark.size(), value);
      said += "quadrelctl: " + line + "\n";
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, said);
    EXPECT_EQ(result.out, "");
    if (c.log) {
      EXPECT_EQ(Text(log_), *c.log);
    } else {
      EXPECT_FALSE(std::filesystem::exists(log_));
    }
  }
}

// A run killed at any report of a driver's unit (a crash, a power cut) and started again
// on its log: once anything went to the driver it is never worked again, an address it may
// hold is never given to another, and the restart names it for a check. The bench kills
// the run before the report it is set at goes out.
//
// A killed run never closes the kit, so the bench is not written back: the restart finds
// the bench file as the killed run did, that run's driver at the factory address with its
// old settings however far the run got with it. What the test shows is what the restart
// makes of the log (the serial refused, the addresses kept back, the message), not a
// driver found at its new address. The restart depends on the log alone, so it runs once
// for each set of rows a kill left. The kills run a few at a time, each on a bench file and
// a log of its own.
TEST_F(Line, ARunKilledAtAnyReportOfADriverLeavesItClaimedForTheRestart) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line.resize(2);
  bench.modules[0].line.front().arriveAfter = 0;
  UseBench(bench);
  const CliResult clean = RunLine({"--first-address", "21", "--count", "1"});
  ASSERT_EQ(clean.status, 0) << clean.err;
  // the reports of a clean run as its trace shows them, counted from 1
  std::vector<std::string> reports;
  for (const std::string& line : SplitLines(clean.err))
    if (line.rfind("> ", 0) == 0 || line.rfind("< ", 0) == 0) reports.push_back(line);
  // the number of the first report from after on that starts with start
  const auto first = [&](const std::string& start, unsigned after = 0) {
    const auto found = std::find_if(reports.begin() + after, reports.end(),
                                    [&](const std::string& report) { return report.rfind(start, 0) == 0; });
    return static_cast<unsigned>(found - reports.begin()) + 1;
  };
  const unsigned unit = first("> p1 02 C2 40 ");       // the read of its information block starts it
  const unsigned written = first("> p1 02 C3 40 0B ");  // the recipe's first write
  const unsigned moved = first("> p1 02 C3 00 04 21 ");  // the address change
  ASSERT_LT(unit, written);
  ASSERT_LT(written, moved);
  ASSERT_LE(moved, reports.size());

  constexpr unsigned kAtOnce = 4;
  const auto killedAt = [&](unsigned kill) {
    sim::BenchConfig killing = bench;
    killing.modules[0].killAt = kill;
    const std::string name = folder_ + "/killed-at-" + std::to_string(kill);
    EXPECT_EQ(sim::SaveBenchFile(name + ".json", killing), "");
    return StartCli({"--sim=" + name + ".json", "line", recipe_, "--log", name + ".csv", "--station", "L1",
                     "--operator", "ann", "--first-address", "21", "--count", "1"},
                    folder_, {.tag = "killed-at-" + std::to_string(kill)});
  };
  // every report from the unit's first on, but in the check of the bus before the address
  // change, whose probes of empty addresses are all alike, every 16th and its last few
  const unsigned scan = first("> p1 03 02 03 ", written);  // its probe of address 1
  ASSERT_LT(scan, moved);
  std::vector<unsigned> positions;
  for (unsigned kill = unit; kill <= reports.size(); ++kill)
    if (kill < scan || kill + 8 >= moved || (kill - scan) % 16 == 0) positions.push_back(kill);
  std::set<std::string> restarted;
  unsigned verdictAt = 0;
  std::vector<std::pair<unsigned, pid_t>> running;
  for (std::size_t i = 0; i < kAtOnce && i < positions.size(); ++i) running.emplace_back(positions[i], killedAt(positions[i]));
  for (std::size_t next = 0; next < running.size(); ++next) {
    const unsigned kill = running[next].first;
    SCOPED_TRACE("killed at report " + std::to_string(kill) + ", " + reports[kill - 1]);
    const std::string name = "killed-at-" + std::to_string(kill);
    const CliResult killed = WaitCli(running[next].second, folder_, name);
    if (verdictAt == 0 && next + kAtOnce < positions.size())
      running.emplace_back(positions[next + kAtOnce], killedAt(positions[next + kAtOnce]));
    ASSERT_EQ(killed.status, -1) << killed.err;
    const std::string log = Text(folder_ + "/" + name + ".csv");
    std::string claimedAt;
    std::string claims;  // the claims' addresses
    bool verdict = false;
    for (const std::string& line : SplitLines(log)) {
      const auto f = Fields(line);
      if (f[8] == "CLAIM") {
        if (claimedAt.empty()) claimedAt = f[0];
        claims += (claims.empty() ? "" : " ") + f[7];
      }
      verdict = verdict || f[8] == "PASS";
    }
    if (verdict && verdictAt == 0) verdictAt = kill;
    // each claim is on the disk before what it claims goes out
    EXPECT_EQ(claims, kill < written ? "" : kill < moved ? "0x20" : "0x20 0x21");
    if (!restarted.insert(claims + (verdict ? " PASS" : "")).second) continue;

    ASSERT_EQ(WriteFileAtomically(log_, log), "");
    UseBench(bench);
    const CliResult again = RunLine({"--first-address", "21", "--count", "2"});
    const std::vector<std::string> out = Untimed(again.out);
    ASSERT_GE(out.size(), 2u) << again.out;
    const std::string message = "quadrelctl: " + log_ + ": driver A1000000 on jig 00001234 was claimed at " +
                                claimedAt + " but has no verdict: check it (it may hold the recipe, at " +
                                (kill < moved ? "0x20" : "0x21 or 0x20") + ")\n";
    if (claims.empty()) {
      // nothing went to it: it is worked as any new driver
      EXPECT_EQ(out[0], "jig 00001234: A1000000 PASS at 21 (8bit: 42) in #.## s");
      EXPECT_EQ(out[1], "jig 00001234: A1000001 PASS at 22 (8bit: 44) in #.## s");
      EXPECT_EQ(again.err.find(" was claimed at "), std::string::npos) << again.err;
      EXPECT_EQ(Stores(again), 2u);
      continue;
    }
    EXPECT_EQ(out[0], "jig 00001234: A1000000 FAIL at duplicate: serial A1000000 was seen before; nothing was "
                      "written (#.## s)");
    EXPECT_EQ(out[1], std::string("jig 00001234: A1000001 PASS at ") +
                          (kill < moved ? "21 (8bit: 42)" : "22 (8bit: 44)") + " in #.## s");
    EXPECT_EQ(Stores(again), 1u);
    if (verdict) EXPECT_EQ(again.err.find(" was claimed at "), std::string::npos) << again.err;
    else EXPECT_NE(again.err.find(message), std::string::npos) << again.err;
  }
  // every report of the unit had its kill, the last one's after the verdict row
  EXPECT_GT(verdictAt, moved);
  EXPECT_EQ(restarted.size(), 4u);
}

// Station and operator names go into every row as given: UTF-8 without control characters,
// so that a row stays one line and a spreadsheet shows what was given. A name a spreadsheet
// would take for a formula is written with a ' before it.
TEST_F(Line, StationAndOperatorNamesAreUtf8WithoutControlCharacters) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string said;  // the usage error; "" for a run that goes ahead
    std::string cells; // the log's station and operator cells, as written
  };
  const std::string refusal = "takes a name in UTF-8 without control characters (line breaks, tabs): ";
  const std::vector<Case> cases = {
      {"umlauts", {"--station", "Linie S\xC3\xBC" "d", "--operator", "J\xC3\xB6rg"}, "", "Linie S\xC3\xBC" "d,J\xC3\xB6rg"},
      {"formulas", {"--station", "=1+2", "--operator", "@ann"}, "", "'=1+2,'@ann"},
      {"Latin-1", {"--station", "Linie S\xFC" "d"}, "--station " + refusal + "byte 8 (0xFC) is not UTF-8", ""},
      {"an overlong form", {"--operator", "a\xC0\xAF"}, "--operator " + refusal + "byte 2 (0xC0) is not UTF-8", ""},
      {"a tab", {"--station", "L\t1"}, "--station " + refusal + "character 2 is U+0009", ""},
      {"a next line", {"--operator", "ann\xC2\x85"}, "--operator " + refusal + "character 4 is U+0085", ""},
      {"a line separator", {"--station", "L\xE2\x80\xA8" "1"}, "--station " + refusal + "character 2 is U+2028", ""},
  };
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line.resize(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBench(bench);
    std::filesystem::remove(log_);
    std::vector<std::string> args = {"--sim=" + bench_, "line", recipe_, "--log", log_, "--count", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args, folder_);
    if (!c.said.empty()) {
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, "quadrelctl: " + c.said + " (see quadrelctl --help)\n");
      EXPECT_FALSE(std::filesystem::exists(log_));
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = SplitLines(Text(log_));
    ASSERT_EQ(lines.size(), 3u);  // the header, the claim and the verdict
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(21, c.cells.size() + 1), c.cells + ",");
  }
}

// A log a spreadsheet saved (a byte-order mark, CR LF line ends), or one an earlier version
// began (eleven columns): read, and appended to in its own form, with no second mark. Its
// passed driver's address counts as given.
TEST_F(Line, ALogASpreadsheetSavedIsReadAndAppendedToInItsOwnForm) {
  struct Case {
    const char* name;
    std::string mark;     // before the header
    std::string header;
    std::string lineEnd;
  };
  const std::string passed = "2026-12-15T10:00:00Z,L1,ann,00001234,A1000000,1.1.0.0,2BD3729849E339DA,0x21,PASS,,1.000";
  const std::vector<Case> cases = {
      {"byte-order mark, CR LF", "\xEF\xBB\xBF", kHeader, "\r\n"},
      {"byte-order mark, LF", "\xEF\xBB\xBF", kHeader, "\n"},
      {"eleven columns, CR LF", "", kElevenColumnHeader, "\r\n"},
      {"a byte-order mark alone", "\xEF\xBB\xBF", "", ""},
  };
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules.pop_back();
  bench.modules[0].line.erase(bench.modules[0].line.begin());
  bench.modules[0].line.resize(1);  // A1000001
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBench(bench);
    const bool eleven = c.header == kElevenColumnHeader;
    const std::string kept =
        c.mark + (c.header.empty() ? "" : c.header + c.lineEnd + passed + (eleven ? "" : ",r.cfg,0.0.9") + c.lineEnd);
    ASSERT_EQ(WriteFileAtomically(log_, kept), "");
    const CliResult result = RunLine({"--first-address", "21", "--count", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string text = Text(log_);
    ASSERT_EQ(text.substr(0, kept.size()), kept);
    const std::string lineEnd = c.lineEnd.empty() ? "\n" : c.lineEnd;
    std::string added = text.substr(kept.size());
    if (c.header.empty()) {
      ASSERT_EQ(added.substr(0, std::strlen(kHeader) + 1), std::string(kHeader) + "\n");
      added.erase(0, std::strlen(kHeader) + 1);
    }
    EXPECT_EQ(Untimed(result.out)[0], std::string("jig 00001234: A1000001 PASS at ") +
                                          (c.header.empty() ? "21 (8bit: 42)" : "22 (8bit: 44)") + " in #.## s");
    // the claims before the store and the address change, and the verdict
    std::size_t rows = 0;
    for (std::size_t at = 0, end; (end = added.find(lineEnd, at)) != std::string::npos; at = end + lineEnd.size()) {
      ++rows;
      const std::string row = added.substr(at, end - at);
      EXPECT_EQ(row.find_first_of("\r\n"), std::string::npos) << row;
      EXPECT_EQ(Fields(row).size(), eleven ? 11u : 13u) << row;
      EXPECT_EQ(row.substr(20, 44), ",L1,ann,00001234,A1000001,1.1.0.0,2BD3729849") << row;
    }
    EXPECT_EQ(rows, 3u) << added;
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos);
  }
}

}  // namespace
}  // namespace qdr::test
