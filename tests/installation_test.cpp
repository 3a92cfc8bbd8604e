// quadrelctl on an installation: a bus saved, a change found, put back, a replacement
// prepared alone on its bus, a driver found by serial, and a driver that shows itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "read_text.h"

namespace qdr::test {
namespace {

// Three drivers on two modules; 12345679 has firmware before 1.1.0.0 (no register 0x11).
constexpr const char* kInstallation = R"({"timeouts": "instant", "interfaces": [
  {"product": "0x1501", "devices": [
    {"address": "0x20", "registers": {"0x0B": "0x1A", "0x02": "0x64", "0x03": "0x46", "0x04": "0x46", "0x05": "0x46",
      "0x06": "0x123", "0x07": "0x800", "0x08": "0x800", "0x09": "0x800", "0x0C": "0x00", "0x0D": "0x12C", "0x11": "0xC3"}},
    {"address": "0x21", "firmware": "0x1000"}]},
  {"product": "0x1503", "devices": [{"address": "0x30"}]}]})";

// Whether a written report sends data to a driver: anything but switch reports, probes,
// pointer writes and reads.
bool WritesData(const std::string& report) {
  // Offset 4 is the space right after "> p1" or "> p2", so each pattern is tied to the report
  // number and cannot match bytes further on. "> p1 02 C2 40 01" carries only the driver address
  // and a register, so it is no data write, while "> p1 02 C3 40 0B 0F" carries a value too and
  // counts as one.
  return !(report.find(" 01 0") == 4 || report.find(" 03 ") == 4 || report.find(" 02 C2 ") == 4);
}

// Keeps the order of the wire, so tests can take the first and the last entry as the first and the
// last change made. An empty result means the bus was at most read, not that it was silent.
std::vector<std::string> DataWrites(const CliResult& result) {
  std::vector<std::string> writes;
  for (const std::string& report : result.Written())
    if (WritesData(report)) writes.push_back(report);
  return writes;
}

// Each test starts from the same three drivers and a snapshot of them in that state. A test then
// changes the bench and checks what diff or restore makes of the distance from the snapshot.
class Installation : public Cli {
 protected:
  // The snapshot has to be taken before a test touches the bench, as it is the reference for the
  // later comparisons. The ASSERT lines are fatal in SetUp, so the test body does not run without
  // a good snapshot.
  void SetUp() override {
    Cli::SetUp();
    ASSERT_EQ(WriteFileAtomically(bench_, kInstallation), "");
    snapshot_ = folder_ + "/installation.json";
    const CliResult saved = Run({"snapshot", snapshot_});
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_EQ(saved.out, "Saved 3 drivers on 2 modules to " + snapshot_ + "\n");
    EXPECT_TRUE(DataWrites(saved).empty());
  }
  // A failed read is recorded with EXPECT, so the test fails but goes on with whatever is in the
  // text.
  std::string Text(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
    return text;
  }
  // Changes a register of the bench behind the tool's back, as another tool would.
  void Change(std::size_t module, std::size_t driver, std::uint8_t reg, std::uint16_t value) {
    // Starts from the bench as it is now, so earlier changes survive a second call. Only the live
    // register is set here, not the stored copy. The indexes count from 0, while --interface
    // counts from 1: module 1 here is --interface 2.
    sim::BenchConfig config = Bench();
    config.modules.at(module).drivers.at(driver).registers[reg] = value;
    UseBench(config);
  }
  std::string snapshot_;
};

