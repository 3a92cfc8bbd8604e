// quadrelctl doctor's checks against a scripted HID library and folders of the test's
// own: what the report says for each state of a machine, and what --setup writes.
#include "operations/doctor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/user_folders.h"
#include "fake_hid.h"
#include "kit/hid/udev_rule.h"
#include "kit/hid/vendor_setup.h"
#include "bench/bench_file.h"
#include "read_text.h"

namespace qdr::hid {
namespace {

using Lines = std::vector<std::string>;

// Sets up a machine out of parts: settings files and rule folders on disk, HID devices, sysfs
// files and device nodes in the script. A test fills in what it needs, calls Run(Input(...)) and
// compares lines of the report. The script lives in the fixture and outlasts the library made for
// a run, so calls to the library can be checked afterwards.
class DoctorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/doctor-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    f = pattern;
    ::setenv("XDG_RUNTIME_DIR", (f + "/run").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (f + "/state").c_str(), 1);
    ASSERT_EQ(MakeFolders(f + "/etc"), "");
    ASSERT_EQ(MakeFolders(f + "/lib"), "");
    ASSERT_EQ(MakeFolders(f + "/opt"), "");
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(f);
  }

  void Write(const std::string& path, const std::string& text) { ASSERT_EQ(WriteFileAtomically(path, text), ""); }

  // VIAKIT_VENDOR_ID as variable, the user's and the system's file as given ("" none);
  // rules are looked for in etc and lib, which udev reads, and opt, which it does not.
  DoctorInput Input(std::optional<std::string> variable, const std::string& user = "",
                    const std::string& system = "") {
    // An empty text writes no file, but it does not remove one from an earlier call in the same
    // test either.
    if (!user.empty()) Write(f + "/user.conf", user);
    if (!system.empty()) Write(f + "/system.conf", system);
    // The settings are read here, so the files must be written before this line, and changes made
    // after Input returns do not reach the report. The rule folders are in order of precedence,
    // with the flag telling whether udev reads them. The last two values are simulate and
    // benchFile, which the tests with a bench replace.
    return {ReadKitSettings(std::move(variable), f + "/user.conf", f + "/system.conf"),
            {{f + "/etc", true}, {f + "/lib", true}, {f + "/opt", false}},
            false,
            ""};
  }
  DoctorReport Run(const DoctorInput& input) {
    // A new library for each run on the same script: what the script records adds up over all runs
    // of one test.
    FakeHid library(script);
    return RunDoctor(library, input);
  }
  // The lines of one section, its title first, up to the blank line after it.
  static Lines Section(const DoctorReport& report, const std::string& title) {
    // The title is matched as a prefix, since some titles go on with the vendor id. A section that
    // is not in the report gives an empty list.
    Lines lines;
    for (const auto& line : report.lines) {
      if (lines.empty() && line.rfind(title, 0) != 0) continue;
      if (line.empty()) break;
      lines.push_back(line);
    }
    return lines;
  }
  // The place where udev looks first among the test's folders, so a rule written here wins over
  // one in lib.
  std::string Rule() const { return f + "/etc/60-quadrel-viaport.rules"; }

  std::shared_ptr<Script> script = std::make_shared<Script>();
  std::string f;
};

