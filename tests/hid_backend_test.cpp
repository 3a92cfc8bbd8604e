// The real-module backend against a scripted HID library: what a caller of the backend
// (and of the Viakit functions) sees for each thing the library does.
#include "kit/hid/hid_backend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/debug_output.h"
#include "fake_hid.h"
#include "kit/kit_backend.h"
#include "lock_holder.h"
#include "kit/viakit.h"
#include "protocol/interface_identity.h"

namespace qdr::hid {
namespace {

// Each test fills script, builds a backend over a FakeHid that shares it, calls the backend and
// then reads back what reached the library. Text for the user is checked through LastError and the
// debug member. Because script is shared, entries changed after the backend is built are seen at
// its next Open, which the replug and re-open tests rely on.
class HidBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink appends and captures this, so debug gathers the text of a whole test. A loop over
    // cases has to clear it itself, and TearDown has to replace the sink before the fixture is
    // destroyed.
    SetDebugSink([this](std::string_view text) { debug += text; });
    // the modules' lock files go to a runtime folder of the test's own
    char pattern[] = "/tmp/hid-backend-test-XXXXXX";
    // mkdtemp writes the folder's name over the six X characters, so the pattern must be a
    // writable array and not a pointer to a literal.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtime = pattern;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  // The backend that a test handed to the kit goes first, while the debug sink and the runtime
  // folder are still there for whatever it does on its way out. Backends held in a test's own
  // variables are already gone by now.
  void TearDown() override {
    kit::UseBackend(nullptr);
    SetDebugSink({});
    ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime);
  }

  // The backend with VIAKIT_VENDOR_ID as vendor and the settings files userFile and
  // systemFile hold (none when empty).
  std::unique_ptr<HidBackend> MakeBackend(std::optional<std::string> vendor = "1234",
                                          const std::string& userFile = "", const std::string& systemFile = "") {
    // A test may call this once for each case. Without the removal, the user file of one case
    // would still be there in the next, where an empty argument means no such file. Removing a
    // file that does not exist is no error here.
    std::filesystem::remove(UserPath());
    std::filesystem::remove(SystemPath());
    if (!userFile.empty()) {
      // EXPECT and not ASSERT: the fatal form returns without a value, which a function that
      // returns a pointer cannot compile.
      EXPECT_EQ(WriteFileAtomically(UserPath(), userFile), "");
    }
    if (!systemFile.empty()) {
      EXPECT_EQ(WriteFileAtomically(SystemPath(), systemFile), "");
    }
    // FakeHid takes the script that is current now, so a test that puts a new Script in place must
    // do so before this call. ReadKitSettings runs here as an argument, after the files above are
    // written. SettingsAreReadAtEveryOpen passes a callable instead.
    return std::make_unique<HidBackend>(std::make_unique<FakeHid>(script),
                                        ReadKitSettings(std::move(vendor), UserPath(), SystemPath()));
  }
  std::string UserPath() const { return runtime + "/user.conf"; }
  std::string SystemPath() const { return runtime + "/system.conf"; }

  // The backend owns the FakeHid, so this second owner is what lets a test look at the calls even
  // after the backend is gone.
  std::shared_ptr<Script> script = std::make_shared<Script>();
  std::string debug;
  std::string runtime;
};

// MakeBackend gets no file contents here, so the variable is the sole source of the vendor id. The
// cases tell apart a variable that is not set, one that is set but malformed, and a well-formed
// one that matches no attached module.
TEST_F(HidBackendTest, VendorIdSetting) {
  const std::string form = " is not a USB vendor id (1 to 4 hex digits, 0001 to FFFF, such as 1234 or 0x1234)";
  struct Case {
    // nullopt and "" are different cases: without the variable the settings files are asked, while
    // an empty variable counts as set and is refused with its value quoted.
    std::optional<std::string> setting;
    unsigned modules;
    std::string error;  // LastError
  };
  // Refused are five digits (0x12345), a prefix without digits (0x), a sign (-12) and 0, which
  // lies below 0001. Accepted are the prefix in either case and blanks around the number, as in "
  // 1234\n". An error quotes the setting as it was given.
  const Case cases[] = {
      {std::nullopt, 0,
       "no vendor id: VIAKIT_VENDOR_ID is not set and neither " + UserPath() + " nor " + SystemPath() +
           " gives vendor_id; run quadrelctl doctor --setup VENDOR_ID"},
      {"xyz", 0, "VIAKIT_VENDOR_ID \"xyz\"" + form},
      {"0x12345", 0, "VIAKIT_VENDOR_ID \"0x12345\"" + form},
      {"", 0, "VIAKIT_VENDOR_ID \"\"" + form},
      {"0x", 0, "VIAKIT_VENDOR_ID \"0x\"" + form},
      {"-12", 0, "VIAKIT_VENDOR_ID \"-12\"" + form},
      {"0", 0, "VIAKIT_VENDOR_ID \"0\"" + form},
      {"1234", 1, ""},
      {"0x1234", 1, ""},
      {"0X1234", 1, ""},
      {" 1234\n", 1, ""},
      {"4321", 0, "no Viaport module with vendor id 4321 is attached"},  // a foreign vendor
  };
  // Entry gives vendor 0x1234 unless told otherwise, so the settings that mean 1234 find this
  // module and 4321 finds none.
  script->entries = {Entry("0001:0005:01", 0x1501, L"00001234", 1)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("(unset)"));
    debug.clear();
    auto backend = MakeBackend(c.setting);
    EXPECT_EQ(backend->Open(), c.modules);
    EXPECT_EQ(backend->LastError(), c.error);
    // A failed open puts its LastError on the debug output once, as a line of its own. A good open
    // prints nothing.
    EXPECT_EQ(debug, c.modules ? "" : backend->LastError() + "\n");
  }
}

