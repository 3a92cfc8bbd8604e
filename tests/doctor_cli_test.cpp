// quadrelctl doctor as a user runs it when nothing is found: what it says, what --setup
// writes, and that the kit then takes the vendor id from the user's file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/atomic_file.h"
#include "bench/bench_file.h"
#include "read_text.h"

namespace qdr::test {
namespace {

// A fixed path outside the test's folder that the variables in Run do not move. A file there can
// supply a vendor id of its own.
const std::string kSystemFile = "/etc/quadrel-configurator/viaport.conf";

// Runs the real program with its configuration, state and runtime folders inside one temporary
// folder, so what it writes goes away with the test. Several Run calls in one test share these
// folders, which lets a later command see the settings an earlier one wrote.
class DoctorCli : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/doctor-cli-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    settings_ = folder_ + "/config/quadrel-configurator/viaport.conf";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // quadrelctl as a program started from the desktop runs: no VIAKIT_VENDOR_ID, folders
  // of the test's own
  CliResult Run(const std::vector<std::string>& args) {
    CliStart how;
    // nullopt takes the variable out of the environment, so an id set in the developer's shell
    // cannot win over the file under test.
    how.environment = {{"VIAKIT_VENDOR_ID", std::nullopt},
                       {"XDG_CONFIG_HOME", folder_ + "/config"},
                       {"XDG_STATE_HOME", folder_ + "/state"},
                       {"XDG_RUNTIME_DIR", folder_ + "/run"}};
    return RunCli(args, folder_, how);
  }
  // Compares whole lines of standard output, so the indentation in the expected text counts.
  // Messages on standard error are checked through result.err.
  static bool Has(const CliResult& result, const std::string& line) {
    const auto lines = SplitLines(result.out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::string folder_;
  std::string settings_;
};

// The steps build on each other: no id yet, a refused id, a valid one, then two commands that must
// take it from the file. Reordering them would break the checks on what exists at each point.
TEST_F(DoctorCli, NamesTheMissingVendorIdThenSetupWritesItAndTheKitTakesIt) {
  if (std::filesystem::exists(kSystemFile)) GTEST_SKIP() << "this machine has " << kSystemFile;
  CliResult result = Run({"doctor"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_TRUE(Has(result, "  problem: no vendor id: VIAKIT_VENDOR_ID is not set and neither " + settings_ + " nor " +
                              kSystemFile + " gives vendor_id"))
      << result.out;
  EXPECT_TRUE(Has(result, "  fix: quadrelctl doctor --setup VENDOR_ID (the modules' USB vendor id in hex; candidates "
                          "are named under Modules on USB)"));
  // rfind with position 0 tests for a prefix. The rest of the line holds the number of problems,
  // which depends on the machine, for example on whether a udev rule is installed.
  EXPECT_EQ(SplitLines(result.out).back().rfind("summary: no module usable; ", 0), 0u);

  // Status 2 is for arguments that cannot be used, and status 1 above for a machine with problems.
  // The id is checked before anything is written, so the settings file must still be missing.
  result = Run({"doctor", "--setup", "12x"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "quadrelctl: --setup \"12x\" is not a USB vendor id (1 to 4 hex digits, 0001 to FFFF, such "
                        "as 1234 or 0x1234); nothing was written\n");
  EXPECT_FALSE(std::filesystem::exists(settings_));

  // The rules folder is the machine's own and not redirected by Run. The checks above have already
  // run when the test stops here.
  if (::access("/etc/udev/rules.d", W_OK) == 0)
    GTEST_SKIP() << "--setup would install its rule into this machine's /etc/udev/rules.d";
  result = Run({"doctor", "--setup", "0x1234"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string text;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(settings_, kAnyFile, text, error)) << error;
  // Takes the last line. The search starts at the last character before the final line end, finds
  // the line end before that, and the text after it is "vendor_id = 1234\n". The 0x of the
  // argument is not stored.
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "vendor_id = 1234\n");
  EXPECT_EQ(SplitLines(result.out).front(), "vendor id 1234 written to " + settings_);
  EXPECT_TRUE(Has(result, "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"1501\", TAG+=\"uaccess\""))
      << result.out;
  // The rules folder cannot be written at this point, so the rule is saved beside the settings and
  // the user gets the commands to install it.
  const std::string copy = folder_ + "/config/quadrel-configurator/60-quadrel-viaport.rules";
  const std::string sudo = ::geteuid() == 0 ? "" : "sudo ";
  EXPECT_EQ(SplitLines(result.out).back(), "  " + sudo + "cp " + copy + " /etc/udev/rules.d/ && " + sudo +
                                               "udevadm control --reload && " + sudo + "udevadm trigger");

  // The error now speaks of a missing module instead of a missing id, which proves that the id
  // came from the file. It expects no module with vendor id 1234 on this machine.
  result = Run({"interfaces"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quadrelctl: No Viaport found: no Viaport module with vendor id 1234 is attached\n");

  result = Run({"doctor"});
  EXPECT_TRUE(Has(result, "  vendor id: 1234, from " + settings_ + ", line 4")) << result.out;
}

TEST_F(DoctorCli, WithSimItNamesTheBenchFile) {
  const std::string bench = folder_ + "/bench.json";
  ASSERT_EQ(sim::SaveBenchFile(bench, sim::DefaultBench()), "");
  CliResult result = Run({"--sim=" + bench, "doctor"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The whole output is compared: with --sim the report ends after the backends, with no settings,
  // device or udev sections, and the missing vendor id is no problem.
  EXPECT_EQ(SplitLines(result.out),
            (std::vector<std::string>{
                "Backends", "  simulated bench: " + bench + " (--sim=FILE)", "    reads as a bench of 1 module and 1 driver",
                "  real modules: through hidapi (libusb); not looked at with --sim (run quadrelctl doctor without --sim)",
                "", "summary: the simulated bench is usable: 1 module, nothing to fix"}));

  // A bench file named by the user must exist; it is reported as missing and not made from the
  // default bench.
  result = Run({"--sim=" + folder_ + "/none.json", "doctor"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Has(result, "  problem: " + folder_ + "/none.json: No such file or directory")) << result.out;
}

TEST_F(DoctorCli, TakesNoArguments) {
  const CliResult result = Run({"doctor", "now"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "quadrelctl: usage: quadrelctl [OPTIONS] doctor [--setup VENDOR_ID]\n");
}

}  // namespace
}  // namespace qdr::test
