// The kit's settings: where the vendor id comes from, what a settings file may hold and
// how each fault is named, and how --setup changes a file.
#include "kit/hid/kit_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/user_folders.h"
#include "kit/hid/hid_backend.h"

namespace qdr::hid {
namespace {

// The tests hand settings text, files and environment variables to the reader, the parser and the
// editor, and compare the results, down to the exact wording of each fault. KitSettingsTest gives
// a test its own temporary folder, File() puts inputs there, and ScopedVariable keeps a changed
// variable from leaking into later tests. Where a test loops over a table of cases, SCOPED_TRACE
// names the failing row. The last test calls the functions that find the paths themselves, so it
// moves the user's configuration folder first. kForm is the ending shared by the vendor id faults,
// after the quoted value.
const std::string kForm = " is not a USB vendor id (1 to 4 hex digits, 0001 to FFFF, such as 1234 or 0x1234)";

// Sets an environment variable for one test and puts it back afterwards.
class ScopedVariable {
 public:
  // std::nullopt removes the variable, while an empty string leaves it set but empty;
  // MakeHidBackendReadsTheUserFile needs both states.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before setenv or unsetenv runs, because either may
    // invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // An empty old_ means the variable did not exist, so it is removed again rather than set to "".
  // Objects nested on one variable unwind in reverse order, and the inner one puts back what the
  // outer one set.
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

class KitSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kit-settings-test-XXXXXX";
    // If this fails, gtest skips the test body, so no test builds paths such as "/user.conf" from
    // an empty folder.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Writes text to name in the test's folder ("" leaves no file) and gives its path.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    // Table rows reuse the same names: without this, the "no source" row would still find the
    // system.conf written by the row before it.
    std::filesystem::remove(path);
    if (!text.empty()) {
      // An ASSERT would not compile here, since it returns void from a function that gives a
      // string.
      EXPECT_EQ(WriteFileAtomically(path, text), "");
    }
    return path;
  }

  // Has no slash at its end, so paths and expected messages are built as folder + "/name".
  std::string folder;
};

TEST_F(KitSettingsTest, TheFirstSourceThatGivesTheVendorIdWins) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;
    std::string user, system;
    std::optional<std::uint16_t> vendorId;
    VendorIdSource source;
    std::string sourceText;              // after the folder for the files
    std::vector<std::string> problems;   // after the folder
  };
  // Only an absent value passes the search on. With 22x2 in the user file and 3333 in the system
  // file the result is no id at all, so a typing error is reported instead of being hidden by
  // another source's id.
  const Case cases[] = {
      {"the variable before both files", "0x1111", "vendor_id = 2222\n", "vendor_id = 3333\n", 0x1111,
       VendorIdSource::Environment, "", {}},
      {"the user file before the system file", std::nullopt, "# mine\nvendor_id = 2222\n", "vendor_id = 3333\n",
       0x2222, VendorIdSource::UserFile, "/user.conf, line 2", {}},
      {"a user file without vendor_id", std::nullopt, "[product 1504]\npipe1 = 0\n", "vendor_id = 3333\n", 0x3333,
       VendorIdSource::SystemFile, "/system.conf, line 1", {}},
      {"no source", std::nullopt, "", "", std::nullopt, VendorIdSource::None, "", {}},
      {"a malformed user value ends the search", std::nullopt, "vendor_id = 22x2\n", "vendor_id = 3333\n",
       std::nullopt, VendorIdSource::None, "", {"/user.conf:1: vendor_id: \"22x2\"" + kForm}},
      {"a malformed variable ends the search", "22x2", "vendor_id = 2222\n", "", std::nullopt,
       VendorIdSource::None, "", {"VIAKIT_VENDOR_ID \"22x2\"" + kForm}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KitSettings settings =
        ReadKitSettings(c.variable, File("user.conf", c.user), File("system.conf", c.system));
    EXPECT_EQ(settings.vendorId, c.vendorId);
    EXPECT_EQ(settings.source, c.source);
    std::vector<std::string> problems;
    // File faults start with a path whose folder is known only at run time, so the table holds
    // just "/user.conf:1: ..." and the folder is added here. A fault in the variable has no path;
    // rfind from position 0 tests for the prefix alone.
    for (const auto& problem : c.problems)
      problems.push_back(problem.rfind("VIAKIT", 0) == 0 ? problem : folder + problem);
    EXPECT_EQ(settings.Problems(), problems);
    const std::string source = c.source == VendorIdSource::Environment ? "the environment variable VIAKIT_VENDOR_ID"
                               : c.source == VendorIdSource::None      ? "nowhere"
                                                                       : folder + c.sourceText;
    EXPECT_EQ(settings.SourceText(), source);
  }
  // Neither file is created, so the message has to name the two paths that were passed in.
  const KitSettings none = ReadKitSettings(std::nullopt, folder + "/a.conf", folder + "/b.conf");
  EXPECT_EQ(none.MissingText(), "no vendor id: VIAKIT_VENDOR_ID is not set and neither " + folder + "/a.conf nor " +
                                    folder + "/b.conf gives vendor_id; run quadrelctl doctor --setup VENDOR_ID");
}