// A fault in any settings file keeps every module closed: a wrong pipe map would send
// reports to the wrong interface.
TEST_F(HidBackendTest, ASettingsFileWithAFaultOpensNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;
    std::string user, system;
    std::string error;  // after the file's path
  };
  const Case cases[] = {
      {"user vendor_id", std::nullopt, "vendor_id = 12x\n", "",
       "/user.conf:1: vendor_id: \"12x\" is not a USB vendor id (1 to 4 hex digits, 0001 to FFFF, such as 1234 or "
       "0x1234)"},
      {"system pipe next to a good variable", "1234", "", "[product 1501]\npipe1 = one\n",
       "/system.conf:2: pipe1: \"one\" is not a USB interface number (0 to 255, decimal)"},
  };
  script->entries = {Entry("0001:0005:01", 0x1501, L"00001234", 1)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = MakeBackend(c.variable, c.user, c.system);
    EXPECT_EQ(backend->Open(), 0u);
    EXPECT_EQ(backend->LastError(), runtime + c.error);
    // FakeHid notes each open that succeeds, and no path is set to fail here, so an empty list
    // means that no interface was even tried.
    EXPECT_TRUE(script->opened.empty());
  }
}

// The window opens the kit again at each connect: a settings file written in between counts.
TEST_F(HidBackendTest, SettingsAreReadAtEveryOpen) {
  script->entries = {Entry("0001:0005:01", 0x1501, L"00001234", 1)};
  int reads = 0;
  // The backend is given a callable in place of settings already read, and it calls it for each
  // Open.
  HidBackend backend(std::make_unique<FakeHid>(script), [&] {
    ++reads;
    return ReadKitSettings(std::nullopt, UserPath(), SystemPath());
  });
  EXPECT_EQ(backend.Open(), 0u);
  ASSERT_EQ(WriteFileAtomically(UserPath(), "vendor_id = 1234\n"), "");
  EXPECT_EQ(backend.Open(), 1u);
  // Two opens make two reads, so building the backend reads nothing, and the first result, which
  // had no vendor id, was not kept for the second open.
  EXPECT_EQ(reads, 2);
}

