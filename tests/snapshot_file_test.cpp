// The snapshot file read and written, and an installation compared with its snapshot.
#include <gtest/gtest.h>

#include <string>

#include "files/snapshot_file.h"
#include "operations/installation_diff.h"

namespace qdr::test {
namespace {

// The tests check that a snapshot's text reads back to the same data, that altered text is refused
// with an exact message, and that a live installation is compared with the saved one. Example
// supplies the data for all of them: the refusal tests replace one spot in its text, and the
// comparison test changes a copy of it. A value changed here therefore has to be changed in the
// search strings and expected messages further down as well.
InstallationSnapshot Example() {
  InstallationSnapshot snapshot;
  snapshot.taken = "2026-12-15T11:40:00Z";
  SnapshotDriver driver;
  driver.address7 = 0x20;
  driver.serial = "12345678";
  driver.firmware = "1100";
  // Currents are held in steps of 5 mA: 70 is 350 mA, 100 is 500 and 16 is 80, and the text shows
  // them in mA.
  driver.settings = {0x1F, {70, 70, 100, 16}, {0, 4095, 291, 2048}, 0xC4, 0x40, 300};
  driver.hasChannelConfig = true;
  SnapshotDriver old = driver;
  old.address7 = 0x21;
  old.serial = "ABCDEF01";
  old.firmware = "103A";
  old.hasChannelConfig = false;
  old.settings.channelConfig = 0;
  snapshot.modules = {{"00001234", 0x1501, {driver, old}}, {"A B", 0x1504, {}}};
  return snapshot;
}

TEST(SnapshotFile, ReadsBackWhatItWrote) {
  const InstallationSnapshot snapshot = Example();
  const std::string text = files::SnapshotText(snapshot);
  InstallationSnapshot read;
  std::string error;
  ASSERT_TRUE(files::ParseSnapshot(text, "a.json", read, error)) << error;
  EXPECT_EQ(read, snapshot);
  EXPECT_NE(text.find(R"("currents_mA": [350, 350, 500, 80],)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("levels": [0, 4095, 291, 2048],)"), std::string::npos);
}

TEST(SnapshotFile, RefusesWhatIsNotASnapshot) {
  const std::string good = files::SnapshotText(Example());
  struct Case {
    std::string from, to;  // the first `from` in the good text becomes `to`
    std::string error;
  };
  // 352 is refused because it is no multiple of 5 and has no step value. The firmware case removes
  // the comma too, so that the text stays valid JSON and only the key is missing. In the last case
  // modules also has the wrong type, yet the unknown key is what gets reported.
  const Case cases[] = {
      {R"("format": "quadrel-snapshot")", R"("format": "bench")",
       R"(a.json: format: expected "quadrel-snapshot", got "bench")"},
      {R"("version": 1)", R"("version": 2)", "a.json: version: expected 1, got 2 (a newer configurator wrote it?)"},
      {R"("address": "0x20")", R"("address": "0x80")",
       R"(a.json: modules[0].drivers[0].address: expected a 7-bit address 0x01..0x7F, got "0x80")"},
      {R"("address": "0x20")", R"("address": 32)",
       "a.json: modules[0].drivers[0].address: expected a 7-bit address 0x01..0x7F, got 32"},
      {R"("serial": "ABCDEF01")", R"("serial": "12345678")",
       "a.json: modules[0].drivers[1].serial: serial 12345678 is given to two drivers"},
      {R"("serial": "12345678")", R"("serial": "1234")",
       R"(a.json: modules[0].drivers[0].serial: expected a serial of eight hex digits, got "1234")"},
      {"[350, 350, 500, 80]", "[350, 352, 500, 80]",
       "a.json: modules[0].drivers[0].settings.currents_mA[1]: expected a current in steps of 5 mA, got 352"},
      {"[0, 4095, 291, 2048]", "[0, 4095, 291]",
       "a.json: modules[0].drivers[0].settings.levels: expected an array of four levels, got an array"},
      {R"("start_slot": 300)", R"("start_slot": -1)",
       "a.json: modules[0].drivers[0].settings.start_slot: expected a whole number 0..65535, got -1"},
      {R"("control": "0x1F")", R"("control": "0x1F", "colour": "red")",
       R"(a.json: modules[0].drivers[0].settings: unknown key "colour")"},
      {R"("firmware": "1100",)", "", R"(a.json: modules[0].drivers[0]: missing key "firmware")"},
      {R"("modules": [)", R"("modules": 3, "x": [)", R"(a.json: unknown key "x")"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const auto at = text.find(c.from);
    // If the writer's format changes, the case stops here with the string it looked for; replace
    // at npos would throw std::out_of_range.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    // It starts out filled so that a parser which cleared or partly overwrote it before refusing
    // would be caught below.
    InstallationSnapshot read = Example();
    std::string error;
    EXPECT_FALSE(files::ParseSnapshot(text, "a.json", read, error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
    EXPECT_EQ(read, Example());  // left as it was
  }
}

// Every number is a whole number as the snapshot writes it, the version too.
TEST(SnapshotFile, NumbersAreWholeNumbersAsWritten) {
  const std::string good = files::SnapshotText(Example());
  const std::string whole = "expected a whole number, written without a fraction or exponent, got ";
  const std::string settings = "a.json: modules[0].drivers[0].settings.";
  // 1.0, 1e0 and 10E-1 all equal 1: the spelling is what is refused, and the message quotes it.
  // 18446744073709551616 is 2^64, one past the largest unsigned 64-bit number, and gets a message
  // of its own instead of the one about 0..65535.
  const struct {
    std::string from, to, error;
  } cases[] = {
      {R"("version": 1)", R"("version": 1.0)", "a.json: version: " + whole + "1.0"},
      {R"("version": 1)", R"("version": 1e0)", "a.json: version: " + whole + "1e0"},
      {R"("version": 1)", R"("version": 10E-1)", "a.json: version: " + whole + "10E-1"},
      {R"("start_slot": 300)", R"("start_slot": 300.0)", settings + "start_slot: " + whole + "300.0"},
      {"[350, 350, 500, 80]", "[350, 3.5e2, 500, 80]", settings + "currents_mA[1]: " + whole + "3.5e2"},
      {R"("start_slot": 300)", R"("start_slot": 18446744073709551616)",
       settings + "start_slot: expected a whole number that fits in 64 bits, got 18446744073709551616"},
  };
  for (const auto& c : cases) {
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    InstallationSnapshot read;
    std::string error;
    EXPECT_FALSE(files::ParseSnapshot(text, "a.json", read, error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
  }
  // as written, a whole number reads; "-0" is one
  InstallationSnapshot read;
  std::string error;
  std::string text = good;
  // 20 is the length of the list being replaced. -0 reads as plain 0, so the result still equals
  // Example().
  text.replace(text.find("[0, 4095, 291, 2048]"), 20, "[-0, 4095, 291, 2048]");
  ASSERT_TRUE(files::ParseSnapshot(text, "a.json", read, error)) << error;
  EXPECT_EQ(read, Example());
}

TEST(InstallationDiff, AReplacementIsComparedWithTheDriverItReplaces) {
  const InstallationSnapshot saved = Example();
  InstallationSnapshot live = saved;
  SnapshotDriver& stranger = live.modules[0].drivers[0];
  // The new serial stands at address 0x20, where the snapshot has 12345678. That makes it one
  // replacement, not a missing driver and an added one.
  stranger.serial = "87654321";
  stranger.settings.currents[1] = 100;
  InstallationDiff diff = DiffInstallation(saved, live);
  ASSERT_EQ(diff.changes.size(), 1u);
  // This refers into diff and must not be used once diff is assigned again below.
  const DriverChange& change = diff.changes[0];
  EXPECT_EQ(change.kind, DriverChangeKind::Replaced);
  EXPECT_EQ(change.serial, "12345678");
  EXPECT_EQ(change.liveSerial, "87654321");
  ASSERT_EQ(change.differences.size(), 1u);
  EXPECT_EQ(change.differences[0].name, "current 2");
  EXPECT_EQ(change.differences[0].expected, "350 mA");
  EXPECT_EQ(change.differences[0].actual, "500 mA");
  EXPECT_FALSE(diff.Complete());

  // with the snapshot's settings it completes the installation; register 0x11 counts only
  // where both have it
  stranger.settings = saved.modules[0].drivers[0].settings;
  // Neither copy of this driver has a channel config, so the 0x55 must not add a second change.
  live.modules[0].drivers[1].settings.channelConfig = 0x55;
  diff = DiffInstallation(saved, live);
  ASSERT_EQ(diff.changes.size(), 1u);
  // The new serial alone is still listed as a change, but without differing settings it does not
  // keep the installation from being complete.
  EXPECT_TRUE(diff.changes[0].differences.empty());
  EXPECT_TRUE(diff.Complete());
}

}  // namespace
}  // namespace qdr::test
