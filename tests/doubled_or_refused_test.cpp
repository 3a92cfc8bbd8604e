// A module that sends a reply twice, or does not take a write, at any report of a save or
// an apply: quadrelctl never says it did what it did not do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_fixture.h"
#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "read_text.h"

namespace qdr::test {
namespace {

struct Fault {
  const char* name;
  unsigned sim::ModuleConfig::*key;
};
const Fault kFaults[] = {
    {"double_reply_to", &sim::ModuleConfig::doubleReplyTo},
    {"refuse_report", &sim::ModuleConfig::refuseReport},
};

// The driver's information block as the bench plays it by default (14 bytes: pieces of 6,
// 6 and 2 on an 8-byte module), and one of 12 bytes that ends on a piece's end, where a
// copy of the first piece fits as the second.
struct Block {
  const char* name;
  std::vector<std::uint8_t> bytes;  // empty: the default
};
const Block kBlocks[] = {
    {"default block", {}},
    {"12-byte block", {0x0C, 0x78, 0x56, 0x34, 0x12, 0x00, 0x11, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}},
};

class DoubledOrRefused : public Cli {
 protected:
  void FaultAt(sim::BenchConfig config, const Fault& fault, unsigned n) {
    config.modules.at(0).*fault.key = n;
    UseBench(config);
  }
  // the default bench, as the fixture starts with it
  static sim::BenchConfig Fresh() {
    sim::BenchConfig config = sim::DefaultBench();
    config.instantTimeouts = true;
    return config;
  }
  void SaveThroughFaults(const Block& block);
  void ApplyThroughFaults(const Block& block);
};

TEST_F(DoubledOrRefused, ASaveEitherWritesTheDriversValuesOrLeavesTheFileAsItWas) {
  for (const Block& block : kBlocks) {
    SCOPED_TRACE(block.name);
    SaveThroughFaults(block);
  }
}

void DoubledOrRefused::SaveThroughFaults(const Block& block) {
  sim::BenchConfig clean = Fresh();
  DriverIn(clean).infoBlock = block.bytes;
  UseBench(clean);
  const std::string file = folder_ + "/saved.cfg";
  // with --device the save is the read-out alone; the scan has its own sweeps
  const CliResult reference = Run({"--device", "20", "save", file});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string expected = FileText(file);
  const unsigned reports = ReportCount(reference);
  ASSERT_GT(reports, 40u);
  std::string earlier = expected;  // a file the user saved before, with another current
  earlier.replace(earlier.find("current_ch1=70"), 14, "current_ch1=99");

  for (const Fault& fault : kFaults) {
    unsigned failed = 0;
    for (unsigned n = 1; n <= reports; ++n) {
      SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(n) + " of " + std::to_string(reports));
      ASSERT_EQ(WriteFileAtomically(file, earlier), "");
      FaultAt(clean, fault, n);
      const CliResult result = Run({"--device", "20", "save", file});
      if (result.status == 0) {
        EXPECT_EQ(FileText(file), expected) << result.err;
      } else {
        ++failed;
        EXPECT_EQ(FileText(file), earlier);
        EXPECT_NE(result.err.find("quadrelctl: "), std::string::npos) << result.err;
      }
    }
    // a piece of the information block sent twice, or a pointer write refused, fails the read
    EXPECT_GT(failed, 0u) << fault.name;
  }
}

// The driver's own channel configuration (register 0x11) is read and written back: whatever
// reply comes twice or write is refused, it never takes another value, and an apply that
// says it is done left the driver as the clean apply does.
TEST_F(DoubledOrRefused, AnApplyThatSucceedsLeavesWhatACleanOneLeaves) {
  for (const Block& block : kBlocks) {
    SCOPED_TRACE(block.name);
    ApplyThroughFaults(block);
  }
}

void DoubledOrRefused::ApplyThroughFaults(const Block& block) {
  constexpr std::uint16_t kOwnChannelConfig = 0x23;  // three channels and a DALI option
  sim::BenchConfig clean = Fresh();
  DriverIn(clean).infoBlock = block.bytes;
  DriverIn(clean).registers[0x11] = kOwnChannelConfig;
  DriverIn(clean).stored[0x11] = kOwnChannelConfig;
  UseBench(clean);
  const std::string file = folder_ + "/driver.cfg";
  ASSERT_EQ(Run({"--device", "20", "save", file}).status, 0);
  std::string text = FileText(file);
  text.replace(text.find("current_ch1=70"), 14, "current_ch1=90");
  ASSERT_EQ(WriteFileAtomically(file, text), "");

  UseBench(clean);
  const std::vector<std::string> args = {"--yes", "--device", "20", "apply", file};
  const CliResult reference = Run(args);
  ASSERT_EQ(reference.status, 0) << reference.err;
  sim::BenchConfig done = Bench();
  const sim::DriverState expected = DriverIn(done);
  ASSERT_EQ(expected.registers[0x02], 90u);
  const unsigned reports = ReportCount(reference);

  for (const Fault& fault : kFaults) {
    unsigned failed = 0;
    for (unsigned n = 1; n <= reports + 1; ++n) {
      SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(n) + " of " + std::to_string(reports));
      FaultAt(clean, fault, n);
      const CliResult result = Run(args);
      sim::BenchConfig after = Bench();
      const sim::DriverState& driver = DriverIn(after);
      EXPECT_EQ(driver.registers[0x11], kOwnChannelConfig) << result.err;
      EXPECT_EQ(driver.stored[0x11], kOwnChannelConfig) << result.err;
      if (result.status == 0) {
        EXPECT_EQ(driver.registers, expected.registers) << result.err;
        EXPECT_EQ(driver.stored, expected.stored) << result.err;
      } else {
        ++failed;
        EXPECT_NE(result.err.find("quadrelctl: "), std::string::npos) << result.err;
      }
    }
    EXPECT_GT(failed, 0u) << fault.name;
  }
}

// Two drivers: a probe's reply sent twice comes while the scan pauses, and the address is
// probed again; a phantom never shows, nor does a driver go missing.
TEST_F(DoubledOrRefused, AScanThroughADoubledReplyListsItsTwoDrivers) {
  sim::BenchConfig clean = Bench();
  clean.modules.at(0).drivers = {MakeDriver(0x20, 0x1111AAAA), MakeDriver(0x21, 0x2222BBBB)};
  UseBench(clean);
  const CliResult reference = Run({"scan"});
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.out, "20 (8bit: 40)\n21 (8bit: 42)\n");
  const unsigned reports = ReportCount(reference);
  for (unsigned n = 1; n <= reports; ++n) {
    SCOPED_TRACE("double_reply_to " + std::to_string(n) + " of " + std::to_string(reports));
    FaultAt(clean, kFaults[0], n);
    const CliResult result = Run({"scan"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, reference.out) << result.err;
  }
}

}  // namespace
}  // namespace qdr::test
