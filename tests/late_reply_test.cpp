// A reply that comes after its request's time-out: quadrelctl never takes it for the reply
// to a later request, whichever report of a command it answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench_fixture.h"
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
};

TEST_F(LateReply, ASaveEitherWritesTheDriversValuesOrLeavesTheFileAsItWas) {
  const sim::BenchConfig clean = Bench();
  const std::string file = folder_ + "/saved.cfg";
  // with --device the save is the read-out alone, without the scan (which has a test of its own)
  const CliResult reference = Run({"--device", "20", "save", file});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string expected = FileText(file);
  const unsigned reports = ReportCount(reference);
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
  const unsigned reports = ReportCount(reference);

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
  const unsigned reports = ReportCount(reference);
  for (unsigned n = 1; n <= reports; ++n) {
    SCOPED_TRACE("late reply to report " + std::to_string(n));
    LateAt(clean, n);
    const CliResult result = Run(args);
    if (result.status == 0) EXPECT_EQ(result.out, reference.out) << result.err;
    else EXPECT_EQ(result.out.find("Serial"), std::string::npos) << result.out;
  }
}

// Two drivers, 0x20 and 0x21: the scan at every report position with a reply late by 1.5 s
// (the probe taken again gets it) and by 3 s (both probes of the address time out).
class LateScan : public LateReply {
 protected:
  sim::BenchConfig TwoDrivers() {
    sim::BenchConfig config = Bench();
    config.modules.at(0).drivers = {MakeDriver(0x20, 0x1111AAAA), MakeDriver(0x21, 0x2222BBBB)};
    return config;
  }
  void LateAt(sim::BenchConfig config, unsigned n, unsigned ms) {
    config.modules.at(0).lateReplyTo = n;
    config.modules.at(0).lateReplyMs = ms;
    UseBench(config);
  }
  // check hears each run of args with the replies to report n (first..last) late by 1.5 s
  // (a probe taken again gets it) and by 3 s (a request taken again times out too).
  void EachLateReply(const sim::BenchConfig& config, const std::vector<std::string>& args, unsigned first,
                     unsigned last, const std::function<void(unsigned n, const CliResult& result)>& check) {
    for (const unsigned ms : {1500u, 3000u})
      for (unsigned n = first; n <= last; ++n) {
        SCOPED_TRACE("reply to report " + std::to_string(n) + " late by " + std::to_string(ms) + " ms");
        LateAt(config, n, ms);
        check(n, Run(args));
      }
  }
  static std::vector<std::string> Listed(const CliResult& result) {
    std::vector<std::string> listed;
    for (const std::string& line : SplitLines(result.out))
      if (!line.empty()) listed.push_back(line);
    return listed;
  }
};

TEST_F(LateScan, AScanListsEveryDriverOrSaysWhichAddressItCouldNotTell) {
  const sim::BenchConfig clean = TwoDrivers();
  UseBench(clean);
  const CliResult reference = Run({"scan"});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::vector<std::string> both = {"20 (8bit: 40)", "21 (8bit: 42)"};
  ASSERT_EQ(Listed(reference), both);
  const unsigned reports = ReportCount(reference);
  unsigned incomplete = 0;
  EachLateReply(clean, {"scan"}, 1, reports, [&](unsigned /*n*/, const CliResult& result) {
    const std::vector<std::string> listed = Listed(result);
    if (result.status == 0) {
      EXPECT_EQ(listed, both) << result.err;
      return;
    }
    ++incomplete;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(listed == both || listed == std::vector<std::string>{both[0]} ||
                listed == std::vector<std::string>{both[1]})
        << result.out;
    EXPECT_NE(result.err.find("quadrelctl: the bus scan is incomplete: "), std::string::npos) << result.err;
  });
  EXPECT_GT(incomplete, 0u) << "a reply late by 3 s leaves its address unclear";
  // the probe of 0x21 (reports 66 and 67) answered 3 s late: both of its probes time out
  LateAt(clean, 66, 3000);
  const CliResult result = Run({"scan"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Listed(result), std::vector<std::string>{both[0]});
  EXPECT_NE(result.err.find("quadrelctl: the bus scan is incomplete: 21 (8bit: 42) did not answer clearly\n"),
            std::string::npos)
      << result.err;
}

TEST_F(LateScan, AnAddressChangeNeverMovesTwoDriversWhateverReplyComesLate) {
  const sim::BenchConfig clean = TwoDrivers();
  UseBench(clean);
  const CliResult reference = Run({"--yes", "set-address", "30"});
  ASSERT_EQ(reference.status, 1) << reference.err;
  const unsigned reports = ReportCount(reference);
  EachLateReply(clean, {"--yes", "set-address", "30"}, 1, reports, [&](unsigned /*n*/, const CliResult& result) {
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.err.find("> p1 02 C3 00 04"), std::string::npos) << "no address change went out";
    sim::BenchConfig after = Bench();
    EXPECT_EQ(DriverIn(after, 0).address, 0x20);
    EXPECT_EQ(DriverIn(after, 1).address, 0x21);
  });
}