// Compares the whole report once, so that the order of the sections and the blank lines between
// them are fixed; the other tests mostly look at one section. Later sections still appear after a
// problem in an earlier one.
TEST_F(DoctorTest, AMachineWithoutModulesAndWithoutTheRuleSaysSoAndNamesTheFixes) {
  const DoctorReport report = Run(Input(std::nullopt));
  const Lines expected = {
      "Backends",
      "  simulated bench: with --sim (the default bench " + f + "/state/quadrel-configurator/bench.json) or --sim=FILE",
      "  real modules: through hidapi (libusb), used without --sim; the library started",
      "",
      "Settings",
      "  VIAKIT_VENDOR_ID: not set",
      "  " + f + "/user.conf: not there",
      "  " + f + "/system.conf: not there",
      "  vendor id: none",
      "  problem: no vendor id: VIAKIT_VENDOR_ID is not set and neither " + f + "/user.conf nor " + f +
          "/system.conf gives vendor_id",
      "  fix: quadrelctl doctor --setup VENDOR_ID (the modules' USB vendor id in hex; candidates are named under "
      "Modules on USB)",
      "",
      "Modules on USB (every vendor, since no vendor id is set)",
      "  no HID device has a Viaport product id (1500, 1501, 158A, 1503, 1504)",
      "  problem: no Viaport module is attached",
      "  fix: plug the module in and check that lsusb lists it",
      "",
      "Device nodes",
      "  none to look at: no module found",
      "",
      "udev rule",
      "  60-quadrel-viaport.rules is in none of " + f + "/etc, " + f + "/lib, " + f + "/opt",
      "  problem: the udev rule is not installed, so only root may use the modules",
      "  fix: quadrelctl doctor --setup VENDOR_ID, then the install commands it prints, and replug the module",
      "",
      "summary: no module usable; 3 problems to fix, see the fix lines above",
  };
  EXPECT_EQ(report.lines, expected);
  // Missing vendor id, missing module and missing rule count one each. The section on device nodes
  // has nothing to look at and adds none.
  EXPECT_EQ(report.problems, 3);
  EXPECT_FALSE(report.AllWell());
  // The library must be shut down as often as it was started, also when no device was found.
  EXPECT_EQ(script->initCalls, 1);
  EXPECT_EQ(script->exitCalls, 1);
}

// A device with a known product id but another vendor id is offered as a candidate, with its own
// vendor id, 5678, put into the setup command. The second device has that vendor too but an
// unknown product id and must not appear.
TEST_F(DoctorTest, DevicesWithAViaportProductIdAreCandidatesWithTheirSetupCommand) {
  script->entries = {Entry("0001:0005:00", 0x1501, L"00001234", 0, 0x5678),
                     Entry("0001:0009:00", 0x1600, L"X", 0, 0x5678)};  // not a Viaport product id
  const std::string candidate =
      "  candidate: USB device 5678:1501 at 0001:0005, SN 00001234, a Viaport product id; if it is your module: "
      "quadrelctl doctor --setup 5678";
  EXPECT_EQ(Section(Run(Input(std::nullopt)), "Modules on USB"),
            (Lines{"Modules on USB (every vendor, since no vendor id is set)", candidate}));
  // With vendor id 1234 set, the same device no longer fits, so the section now has a problem, and
  // its fix points to the candidate.
  EXPECT_EQ(Section(Run(Input("1234")), "Modules on USB"),
            (Lines{"Modules on USB (vendor id 1234)", "  none attached", candidate,
                   "  problem: no Viaport module with vendor id 1234 is attached",
                   "  fix: plug the module in, or if a candidate above is yours: quadrelctl doctor --setup 5678"}));
  // Checked after both runs. The device may belong to something else entirely, so the report is
  // made from the listing alone.
  EXPECT_TRUE(script->opened.empty()) << "a candidate is not opened";
}

// The one case on real modules where all parts fit: id, interfaces, node access and rule. It is
// the state from which the following tests take something away.
TEST_F(DoctorTest, AUsableModuleWithTheRuleInstalledNeedsNothing) {
  // Interface 1 is listed first on purpose: the report and the pipe numbers must follow the
  // interface numbers, not the order in which the library lists them.
  script->entries = {Entry("1-2:1.1", 0x1504, L"00004321", 1), Entry("1-2:1.0", 0x1504, L"00004321", 0)};
  // The path 1-2 names bus 1 and a port but not the device number, which comes from devnum in
  // sysfs. Bus 1 and device 7, padded to three digits, give /dev/bus/usb/001/007.
  script->files["/sys/bus/usb/devices/1-2/devnum"] = "7";
  script->nodes["/dev/bus/usb/001/007"] = NodeStatus{0664, "root", "plugdev"};
  Write(Rule(), UdevRuleText(0x1234));
  const DoctorReport report = Run(Input("1234"));
  EXPECT_EQ(Section(report, "Modules on USB"),
            (Lines{"Modules on USB (vendor id 1234)",
                   "  module 1: Viaport-D SN: 00004321 (product 1504), USB device 1-2",
                   "    interface 0 (1-2:1.0): 64-byte reports, opens",
                   "    interface 1 (1-2:1.1): 64-byte reports, opens",
                   "    pipes: pipe 1 -> interface 0, pipe 2 -> interface 1 (its HID interfaces start at 0, so pipe N "
                   "is its N-th interface in number order); its I2C reports go on pipe 2"}));
  EXPECT_EQ(Section(report, "Device nodes"),
            (Lines{"Device nodes", "  /dev/bus/usb/001/007 (Viaport-D SN: 00004321): owner root, group plugdev, mode "
                                   "0664 (rw-rw-r--); this process may read and write it"}));
  EXPECT_EQ(Section(report, "udev rule"), (Lines{"udev rule", "  " + Rule() + ": matches vendor id 1234"}));
  EXPECT_EQ(report.lines.back(), "summary: 1 module usable, nothing to fix");
  EXPECT_TRUE(report.AllWell());
  EXPECT_EQ(script->opened, (Lines{"1-2:1.0", "1-2:1.1"}));
  // Each interface opened for the check has to be closed again, or the report itself would keep
  // the module busy.
  EXPECT_EQ(script->closed, script->opened);
}