TEST_F(KitSettingsTest, ParsesTheFileAndNamesEachFaultWithFileLineAndKey) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::uint16_t> vendorId;
    // From product id to its pipes, each pipe number leading to its interface number: pipe1 = 0
    // and PIPE2=1 under 1504 give {1, 0} and {2, 1}. Product ids are read as hex, with or without
    // 0x.
    std::map<std::uint16_t, PipeMap> pipes;
    std::vector<std::string> problems;  // after "f:"
  };
  // A fault does not stop the parser: three bad pipe lines give three problems. Of duplicates the
  // first stays, so vendor_id 1 then 2 gives 0x0001, and the lines of a repeated section are not
  // read. A valid section header makes an entry even when no pipe line in it is good, while an
  // unknown section makes none.
  const Case cases[] = {
      {"every form",
       "\xEF\xBB\xBF# comment\r\n; also one\r\n\r\n  Vendor_ID\t=  0x00aB  \r\n[ PRODUCT 1504 ]\r\npipe1 = 0\r\n"
       "PIPE2=1\r\n[product 0x158a]\r\n",
       0x00AB, {{0x1504, {{1, 0}, {2, 1}}}, {0x158A, {}}}, {}},
      {"last line without end", "vendor_id = 1234", 0x1234, {}, {}},
      {"five digits", "vendor_id = 12345\n", std::nullopt, {}, {"1: vendor_id: \"12345\"" + kForm}},
      {"zero", "vendor_id = 0x0000\n", std::nullopt, {}, {"1: vendor_id: \"0x0000\"" + kForm}},
      {"empty value", "vendor_id =\n", std::nullopt, {}, {"1: vendor_id: \"\"" + kForm}},
      {"given twice", "vendor_id = 1\nvendor_id = 2\n", 0x0001, {}, {"2: vendor_id is given twice (first on line 1)"}},
      {"unknown key", "\nvendorid = 1\n", std::nullopt, {},
       {"2: unknown key \"vendorid\"; before any section only vendor_id may stand"}},
      {"no key = value", "just text\n", std::nullopt, {}, {"1: \"just text\" is not a key = value line"}},
      {"not a Viaport product", "[product 1600]\npipe1 = 0\n", std::nullopt, {},
       {"1: [product 1600] \"1600\" is not a Viaport product id (1500, 1501, 158A, 1503, 1504)"}},
      {"unknown section, its lines unread", "[pipes]\nfoo = 1\n", std::nullopt, {},
       {"1: [pipes] is not a section of this file; a section is [product XXXX] with a Viaport product id"}},
      {"unclosed section", "[product 1504\npipe1 = 0\n", std::nullopt, {},
       {"1: [product 1504 has no closing ']'"}},
      {"section twice", "[product 1504]\npipe1 = 0\n[product 0x1504]\npipe1 = 1\n", std::nullopt,
       {{0x1504, {{1, 0}}}}, {"3: [product 0x1504] is given twice (first on line 1)"}},
      {"pipe 0", "[product 1504]\npipe0 = 1\n", std::nullopt, {{0x1504, {}}},
       {"2: unknown key \"pipe0\" in [product 1504]; its keys are pipe1, pipe2, ... (pipes 1 to 255)"}},
      {"vendor_id in a section", "[product 1501]\nvendor_id = 1234\n", std::nullopt, {{0x1501, {}}},
       {"2: unknown key \"vendor_id\" in [product 1501]; its keys are pipe1, pipe2, ... (pipes 1 to 255)"}},
      {"interface out of range", "[product 1504]\npipe1 = 256\npipe2 = -1\npipe3 = 0x1\n", std::nullopt,
       {{0x1504, {}}},
       {"2: pipe1: \"256\" is not a USB interface number (0 to 255, decimal)",
        "3: pipe2: \"-1\" is not a USB interface number (0 to 255, decimal)",
        "4: pipe3: \"0x1\" is not a USB interface number (0 to 255, decimal)"}},
      {"pipe twice", "[product 1504]\npipe1 = 0\npipe1 = 1\n", std::nullopt, {{0x1504, {{1, 0}}}},
       {"3: pipe1 is given twice in [product 1504] (first on line 2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsFile file = ParseSettingsText(c.text, "f");
    EXPECT_EQ(file.vendorId, c.vendorId);
    EXPECT_EQ(file.pipes, c.pipes);
    std::vector<std::string> problems;
    for (const auto& problem : c.problems) problems.push_back("f:" + problem);
    // Comparing the whole list also catches extra problems and a changed order.
    EXPECT_EQ(file.problems, problems);
  }
}

TEST_F(KitSettingsTest, AMissingFileIsNoFaultAndAnUnreadableOneIs) {
  const SettingsFile missing = ReadSettingsFile(folder + "/none/viaport.conf");
  EXPECT_FALSE(missing.present);
  EXPECT_TRUE(missing.problems.empty());
  // A folder serves as the unreadable file because reading it fails even for root, whom missing
  // read permission would not stop.
  const SettingsFile folderFile = ReadSettingsFile(folder);
  EXPECT_TRUE(folderFile.present);
  EXPECT_EQ(folderFile.problems, std::vector<std::string>{folder + ": Is a directory"});
}

TEST_F(KitSettingsTest, WithVendorIdChangesOnlyTheVendorIdLine) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  // A new line must stand before the first section, or it would belong to that section; a comment
  // directly above the header stays with the header. The inserted line takes the file's own line
  // ends, and a byte-order mark stays first. A replaced value is written as four digits without
  // 0x, and blanks after the old value go.
  const Case cases[] = {
      {"new file", "", "vendor_id = abcd\n"},
      {"value replaced", "vendor_id=0x1\n", "vendor_id=abcd\n"},
      {"spelling, blanks and line ends kept", "  Vendor_ID =   99  \r\n[product 1504]\r\npipe1 = 0\r\n",
       "  Vendor_ID =   abcd\r\n[product 1504]\r\npipe1 = 0\r\n"},
      {"before the first section and its comment", "# mine\n\n# pipes\n[product 1504]\npipe1 = 0\n",
       "# mine\n\nvendor_id = abcd\n\n# pipes\n[product 1504]\npipe1 = 0\n"},
      {"after a last line without end", "# only a comment", "# only a comment\nvendor_id = abcd\n"},
      {"after the byte-order mark", "\xEF\xBB\xBF[product 1504]\r\n", "\xEF\xBB\xBFvendor_id = abcd\r\n\r\n[product 1504]\r\n"},
      {"a vendor_id inside a section is not the one", "[product 1504]\nvendor_id = 1\n",
       "vendor_id = abcd\n\n[product 1504]\nvendor_id = 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithVendorId(c.text, 0xABCD), c.expected);
  }
}

TEST_F(KitSettingsTest, ConfigFolderFollowsXdgConfigHome) {
  // A fixed HOME makes the fallback path predictable; a relative XDG_CONFIG_HOME falls back to it
  // just as an unset one does.
  ScopedVariable home("HOME", "/home/someone");
  const struct {
    std::optional<std::string> variable;
    std::string folder;
  } cases[] = {
      {"/cfg/", "/cfg/quadrel-configurator"},
      {"relative", "/home/someone/.config/quadrel-configurator"},
      {std::nullopt, "/home/someone/.config/quadrel-configurator"},
  };
  for (const auto& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.variable);
    EXPECT_EQ(ConfigFolder(), c.folder);
    EXPECT_EQ(UserSettingsPath(), c.folder + "/viaport.conf");
  }
}

