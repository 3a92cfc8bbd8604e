// Ctrl+C in the middle of a command that writes: the driver in progress finishes its unit
// (its writes, its store, its check), nothing further is started, the command says what
// became of each driver and exits 1. The signal comes from the bench at a report, not from
// a timer, so every run hits the same exchange.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "bench_fixture.h"
#include "cli_fixture.h"

namespace qdr::test {
namespace {

constexpr const char* kConfiguration =
    "[setup]\nmode_0=15\nmode_1=64\nchannels=4\ndimm_ch1=1000\ndimm_ch2=1000\ndimm_ch3=1000\ndimm_ch4=1000\n"
    "current_ch1=100\ncurrent_ch2=100\ncurrent_ch3=100\ncurrent_ch4=100\naddress_i2c=32\naddress_dmx=7\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsReport(const std::string& line) { return line.starts_with("> ") || line.starts_with("< "); }

// The last line on stderr that is not a report of the trace.
std::string LastMessage(const std::string& err) {
  std::string last;
  for (const auto& line : Lines(err))
    if (!IsReport(line)) last = line;
  return last;
}

// The number (from 1) of the first report whose trace line holds marker; 0 when none.
unsigned ReportOf(const std::string& trace, const std::string& marker) {
  unsigned report = 0;
  for (const auto& line : Lines(trace)) {
    if (!IsReport(line)) continue;
    ++report;
    if (line.find(marker) != std::string::npos) return report;
  }
  return 0;
}

// Reports written from the one marker names to the last before the module is switched off.
unsigned WritesFrom(const std::string& trace, const std::string& marker) {
  unsigned writes = 0;
  bool counting = false;
  for (const auto& line : Lines(trace)) {
    counting = counting || line.find(marker) != std::string::npos;
    if (counting && line.starts_with("> ")) ++writes;
  }
  return writes - 1;  // the I2C function switched off
}

sim::BenchConfig TwoDrivers() {
  sim::BenchConfig config;
  config.instantTimeouts = true;
  auto first = MakeDriver(0x20, 0x12345678);
  auto second = MakeDriver(0x21, 0x12345679);
  for (auto* driver : {&first, &second}) {
    driver->registers[0x0B] = driver->stored[0x0B] = 0x0F;
    for (int reg = 0x02; reg <= 0x05; ++reg) driver->registers[reg] = driver->stored[reg] = 70;
  }
  config.modules.push_back(MakeModule(0x1501, {first, second}));
  config.modules[0].blockReplyBytes = 6;  // the information block in the most pieces
  return config;
}

struct InterruptCase;
void PrintTo(const InterruptCase& c, std::ostream* out);

struct InterruptCase {
  const char* name;
  std::vector<std::string> args;  // {dir} stands for the test's folder
  bool oneDriver;                 // the bench holds the first driver only
  const char* marker;             // the first report the signal comes at
  const char* summary;            // the last line on stderr after one signal
  std::function<void(const sim::BenchConfig& before, const sim::BenchConfig& after)> check;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

const sim::DriverState& Driver(const sim::BenchConfig& config, std::size_t index) {
  return config.modules.at(0).drivers.at(index);
}

void Untouched(const sim::BenchConfig& before, const sim::BenchConfig& after, std::size_t index) {
  EXPECT_EQ(Driver(after, index).registers, Driver(before, index).registers) << index;
  EXPECT_EQ(Driver(after, index).stored, Driver(before, index).stored) << index;
}

// the configuration above, stored whole
void HoldsConfiguration(const sim::BenchConfig& after, std::size_t index) {
  const auto& driver = Driver(after, index);
  for (int reg = 0x02; reg <= 0x05; ++reg) EXPECT_EQ(driver.stored[reg], 100) << index << " register " << reg;
  for (int reg = 0x06; reg <= 0x09; ++reg) EXPECT_EQ(driver.stored[reg], 1000) << index << " register " << reg;
  EXPECT_EQ(driver.stored[0x0D], 7) << index;
  EXPECT_EQ(driver.stored, driver.registers) << index;
}

class Interrupt : public Cli, public ::testing::WithParamInterface<InterruptCase> {
 protected:
  std::vector<std::string> Args() const {
    std::vector<std::string> args = {"--yes"};
    for (std::string arg : GetParam().args) {
      if (const auto at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, folder_);
      args.push_back(arg);
    }
    return args;
  }
  // The bench as the command finds it: a snapshot was taken of it, then the drivers' currents
  // changed, the first driver's channel 1 without a store.
  sim::BenchConfig Start() {
    sim::BenchConfig config = TwoDrivers();
    if (GetParam().oneDriver) config.modules[0].drivers.pop_back();
    std::ofstream(folder_ + "/a.cfg") << kConfiguration;
    std::ofstream(folder_ + "/a.xseq") << "11\n22\n33\n44\n";
    UseBench(config);
    EXPECT_EQ(Run({"snapshot", folder_ + "/snapshot.json"}).status, 0);
    for (auto& driver : config.modules[0].drivers)
      for (int reg = 0x02; reg <= 0x05; ++reg) driver.registers[reg] = driver.stored[reg] = 80;
    config.modules[0].drivers[0].registers[0x02] = 90;
    UseBench(config);
    return Bench();
  }
  // The trace of the command on the bench as it is, undisturbed; the bench is put back after.
  std::string CleanTrace(const sim::BenchConfig& bench) {
    const CliResult clean = Run(Args());
    EXPECT_EQ(clean.status, 0) << clean.err;
    UseBench(bench);
    return clean.err;
  }
  // Runs the command with signals at these reports.
  CliResult RunInterrupted(sim::BenchConfig bench, std::vector<unsigned> at) {
    bench.modules[0].interruptAt = std::move(at);
    UseBench(bench);
    return Run(Args());
  }
};

TEST_P(Interrupt, FinishesTheDriverInProgressAndStartsNoOther) {
  const sim::BenchConfig before = Start();
  const unsigned at = ReportOf(CleanTrace(before), GetParam().marker);
  ASSERT_NE(at, 0u) << GetParam().marker;
  const CliResult run = RunInterrupted(before, {at});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(LastMessage(run.err), GetParam().summary) << run.err;
  sim::BenchConfig after = Bench();
  GetParam().check(before, after);
}

TEST_P(Interrupt, ASecondSignalSaysWhichDriverAndHowLongAThirdAbandonsIt) {
  const sim::BenchConfig before = Start();
  const std::string trace = CleanTrace(before);
  const unsigned at = ReportOf(trace, GetParam().marker);

  const CliResult twice = RunInterrupted(before, {at, at + 1});
  EXPECT_EQ(twice.status, 1);
  const std::string finishing = "quadrelctl: finishing the Quadrel at 20 (8bit: 40)";
  const auto said = twice.err.find(finishing);
  ASSERT_NE(said, std::string::npos) << twice.err;
  // the time it names covers every exchange left in the unit at the read time-out
  unsigned seconds = 0;
  ASSERT_EQ(std::sscanf(twice.err.c_str() + twice.err.find("at most ", said), "at most %u s", &seconds), 1);
  if (std::string(GetParam().summary).find("not written") == std::string::npos) {  // the unit is the rest
    EXPECT_GE(seconds, WritesFrom(trace, GetParam().marker)) << twice.err;
  }
  EXPECT_EQ(LastMessage(twice.err), GetParam().summary);
  GetParam().check(before, Bench());

  const CliResult thrice = RunInterrupted(before, {at, at + 1, at + 2});
  EXPECT_EQ(thrice.status, 1);
  const auto abandoned = thrice.err.find("quadrelctl: abandoned the Quadrel at 20 (8bit: 40)");
  ASSERT_NE(abandoned, std::string::npos) << thrice.err;
  // after the abandon no report goes out, not even the switch-off of the module: the trace
  // shows at most the report under way when the signal came
  const auto after = Lines(thrice.err.substr(abandoned));
  for (std::size_t i = 2; i < after.size(); ++i) EXPECT_FALSE(after[i].starts_with("> ")) << thrice.err;
  if (!GetParam().oneDriver) Untouched(before, Bench(), 1);
}

const InterruptCase kCases[] = {
    {"Store", {"--device", "20", "store"}, false, "> p1 02 C3 40 0E 72",
     "quadrelctl: interrupted; the writes into the Quadrel at 20 (8bit: 40) were finished first",
     [](const auto& before, const auto& after) {
       EXPECT_EQ(Driver(after, 0).stored[0x02], 90);
       Untouched(before, after, 1);
     }},
    {"Current", {"--device", "20", "current", "500", "500", "500", "500"}, false, "> p1 02 C3 40 0B 8F",
     "quadrelctl: interrupted; the writes into the Quadrel at 20 (8bit: 40) were finished first",
     [](const auto& before, const auto& after) {
       for (int reg = 0x02; reg <= 0x05; ++reg) EXPECT_EQ(Driver(after, 0).registers[reg], 100);
       EXPECT_EQ(Driver(after, 0).registers[0x0B], 0x0F);  // bit 7 taken off again
       Untouched(before, after, 1);
     }},
    {"SetAddress", {"set-address", "31"}, true, "> p1 02 C3 00 04 31",
     "quadrelctl: interrupted; the writes into the Quadrel at 20 (8bit: 40) were finished first",
     [](const auto&, const auto& after) { EXPECT_EQ(Driver(after, 0).address, 0x31); }},
    {"Upload", {"--device", "20", "upload", "{dir}/a.xseq"}, false, "> p1 02 C4 40 06 00 00",
     "quadrelctl: interrupted; the writes into the Quadrel at 20 (8bit: 40) were finished first",
     [](const auto& before, const auto& after) {
       EXPECT_EQ(Driver(after, 0).registers[0x0B], 0x3F);  // back in sequence mode, its channels on
       EXPECT_NE(Driver(after, 0).sequence, Driver(before, 0).sequence);
       Untouched(before, after, 1);
     }},
    {"Apply", {"--device", "20", "apply", "{dir}/a.cfg"}, false, "> p1 02 C3 40 0B 8F",
     "quadrelctl: interrupted; done: 20 (8bit: 40)",
     [](const auto& before, const auto& after) {
       HoldsConfiguration(after, 0);
       Untouched(before, after, 1);
     }},
    {"ApplyAll", {"--all", "apply", "{dir}/a.cfg"}, false, "> p1 02 C3 40 0B 8F",
     "quadrelctl: interrupted; done: 20 (8bit: 40); not written: 21 (8bit: 42)",
     [](const auto& before, const auto& after) {
       HoldsConfiguration(after, 0);
       Untouched(before, after, 1);
     }},
    {"Restore", {"restore", "{dir}/snapshot.json"}, false, "> p1 02 C3 40 0B 8F",
     "quadrelctl: interrupted; done: 12345678; not written: 12345679",
     [](const auto& before, const auto& after) {
       for (int reg = 0x02; reg <= 0x05; ++reg) EXPECT_EQ(Driver(after, 0).stored[reg], 70);
       EXPECT_EQ(Driver(after, 0).stored, Driver(after, 0).registers);
       Untouched(before, after, 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, Interrupt, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A replacement alone on its bus: driver 87654321 at 10 takes the place of 1234567A at 30,
// whose snapshot holds 500 mA on every channel.
// A signal at the closing switch-off still ends the command as a signal does, but only
// once the bench was written back: it keeps the change, as a real driver would.
TEST_F(Cli, ASignalAtTheClosingSwitchOffLosesNothingOnTheBench) {
  const std::vector<std::string> args = {"--yes", "--device", "20", "current", "500", "500", "500", "500"};
  sim::BenchConfig config = Bench();
  const CliResult clean = Run(args);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const unsigned last = ReportOf(clean.err + "\n> end", "> end") - 1;
  config.modules[0].interruptAt = {last};
  UseBench(config);
  const CliResult run = Run(args);
  EXPECT_EQ(run.status, -1) << run.err;
  const sim::BenchConfig after = Bench();
  EXPECT_EQ(after.modules[0].drivers[0].registers[0x02], 100);
}

class ReplacementInterrupt : public Cli {
 protected:
  sim::BenchConfig Start() {
    sim::BenchConfig config;
    config.instantTimeouts = true;
    auto saved = MakeDriver(0x30, 0x1234567A);
    saved.registers[0x0B] = saved.stored[0x0B] = 0x0F;
    for (int reg = 0x02; reg <= 0x05; ++reg) saved.registers[reg] = saved.stored[reg] = 100;
    config.modules.push_back(MakeModule(0x1501, {saved}));
    UseBench(config);
    EXPECT_EQ(Run({"snapshot", folder_ + "/snapshot.json"}).status, 0);
    auto replacement = MakeDriver(0x10, 0x87654321);
    replacement.registers[0x0B] = replacement.stored[0x0B] = 0x0F;
    for (int reg = 0x02; reg <= 0x05; ++reg) replacement.registers[reg] = replacement.stored[reg] = 70;
    config.modules[0].drivers = {replacement};
    UseBench(config);
    return config;
  }
  CliResult Replace() { return Run({"--yes", "restore", folder_ + "/snapshot.json", "--replace", "1234567A"}); }
};

// Wherever the signal comes, the new driver is either as it was or at the missing driver's
// address with its settings stored and read back, and the command says which: before the
// address change nothing is written, from it on the replacement finishes.
TEST_F(ReplacementInterrupt, EitherNothingChangedOrTheReplacementFinished) {
  const sim::BenchConfig before = Start();
  const CliResult clean = Replace();
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string done =
      "87654321 now holds the place and the settings of 1234567A (30 (8bit: 60)), stored and read back.\n";
  ASSERT_TRUE(clean.out.ends_with(done)) << clean.out;
  const unsigned reports = ReportOf(clean.err + "\n> end", "> end") - 1;
  const unsigned change = ReportOf(clean.err, "> p1 02 C3 00 04 30");  // to the general call
  ASSERT_GT(change, 300u);  // two scans of the bus and a read-out come first
  unsigned nothingWritten = 0;
  for (unsigned at = 1; at <= reports; ++at) {
    SCOPED_TRACE("SIGINT at report " + std::to_string(at));
    sim::BenchConfig bench = before;
    bench.modules[0].interruptAt = {at};
    UseBench(bench);
    const CliResult run = Replace();
    const sim::DriverState driver = Driver(Bench(), 0);
    if (at < change) {
      // before the guard stands (the first scan) the signal ends the command at once; in the
      // scan after the question the command stops before the first write and says so
      EXPECT_EQ(driver, Driver(before, 0));
      EXPECT_FALSE(run.out.ends_with(done));
      if (run.status == 1) {
        ++nothingWritten;
        EXPECT_EQ(LastMessage(run.err), "quadrelctl: interrupted before the writes into 87654321; nothing was written");
      } else {
        EXPECT_EQ(run.status, -1);
      }
      continue;
    }
    EXPECT_TRUE(run.out.ends_with(done)) << run.out << run.err;
    if (at == reports) {
      // the module's switch-off comes after the unit: the signal ends the command there,
      // and a bench ended by a signal is not written back
      EXPECT_EQ(run.status, -1);
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(LastMessage(run.err),
              "quadrelctl: interrupted; the writes into the Quadrel at 30 (8bit: 60) were finished first");
    EXPECT_EQ(driver.address, 0x30);
    for (int reg = 0x02; reg <= 0x05; ++reg) EXPECT_EQ(driver.stored[reg], 100) << "register " << reg;
    EXPECT_EQ(driver.stored, driver.registers);
  }
  EXPECT_GT(nothingWritten, 100u);  // the scan after the question
}

}  // namespace
}  // namespace qdr::test