// Modules are ordered by product id, then serial, then USB path. Interfaces of one device count as
// one module, so a caller's module number does not depend on the order in which the library lists
// them.
TEST_F(HidBackendTest, ListsOnlyKnownProductsOfTheVendorGroupedAndOrdered) {
  // Nine entries make five modules: the two interfaces of 0001:0007 are one, the two of 2-1.4 are
  // one, and three single 1501 modules follow from Z, A and A. The last two entries drop out by
  // vendor and by product. The order is shuffled so that a list passed on unsorted would fail.
  script->entries = {
      Entry("0001:0009:01", 0x1501, L"Z", 1),
      Entry("0001:0007:02", 0x1504, L"B", 2),
      Entry("0001:0008:01", 0x1501, L"A", 1),
      Entry("0001:0007:00", 0x1504, L"B", 0),
      Entry("0001:0002:01", 0x1501, L"A", 1),
      Entry("2-1.4:1.0", 0x1500, L"Q", 0),
      Entry("2-1.4:1.1", 0x1500, L"Q", 1),
      Entry("0001:000a:01", 0x1501, L"W", 1, 0x9999),  // another vendor
      Entry("0001:000b:01", 0x1600, L"U", 1),          // not a Viaport
  };
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 5u);
  EXPECT_EQ(backend->LastError(), "");
  const std::pair<unsigned, std::wstring> expected[] = {
      {0x1500, L"Q"}, {0x1501, L"A"}, {0x1501, L"A"}, {0x1501, L"Z"}, {0x1504, L"B"}};
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(backend->ProductId(backend->Handle(i + 1)), expected[i].first) << i;
    EXPECT_EQ(backend->Serial(backend->Handle(i + 1)), expected[i].second) << i;
  }
  // Module numbers start at 1. Number 0 and the one past the last, 6 for five modules, give no
  // handle.
  EXPECT_EQ(backend->Handle(0), nullptr);
  EXPECT_EQ(backend->Handle(6), nullptr);

  // Same product and serial: the USB path decides, so 0001:0002 comes first.
  const std::uint8_t report[8] = {0x01, 0x01};
  // Handles 2 and 3 share product and serial, so nothing but the interface a report reaches can
  // tell them apart. The library listed 0001:0008 first.
  EXPECT_EQ(backend->Write(backend->Handle(2), 1, report, 8), 8);
  EXPECT_EQ(script->written.count("0001:0002:01"), 1u);
}