// The window and quadrelctl both make their backend with MakeHidBackend(): a window started
// from the desktop menu, without VIAKIT_VENDOR_ID, finds the id in the user's file.
TEST_F(KitSettingsTest, MakeHidBackendReadsTheUserFile) {
  // XDG_CONFIG_HOME moves the user's path into the test folder, but the system path is a constant
  // that the test cannot move.
  if (std::filesystem::exists(kSystemSettingsPath)) GTEST_SKIP() << "this machine has " << kSystemSettingsPath;
  ScopedVariable config("XDG_CONFIG_HOME", folder);
  // A variable set in the shell that runs the tests would win over the file.
  ScopedVariable variable(kVendorIdVariable, std::nullopt);
  ASSERT_EQ(MakeFolders(folder + "/quadrel-configurator"), "");
  File("quadrel-configurator/viaport.conf", "vendor_id = 4321\n");

  const KitSettings settings = ReadKitSettings();
  EXPECT_EQ(settings.vendorId, 0x4321);
  EXPECT_EQ(settings.SourceText(), folder + "/quadrel-configurator/viaport.conf, line 1");

  {
    // set but empty, as "VIAKIT_VENDOR_ID= quadrelctl ..." sets it, counts as unset
    ScopedVariable empty(kVendorIdVariable, std::string());
    EXPECT_EQ(ReadKitSettings().vendorId, 0x4321);
  }

  // hidapi finds no module of that vendor here; the message shows the id was taken
  const auto backend = MakeHidBackend();
  // Only the temporary file holds 4321, so its presence in the error text proves that the backend
  // read that file.
  EXPECT_EQ(backend->Open(), 0u);
  EXPECT_EQ(backend->LastError(), "no Viaport module with vendor id 4321 is attached");
  backend->Close();
}

}  // namespace
}  // namespace qdr::hid