// The two searches for channel_config start at the serials of 12345679 and 1234567A. Ending at the
// same position shows that no such entry stands between the two, which relies on 12345679 being
// listed first.
TEST_F(Installation, TheSnapshotHoldsEveryDriverAndItsSettings) {
  const std::string text = Text(snapshot_);
  // Each text only has to occur somewhere; the order is not checked. The values are the bench
  // registers converted: 0x64 is 100 steps of 5 mA, so 500, and 0x46 gives 350; level 0x123 is 291
  // and start slot 0x12C is 300.
  for (const char* line : {R"("serial": "00001234",)", R"("product": "0x1501",)", R"("address": "0x20",)",
                           R"("serial": "12345678",)", R"("firmware": "1100",)", R"("control": "0x1A",)",
                           R"("currents_mA": [500, 350, 350, 350],)", R"("levels": [291, 2048, 2048, 2048],)",
                           R"("start_slot": 300,)", R"("channel_config": "0xC3")", R"("firmware": "1000",)",
                           R"("serial": "00001235",)", R"("serial": "1234567A",)"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // the driver before 1.1.0.0 has no register 0x11 to keep
  EXPECT_EQ(text.find(R"("channel_config")", text.find(R"("serial": "12345679")")),
            text.find(R"("channel_config")", text.find(R"("serial": "1234567A")")));
  // The bench has not changed since SetUp, so this is the zero case of the exit status: 0 for no
  // difference, against 1 in the tests that change something.
  const CliResult clean = Run({"diff", snapshot_});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "The bus holds the installation of " + snapshot_ + " (3 drivers).\n");
  // an editor may put a byte-order mark before the brace
  ASSERT_EQ(WriteFileAtomically(snapshot_, "\xEF\xBB\xBF" + text), "");
  EXPECT_EQ(Run({"diff", snapshot_}).status, 0);
}

TEST_F(Installation, DiffNamesTheChangedSettingAndRestorePutsItBack) {
  // One change on each module, so the report has to cover both and leave out 12345679, which did
  // not change.
  Change(1, 0, 0x07, 1234);  // level 2 of the driver on the second module
  Change(0, 0, 0x11, 0xC2);  // the channel count of the first
  const CliResult diff = Run({"diff", snapshot_});
  EXPECT_EQ(diff.status, 1);
  // Registers come out as settings: 0xC3 and 0xC2 in register 0x11 read as channel counts 3 and 2.
  // The 8-bit address is the 7-bit one doubled, so 20 is shown with 40 and 30 with 60.
  EXPECT_EQ(diff.out,
            "changed  12345678  module 00001234, 20 (8bit: 40)\n"
            "  channel count: 3 saved, 2 now\n"
            "changed  1234567A  module 00001235, 30 (8bit: 60)\n"
            "  level 2: 2048 saved, 1234 now\n"
            "The bus differs from " + snapshot_ + ".\n");
  EXPECT_TRUE(DataWrites(diff).empty());

  // Comparing the whole bench file also catches a change that shows up in no data write, such as
  // one to another driver or to a stored value.
  const std::string before = Text(bench_);
  const CliResult dry = Run({"restore", snapshot_, "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(DataWrites(dry).empty());
  EXPECT_EQ(Text(bench_), before);
  EXPECT_NE(dry.out.find("would write 1234567A  module 00001235, 30 (8bit: 60): control 0x0F, currents 350 350 350 "
                         "350 mA, levels 2048 2048 2048 2048, options 0x40, start slot 1, channel configuration 0x04, "
                         "then store\n  level 2: 2048 saved, 1234 now\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("Dry run: nothing was written.\n"), std::string::npos);

  // Without --yes or --dry-run the restore stops with 2. The check is on Written(), not on
  // DataWrites(), so not even a scan or a read may go out before the refusal.
  const CliResult refused = Run({"restore", snapshot_});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.Written().empty());

  const CliResult restored = Run({"restore", snapshot_, "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_NE(restored.out.find("restored 1234567A  module 00001235, 30 (8bit: 60): stored and read back\n"),
            std::string::npos);
  // each driver: the ten writes of a store after a load, then the store command
  EXPECT_EQ(DataWrites(restored).size(), 3u * 11u);
  // The 33 writes above are more than the 22 that the two changed drivers would need: the restore
  // also writes the driver that already matched.
  const CliResult clean = Run({"diff", snapshot_});
  EXPECT_EQ(clean.status, 0) << clean.out;
  // and the drivers keep it: a power cycle brings back what was stored
  ASSERT_EQ(Run({"--interface", "1", "power-cycle"}).status, 0);
  // Only the first module was cycled, so this covers what 12345678 and 12345679 kept; 1234567A
  // sits on the second module and was not reloaded.
  EXPECT_EQ(Run({"diff", snapshot_}).status, 0);
}

TEST_F(Installation, DiffReportsMissingNewAndMovedDrivers) {
  sim::BenchConfig config = Bench();
  // A reference, so the edits through it land in config and reach the bench with UseBench.
  auto& first = config.modules.at(0).drivers;
  first.at(1).address = 0x25;                       // 12345679 moved
  // Drivers are matched by serial, not by place. Giving this one another serial therefore makes
  // two entries, one missing and one new, although the number of drivers stays three.
  config.modules.at(1).drivers.at(0).serial = 0xABCDEF01;  // 1234567A gone, a stranger elsewhere
  config.modules.at(1).drivers.at(0).address = 0x31;
  UseBench(config);
  const CliResult diff = Run({"diff", snapshot_});
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out,
            "moved    12345679  module 00001234, 21 (8bit: 42) -> module 00001234, 25 (8bit: 4A)\n"
            "missing  1234567A  module 00001235, 30 (8bit: 60)\n"
            "new      ABCDEF01  module 00001235, 31 (8bit: 62)\n"
            "The bus differs from " + snapshot_ + ".\n");
  // JSON gives addresses as decimal 7-bit numbers: 37 is 0x25 and 33 is 0x21. The list of
  // differences is empty because the driver moved but kept its settings.
  const CliResult json = Run({"--json", "diff", snapshot_});
  EXPECT_NE(json.out.find(R"({"differences":[],"kind":"moved","live":{"address":37,"module":"00001234"},)"
                          R"("saved":{"address":33,"module":"00001234"},"serial":"12345679"})"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("complete":false)"), std::string::npos);

  // a dry run tells a script what the restore would exit with
  const CliResult dry = Run({"restore", snapshot_, "--dry-run"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_TRUE(dry.err.ends_with("\nquadrelctl: the restore would not restore the installation in full\n"));
  EXPECT_TRUE(DataWrites(dry).empty());
  // The real run ends with the same status as the dry run: 1234567A is not on the bus, so the
  // installation cannot be restored in full.
  EXPECT_EQ(Run({"restore", snapshot_, "--yes"}).status, 1);
}

TEST_F(Installation, AReplacementAloneOnItsBusTakesTheOldDriversPlace) {
  // the driver at 30 failed; a factory-default driver at 10 is alone on the second module
  sim::BenchConfig config = Bench();
  // Assigning a new list drops the old driver, which leaves the replacement alone on the module.
  // That is the condition for --replace, as the next test shows.
  config.modules.at(1).drivers = {sim::DefaultDriver(7)};
  config.modules.at(1).drivers[0].address = 0x10;
  config.modules.at(1).drivers[0].serial = 0x87654321;
  UseBench(config);
  const CliResult before = Run({"diff", snapshot_});
  EXPECT_EQ(before.status, 1);

  // The serial is given in lower case on purpose; it has to match 1234567A from the snapshot, and
  // the messages print it in upper case.
  const CliResult replaced = Run({"--interface", "2", "restore", snapshot_, "--replace", "1234567a", "--yes"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out,
            "87654321 takes the place of 1234567A: it moves from 10 (8bit: 20) to 30 (8bit: 60) and gets control "
            "0x0F, currents 350 350 350 350 mA, levels 2048 2048 2048 2048, options 0x40, start slot 1, channel "
            "configuration 0x04\n"
            "87654321 now holds the place and the settings of 1234567A (30 (8bit: 60)), stored and read back.\n");
  const std::vector<std::string> writes = DataWrites(replaced);
  // Guards writes[0] and back() below, which are undefined on an empty vector.
  ASSERT_FALSE(writes.empty());
  // The 20 characters end after the value, so the zeros that pad the report are not compared. The
  // bytes are address 00, register 04 and new address 30; a later write has to use 60, which is
  // 0x30 doubled.
  EXPECT_EQ(writes[0].substr(0, 20), "> p1 02 C3 00 04 30 ");  // the address change, to the general call
  EXPECT_EQ(writes.back().substr(0, 20), "> p1 02 C3 60 0E 72 ");  // the store command at the new address

  // The serial still differs from the snapshot, yet the status is 0: a replacement in the old
  // place with the old settings counts as holding the installation.
  const CliResult after = Run({"diff", snapshot_});
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_EQ(after.out, "replaced 1234567A by 87654321  module 00001235, 30 (8bit: 60)  (holds its settings)\n"
                       "The bus holds the installation of " + snapshot_ + " (3 drivers).\n");
  const sim::DriverState driver = Bench().modules.at(1).drivers.at(0);
  EXPECT_EQ(driver.address, 0x30);
  // Equal sets show that the settings were stored as well as written, so they do not depend on the
  // driver staying powered.
  EXPECT_EQ(driver.stored, driver.registers);
}

TEST_F(Installation, AReplacementIsRefusedWithOtherDriversOnTheBus) {
  const std::string before = Text(bench_);
  // The first module holds two drivers, 20 and 21, so the general-call address change would reach
  // both.
  const CliResult refused = Run({"--interface", "1", "restore", snapshot_, "--replace", "1234567A", "--yes"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(
            "quadrelctl: 2 Quadrels answer on this bus (20 (8bit: 40), 21 (8bit: 42)): the address change goes to the "
            "general-call address and every one of them would take it. Leave only the new driver on the bus and try "
            "again; nothing was written.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(DataWrites(refused).empty());
  EXPECT_EQ(Text(bench_), before);
  // A serial that the snapshot does not hold gives 2, as a wrong argument, while the state of the
  // bus above gave 1.
  const CliResult unknown = Run({"--interface", "2", "restore", snapshot_, "--replace", "11111111", "--yes"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "quadrelctl: there is no driver 11111111 in " + snapshot_ + "\n");
}

TEST_F(Installation, ASnapshotWithValuesTheConfiguratorNeverSendsIsRefused) {
  // edited by hand: 1275 mA on one channel
  std::string text = Text(snapshot_);
  // The 20 is the length of the old text, not of the new one, which is a character longer. If the
  // text were not found, replace would throw and the test would fail. At 5 mA a step 1275 is 255,
  // so the value fits a byte and only the range check can refuse it.
  text.replace(text.find("[500, 350, 350, 350]"), 20, "[500, 350, 1275, 350]");
  ASSERT_EQ(WriteFileAtomically(snapshot_, text), "");
  const std::string before = Text(bench_);
  // Both modes have to refuse alike, or a dry run would promise a restore that then fails.
  for (const char* mode : {"--dry-run", "--yes"}) {
    const CliResult refused = Run({"restore", snapshot_, mode});
    EXPECT_EQ(refused.status, 1) << mode;
    EXPECT_NE(refused.err.find("quadrelctl: " + snapshot_ + ": driver 12345678: current 3 is 1275 mA; a restore sends 80 "
                               "to 1000 mA only\nquadrelctl: nothing was written\n"),
              std::string::npos)
        << refused.err;
    // Only the entry of 12345678 is bad, but the other two drivers are not written either: the
    // refusal is for the file as a whole.
    EXPECT_TRUE(DataWrites(refused).empty());
  }
  EXPECT_EQ(Text(bench_), before);
}

TEST_F(Installation, AReplacementMustBeANewDriver) {
  // the driver 12345679 of the installation, alone on the second module by mistake
  sim::BenchConfig config = Bench();
  // This is a copy, so 12345679 is now on both modules. The run below is limited to the second one
  // and meets it there as the only driver.
  config.modules.at(1).drivers = {config.modules.at(0).drivers.at(1)};
  UseBench(config);
  const CliResult refused = Run({"--interface", "2", "restore", snapshot_, "--replace", "1234567A", "--yes"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("quadrelctl: the driver on the bus is 12345679, itself a driver of " + snapshot_ +
                             " (module 00001234, 21 (8bit: 42)), not a new one; nothing was written\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(DataWrites(refused).empty());
}

TEST_F(Installation, DevicesAreFoundBySerial) {
  // For status 0, expected is compared with the first line of stdout. Otherwise it is compared
  // with stderr from "quadrelctl:" to the end, because the trace of reports comes before the
  // message there.
  struct Case {
    std::string device;
    int status;
    std::string expected;  // stdout's first line, or stderr
  };
  const Case cases[] = {
      {"sn:1234567a", 0, "Device        30 (8bit: 60)"},
      {"sn:12345679", 0, "Device        21 (8bit: 42)"},
      {"sn:11111111", 1, "quadrelctl: no Quadrel with serial 11111111 answers on 2 modules\n"},
  };
  for (const Case& c : cases) {
    // No --interface is given, so the search by serial covers both modules.
    const CliResult result = Run({"--device", c.device, "info"});
    EXPECT_EQ(result.status, c.status) << c.device << result.err;
    if (c.status == 0)
      EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.expected);
    else
      EXPECT_EQ(result.err.substr(result.err.find("quadrelctl:")), c.expected);
  }
  // a driver that answers the scan but not its block read does not stop the search
  {
    sim::BenchConfig silent = Bench();
    silent.modules.at(0).drivers.at(0).unplugAfter = 200;  // after the scan, before its block read
    UseBench(silent);
    EXPECT_EQ(Run({"--device", "sn:12345679", "info"}).status, 0);
    const CliResult absent = Run({"--device", "sn:11111111", "info"});
    EXPECT_EQ(absent.status, 1);
    // The message names the driver that gave no serial, since the one looked for could be that
    // one.
    EXPECT_NE(absent.err.find("quadrelctl: no Quadrel with serial 11111111 answers on 2 modules; these drivers did not "
                              "give their serial: module 1 at 20 (8bit: 40)\n"),
              std::string::npos)
        << absent.err;
    // Puts the driver back in service for the broadcast below, which checks its register.
    silent.modules.at(0).drivers.at(0).unplugAfter = 0;
    UseBench(silent);
  }

  // the driver chosen by serial keeps its own channel enables through a broadcast
  const CliResult broadcast = Run({"--device", "sn:12345678", "--yes", "broadcast", "sequence"});
  ASSERT_EQ(broadcast.status, 0) << broadcast.err;
  // 0x1A becomes 0x3A: the low four bits, the channel enables, stay at A, which is channels 2 and
  // 4. The other driver on the module ends at 0x3F, with all four on.
  EXPECT_EQ(Bench().modules.at(0).drivers.at(0).registers[0x0B], 0x3A);
  EXPECT_EQ(Bench().modules.at(0).drivers.at(1).registers[0x0B], 0x3F);

  // two drivers giving one serial
  sim::BenchConfig config = Bench();
  config.modules.at(1).drivers.at(0).serial = 0x12345678;
  UseBench(config);
  const CliResult twice = Run({"--device", "sn:12345678", "info"});
  // Two matches give 2 and the list of places, rather than a choice of the first one; no match
  // gave 1 above.
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("quadrelctl: serial 12345678 answers at 2 places (module 1 at 20 (8bit: 40), module 2 at "
                           "30 (8bit: 60))"),
            std::string::npos)
      << twice.err;
}

TEST_F(Installation, OneDriverAgainstAConfigurationFile) {
  const std::string file = folder_ + "/driver.cfg";
  // The file holds the settings of 1234567A, so it equals that driver and serves as a foreign
  // configuration for the one at 20.
  ASSERT_EQ(Run({"--device", "sn:1234567A", "save", file}).status, 0);
  const CliResult equal = Run({"--device", "sn:1234567A", "diff", file});
  EXPECT_EQ(equal.status, 0) << equal.err;
  EXPECT_EQ(equal.out, "The Quadrel at 30 (8bit: 60) holds the settings of " + file + ".\n");
  EXPECT_TRUE(DataWrites(equal).empty());
  const CliResult other = Run({"--interface", "1", "--device", "20", "diff", file});
  EXPECT_EQ(other.status, 1);
  // Control 0x1A against 0x0F gives the first three lines: another mode, and channels 1 and 3 off
  // because the low bits are 1010. Level 291 is 0x123.
  EXPECT_EQ(other.out,
            "mode: I2C in the file, DMX 512 in the Quadrel\n"
            "channel 1: on in the file, off in the Quadrel\n"
            "channel 3: on in the file, off in the Quadrel\n"
            "current 1: 350 mA in the file, 500 mA in the Quadrel\n"
            "level 1: 2048 in the file, 291 in the Quadrel\n"
            "output type: linear in the file, logarithmic in the Quadrel\n"
            "start slot: 1 in the file, 300 in the Quadrel\n"
            "The Quadrel at 20 (8bit: 40) differs from " + file + ".\n");

  // the file's own values, and what apply writes where that is another
  std::string text = Text(file);
  // The lengths 10 and 13 are those of the old texts. 6144 is 4096 + 2048, so its low twelve bits
  // are the 2048 that apply writes.
  text.replace(text.find("channels=4"), 10, "channels=66");
  text.replace(text.find("dimm_ch1=2048"), 13, "dimm_ch1=6144");
  ASSERT_EQ(WriteFileAtomically(file, text), "");
  const CliResult noted = Run({"--interface", "1", "--device", "20", "diff", file});
  EXPECT_EQ(noted.status, 1);
  EXPECT_NE(noted.out.find("level 1: 6144 in the file (apply writes 2048), 291 in the Quadrel\n"), std::string::npos)
      << noted.out;
  const CliResult json = Run({"--json", "--interface", "1", "--device", "20", "diff", file});
  // The comparison uses what apply would write, not what the file says: the file gives 2, apply
  // writes 3 and the driver has 3, so differs is false.
  EXPECT_NE(json.out.find(R"({"apply_writes":"3","differs":false,"file":"2","name":"channel count","quadrel":"3"})"),
            std::string::npos)
      << json.out;
}

TEST_F(Installation, IdentifyPutsTheDriverBackAsItWas) {
  const sim::DriverState before = Bench().modules.at(0).drivers.at(0);
  const CliResult shown = Run({"--interface", "1", "--device", "20", "identify", "--seconds", "1"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "The Quadrel at 20 (8bit: 40) is back as it was.\n");
  const std::vector<std::string> writes = DataWrites(shown);
  // I2C mode with all channels, then four phases of four levels, then levels and 0x0B back
  ASSERT_EQ(writes.size(), 1u + 4u * 4u + 4u + 1u);
  EXPECT_EQ(writes[0].substr(0, 20), "> p1 02 C3 40 0B 0F ");
  // Levels go low byte first: FF 0F is 0x0FFF, or 4095, and the 23 01 of the restored level is
  // 0x0123, or 291.
  EXPECT_EQ(writes[1].substr(0, 23), "> p1 02 C4 40 06 FF 0F ");
  EXPECT_EQ(writes[5].substr(0, 23), "> p1 02 C4 40 06 00 00 ");
  EXPECT_EQ(writes[17].substr(0, 23), "> p1 02 C4 40 06 23 01 ");
  // The control register comes last, so the driver leaves I2C mode only once its own levels are
  // back.
  EXPECT_EQ(writes.back().substr(0, 20), "> p1 02 C3 40 0B 1A ");
  // Characters 11 to 13 are the address byte and a space. 40 is 0x20 doubled; a write to the
  // general call would show 00 here.
  for (const std::string& write : writes) EXPECT_EQ(write.substr(11, 3), "40 ") << write;  // that driver only
  const sim::DriverState after = Bench().modules.at(0).drivers.at(0);
  EXPECT_EQ(after.registers, before.registers);
  EXPECT_EQ(after.stored, before.stored);  // never stored
}

// Ctrl+C while the driver blinks, and while it is being put back: either way it is back as
// it was and the run says it was stopped. The bench sends the signal at a report.
TEST_F(Installation, IdentifyPutsTheDriverBackAfterCtrlC) {
  // Read before the first identify, so that the expected state owes nothing to a run of the
  // command under test.
  const sim::BenchConfig config = Bench();
  const sim::DriverState before = config.modules.at(0).drivers.at(0);
  const std::vector<std::string> args = {"--interface", "1", "--device", "20", "identify", "--seconds", "60"};
  const CliResult clean = Run({"--interface", "1", "--device", "20", "identify", "--seconds", "1"});
  std::vector<std::string> reports;
  // Only lines starting with > or < are counted, so other messages on stderr do not shift the
  // report numbers. The index is valid because a newline was found at or after it.
  for (std::size_t at = 0, end = 0; (end = clean.err.find('\n', at)) != std::string::npos; at = end + 1)
    if (clean.err[at] == '>' || clean.err[at] == '<') reports.push_back(clean.err.substr(at, end - at));
  // Numbers count from 1, which leaves 0 for no match. With last set, later matches overwrite the
  // number; otherwise the first one stays.
  const auto numberOf = [&](const char* start, bool last) {
    unsigned number = 0;
    for (unsigned i = 1; i <= reports.size(); ++i)
      if (reports[i - 1].starts_with(start) && (number == 0 || last)) number = i;
    return number;
  };
  for (const unsigned at : {numberOf("> p1 02 C4 40 06 FF 0F", false), numberOf("> p1 02 C3 40 0B 1A", true)}) {
    // A 0 means that the clean run had no such report, so there would be no point at which to send
    // the signal.
    ASSERT_NE(at, 0u);
    // Each pass starts from a fresh copy of the original bench, with its own signal and nothing
    // left over from the run before.
    sim::BenchConfig interrupted = config;
    interrupted.modules.at(0).interruptAt = {at};
    UseBench(interrupted);
    const CliResult stopped = Run(args);
    // Being stopped is a normal end for identify: the status is 0 and only the text on stdout
    // tells it from a full run.
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_EQ(stopped.out, "Stopped; the Quadrel at 20 (8bit: 40) is back as it was.\n") << at;
    const sim::DriverState after = Bench().modules.at(0).drivers.at(0);
    // Checks the driver itself, as the message on stdout alone would not prove that its registers
    // were put back.
    EXPECT_EQ(after.registers, before.registers);
    EXPECT_EQ(after.stored, before.stored);
  }
}

}  // namespace
}  // namespace qdr::test