// One driver: whatever reply comes late, the command says where the driver is, or that it
// cannot tell; it never says it moved when it did not, nor that it did not when it did.
TEST_F(LateScan, AnAddressChangeSaysWhereTheDriverIsOrThatItCannotTell) {
  const sim::BenchConfig clean = Bench();
  const CliResult reference = Run({"--yes", "set-address", "30"});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const unsigned reports = ReportCount(reference);
  unsigned unknown = 0;
  EachLateReply(clean, {"--yes", "set-address", "30"}, 1, reports, [&](unsigned /*n*/, const CliResult& result) {
    sim::BenchConfig after = Bench();
    const int address = DriverIn(after).address;
    if (result.status == 0) {
      EXPECT_EQ(address, 0x30) << result.err;
      EXPECT_NE(result.out.find("It was assigned a new I2C address."), std::string::npos);
    } else if (result.err.find("An error ocured") != std::string::npos) {
      EXPECT_EQ(address, 0x20) << result.err;
    } else if (result.err.find("may now be at 20 (8bit: 40) or 30 (8bit: 60)") != std::string::npos) {
      ++unknown;  // either is possible
    } else {
      EXPECT_EQ(result.err.find("> p1 02 C3 00 04"), std::string::npos) << "only a refusal before the change: "
                                                                        << result.err;
      EXPECT_EQ(address, 0x20);
    }
  });
  EXPECT_GT(unknown, 0u) << "the change's own reply lost: the probes find the driver, or say they cannot";
}

// A replacement whose reply comes late anywhere from its address change on: it says that
// the change did not go through only when the driver was seen not to have moved, and that
// it finished only when the driver holds the place and the settings.
TEST_F(LateScan, AReplacementNeverSaysTheAddressChangeDidNotGoThroughWhenTheDriverMoved) {
  sim::BenchConfig config = Bench();
  auto saved = MakeDriver(0x30, 0x1234567A);
  for (int reg = 0x02; reg <= 0x05; ++reg) saved.registers[reg] = saved.stored[reg] = 100;
  config.modules.at(0).drivers = {saved};
  UseBench(config);
  ASSERT_EQ(Run({"snapshot", folder_ + "/snapshot.json"}).status, 0);
  auto replacement = MakeDriver(0x10, 0x87654321);
  for (int reg = 0x02; reg <= 0x05; ++reg) replacement.registers[reg] = replacement.stored[reg] = 70;
  config.modules.at(0).drivers = {replacement};
  UseBench(config);
  const std::vector<std::string> replace = {"--yes", "restore", folder_ + "/snapshot.json", "--replace", "1234567A"};
  const CliResult clean = Run(replace);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const unsigned change = ReportWith(clean, "> p1 02 C3 00 04 30");  // to the general call
  const unsigned reports = ReportCount(clean);
  ASSERT_GT(change, 0u);
  EachLateReply(config, replace, change, reports, [&](unsigned /*n*/, const CliResult& result) {
    sim::BenchConfig after = Bench();
    const sim::DriverState& driver = DriverIn(after);
    if (result.status == 0) {
      EXPECT_EQ(driver.address, 0x30);
      EXPECT_EQ(driver.stored[0x02], 100);
    } else if (result.err.find("the address change did not go through") != std::string::npos) {
      EXPECT_EQ(driver.address, 0x10) << result.err;
    }
  });
}

// A broadcast whose reply comes late may have gone out: the reads afterwards find out which
// drivers took the mode, and the command never says it did not go through when they did.
TEST_F(LateScan, ABroadcastCountsTheDriversThatTookTheModeWhateverReplyComesLate) {
  const sim::BenchConfig clean = TwoDrivers();
  UseBench(clean);
  const std::vector<std::string> args = {"--yes", "broadcast", "dmx"};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.out, "All to DMX 512 sent. 2 drivers answer.\n");
  const unsigned sent = ReportWith(reference, "> p1 02 C3 00 0B 1F");
  const unsigned reports = ReportCount(reference);
  ASSERT_GT(sent, 0u);
  EachLateReply(clean, args, sent, reports, [&](unsigned n, const CliResult& result) {
    sim::BenchConfig after = Bench();
    const bool switched = DriverIn(after, 0).registers[0x0B] == 0x1F && DriverIn(after, 1).registers[0x0B] == 0x1F;
    EXPECT_TRUE(switched);  // the broadcast went out in every one of these runs
    EXPECT_EQ(result.err.find("did not go through"), std::string::npos) << result.err;
    if (result.status == 0) {
      EXPECT_NE(result.out.find(". 2 drivers answer.\n"), std::string::npos) << result.out;
      if (n == sent) {
        EXPECT_NE(result.out.find("(the interface module gave no clear reply to it)"), std::string::npos);
      }
    }
  });
}