// Which interface each pipe's reports reach: report byte 1 carries the pipe it was
// written on, so the map of device path to last report shows where each went.
TEST_F(HidBackendTest, PipesGoToTheInterfacesTheRuleGives) {
  struct Case {
    const char* name;
    std::vector<int> interfaces;
    std::string user, system;                    // settings files
    std::map<std::string, std::uint8_t> reached;  // interface path -> the pipe whose report it got
  };
  // Without a map, interfaces 1 and 2 keep their own numbers and the other sets shown are numbered
  // from pipe 1 upwards: {2, 3} gives pipe 1 on 2 and pipe 2 on 3. A map for the product replaces
  // that rule as a whole, so pipes it leaves out do not exist. The user's map also replaces the
  // system's and is not merged with it: pipe2 = 0 has no effect next to a user file that gives
  // pipe1 alone.
  const Case cases[] = {
      {"interfaces 1 and 2: pipe N is interface N", {1, 2}, "", "", {{"1-1:1.1", 1}, {"1-1:1.2", 2}}},
      {"interfaces 0 and 1: in number order", {1, 0}, "", "", {{"1-1:1.0", 1}, {"1-1:1.1", 2}}},
      {"interfaces 0, 1 and 2: in number order", {0, 1, 2}, "", "",
       {{"1-1:1.0", 1}, {"1-1:1.1", 2}, {"1-1:1.2", 3}}},
      {"interfaces 2 and 3: in number order", {2, 3}, "", "", {{"1-1:1.2", 1}, {"1-1:1.3", 2}}},
      {"the settings file wins", {0, 1}, "[product 1504]\npipe1 = 1\npipe2 = 0\n", "",
       {{"1-1:1.1", 1}, {"1-1:1.0", 2}}},
      {"only the pipes it maps exist", {1, 2}, "[product 1504]\npipe2 = 1\n", "", {{"1-1:1.1", 2}}},
      {"a map to an interface the module lacks", {0, 1}, "[product 1504]\npipe2 = 5\npipe1 = 0\n", "",
       {{"1-1:1.0", 1}}},
      {"the system file's map", {0, 1}, "", "[product 1504]\npipe2 = 0\n", {{"1-1:1.0", 2}}},
      {"the user file's map before the system file's", {0, 1}, "[PRODUCT 0x1504]\nPipe1 = 1\n",
       "[product 1504]\npipe2 = 0\n", {{"1-1:1.1", 1}}},
      {"another product's map does not count", {0, 1}, "[product 1503]\npipe1 = 1\n", "",
       {{"1-1:1.0", 1}, {"1-1:1.1", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh script for each case, since written keeps the last report of a path and would
    // otherwise carry reports over from the case before.
    script = std::make_shared<Script>();
    for (const int number : c.interfaces)
      script->entries.push_back(Entry("1-1:1." + std::to_string(number), 0x1504, L"D", number));
    auto backend = MakeBackend("1234", c.user, c.system);
    ASSERT_EQ(backend->Open(), 1u) << backend->LastError();
    ViakitHandle d = backend->Handle(1);
    std::map<std::string, std::uint8_t> reached;
    // Pipe 3 is tried in every case although one case alone has it, so the refusal of a pipe that
    // does not exist is checked as well.
    for (std::uint8_t pipe = 1; pipe <= 3; ++pipe) {
      SCOPED_TRACE("pipe " + std::to_string(pipe));
      // The table maps path to pipe, so the pipe is looked up by value. No match means that this
      // case has no such pipe.
      const auto target = std::find_if(c.reached.begin(), c.reached.end(), [&](const auto& r) { return r.second == pipe; });
      const bool exists = target != c.reached.end();
      std::uint8_t report[64] = {0x02, pipe};
      EXPECT_EQ(backend->Write(d, pipe, report, 64), exists ? 64 : -1);
      // FakeHid sets readPath when a read waits for a reply. A refused read leaves it alone, and
      // the path of the previous pipe would then pass for this one's.
      script->readPath.clear();
      // The script has no reply, so a read that reaches the library gives 0 bytes. That keeps it
      // apart from the -1 of a pipe that does not exist.
      EXPECT_EQ(backend->Read(d, pipe, report, 64), exists ? 0 : -1);
      EXPECT_EQ(script->readPath, exists ? target->first : "");  // a reply comes from where the report went
    }
    for (const auto& [path, bytes] : script->written) reached[path] = bytes.at(1);
    EXPECT_EQ(reached, c.reached);
  }
}

TEST_F(HidBackendTest, ReportsOfAnotherSizeOrWithoutABufferAreRefused) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  ViakitHandle a = backend->Handle(1);
  std::uint8_t report[64] = {0x02};
  // A 1501 module takes reports of 8 bytes, while the 1504 of the pipe test takes 64. The calls
  // below use the right size, so the null buffer is the one reason left for them to be refused.
  EXPECT_EQ(backend->Write(a, 1, report, 64), -1);  // not the module's report size
  EXPECT_EQ(backend->Write(a, 1, nullptr, 8), -1);
  EXPECT_EQ(backend->Read(a, 1, nullptr, 8), -1);
  // The refusal comes before the library is called: FakeHid would have noted a report of any
  // length.
  EXPECT_TRUE(script->written.empty());
}

TEST_F(HidBackendTest, ReportsPassThroughAsTheyStand) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  ViakitHandle h = backend->Handle(1);
  const std::uint8_t out[8] = {0x02, 0xC3, 0x40, 0x11, 0x84, 0x00, 0x00, 0x7F};
  EXPECT_EQ(backend->Write(h, 1, out, 8), 8);
  EXPECT_EQ(script->written["0001:0003:01"], std::vector<std::uint8_t>(out, out + 8));

  script->reply = {0x03, 0x02, 0xAB, 0xCD, 0, 0, 0, 0xEE};
  std::uint8_t in[8] = {};
  EXPECT_EQ(backend->Read(h, 1, in, 8), 8);
  EXPECT_EQ(std::vector<std::uint8_t>(in, in + 8), script->reply);
  EXPECT_EQ(script->readPath, "0001:0003:01");
  // No SetTimeout was called, so this is the backend's own default of 1000 ms.
  EXPECT_EQ(script->readTimeout, 1000);  // until set
}

// Write has to empty the pipe's queue before it sends, or the next Read would take an old reply
// for the answer. FakeHid hands out one waiting report for each read, so dropping two takes more
// than one read.
TEST_F(HidBackendTest, RepliesWaitingBeforeARequestAreDroppedNotReadAsItsReply) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  ViakitHandle h = backend->Handle(1);
  // two replies to a request that timed out came after all
  script->waiting = {{0x02, 0x02, 0, 0, 0, 0, 0, 0}, {0x03, 0x01, 0x55, 0, 0, 0, 0, 0}};
  const std::uint8_t request[8] = {0x03, 0x01, 0x41};
  EXPECT_EQ(backend->Write(h, 1, request, 8), 8);
  EXPECT_TRUE(script->waiting.empty());
  // Each dropped report gets its own line, in order of arrival and with all of its bytes, so a
  // late reply leaves a trace.
  EXPECT_EQ(debug,
            "Viaport module 1501 SN A: pipe 1: dropped a reply that came when none was awaited (after its request's time-out, or twice): "
            "02 02 00 00 00 00 00 00\n"
            "Viaport module 1501 SN A: pipe 1: dropped a reply that came when none was awaited (after its request's time-out, or twice): "
            "03 01 55 00 00 00 00 00\n");
  // This reply begins with 03 01, just as the second dropped report does. The first bytes cannot
  // tell a late reply from the right one. What counts is whether it was there before the request
  // went out.
  script->reply = {0x03, 0x01, 0x0F, 0, 0, 0, 0, 0};
  std::uint8_t in[8] = {};
  EXPECT_EQ(backend->Read(h, 1, in, 8), 8);
  EXPECT_EQ(std::vector<std::uint8_t>(in, in + 8), script->reply);
}