// When opening fails for lack of rights, the module section refers to the node and the node
// section holds problem and fix. The fix depends on the rule: without it the rule must be
// installed first, with it udev just has to apply it.
TEST_F(DoctorTest, APermissionDeniedNamesTheNodeAndTheFixForTheRuleAsItStands) {
  // Paths of this form carry bus and device number themselves, so 0001:0005 leads to
  // /dev/bus/usb/001/005 with no devnum file in the script.
  script->entries = {Entry("0001:0005:01", 0x1501, L"00001234", 1)};
  script->failOpen = {"0001:0005:01"};
  // The mode alone does not decide: access is asked for separately, and its error number supplies
  // the text "Permission denied" at the end of the node's line.
  script->noAccess["/dev/bus/usb/001/005"] = EACCES;
  script->nodes["/dev/bus/usb/001/005"] = NodeStatus{0664, "root", "root"};
  const std::string node =
      "  /dev/bus/usb/001/005 (Viaport-A SN: 00001234): owner root, group root, mode 0664 (rw-rw-r--); this process "
      "may not read and write it: Permission denied";
  const struct {
    const char* name;
    bool ruleInstalled;
    std::string fix;
    // Two without the rule, since the missing rule is a problem of its own besides the node, and
    // one when the rule is there and merely not applied.
    int problems;
  } cases[] = {
      {"no rule", false, "quadrelctl doctor --setup 1234, then the install commands it prints, and replug the module", 2},
      {"rule not applied yet", true, "sudo udevadm trigger (or replug the module) so that udev applies " + Rule(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first in each round, so a case does not depend on the rule a previous one left
    // behind.
    std::filesystem::remove(Rule());
    if (c.ruleInstalled) Write(Rule(), UdevRuleText(0x1234));
    const DoctorReport report = Run(Input("1234"));
    // Index 2 is the line of the first interface, after the title and the line of the module.
    EXPECT_EQ(Section(report, "Modules on USB")[2],
              "    interface 1 (0001:0005:01): 8-byte reports, cannot be opened: permission denied on "
              "/dev/bus/usb/001/005 (see Device nodes)");
    EXPECT_EQ(Section(report, "Device nodes"),
              (Lines{"Device nodes", node, "  problem: this user may not use /dev/bus/usb/001/005", "  fix: " + c.fix}));
    EXPECT_EQ(report.problems, c.problems);
    // The wording has to follow the count: "1 problem ... fix line" against "2 problems ... fix
    // lines".
    EXPECT_EQ(report.lines.back(), "summary: no module usable; " + std::to_string(c.problems) + " problem" +
                                       (c.problems == 1 ? "" : "s") + " to fix, see the fix line" +
                                       (c.problems == 1 ? "" : "s") + " above");
  }
}

// A rule helps if it names the right vendor id and lies in a folder udev reads. The cases break
// one of these at a time, and one has two files of the same name, where the one in the earlier
// folder counts.
TEST_F(DoctorTest, TheRuleMustMatchTheVendorIdInAFolderUdevReads) {
  std::string placeholder;
  std::string error;
  // Reads the packaged template itself, so the placeholder looked for stays the one that is
  // shipped. QUADREL_TEST_DATA must be set for the test run, because a std::string cannot be made
  // from a null pointer.
  ASSERT_TRUE(ReadWholeFile(std::string(std::getenv("QUADREL_TEST_DATA")) + "/../../packaging/60-quadrel-viaport.rules",
                            test::kAnyFile, placeholder, error))
      << error;
  const std::string etc = f + "/etc/60-quadrel-viaport.rules";
  const std::string lib = f + "/lib/60-quadrel-viaport.rules";
  const std::string opt = f + "/opt/60-quadrel-viaport.rules";
  const std::string fix = "  fix: quadrelctl doctor --setup 1234, then the install commands it prints, and replug the module";
  const struct {
    const char* name;
    // An empty text means that the folder has no rule file in this case.
    std::string etcText, libText, optText;
    Lines section;  // after its title
  } cases[] = {
      {"the packaged template", "", placeholder, "",
       {"  " + lib + ": still holds the placeholder VENDOR, so it matches no module",
        "  problem: " + lib + " still holds the placeholder VENDOR, so it matches no module", fix}},
      {"another vendor's", UdevRuleText(0xABCD), "", "",
       {"  " + etc + ": is for vendor id abcd, not 1234", "  problem: " + etc + " is for vendor id abcd, not 1234", fix}},
      {"one in /etc before the template", UdevRuleText(0x1234), placeholder, "",
       {"  " + etc + ": matches vendor id 1234",
        "  " + lib + ": still holds the placeholder VENDOR, so it matches no module",
        "  udev uses " + etc + ": a file of that name in an earlier folder wins"}},
      {"only where udev does not look", "", "", UdevRuleText(0x1234),
       {"  " + opt + ": matches vendor id 1234 (udev does not read this folder)",
        "  problem: udev reads none of the folders the rule is in", fix}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [path, text] : {std::pair{etc, c.etcText}, {lib, c.libText}, {opt, c.optText}}) {
      // All three files are cleared or rewritten for each case, since the folders are shared by
      // the loop. A rule left in etc by the case before would win over the one under test.
      std::filesystem::remove(path);
      if (!text.empty()) Write(path, text);
    }
    Lines expected = {"udev rule"};
    expected.insert(expected.end(), c.section.begin(), c.section.end());
    EXPECT_EQ(Section(Run(Input("1234")), "udev rule"), expected);
  }
}

// Device, node and rule are all in order here, so the bad line in the system file is the single
// problem. The user's file is valid and its vendor id is still reported, but one faulty settings
// file is enough to keep the kit from using modules.
TEST_F(DoctorTest, ASettingsFaultIsAProblemAndNoModuleCountsAsUsable) {
  script->entries = {Entry("0001:0005:01", 0x1501, L"00001234", 1)};
  script->nodes["/dev/bus/usb/001/005"] = NodeStatus{0664, "root", "root"};
  Write(Rule(), UdevRuleText(0x1234));
  const DoctorReport report = Run(Input(std::nullopt, "vendor_id = 1234\n", "[product 1501]\npipe1 = x\n"));
  EXPECT_EQ(Section(report, "Settings"),
            (Lines{"Settings", "  VIAKIT_VENDOR_ID: not set", "  " + f + "/user.conf: vendor_id 1234 on line 1",
                   "  " + f + "/system.conf: no vendor_id", "    [product 1501]: no pipe",
                   "  problem: " + f + "/system.conf:2: pipe1: \"x\" is not a USB interface number (0 to 255, decimal)",
                   "  fix: sudoedit " + f + "/system.conf and correct the line named above",
                   "  vendor id: 1234, from " + f +
                       "/user.conf, line 1; the kit uses no module until the settings are corrected"}));
  EXPECT_EQ(report.lines.back(), "summary: no module usable; 1 problem to fix, see the fix line above");
}

// A section for a product replaces the default numbering of its pipes instead of adding to it.
// With pipe1 = 0 alone, interface 1 is there and opens but carries no pipe, although by default it
// would be pipe 2.
TEST_F(DoctorTest, AnI2cPipeWithoutAnInterfaceIsAProblem) {
  script->entries = {Entry("1-2:1.0", 0x1504, L"D", 0), Entry("1-2:1.1", 0x1504, L"D", 1)};
  script->files["/sys/bus/usb/devices/1-2/devnum"] = "7";
  script->nodes["/dev/bus/usb/001/007"] = NodeStatus{0664, "root", "plugdev"};
  Write(Rule(), UdevRuleText(0x1234));
  const DoctorReport report = Run(Input(std::nullopt, "vendor_id = 1234\n[product 1504]\npipe1 = 0\n"));
  const Lines modules = Section(report, "Modules on USB");
  // Title, module, two interfaces, pipes, problem and fix. The assertion stops the test before the
  // fixed indexes below could run past the end.
  ASSERT_EQ(modules.size(), 7u);
  EXPECT_EQ(modules[4],
            "    pipes: pipe 1 -> interface 0 (the settings file maps its product); its I2C reports go on pipe 2");
  EXPECT_EQ(modules[5], "  problem: Viaport-D SN: D: no interface of it carries pipe 2, its I2C pipe");
  EXPECT_EQ(modules[6], "  fix: map it in " + f + "/user.conf: [product 1504] pipe2 = one of its interfaces (0, 1)");
  // An attached module that opens does not count as usable while its I2C pipe leads nowhere.
  EXPECT_EQ(report.usableModules, 0u);
}

// With a simulated bench the report is about the bench file alone. The input has no vendor id and
// no rule is installed, yet the first two cases must say there is nothing to fix.
TEST_F(DoctorTest, WithSimTheBenchFileIsCheckedAndNoUsbDeviceIsTouched) {
  const std::string good = f + "/good.json";
  ASSERT_EQ(sim::SaveBenchFile(good, sim::DefaultBench()), "");
  Write(f + "/empty.json", "{ \"interfaces\": [] }");
  Write(f + "/broken.json", "{");
  const std::string real =
      "  real modules: through hidapi (libusb); not looked at with --sim (run quadrelctl doctor without --sim)";
  const struct {
    const char* name;
    // Empty stands for --sim without a file, the default bench. That one may be missing, because
    // it is made at first use, while a named file that is missing is a problem.
    std::string file;
    Lines lines;  // between the title and the real modules' line
    std::string summary;
  } cases[] = {
      {"the default bench, not made yet", "",
       {"  simulated bench: " + f + "/state/quadrel-configurator/bench.json (the default bench)",
        "    not there yet: made with the default bench (1 module, 1 driver) at first use"},
       "summary: the simulated bench is usable: 1 module, nothing to fix"},
      {"a bench file", good,
       {"  simulated bench: " + good + " (--sim=FILE)", "    reads as a bench of 1 module and 1 driver"},
       "summary: the simulated bench is usable: 1 module, nothing to fix"},
      {"a missing file", f + "/none.json",
       {"  simulated bench: " + f + "/none.json (--sim=FILE)",
        "  problem: " + f + "/none.json: No such file or directory",
        "  fix: give a bench file that exists and reads (see the README, The simulated bench), or leave out =FILE "
        "for the default bench"},
       "summary: no module usable; 1 problem to fix, see the fix line above"},
      {"a bench without modules", f + "/empty.json",
       {"  simulated bench: " + f + "/empty.json (--sim=FILE)", "    reads as a bench of 0 modules and 0 drivers",
        "  problem: the bench has no module",
        "  fix: add one to \"interfaces\" in " + f + "/empty.json, as { \"product\": \"0x1501\" }"},
       "summary: no module usable; 1 problem to fix, see the fix line above"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoctorInput input = Input(std::nullopt);
    input.simulate = true;
    input.benchFile = c.file;
    const DoctorReport report = Run(input);
    Lines expected = {"Backends"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // Nothing stands between the backends and the summary. An extra section would make the
    // comparison fail.
    expected.insert(expected.end(), {real, "", c.summary});
    EXPECT_EQ(report.lines, expected);
  }
  DoctorInput broken = Input(std::nullopt);
  broken.simulate = true;
  broken.benchFile = f + "/broken.json";
  EXPECT_EQ(Run(broken).lines.at(2).rfind("  problem: " + f + "/broken.json:1:", 0), 0u);
  // Still zero after all five runs: with --sim the HID library is not even started.
  EXPECT_EQ(script->initCalls, 0);
}

// The rule text exists twice, in the packaged template and in what UdevRuleText returns, and this
// test keeps the two from drifting apart. Comments may differ, the rule lines may not.
TEST(UdevRule, IsThePackagedTemplateWithTheVendorIdFilledIn) {
  std::string packaged;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(std::string(std::getenv("QUADREL_TEST_DATA")) + "/../../packaging/60-quadrel-viaport.rules",
                            test::kAnyFile, packaged, error))
      << error;
  // Keeps the lines that udev acts on and drops blank ones and comments.
  const auto rules = [](std::string text) {
    Lines lines;
    for (std::size_t start = 0; start < text.size();) {
      const auto end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      if (!line.empty() && line[0] != '#') lines.push_back(line);
      // The last line may lack a line end. Without this break, npos + 1 would wrap to 0 and the
      // loop would start over without end.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  };
  Lines filled = rules(packaged);
  // Replaces all occurrences in a line, searching again from its start; this ends because abcd
  // does not bring the word back. The search is case-sensitive, so idVendor in the rule stays as
  // it is.
  for (auto& line : filled)
    for (auto at = line.find("VENDOR"); at != std::string::npos; at = line.find("VENDOR")) line.replace(at, 6, "abcd");
  EXPECT_EQ(rules(UdevRuleText(0xABCD)), filled);
  // Without the count, two texts that both lost their rules would still be equal.
  EXPECT_EQ(filled.size(), 10u);
}

// Adds the inputs of --setup to the folders of DoctorTest. Nothing under f/cfg exists at first, so
// setup has to create the folder for the settings unless a test makes it.
class SetupTest : public DoctorTest {
 protected:
  // With false the rules folder is a path that does not exist, which stands for a machine where
  // the rule cannot be installed directly. The last value is root, and tests that need it set it
  // afterwards, so the results do not depend on who runs them.
  SetupInput Paths(bool rulesFolderExists, std::optional<std::string> variable = std::nullopt) {
    return {f + "/cfg/quadrel-configurator/viaport.conf", f + "/cfg/quadrel-configurator/60-quadrel-viaport.rules",
            rulesFolderExists ? f + "/etc" : f + "/no-udev", std::move(variable), false};
  }
  std::string Read(const std::string& path) {
    std::string text;
    std::string error;
    EXPECT_TRUE(ReadWholeFile(path, test::kAnyFile, text, error)) << error;
    return text;
  }
};

// First use by an ordinary user: the settings file is created with its explanation, the rule is
// saved beside it, and the last line gives the commands that install it.
TEST_F(SetupTest, ANewSettingsFileAndTheRuleToInstall) {
  const SetupInput input = Paths(false);
  const SetupResult result = SetUpVendorId(0x1234, input);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Read(input.settingsFile),
            "# The Viaport interface modules of the Quadrel configurator.\n"
            "# vendor_id: the modules' USB vendor id in hex. A product whose pipes need other USB\n"
            "# interfaces gets a section such as [product 1504] with pipe1 = 0 and pipe2 = 1.\n"
            "vendor_id = 1234\n");
  EXPECT_EQ(Read(input.ruleCopy), UdevRuleText(0x1234));
  // The lines are read from both ends below, since the rule text in the middle has a length of its
  // own.
  ASSERT_GE(result.lines.size(), 4u);
  EXPECT_EQ(result.lines[0], "vendor id 1234 written to " + input.settingsFile);
  EXPECT_EQ(result.lines[2], "The udev rule for vendor id 1234:");
  EXPECT_EQ(result.lines.end()[-2], "It is saved as " + input.ruleCopy +
                                        ". Install it and let udev apply it, then replug the module:");
  EXPECT_EQ(result.lines.back(), "  sudo cp " + input.ruleCopy + " " + f +
                                     "/no-udev/ && sudo udevadm control --reload && sudo udevadm trigger");
  // The missing rules folder is named in the command but must not be created by setup.
  EXPECT_FALSE(std::filesystem::exists(f + "/no-udev"));
}

// Just the vendor_id line may change in a file the user already has. The new value is written in
// lower case without 0x, and the CR LF line ends stay. Since the rules folder can be written, the
// rule goes straight there and no copy is made.
TEST_F(SetupTest, AnExistingFileKeepsItsOtherLinesAndAWritableRulesFolderGetsTheRule) {
  SetupInput input = Paths(true, "0x1234");
  input.root = true;
  // The folder has to exist before Write can put a file in it.
  ASSERT_EQ(MakeFolders(FolderOf(input.settingsFile)), "");
  Write(input.settingsFile, "vendor_id = 0x9999\r\n[product 1504]\r\npipe1 = 0\r\n");
  const SetupResult result = SetUpVendorId(0xABCD, input);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Read(input.settingsFile), "vendor_id = abcd\r\n[product 1504]\r\npipe1 = 0\r\n");
  EXPECT_EQ(Read(Rule()), UdevRuleText(0xABCD));
  EXPECT_FALSE(std::filesystem::exists(input.ruleCopy));
  ASSERT_GE(result.lines.size(), 4u);
  // Two notes about reasons why the id just written may have no effect: other users do not read
  // root's file, and VIAKIT_VENDOR_ID wins over it in this environment.
  EXPECT_EQ(result.lines[1], "note: that is root's own file; other users' programs read their own, or "
                             "/etc/quadrel-configurator/viaport.conf for every user");
  EXPECT_EQ(result.lines[2], "note: VIAKIT_VENDOR_ID=\"0x1234\" is set here and wins over the file; unset it to use "
                             "the file");
  EXPECT_EQ(result.lines.end()[-2], "It is installed as " + Rule() + ". Let udev read it, then replug the module:");
  // Root gets the commands without sudo, and without cp, because the rule is already in place.
  EXPECT_EQ(result.lines.back(), "  udevadm control --reload && udevadm trigger");
}

// A rule file that differs from the generated text may hold the administrator's own lines, so
// setup does not overwrite it, even though it is for another vendor id. The new rule is saved as a
// copy instead, and this is a note and not an error.
TEST_F(SetupTest, AnInstalledRuleWithOtherTextIsLeftAsItIs) {
  const SetupInput input = Paths(true);
  ASSERT_EQ(MakeFolders(input.rulesFolder), "");
  const std::string edited = UdevRuleText(0x9999) + "# and our own line\n";
  Write(input.rulesFolder + "/60-quadrel-viaport.rules", edited);
  const SetupResult result = SetUpVendorId(0x1234, input);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Read(input.rulesFolder + "/60-quadrel-viaport.rules"), edited);
  EXPECT_EQ(Read(input.ruleCopy), UdevRuleText(0x1234));
  // Searched for in all lines, since its position does not matter here.
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(),
                      "note: " + input.rulesFolder + "/60-quadrel-viaport.rules is there with other text; it is left "
                      "as it is. Compare it with the rule above before you replace it."),
            result.lines.end());
}

