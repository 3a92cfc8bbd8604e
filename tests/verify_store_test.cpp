// store, apply and restore say exactly what they checked: without --verify-store that the
// driver took the store command (and, where they read back, that its registers hold the
// values); with it, a soft reset and a read-back show whether the driver kept them. A
// driver that forgets its store passes the first and fails the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace qdr::test {
namespace {

// the default driver's settings, with 500 mA on channel 1
constexpr const char* kConfiguration =
    "[setup]\nmode_0=15\nmode_1=64\nchannels=4\ndimm_ch1=2048\ndimm_ch2=2048\ndimm_ch3=2048\ndimm_ch4=2048\n"
    "current_ch1=100\ncurrent_ch2=70\ncurrent_ch3=70\ncurrent_ch4=70\naddress_i2c=32\naddress_dmx=1\n";

constexpr const char* kStoreCommand = "> p1 02 C3 40 0E 72 00 00 00";
constexpr const char* kReset = "> p1 02 C3 40 0E 80 00 00 00";

constexpr const char* kRestorePlan =
    "to write    12345678  module 00001234, 20 (8bit: 40): control 0x0F, currents 350 350 350 350 mA, levels 2048 "
    "2048 2048 2048, options 0x40, start slot 1, channel configuration 0x04, then store";

enum class Command { Store, Apply, Restore };

struct VerifyCase {
  const char* name;
  Command command;
  bool forgets;      // the driver takes the store command and keeps nothing
  bool verifyStore;  // --verify-store
  int status;
  std::string out;
  std::string err;  // the messages on stderr, the trace left out
};

void PrintTo(const VerifyCase& c, std::ostream* out) { *out << c.name; }

std::string Messages(const std::string& err) {
  std::string messages;
  for (const std::string& line : SplitLines(err))
    if (!line.empty() && !line.starts_with("> ") && !line.starts_with("< ")) messages += line + "\n";
  return messages;
}

class VerifyStore : public Cli, public ::testing::WithParamInterface<VerifyCase> {
 protected:
  // The bench with 500 mA in channel 1 to be kept: in its registers, not stored, for store;
  // in the file for apply; stored since the snapshot was taken (which holds 350 mA) for restore.
  std::vector<std::string> Prepare() {
    sim::BenchConfig config = Bench();
    const std::string file = folder_ + "/file";
    std::vector<std::string> args;
    switch (GetParam().command) {
      case Command::Store:
        DriverIn(config).registers[0x02] = 100;
        args = {"--device", "20", "store"};
        break;
      case Command::Apply:
        std::ofstream(file) << kConfiguration;
        args = {"--device", "20", "apply", file};
        break;
      case Command::Restore:
        EXPECT_EQ(Run({"snapshot", file}).status, 0);
        DriverIn(config).registers[0x02] = DriverIn(config).stored[0x02] = 100;
        args = {"restore", file};
        break;
    }
    if (GetParam().forgets) DriverIn(config).forgetsStore = true;
    UseBench(config);
    args.insert(args.begin(), "--yes");
    if (GetParam().verifyStore) args.push_back("--verify-store");
    return args;
  }
};

TEST_P(VerifyStore, SaysWhatWasCheckedAndFailsADriverThatForgot) {
  const VerifyCase& c = GetParam();
  const CliResult run = Run(Prepare());
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(Messages(run.err), c.err);

  const std::vector<std::string> written = run.Written();
  const auto store = std::find(written.begin(), written.end(), kStoreCommand);
  ASSERT_NE(store, written.end()) << run.err;
  const auto reset = std::find(written.begin(), written.end(), kReset);
  if (!c.verifyStore) {
    EXPECT_EQ(reset, written.end()) << "no reset without --verify-store";
    return;
  }
  // the reset follows the store, once; the driver then runs on what it stored
  ASSERT_NE(reset, written.end()) << run.err;
  EXPECT_GT(reset, store);
  EXPECT_EQ(std::count(written.begin(), written.end(), kReset), 1);
  const sim::BenchConfig after = Bench();
  EXPECT_EQ(after.modules[0].drivers[0].registers, after.modules[0].drivers[0].stored);
}

const std::string kStored =
    "Write to Quadrel successfully\nThe Quadrel at 20 (8bit: 40) took the store command and answers (not checked "
    "after a reset).\n";
const std::string kRestored = std::string(kRestorePlan) + "\n  current 1: 350 mA saved, 500 mA now\n";

const VerifyCase kCases[] = {
    {"Store", Command::Store, false, false, 0, kStored, ""},
    {"StoreForgets", Command::Store, true, false, 0, kStored, ""},
    {"StoreVerified", Command::Store, false, true, 0,
     "Write to Quadrel successfully\nThe Quadrel at 20 (8bit: 40) kept its settings after a reset.\n", ""},
    {"StoreForgetsVerified", Command::Store, true, true, 1, "",
     "quadrelctl: the Quadrel at 20 (8bit: 40) did not keep its settings: after a reset current 1 is 350 mA, "
     "expected 500 mA\n"},
    {"Apply", Command::Apply, false, false, 0, "20 (8bit: 40)  12345678  ok: stored\n", ""},
    {"ApplyForgets", Command::Apply, true, false, 0, "20 (8bit: 40)  12345678  ok: stored\n", ""},
    {"ApplyVerified", Command::Apply, false, true, 0, "20 (8bit: 40)  12345678  ok: stored and kept after a reset\n",
     ""},
    {"ApplyForgetsVerified", Command::Apply, true, true, 1,
     "20 (8bit: 40)  12345678  failed: not kept after a reset: current 1 is 350 mA, expected 500 mA\n",
     "quadrelctl: not every Quadrel kept the configuration\n"},
    {"Restore", Command::Restore, false, false, 0,
     kRestored + "restored 12345678  module 00001234, 20 (8bit: 40): stored and read back\n", ""},
    {"RestoreForgets", Command::Restore, true, false, 0,
     kRestored + "restored 12345678  module 00001234, 20 (8bit: 40): stored and read back\n", ""},
    {"RestoreVerified", Command::Restore, false, true, 0,
     std::string(kRestorePlan) + " and check after a reset\n  current 1: 350 mA saved, 500 mA now\n" +
         "restored 12345678  module 00001234, 20 (8bit: 40): stored, read back and kept after a reset\n",
     ""},
    {"RestoreForgetsVerified", Command::Restore, true, true, 1,
     std::string(kRestorePlan) + " and check after a reset\n  current 1: 350 mA saved, 500 mA now\n" +
         "failed   12345678  module 00001234, 20 (8bit: 40): stored and read back, but not kept after a reset\n"
         "  current 1: 350 mA saved, 500 mA now\n",
     "quadrelctl: the installation was not restored in full\n"},
};

INSTANTIATE_TEST_SUITE_P(Commands, VerifyStore, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, VerifyStoreGoesWithStoreApplyAndRestoreOnly) {
  const CliResult refused = Run({"--yes", "current", "500", "500", "500", "500", "--verify-store"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "quadrelctl: --verify-store goes with store, apply and restore only (see quadrelctl --help)\n");
}

}  // namespace
}  // namespace qdr::test