TEST_F(HidBackendTest, ReadTimeOutUsesTheSetMilliseconds) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  ViakitHandle h = backend->Handle(1);
  EXPECT_TRUE(backend->SetTimeout(h, 250));
  // The library reports a time-out as 0 bytes and an error as -1. The backend must keep the two
  // apart.
  script->readResult = 0;
  std::uint8_t in[8];
  EXPECT_EQ(backend->Read(h, 1, in, 8), 0);
  EXPECT_EQ(script->readTimeout, 250);
  EXPECT_EQ(debug, "");  // a time-out is no error
}

TEST_F(HidBackendTest, LibraryResultsMapToTheContract) {
  struct Case {
    const char* name;
    std::optional<int> writeResult, readResult;
    int write, read;
    const char* debug;
  };
  // A short read gives its real length, 3, and is no error. After a failed write the pipe still
  // reads, so one failed transfer does not close the module. The -1 of readResult leaves the write
  // at 8: FakeHid looks at it only for a read that waits, not for one with a zero time-out.
  const Case cases[] = {
      {"all well", std::nullopt, std::nullopt, 8, 8, ""},
      {"short read", std::nullopt, 3, 8, 3, ""},
      {"write error", -1, std::nullopt, -1, 8,
       "Viaport module 1501 SN A: write on pipe 1 failed: transfer failed: pipe error\n"},
      {"read error", std::nullopt, -1, 8, -1,
       "Viaport module 1501 SN A: read on pipe 1 failed: transfer failed: pipe error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script = std::make_shared<Script>();
    script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
    script->reply.assign(8, 0x03);
    script->writeResult = c.writeResult;
    script->readResult = c.readResult;
    debug.clear();
    auto backend = MakeBackend();
    ASSERT_EQ(backend->Open(), 1u);
    std::uint8_t report[8] = {0x02};
    EXPECT_EQ(backend->Write(backend->Handle(1), 1, report, 8), c.write);
    EXPECT_EQ(backend->Read(backend->Handle(1), 1, report, 8), c.read);
    // The text after the last colon is what the library's Error gives for an open device. The
    // backend puts module, serial and pipe in front of it.
    EXPECT_EQ(debug, c.debug);
  }
}

TEST_F(HidBackendTest, InterfaceThatCannotBeOpenedIsReportedAtOpen) {
  const std::string fix =
      ": permission denied: the udev rule for vendor id 1234 is not installed or not applied yet. "
      "'quadrelctl doctor --setup 1234' prints it and the commands that install it; then replug the module.";
  struct Case {
    std::string path;
    std::string node;  // denied device node; empty: access is fine
    std::string error;
  };
  // The device node comes from the path. 000a:001f is hexadecimal bus and device, so it becomes
  // 010/031 in decimal. 3-1.4 names a bus and a port but no device number, so bus 3 is joined with
  // the 12 from the devnum file below to make 003/012. In the last case the node is accessible, so
  // the library's own reason is shown and not the advice about the udev rule.
  const Case cases[] = {
      {"0001:0005:01", "/dev/bus/usb/001/005",
       "Viaport module 1501 SN 00001234 at /dev/bus/usb/001/005" + fix},
      {"000a:001f:01", "/dev/bus/usb/010/031",
       "Viaport module 1501 SN 00001234 at /dev/bus/usb/010/031" + fix},
      {"3-1.4:1.1", "/dev/bus/usb/003/012",
       "Viaport module 1501 SN 00001234 at /dev/bus/usb/003/012" + fix},
      {"0001:0005:01", "",
       "Viaport module 1501 SN 00001234: interface 1 (0001:0005:01) could not be opened: "
       "open failed: busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    script = std::make_shared<Script>();
    script->entries = {Entry(c.path, 0x1501, L"00001234", 1)};
    script->failOpen = {c.path};
    script->files["/sys/bus/usb/devices/3-1.4/devnum"] = "12";
    // Access is denied by node and the open fails by path. The backend must work out exactly this
    // node from the path, or it would find no denial and give the library's message.
    if (!c.node.empty()) script->noAccess[c.node] = EACCES;
    debug.clear();
    auto backend = MakeBackend();
    EXPECT_EQ(backend->Open(), 0u);
    EXPECT_EQ(backend->LastError(), c.error);
    EXPECT_EQ(debug, c.error + "\n");
  }
}

// LastError can hold text although Open found modules: a caller must go by the count to know
// whether it can work. A module that another process holds is treated differently, see
// AModuleHasOneOwner.
TEST_F(HidBackendTest, OtherModulesStayUsableNextToOneThatCannotBeOpened) {
  script->entries = {Entry("0001:0005:01", 0x1501, L"B", 1),
                     Entry("0001:0006:01", 0x1501, L"A", 1)};
  script->failOpen = {"0001:0005:01"};
  script->noAccess["/dev/bus/usb/001/005"] = EACCES;
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  EXPECT_EQ(backend->Serial(backend->Handle(1)), L"A");
  EXPECT_NE(backend->LastError().find("Viaport module 1501 SN B at /dev/bus/usb/001/005"),
            std::string::npos);
}

TEST_F(HidBackendTest, CloseClosesEveryDeviceAndStopsTheLibrary) {
  script->entries = {Entry("0001:0007:00", 0x1504, L"D", 0), Entry("0001:0007:02", 0x1504, L"D", 2),
                     Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 2u);
  ViakitHandle h = backend->Handle(1);
  backend->Close();
  // Compared as sets because the order of closing does not matter. The size check below adds that
  // none of the three interfaces of the two modules was closed twice.
  EXPECT_EQ(std::set<std::string>(script->closed.begin(), script->closed.end()),
            std::set<std::string>(script->opened.begin(), script->opened.end()));
  EXPECT_EQ(script->closed.size(), 3u);
  EXPECT_EQ(script->initCalls, 1);
  EXPECT_EQ(script->exitCalls, 1);
  EXPECT_EQ(backend->Handle(1), nullptr);
  // A handle kept from before Close is looked up and not found. It gives the same 0 as a handle
  // that was not issued.
  EXPECT_EQ(backend->ProductId(h), 0u);
  // A second Close must not call Exit again, since Init ran once.
  backend->Close();
  EXPECT_EQ(script->exitCalls, 1);
}

TEST_F(HidBackendTest, OpeningAgainKeepsAttachedModulesAndDropsUnpluggedOnes) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1),
                     Entry("0001:0004:01", 0x1501, L"B", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 2u);
  ViakitHandle a = backend->Handle(1);
  backend->SetTimeout(a, 40);
  script->entries.pop_back();
  ASSERT_EQ(backend->Open(), 1u);
  // The handle stays the same across opens, so a caller may go on using one it kept as long as its
  // module is attached.
  EXPECT_EQ(backend->Handle(1), a);
  // the kept module's interface is opened anew: it may have left and come back since
  EXPECT_EQ(script->opened, (std::vector<std::string>{"0001:0003:01", "0001:0004:01", "0001:0003:01"}));
  EXPECT_EQ(script->closed, (std::vector<std::string>{"0001:0003:01", "0001:0004:01"}));
  // Opening again does not restart the library, although the interfaces are closed and opened.
  EXPECT_EQ(script->initCalls, 1);
  script->readResult = 0;
  std::uint8_t in[8];
  EXPECT_EQ(backend->Read(a, 1, in, 8), 0);
  // The time-out set before the second open belongs to the module and outlives the change of its
  // interface handle.
  EXPECT_EQ(script->readTimeout, 40);
}

