// A reply that comes after its request's time-out: quadrelctl never takes it for the reply
// to a later request, whichever report of a command it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "read_text.h"

namespace qdr::test {
namespace {

constexpr unsigned kLateMs = 1500;  // past the 1000 ms a request waits for its reply

class LateReply : public Cli {
 protected:
  // The bench with the replies to report n of the next run coming kLateMs late.
  void LateAt(sim::BenchConfig config, unsigned n) {
    config.modules.at(0).lateReplyTo = n;
    config.modules.at(0).lateReplyMs = kLateMs;
    UseBench(config);
  }
  // Reports a clean run moves: every line the trace shows.
  static unsigned Reports(const CliResult& result) {
    unsigned count = 0;
    for (const std::string& line : SplitLines(result.err))
      if (line.rfind("> p", 0) == 0 || line.rfind("< p", 0) == 0) ++count;
    return count;
  }
  std::string FileText(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
    return text;
  }
};

TEST_F(LateReply, ASaveEitherWritesTheDriversValuesOrLeavesTheFileAsItWas) {
  const sim::BenchConfig clean = Bench();
  const std::string file = folder_ + "/saved.cfg";
  // with --device the save is the read-out alone, without the scan (which has a test of its own)
  const CliResult reference = Run({"--device", "20", "save", file});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string expected = FileText(file);
  const unsigned reports = Reports(reference);
  ASSERT_GT(reports, 40u);
  // a file the user saved before, with another current
  std::string earlier = expected;
  earlier.replace(earlier.find("current_ch1=70"), 14, "current_ch1=99");

  unsigned failed = 0;
  for (unsigned n = 1; n <= reports; ++n) {
    SCOPED_TRACE("late reply to report " + std::to_string(n));
    ASSERT_EQ(WriteFileAtomically(file, earlier), "");
    LateAt(clean, n);
    const CliResult result = Run({"--device", "20", "save", file});
    if (result.status == 0) {
      EXPECT_EQ(FileText(file), expected) << result.err;
    } else {
      ++failed;
      EXPECT_EQ(FileText(file), earlier);
      EXPECT_NE(result.err.find("quadrelctl: "), std::string::npos) << result.err;
    }
  }
  EXPECT_GT(failed, 0u) << "a late reply inside the read-out fails it";
}

TEST_F(LateReply, CurrentsOnADriverInDmxModeNeverSwitchItsChannelsOff) {
  sim::BenchConfig clean = Bench();
  DriverIn(clean).registers[0x0B] = 0x4F;  // DMX mode, four channels on
  UseBench(clean);
  const std::vector<std::string> args = {"--yes", "--device", "20", "current", "500", "500", "500", "500"};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  sim::BenchConfig done = Bench();
  const auto& expected = DriverIn(done).registers;
  const unsigned reports = Reports(reference);

  for (unsigned n = 1; n <= reports; ++n) {
    SCOPED_TRACE("late reply to report " + std::to_string(n));
    LateAt(clean, n);
    const CliResult result = Run(args);
    sim::BenchConfig after = Bench();
    const auto& registers = DriverIn(after).registers;
    if (result.status == 0) {
      EXPECT_EQ(registers, expected) << result.err;
    } else {
      // the control register holds the driver's mode and channels, or the write that
      // carries them with the currents
      const auto control = registers[0x0B];
      EXPECT_TRUE(control == 0x4F || control == expected[0x0B])
          << std::hex << control << "\n" << result.err;
    }
  }
}

TEST_F(LateReply, InfoNeverShowsAnotherIdentityOnAModuleThatSendsTheBlockAtOnce) {
  sim::BenchConfig clean = Bench();
  clean.modules.at(0).product = 0x1503;  // the whole block in one reply
  UseBench(clean);
  const std::vector<std::string> args = {"--device", "20", "info"};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  const unsigned reports = Reports(reference);
  for (unsigned n = 1; n <= reports; ++n) {
    SCOPED_TRACE("late reply to report " + std::to_string(n));
    LateAt(clean, n);
    const CliResult result = Run(args);
    if (result.status == 0) EXPECT_EQ(result.out, reference.out) << result.err;
    else EXPECT_EQ(result.out.find("Serial"), std::string::npos) << result.out;
  }
}

TEST_F(LateReply, AScanNeverTakesOneAddresssLateAnswerForTheNextOnes) {
  struct Case {
    std::uint8_t driver;  // the one driver on the bus
    std::vector<std::string> found;
  };
  // the reply to the probe of 0x05 (report 10, after the switch report and four probes) comes late
  for (const Case& c : {Case{0x05, {}}, Case{0x06, {"06 (8bit: 0C)"}}}) {
    SCOPED_TRACE("driver at " + std::to_string(c.driver));
    sim::BenchConfig config = Bench();
    DriverIn(config).address = c.driver;
    LateAt(config, 10);
    const CliResult result = Run({"scan"});
    EXPECT_EQ(result.status, c.found.empty() ? 1 : 0) << result.err;
    std::vector<std::string> found;
    for (const std::string& line : SplitLines(result.out))
      if (!line.empty()) found.push_back(line);
    EXPECT_EQ(found, c.found) << result.err;
  }
}

}  // namespace
}  // namespace qdr::test