// Root working in the home of another user would leave files there that this user could not change
// later. Setup has to notice this before the first write.
TEST_F(SetupTest, RootRefusesAnotherUsersFolder) {
  SetupInput input = Paths(false);
  input.root = true;
  input.owner = ::geteuid() + 4242;  // the folder is this process's, so another user's for that one
  // The folder of the settings file itself is still missing, so the owner has to be judged by a
  // folder above it. The last check shows that it was not created on the way.
  ASSERT_EQ(MakeFolders(f + "/cfg"), "");
  const SetupResult result = SetUpVendorId(0x1234, input);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0], input.settingsFile +
                                  " lies in a folder that belongs to another user; run doctor --setup as that user, "
                                  "or as root without sudo -E; nothing was written");
  EXPECT_FALSE(std::filesystem::exists(f + "/cfg/quadrel-configurator"));
}

// Two kinds of fault: one in the content, after which the id is still written, and one in reading
// the file, after which nothing is.
TEST_F(SetupTest, FaultsAreNamedAndAnUnreadableFileIsLeftAlone) {
  SetupInput input = Paths(false);
  ASSERT_EQ(MakeFolders(FolderOf(input.settingsFile)), "");
  Write(input.settingsFile, "[product 1504]\npipe1 = x\n");
  SetupResult result = SetUpVendorId(0x1234, input);
  EXPECT_EQ(result.errors, Lines{input.settingsFile + ":4: pipe1: \"x\" is not a USB interface number (0 to 255, "
                                                      "decimal) (the file is not used until this is corrected)"});
  EXPECT_EQ(Read(input.settingsFile), "vendor_id = 1234\n\n[product 1504]\npipe1 = x\n");

  input.settingsFile = f + "/cfg";  // a folder
  result = SetUpVendorId(0x1234, input);
  EXPECT_EQ(result.errors, Lines{f + "/cfg: Is a directory; nothing was written"});
  // No lines at all, so a caller cannot print a success message or install commands beside the
  // error.
  EXPECT_TRUE(result.lines.empty());
}

}  // namespace
}  // namespace qdr::hid