TEST_F(HidBackendTest, UnknownHandleIsNoInterface) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  int stranger = 0;
  std::uint8_t report[8] = {};
  // One address that the backend did not hand out, and the null handle. Both must be turned away
  // by lookup: reading through the first as if it were a module would reach into an int.
  for (ViakitHandle h : {static_cast<ViakitHandle>(&stranger), ViakitHandle{}}) {
    EXPECT_EQ(backend->ProductId(h), 0u);
    EXPECT_EQ(backend->Serial(h), L"");
    EXPECT_FALSE(backend->SetTimeout(h, 5));
    EXPECT_EQ(backend->Write(h, 1, report, 8), -1);
    EXPECT_EQ(backend->Read(h, 1, report, 8), -1);
  }
  EXPECT_TRUE(script->written.empty());
}

TEST_F(HidBackendTest, InitFailureIsReported) {
  script->entries = {Entry("0001:0003:01", 0x1501, L"A", 1)};
  script->initResult = -1;
  auto backend = MakeBackend();
  EXPECT_EQ(backend->Open(), 0u);
  // No device exists yet, so the reason is the library's error for a null device.
  EXPECT_EQ(backend->LastError(), "the USB HID library could not be started: open failed: busy");
  backend->Close();
  // Init failed, so there is nothing for Exit to undo, and Close must know that.
  EXPECT_EQ(script->exitCalls, 0);
}