// A module that does not take the switch report has its I2C function off: its bus reads
// as empty, which no command may take for a bus without drivers.
TEST_F(LateScan, AModuleThatRefusedTheSwitchReportIsNotReadAsAnEmptyBus) {
  sim::BenchConfig config = TwoDrivers();
  config.modules.at(0).refuseReport = 1;
  UseBench(config);
  const std::string file = folder_ + "/snapshot.json";
  const CliResult snapshot = Run({"snapshot", file});
  EXPECT_EQ(snapshot.status, 1);
  EXPECT_NE(snapshot.err.find("quadrelctl: module 1 took no I2C switch report, so its bus could not be read"),
            std::string::npos)
      << snapshot.err;
  EXPECT_FALSE(std::filesystem::exists(file));
  const CliResult scan = Run({"scan"});
  EXPECT_EQ(scan.status, 1);
  EXPECT_NE(scan.err.find("quadrelctl: the interface module took no I2C switch report, so its bus cannot be read"),
            std::string::npos)
      << scan.err;
}

// apply --all --verify with a reply late anywhere: a driver's identity comes only from its
// whole block, so a stale reply never passes for another driver's firmware: register 0x11
// keeps each driver's own value, and exit 0 means both drivers hold what a clean run leaves.
TEST_F(LateScan, ApplyToAllNeverTakesALateReplyForADriversIdentity) {
  sim::BenchConfig clean = TwoDrivers();
  for (auto& driver : clean.modules.at(0).drivers) driver.registers[0x11] = driver.stored[0x11] = 0xC1;
  UseBench(clean);
  const std::string file = folder_ + "/settings.cfg";
  ASSERT_EQ(Run({"--device", "20", "save", file}).status, 0);
  std::string text = FileText(file);
  const std::size_t current = text.find("current_ch1=");
  ASSERT_NE(current, std::string::npos) << text;
  text.replace(current, text.find_first_of("\r\n", current) - current, "current_ch1=99");
  ASSERT_EQ(WriteFileAtomically(file, text), "");
  const std::vector<std::string> args = {"--yes", "apply", file, "--all", "--verify"};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  const auto done = Bench().modules.at(0).drivers;
  const unsigned reports = ReportCount(reference);
  // from the first driver's information block on (the scan before it has a test of its own)
  const unsigned first = ReportWith(reference, "> p1 02 C2 40 01");
  ASSERT_GT(first, 0u);
  EachLateReply(clean, args, first, reports, [&](unsigned /*n*/, const CliResult& result) {
    const auto drivers = Bench().modules.at(0).drivers;
    for (const auto& driver : drivers) EXPECT_EQ(driver.registers[0x11], 0xC1) << result.out << result.err;
    if (result.status == 0) {
      EXPECT_EQ(drivers[0].registers, done[0].registers) << result.out;
      EXPECT_EQ(drivers[1].registers, done[1].registers) << result.out;
      EXPECT_EQ(drivers[0].stored, done[0].stored);
      EXPECT_EQ(drivers[1].stored, done[1].stored);
    }
  });
}

// An upload with a write the module refuses, at every write of it: exit 0 only when the
// driver stored the file's sequence.
TEST_F(LateScan, AnUploadWithARefusedWriteNeverSaysTheSequenceWasOverwrittenWhenItWasNot) {
  const sim::BenchConfig clean = Bench();
  const std::string file = folder_ + "/glow.xseq";
  std::string lines;
  for (int i = 0; i < 255; ++i) lines += (i % 2 ? "7F\n" : "0A\n");
  ASSERT_EQ(WriteFileAtomically(file, lines), "");
  const std::vector<std::string> args = {"--yes", "--device", "20", "upload", file};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  sim::BenchConfig uploaded = Bench();
  const auto stored = DriverIn(uploaded).sequence;
  const unsigned reports = ReportCount(reference);
  for (unsigned n = 2; n <= reports; n += 2) {  // the writes
    SCOPED_TRACE("report " + std::to_string(n) + " refused");
    sim::BenchConfig config = clean;
    config.modules.at(0).refuseReport = n;
    UseBench(config);
    const CliResult result = Run(args);
    if (result.status == 0) {
      sim::BenchConfig after = Bench();
      EXPECT_EQ(DriverIn(after).sequence, stored) << result.err;
    }
  }
}

}  // namespace
}  // namespace qdr::test
