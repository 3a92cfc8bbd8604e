// quadrelctl line on a bench that plays a production line: two jigs, fifty drivers, the
// faults a line meets, the log, a run stopped and started again, and what is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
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

constexpr const char* kHeader = "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s";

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

struct Row {
  std::string jig, serial, address, verdict, reason;
  bool operator==(const Row&) const = default;
};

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
  // The log's rows, after checking its header.
  std::vector<Row> Rows() {
    const std::vector<std::string> lines = SplitLines(Text(log_));
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const auto f = Fields(lines[i]);
      EXPECT_EQ(f.size(), 11u) << lines[i];
      if (f.size() != 11) continue;
      EXPECT_EQ(f[1], "L1");
      EXPECT_EQ(f[2], "ann");
      EXPECT_EQ(f[5], "1.1.0.0");
      EXPECT_EQ(f[6].size(), 16u);
      rows.push_back({f[3], f[4], f[7], f[8], f[9]});
    }
    return rows;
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
  ASSERT_EQ(out.size(), 53u) << result.out;
  EXPECT_EQ(out[50], "Passed 45, failed 5, yield 90.0 %");
  EXPECT_EQ(out[51].substr(0, 27), "jig 00001234: 25 drivers, m");
  EXPECT_EQ(out[52].substr(0, 27), "jig 00001235: 25 drivers, m");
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
  EXPECT_NE(second.out.find("Passed 5, failed 1, yield "), std::string::npos) << second.out;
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
                R"(","serial":"A1000000","station":"L1","step":null,"verdict":"PASS"})");
  EXPECT_EQ(object(out[1]),
            R"({"address":32,"firmware":"1.1.0.0","jig":"00001234","logged":true,"operator":"ann",)"
            R"("reason":"channel 1 is Open, expected OK","recipe":")" +
                Fields(SplitLines(Text(log_))[1])[6] +
                R"(","serial":"A1000001","station":"L1","step":"channel test","verdict":"FAIL"})");
  EXPECT_EQ(object(out[2]), R"({"summary":{"failed":1,"jigs":[{"drivers":2,"jig":"00001234","stopped":null}],)"
                            R"("not_logged":0,"passed":1,"yield_percent":50.0}})");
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
    const std::string kept = std::string(kHeader) + "\n" + c.cut;
    ASSERT_EQ(WriteFileAtomically(log_, kept), "");
    CliResult result = RunLine({"--count", "1"});
    std::string warnings = "quadrelctl: " + log_ +
                           ": line 2 was cut short while it was written (a power cut, a full disk); what it gives "
                           "counts, and the next row starts on a line of its own\n";
    if (!c.warning.empty()) warnings += "quadrelctl: " + log_ + ": " + c.warning + "\n";
    EXPECT_EQ(result.err.substr(0, warnings.size()), warnings);
    std::string text = Text(log_);
    ASSERT_EQ(text.substr(0, kept.size() + 1), kept + "\n");
    auto fields = Fields(SplitLines(text.substr(kept.size() + 1))[0]);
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
    ASSERT_EQ(SplitLines(Text(log_)).size(), 4u);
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
  const std::string unlogged = out[out.size() - 3];
  EXPECT_EQ(unlogged.substr(unlogged.size() - 13), " - NOT LOGGED") << result.out;
  const std::string serial = unlogged.substr(14, 8);
  EXPECT_NE(result.err.find("quadrelctl: " + log_ + ": File too large: " + serial +
                            " on jig 00001234 was worked on but is not in the log; the line stopped\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(out[out.size() - 2].find(", 1 not logged"), std::string::npos) << result.out;
  // (the bench, too big for the limit, could not be written back either); a new driver
  // on the jig: what was written is read again and the line goes on
  bench.modules[0].line = {LineDriverWith(0xA2000000)};
  UseBench(bench);
  const CliResult again = RunLine({"--count", "1", "--first-address", "21"});
  EXPECT_NE(again.err.find("was cut short while it was written"), std::string::npos) << again.err;
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(Line, AJigWhoseModuleStopsIsReportedAtOnceAndTheOthersGoOn) {
  sim::BenchConfig bench = FiftyDrivers();
  bench.modules[0].line.resize(3);
  bench.modules[1].unplugAfter = 5;  // before its first driver comes
  // the run ends when the first jig's module stops too, long after its three drivers left
  // (a few hundred reports): a count would end it whether or not the second jig's thread
  // had yet found its module gone
  bench.modules[0].unplugAfter = 3000;
  UseBench(bench);
  const CliResult result = RunLine({});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("quadrelctl: jig 00001235 stopped: the interface module stopped answering; put no more "
                            "drivers on it\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("Passed 3, failed 0, yield 100.0 %\njig 00001234: 3 drivers, median "), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(" per driver; stopped: the interface module stopped answering\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("jig 00001235: 0 drivers; stopped: the interface module stopped answering\n"),
            std::string::npos)
      << result.out;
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
  for (int i = 0; i < 500 && !(std::filesystem::exists(log_) && SplitLines(Text(log_)).size() >= 2); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  const CliResult result = WaitCli(pid, folder_);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<Row> rows = Rows();
  ASSERT_GE(rows.size(), 1u);
  EXPECT_LE(rows.size(), 2u);
  for (const Row& row : rows) EXPECT_EQ(row.verdict, "PASS");
  EXPECT_NE(result.out.find("Passed " + std::to_string(rows.size()) + ", failed 0, yield 100.0 %\n"),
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
      {"a station name with a tab", kRecipe, {"--station", "L\t1"}, 2,
       "--station takes a name without control characters (line breaks, tabs) (see quadrelctl --help)"},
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

}  // namespace
}  // namespace qdr::test