TEST_F(HidBackendTest, ThroughTheViakitFunctions) {
  script->entries = {Entry("0001:0007:01", 0x1504, L"00004321", 1),
                     Entry("0001:0007:02", 0x1504, L"00004321", 2)};
  script->reply = std::vector<std::uint8_t>(64, 0x5A);
  kit::UseBackend(MakeBackend());
  ViakitHandle h = ViakitOpen();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ViakitGetDeviceCount(), 1u);
  EXPECT_EQ(ViakitGetProductId(h), 0x1504u);
  // Eight characters and the terminator take nine of the ten places.
  wchar_t serial[10];
  EXPECT_TRUE(ViakitGetSerialNumber(h, serial));
  EXPECT_EQ(std::wstring(serial), L"00004321");
  EXPECT_TRUE(ViakitSetTimeout(h, 30));
  // Byte 1 says 1 while the report is sent on pipe 2. It arrives at interface 2, so the pipe
  // argument picks the interface and the contents do not.
  std::uint8_t report[64] = {0x01, 0x01};
  EXPECT_EQ(ViakitWrite(h, 2, report, 64), 64);
  EXPECT_EQ(script->written["0001:0007:02"][1], 0x01);
  EXPECT_EQ(ViakitRead(h, 2, report, 64), 64);
  EXPECT_EQ(report[63], 0x5A);
  EXPECT_EQ(script->readTimeout, 30);
  ViakitClose(h);
  // Closing through one handle ends the whole session: the module list is empty, both interfaces
  // are closed and the library is stopped.
  EXPECT_EQ(ViakitGetDeviceCount(), 0u);
  EXPECT_EQ(script->closed.size(), 2u);
  EXPECT_EQ(script->exitCalls, 1);
  EXPECT_EQ(kit::LastError(), "");
}


TEST_F(HidBackendTest, AModuleHasOneOwner) {
  script->entries = {Entry("1-1:1.0", 0x1501, L"00001234", 0), Entry("1-2:1.0", 0x1501, L"../x", 0)};
  // The backend has not opened yet, so the lock folder has to be made here before the other
  // process can hold a file in it.
  const std::string folder = runtime + "/quadrel-configurator";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // A lock file is named after product, serial and port. Characters that do not fit a file name
  // become an underscore and their hex code: the port 1-1 turns into 1_2D1, and the serial ../x
  // into _2E_2E_2Fx.
  const pid_t other = test::HoldElsewhere(folder + "/viaport-1501-00001234-1_2D1.lock");
  ASSERT_GT(other, 0);

  auto backend = MakeBackend();
  EXPECT_EQ(backend->Open(), 0u) << "with one module in other hands the list would shift";
  const std::string inUse =
      "Viaport module 1501 SN 00001234 is in use by process " + std::to_string(other) + " (hid_backend_test); waited 2 s for it";
  EXPECT_EQ(backend->InUse().English(), inUse);
  EXPECT_EQ(backend->LastError(), inUse);
  // One module in use undoes the whole open, so the interface of the free module must not stay
  // open behind a count of 0.
  EXPECT_EQ(script->opened, std::vector<std::string>{"1-2:1.0"}) << "the free one opened, then closed again";
  EXPECT_EQ(script->closed, std::vector<std::string>{"1-2:1.0"});

  test::EndHolder(other);
  // The same backend recovers once the holder has ended, and the earlier message about the module
  // in use is cleared.
  EXPECT_EQ(backend->Open(), 2u);
  EXPECT_TRUE(backend->InUse().Empty());
  // a serial never leads the lock file out of its folder
  EXPECT_TRUE(std::filesystem::exists(folder + "/viaport-1501-_2E_2E_2Fx-1_2D2.lock"));
}

// Unplugged and plugged in again while nothing was sent, a module comes back at the same
// port with the same serial; the handles opened before it left are dead though no transfer
// failed on them. The next open uses the module that is there.
TEST_F(HidBackendTest, AModulePluggedInAgainWorksAtTheNextOpen) {
  script->entries = {Entry("1-1:1.0", 0x1501, L"00001234", 0)};
  script->reply = std::vector<std::uint8_t>(8, 0x5A);
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  ViakitHandle h = backend->Handle(1);
  ASSERT_TRUE(backend->SetTimeout(h, 40));
  // FakeHid compares this count with the one stored at the open. The handle from the first Open
  // carries 0, so any transfer on it would now give -1.
  script->replugged["1-1:1.0"] = 1;

  ASSERT_EQ(backend->Open(), 1u);
  EXPECT_EQ(backend->Handle(1), h);
  const std::uint8_t request[8] = {0x01, 0x02};
  std::uint8_t reply[8] = {};
  EXPECT_EQ(backend->Write(h, 1, request, 8), 8);
  EXPECT_EQ(backend->Read(h, 1, reply, 8), 8);
  EXPECT_EQ(reply[7], 0x5A);
  EXPECT_EQ(script->readTimeout, 40);
  // The module is still locked by this process after its interface was opened anew.
  EXPECT_EQ(test::LockedBy(runtime + "/quadrel-configurator/viaport-1501-00001234-1_2D1.lock"), ::getpid());
}

// Which process owns which module's lock file after each open, as another process sees it.
TEST_F(HidBackendTest, EachModuleOwnsTheLockOfItsSerialAndPort) {
  const std::string folder = runtime + "/quadrel-configurator/";
  const std::string a11 = folder + "viaport-1501-0000000A-1_2D1.lock";
  const std::string a12 = folder + "viaport-1501-0000000A-1_2D2.lock";
  const std::string b11 = folder + "viaport-1501-0000000B-1_2D1.lock";
  const pid_t self = ::getpid();
  struct Step {
    const char* what;
    std::vector<DeviceEntry> entries;
    std::vector<std::string> texts;
    std::map<std::string, pid_t> owners;
  };
  // The steps build on each other. A port is added to the text when two modules share a serial and
  // is left out once the serial is enough. In the last step port 1-1 stays occupied but by serial
  // B, so the lock for A must go and one for B must come: the port alone does not identify a
  // module.
  const std::vector<Step> steps = {
      {"two modules of one serial",
       {Entry("1-1:1.0", 0x1501, L"0000000A", 0), Entry("1-2:1.0", 0x1501, L"0000000A", 0)},
       {"Viaport-A SN: 0000000A at USB 1-1", "Viaport-A SN: 0000000A at USB 1-2"},
       {{a11, self}, {a12, self}}},
      {"one of them unplugged: the other stays owned",
       {Entry("1-1:1.0", 0x1501, L"0000000A", 0)},
       {"Viaport-A SN: 0000000A"},
       {{a11, self}, {a12, 0}}},
      {"another module put into its port",
       {Entry("1-1:1.0", 0x1501, L"0000000B", 0)},
       {"Viaport-A SN: 0000000B"},
       {{a11, 0}, {a12, 0}, {b11, self}}},
  };
  // One backend serves all the steps. A new one for each step would hide whether an open gives up
  // the locks of modules that have left.
  kit::UseBackend(MakeBackend());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    script->entries = step.entries;
    ASSERT_NE(ViakitOpen(), nullptr);
    std::vector<ViakitHandle> modules;
    for (unsigned i = 1; i <= ViakitGetDeviceCount(); ++i) modules.push_back(ViakitGetDeviceHandle(i));
    EXPECT_EQ(InterfaceTexts(modules), step.texts);
    // An owner of 0 means that nobody holds the file, as for the module that was unplugged.
    for (const auto& [file, owner] : step.owners) EXPECT_EQ(test::LockedBy(file), owner) << file;
  }
}

// A module put into the port of one in use is not used while another process owns it.
TEST_F(HidBackendTest, AnotherModuleInTheSamePortWaitsForItsOwner) {
  script->entries = {Entry("1-1:1.0", 0x1501, L"0000000A", 0)};
  const std::string folder = runtime + "/quadrel-configurator/";
  auto backend = MakeBackend();
  ASSERT_EQ(backend->Open(), 1u);
  // The first Open has already made the lock folder for module A, so it need not be created here.
  const pid_t other = test::HoldElsewhere(folder + "viaport-1501-0000000B-1_2D1.lock");
  ASSERT_GT(other, 0);
  script->entries = {Entry("1-1:1.0", 0x1501, L"0000000B", 0)};
  EXPECT_EQ(backend->Open(), 0u);
  EXPECT_EQ(backend->InUse().English(), "Viaport module 1501 SN 0000000B is in use by process " +
                                            std::to_string(other) + " (hid_backend_test); waited 2 s for it");
  // The lock of the module that left is given up although this open failed, so another process can
  // use that module.
  EXPECT_EQ(test::LockedBy(folder + "viaport-1501-0000000A-1_2D1.lock"), 0);
  test::EndHolder(other);
}

}  // namespace
}  // namespace qdr::hid
