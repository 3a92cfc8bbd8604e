// quadrelctl against simulated benches: the reports each command sends, its output, its
// exit status and its refusals, as a script sees them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "bench_fixture.h"
#include "read_text.h"
#include "cli_fixture.h"
#include "files/configuration_file.h"
#include "bench/bench_file.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

// Trace lines of written reports. kOn opens a run and kOff closes it, so a command's own reports
// are looked for between them.
const std::string kOn = "> p1 01 01 00 00 00 00 00 00";
const std::string kOff = "> p1 01 00 00 00 00 00 00 00";
// The third byte is the bus address with the read bit: 0x20 * 2 + 1 = 0x41, while writes to the
// same driver carry 0x40. The 02 before it is the number of bytes asked for, as 01 is in kRead1.
const std::string kProbe20 = "> p1 03 02 41 00 00 00 00 00";

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  Text sent;  // the reports written between the probe and the switch-off; a command that
              // writes ends with a probe that the driver is still there
};

class CliCommand : public Cli, public ::testing::WithParamInterface<CommandCase> {};

// Each command at --device 20 on the default driver (control 0x0F, options 0x40,
// channel configuration 0x04, firmware 1100).
TEST_P(CliCommand, SendsTheWindowsExchanges) {
  const auto& c = GetParam();
  // --device spares the scan that would otherwise send its probes first; --yes is needed because
  // the child's stdin is /dev/null and cannot confirm.
  std::vector<std::string> args = {"--device", "20", "--yes"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const CliResult result = Run(args);
  EXPECT_EQ(result.status, 0) << result.err;
  Text expected = {kOn, kProbe20};
  expected.insert(expected.end(), c.sent.begin(), c.sent.end());
  expected.push_back(kOff);
  EXPECT_EQ(result.Written(), expected);
}

// A register is read with two reports: a write that sets the register pointer, here to 0x0B, and
// then a read that names no register.
const std::string kPointer0B = "> p1 02 C2 40 0B 00 00 00 00";
const std::string kRead1 = "> p1 03 01 41 00 00 00 00 00";
// The identity: register 0x01 is read twice, first one byte, then seven. Commands that touch the
// channel configuration send these four reports first, as they depend on the driver's firmware.
const Text kInfoBlock = {"> p1 02 C2 40 01 00 00 00 00", kRead1, "> p1 02 C2 40 01 00 00 00 00",
                         "> p1 03 07 41 00 00 00 00 00"};
Text InfoThen(Text more) {
  Text all = kInfoBlock;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// From control 0x0F, whose low four bits are channels 1..4, channel 2 off gives 0x0D and dali
// 0x2F. Current sets bit 7 (0x8F) first, then sends steps of 5 mA: 80, 500, 1000 and 200 become
// 0x10, 0x64, 0xC8 and 0x28. Two-byte values go low byte first: 4095 is FF 0F, 300 is 2C 01.
// Tunable white turns 0x04 into 0x84. Test ends by reading register 0x0A, not with the probe.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliCommand,
    ::testing::Values(
        CommandCase{"ModeDali", {"mode", "dali"}, {kPointer0B, kRead1, "> p1 02 C3 40 0B 2F 00 00 00", kProbe20}},
        CommandCase{"ChannelOff", {"channel", "2", "off"}, {kPointer0B, kRead1, "> p1 02 C3 40 0B 0D 00 00 00", kProbe20}},
        CommandCase{"Current",
                    {"current", "80", "500", "1000", "200"},
                    {kPointer0B, kRead1, "> p1 02 C3 40 0B 8F 00 00 00", "> p1 02 C6 40 02 10 64 C8 28", kProbe20}},
        CommandCase{"Level", {"level", "1", "4095"}, {"> p1 02 C4 40 06 FF 0F 00 00", kProbe20}},
        CommandCase{"StartSlot", {"start-slot", "300"}, {"> p1 02 C4 40 0D 2C 01 00 00", kProbe20}},
        CommandCase{"OutputType", {"output-type", "logarithmic"}, {"> p1 02 C3 40 0C 00 00 00 00", kProbe20}},
        CommandCase{"ChannelCount",
                    {"channel-count", "2"},
                    InfoThen({"> p1 02 C2 40 11 00 00 00 00", "> p1 03 02 41 00 00 00 00 00",
                              "> p1 02 C3 40 11 02 00 00 00", kProbe20})},
        CommandCase{"TunableWhite",
                    {"tunable-white", "on"},
                    InfoThen({"> p1 02 C2 40 11 00 00 00 00", "> p1 03 02 41 00 00 00 00 00",
                              "> p1 02 C3 40 11 84 00 00 00", kProbe20})},
        CommandCase{"Store", {"store"}, {"> p1 02 C3 40 0E 72 00 00 00", kProbe20}},
        CommandCase{"Test", {"test"},
                    {"> p1 02 C3 40 0C 80 00 00 00", "> p1 02 C2 40 0A 00 00 00 00", kRead1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file's channel configuration never reaches register 0x11: a store after a load writes
// what the window shows for the selected driver, its own register from firmware 1100 on
// (read after its identity), 0x01 before.
TEST_F(Cli, ApplyStoresTheDriversOwnChannelConfiguration) {
  // The expected byte comes from the driver, not from the file: 0xC3 has count 3 and is kept
  // whole; 0x45 has count 5, which is dropped, so 0x40 remains, and the file's 66 (0x42) shows
  // nowhere. For 0x1099 and 0x1000 afterIdentity is empty, since register 0x11 is not read there.
  const struct {
    const char* name;
    std::uint16_t firmware;
    std::uint8_t config;    // the driver's register 0x11
    const char* channels;   // the file's
    Text afterIdentity;     // the reports between the identity and the first write
    const char* written;    // the write of register 0x11
  } cases[] = {
      {"1100 keeps its own", 0x1100, 0xC3, "0", {"> p1 02 C2 40 11 00 00 00 00", "> p1 03 02 41 00 00 00 00 00"}, "> p1 02 C3 40 11 C3 00 00 00"},
      {"1100 with a count outside 1..4", 0x1100, 0x45, "66", {"> p1 02 C2 40 11 00 00 00 00", "> p1 03 02 41 00 00 00 00 00"},
       "> p1 02 C3 40 11 40 00 00 00"},
      {"1099 gets the first item", 0x1099, 0xC3, "0", {}, "> p1 02 C3 40 11 01 00 00 00"},
      {"1000 ignores junk", 0x1000, 0x04, "-1junk", {}, "> p1 02 C3 40 11 01 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Bench() gives the bench as the previous case left it, so firmware and register 0x11 are both
    // set anew.
    sim::BenchConfig config = Bench();
    DriverIn(config).firmware = c.firmware;
    DriverIn(config).registers[0x11] = c.config;
    UseBench(config);
    const std::string file = folder_ + "/old.cfg";
    ASSERT_EQ(WriteFileAtomically(file, std::string("[setup]\r\nmode_0=15\r\nchannels=") + c.channels + "\r\n"), "");
    const CliResult result = Run({"--device", "20", "--yes", "apply", file, "--verify"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Text written = result.Written();
    // 2 for switch and probe, 4 for the identity, then 2 or 0 for reading register 0x11; the write
    // of 0x11 is the seventh report after that. With firmware 1100 it is written[14], so 15
    // reports are needed; without this check the iterators below could run past the end.
    ASSERT_GE(written.size(), 2 + kInfoBlock.size() + c.afterIdentity.size() + 7);
    const auto first = written.begin() + 2 + static_cast<std::ptrdiff_t>(kInfoBlock.size());
    EXPECT_EQ(Text(first, first + static_cast<std::ptrdiff_t>(c.afterIdentity.size())), c.afterIdentity);
    const auto configWrite = first + static_cast<std::ptrdiff_t>(c.afterIdentity.size()) + 6;
    EXPECT_EQ(*configWrite, c.written);
    // Characters 17 and 18 of the trace line are the byte written: "> p1 02 C3 40 11 C3" gives
    // 0xC3. It is looked for in stored, not in registers, because the apply ends with a store.
    EXPECT_EQ(Bench().modules[0].drivers[0].stored[0x11], std::stoi(std::string(c.written).substr(17, 2), nullptr, 16));
  }
}

TEST_F(Cli, SetAddressNeedsExactlyOneDriver) {
  CliResult result = Run({"--yes", "set-address", "30"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "It was assigned a new I2C address.\n30 (8bit: 60)\n");
  const Text written = result.Written();
  // written[0] is the switch and written[1] to written[127] are the scan's probes, so index 128 is
  // the first report after them. It goes to bus address 00, the general call; with two drivers
  // connected both would be addressed, hence the refusal below.
  EXPECT_EQ(written[1 + 127], "> p1 02 C3 00 04 30 00 00 00");
  EXPECT_EQ(Bench().modules[0].drivers[0].address, 0x30);

  sim::BenchConfig config = Bench();
  config.modules[0].drivers.push_back(MakeDriver(0x21));
  UseBench(config);
  result = Run({"--yes", "set-address", "40"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("quadrelctl: Two or more devices found. Please only connect one device, search for devices and try again.\n"),
            std::string::npos);
  for (const auto& line : result.Written()) EXPECT_EQ(line.find("> p1 02"), std::string::npos);
}

TEST_F(Cli, RejectedValuesAndRefusalsSendNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"current", "81", "100", "100", "100"}, 2,
       "quadrelctl: current: channel 1 takes 80..1000 mA in steps of 5, not \"81\"\n"},
      {{"current", "350", "350", "350", "350"}, 2,
       "quadrelctl: this command needs a confirmation and stdin is not a terminal: add --yes to confirm\n"},
      {{"start-slot", "510"}, 2, "quadrelctl: start-slot: N is 1..509, not \"510\"\n"},
      {{"level", "5", "1"}, 2, "quadrelctl: level: N is 1..4, not \"5\"\n"},
      {{"mode", "party"}, 2, "quadrelctl: mode: choose i2c, dmx, dali or sequence, not \"party\"\n"},
      {{"frobnicate"}, 2, "quadrelctl: unknown command \"frobnicate\" (see quadrelctl --help)\n"},
      {{"--device", "80", "info"}, 2,
       "quadrelctl: --device takes a 7-bit address in hex, 1..7F, or sn: and a serial, not \"80\" (see quadrelctl "
       "--help)\n"},
      {{"--device", "sn:123456789", "info"}, 2,
       "quadrelctl: --device sn: takes a driver's serial, up to 8 hex digits (sn:12345678), not \"sn:123456789\" "
       "(see quadrelctl --help)\n"},
      {{"identify", "--seconds", "0"}, 2,
       "quadrelctl: --seconds takes a whole number of seconds, 1..3600, not \"0\" (see quadrelctl --help)\n"},
      {{"info", "--seconds", "5"}, 2, "quadrelctl: --seconds goes with identify only (see quadrelctl --help)\n"},
      {{"apply", "a.cfg", "--allow-empty"}, 2,
       "quadrelctl: --allow-empty goes with upload only (see quadrelctl --help)\n"},
      {{"diff", "a.json", "--dry-run"}, 2, "quadrelctl: --dry-run goes with restore only (see quadrelctl --help)\n"},
      {{"scan", "--retests", "1"}, 2, "quadrelctl: --retests goes with line only (see quadrelctl --help)\n"},
      {{"restore", "a.json", "--replace", "x"}, 2,
       "quadrelctl: --replace takes the serial of the snapshot's driver, up to 8 hex digits, not \"x\" (see "
       "quadrelctl --help)\n"},
      {{"--device", "sn:1234567A", "restore", "a.json", "--yes"}, 2,
       "quadrelctl: --device chooses one driver; restore does not take one (see quadrelctl --help)\n"},
      {{"--device", "20", "apply", "a.cfg", "--all", "--yes"}, 2,
       "quadrelctl: --device and --all exclude each other: --all applies the file to every driver found (see "
       "quadrelctl --help)\n"},
      {{"restore", "/nonexistent.json", "--yes"}, 1, "quadrelctl: /nonexistent.json: No such file or directory\n"},
      {{"upload", "/nonexistent.xseq", "--yes"}, 1, "quadrelctl: /nonexistent.xseq: No such file or directory\n"},
  };
  // Status 2 marks a command line that is wrong in itself or lacks a confirmation, 1 a file that
  // is not there. The message is all of stderr, where Run's trace would show as well, so equality
  // also proves that no report went out.
  for (const auto& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0];
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Cli, ScanListsTheDriversOrSaysNoneIsThere) {
  sim::BenchConfig config = Bench();
  config.modules[0].drivers.push_back(MakeDriver(0x3C));
  UseBench(config);
  // RunCli without --trace, so that stderr can be compared whole below. An address is printed in
  // both forms: 0x3C, and 0x3C * 2 = 0x78 as the 8-bit one.
  CliResult result = RunCli({"--sim=" + bench_, "scan"}, folder_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "20 (8bit: 40)\n3C (8bit: 78)\n");

  // Without --device the command needs a bus with one driver; with two it cannot choose and ends
  // with status 2, like a wrong command line. A named driver that does not answer is a failure of
  // the run, status 1.
  result = RunCli({"--sim=" + bench_, "info"}, folder_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "quadrelctl: several Quadrels found, choose one with --device ADDR (20 (8bit: 40), 3C (8bit: 78))\n");

  result = RunCli({"--sim=" + bench_, "--device", "21", "info"}, folder_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quadrelctl: no Quadrel answers at 21 (8bit: 42)\n");

  config.modules[0].drivers.clear();
  UseBench(config);
  // With --json an empty scan still prints a complete JSON document on stdout; the reason goes to
  // stderr and the failure into the status, so a script can parse the output either way.
  result = RunCli({"--sim=" + bench_, "--json", "scan"}, folder_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "{\"devices\":[]}\n");
  EXPECT_EQ(result.err, "quadrelctl: No Quadrel found on I2C-Bus.\n");
}

TEST_F(Cli, JsonInfoAndInterfaces) {
  CliResult result = RunCli({"--sim=" + bench_, "--json", "info"}, folder_);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto info = nlohmann::json::parse(result.out);
  EXPECT_EQ(info["address"], 0x20);
  EXPECT_EQ(info["serial"], "12345678");
  EXPECT_EQ(info["revision"], "1.1.0.0");
  EXPECT_EQ(info["firmware"], 1100);
  EXPECT_EQ(info["mode"], "I2C");
  EXPECT_EQ(info["channels_on"], nlohmann::json({1, 2, 3, 4}));
  EXPECT_EQ(info["currents_ma"], nlohmann::json({350, 350, 350, 350}));
  EXPECT_EQ(info["output_type"], "Linear");
  EXPECT_EQ(info["channel_config"], 4);

  // 0x1099 is below 0x1100, so the key must be missing and not merely 0. The second module, which
  // has no drivers, makes --interface necessary from here on for commands that talk to a driver.
  sim::BenchConfig config = Bench();
  DriverIn(config).firmware = 0x1099;
  config.modules.push_back(MakeModule(0x1504, {}, "ABC"));
  UseBench(config);
  result = RunCli({"--sim=" + bench_, "--json", "--interface", "1", "info"}, folder_);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(nlohmann::json::parse(result.out).contains("channel_config"));

  result = RunCli({"--sim=" + bench_, "interfaces"}, folder_);
  EXPECT_EQ(result.out, "1: Viaport-A SN: 00001234\n2: Viaport-D SN: ABC\n");
  result = RunCli({"--sim=" + bench_, "scan"}, folder_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quadrelctl: several modules found, choose one with --interface N (1: Viaport-A SN: "
            "00001234, 2: Viaport-D SN: ABC)\n");
}

TEST_F(Cli, ChannelConfigurationNeedsNewFirmware) {
  sim::BenchConfig config = Bench();
  DriverIn(config).firmware = 0x1099;
  UseBench(config);
  const CliResult result = Run({"twin", "on"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("quadrelctl: the Quadrel at 20 (8bit: 40) has firmware 1.0.9.9; the channel configuration needs 1.1.0.0 or later\n"),
            std::string::npos);
  for (const auto& line : result.Written()) EXPECT_EQ(line.find("> p1 02 C3 40 11"), std::string::npos);
}

TEST_F(Cli, UploadStopsTheOutputUploadsAndReturnsToSequenceMode) {
  const std::string file = folder_ + "/glow.xseq";
  ASSERT_EQ(WriteFileAtomically(file, "11\n22\n33\n44\n"), "");
  const CliResult result = Run({"--device", "20", "--yes", "upload", file});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Sequence overwritten.\n");
  const Text written = result.Written();
  // The sum follows the upload's steps: switch and probe (2), the read of control register 0x0B
  // (2), control 0x0F and the writes after it that begin with level 1 at 0 (5), the transfer
  // (131), sequence mode 0x3F (1), the closing probe (1) and the switch-off (1), 143 in all. The
  // indexes below come from it: written[4] follows 2 + 2, written[9] another 5, written[140]
  // another 131.
  ASSERT_EQ(written.size(), 2u + 2 + 5 + 131 + 1 + 1 + 1);
  EXPECT_EQ(written[4], "> p1 02 C3 40 0B 0F 00 00 00");
  EXPECT_EQ(written[5], "> p1 02 C4 40 06 00 00 00 00");
  EXPECT_EQ(written[9], "> p1 03 02 41 00 00 00 00 00");
  EXPECT_EQ(written[10], "> p1 02 C3 40 0C 20 00 00 00");
  // Four lines of the file go out as one block to register 0x0F. 255 bytes need 64 such blocks, as
  // 63 hold only 252.
  EXPECT_EQ(written[11], "> p1 02 C6 40 0F 11 22 33 44");
  EXPECT_EQ(written[140], "> p1 02 C3 40 0B 3F 00 00 00");
  EXPECT_EQ(written[141], kProbe20) << "the driver is still there";
  EXPECT_EQ(Bench().modules[0].drivers[0].sequence[3], 0x44);
}

// What an upload says of the file it read, before it asks: how many lines, the lines its
// reading bent. A file without a single hex byte is refused before the kit is opened,
// unless --allow-empty.
TEST_F(Cli, UploadSaysWhatItReadAndRefusesAFileWithoutAHexByte) {
  struct Case {
    const char* name;
    std::string content;
    bool allowEmpty;
    int status;
    std::string err;                 // stderr without the trace, "{file}" for the file's path
    std::vector<std::uint8_t> head;  // the driver's first bytes after it; empty: unchanged
  };
  // Built by count, since a literal of NULs would convert to an empty string.
  std::string nuls(100, '\0');
  // An upload fills 255 bytes, so 4 lines leave 251 bytes of 00 and 6 leave 249. In "many bad
  // lines" 1G gives 0x10, as if the G were a 0, while "7F " with its trailing blank gives 00. A
  // message quotes up to three bad lines and counts the rest, here the fourth; of the line of 100
  // NULs it quotes 20 characters.
  const Case cases[] = {
      {"empty", "", false, 1,
       "quadrelctl: {file}: the sequence file is empty; nothing was sent (--allow-empty uploads it as 255 bytes "
       "00)\n",
       {}},
      {"blank", " \n\t\n\n", false, 1,
       "quadrelctl: {file}: the sequence file holds only blank lines (3 lines); nothing was sent (--allow-empty "
       "uploads it as 255 bytes 00)\n",
       {}},
      {"nuls", nuls, false, 1,
       "quadrelctl: {file}: no line of the sequence file is one or two hex digits (1 line: line 1 "
       "\"\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\"... (100 characters) read as 00); nothing was "
       "sent (--allow-empty uploads it as read)\n",
       {}},
      {"text", "Name:\tquadrelctl\nState:\tR (running)\n1G\nPid:\t\"42\"\n", false, 1,
       "quadrelctl: {file}: no line of the sequence file is one or two hex digits (4 lines: line 1 "
       "\"Name:\\tquadrelctl\" read as 00, line 2 \"State:\\tR (running)\" read as 00, line 3 \"1G\" read as 10 and "
       "1 more); nothing was sent (--allow-empty uploads it as read)\n",
       {}},
      {"empty allowed", "", true, 0, "quadrelctl: {file}: 0 lines read; all 255 sequence bytes are 00\n",
       {0, 0, 0, 0}},
      {"nuls allowed", nuls, true, 0,
       "quadrelctl: {file}: 1 line read; the 254 bytes after it are 00\n"
       "quadrelctl: warning: {file}: 1 line is not one or two hex digits: line 1 "
       "\"\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\"... (100 characters) read as 00\n",
       {0, 0, 0, 0}},
      {"one bad line", "11\n22\nxyz\n44\n", false, 0,
       "quadrelctl: {file}: 4 lines read; the 251 bytes after them are 00\n"
       "quadrelctl: warning: {file}: 1 line is not one or two hex digits: line 3 \"xyz\" read as 00\n",
       {0x11, 0x22, 0x00, 0x44}},
      {"many bad lines", "11\n1G\n \n7F \n\xe4\n55\n", false, 0,
       "quadrelctl: {file}: 6 lines read; the 249 bytes after them are 00\n"
       "quadrelctl: warning: {file}: 4 lines are not one or two hex digits: line 2 \"1G\" read as 10, line 3 \" \" "
       "read as 00, line 4 \"7F \" read as 00 and 1 more\n",
       {0x11, 0x10, 0x00, 0x00, 0x00, 0x55}},
      {"clean", "11\n22\n33\n44\n", false, 0, "quadrelctl: {file}: 4 lines read; the 251 bytes after them are 00\n",
       {0x11, 0x22, 0x33, 0x44}},
  };
  for (const auto& c : cases) {
    sim::BenchConfig config = Bench();
    // 0x5A is in none of the files and is not 00, so bytes left untouched can be told from bytes
    // overwritten or cleared.
    DriverIn(config).sequence.fill(0x5A);
    UseBench(config);
    const std::string before = sim::SerializeBench(Bench());
    const std::string file = folder_ + "/seq.xseq";
    ASSERT_EQ(WriteFileAtomically(file, c.content), "");
    std::vector<std::string> args = {"--device", "20", "--yes", "upload", file};
    if (c.allowEmpty) args.push_back("--allow-empty");

    const CliResult result = Run(args);

    // err keeps what the tool says itself; the trace lines, "> " written and "< " read, are
    // dropped so that the messages can be compared whole.
    std::string err, expected = c.err;
    for (const auto& line : SplitLines(result.err))
      if (line.rfind("> ", 0) != 0 && line.rfind("< ", 0) != 0) err += line + "\n";
    for (auto at = expected.find("{file}"); at != std::string::npos; at = expected.find("{file}"))
      expected.replace(at, 6, file);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(err, expected) << c.name;
    // An empty head marks a refusal. There stderr with and without the trace must be equal, which
    // holds only if no report was traced, and the bench must be unchanged.
    if (c.head.empty()) {
      EXPECT_EQ(result.out, "") << c.name;
      EXPECT_EQ(result.err, err) << c.name << ": no report may go out";
      EXPECT_EQ(sim::SerializeBench(Bench()), before) << c.name;
      continue;
    }
    EXPECT_EQ(result.out, "Sequence overwritten.\n") << c.name;
    sim::BenchConfig after = Bench();
    const auto& sequence = DriverIn(after).sequence;
    EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), sequence.begin())) << c.name;
    EXPECT_EQ(sequence[254], 0) << c.name << ": the bytes the file has no line for are 00";
  }

  // a file of the system's that is text but no sequence
  const CliResult status = Run({"--device", "20", "--yes", "upload", "/proc/self/status"});
  // The content differs with each process, so only the start of the message is compared. A /proc
  // file gives its size as 0 though it has text, so the message also shows that the content was
  // read and not judged by the size.
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.err.rfind("quadrelctl: /proc/self/status: no line of the sequence file is one or two hex digits (", 0),
            0u)
      << status.err;
  EXPECT_TRUE(status.Written().empty());
}

TEST_F(Cli, AnUploadTheDriverRefusedFailsAndKeepsItsSequence) {
  sim::BenchConfig config = Bench();
  // Error 16 is what the tool reports as "transfer disabled"; the 64 times in the message are the
  // four-byte blocks that 255 bytes need.
  DriverIn(config).transferError = 16;
  DriverIn(config).sequence.fill(0x5A);
  UseBench(config);
  const std::string file = folder_ + "/glow.xseq";
  ASSERT_EQ(WriteFileAtomically(file, "11\n22\n33\n44\n"), "");

  const CliResult result = RunCli({"--sim=" + bench_, "--device", "20", "--yes", "upload", file}, folder_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quadrelctl: " + file + ": 4 lines read; the 251 bytes after them are 00\n"
            "quadrelctl: The Quadrel reported transfer errors: transfer disabled (64 times). The new sequence may "
            "not have been stored.\n");
  sim::BenchConfig after = Bench();
  EXPECT_EQ(DriverIn(after).sequence, DriverIn(config).sequence) << "the driver keeps its old sequence";
  EXPECT_EQ(DriverIn(after).registers[0x0B], 0x3F) << "written back: in sequence mode, running the old one";
}

TEST_F(Cli, SaveWritesTheConfigurationFile) {
  const std::string file = folder_ + "/saved.cfg";
  const CliResult result = Run({"save", file});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string content, error;
  ASSERT_TRUE(ReadWholeFile(file, qdr::test::kAnyFile, content, error));
  // The numbers are the driver's registers in decimal: 15 is control 0x0F, 64 options 0x40, 2048
  // level 0x800, 70 the current code for 350 mA, 32 the address 0x20. The comparison is byte for
  // byte, CRLF line ends included.
  EXPECT_EQ(content,
            "[setup]\r\nmode_0=15\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=2048\r\ndimm_ch2=2048\r\n"
            "dimm_ch3=2048\r\ndimm_ch4=2048\r\ncurrent_ch1=70\r\ncurrent_ch2=70\r\ncurrent_ch3=70\r\n"
            "current_ch4=70\r\naddress_i2c=32\r\naddress_dmx=1\r\n");
  for (const auto& line : result.Written()) EXPECT_EQ(line.find("> p1 02 C3"), std::string::npos) << "a read writes nothing";
}

TEST_F(Cli, StoredSettingsSurviveAPowerCycleAndOthersDoNot) {
  // The order matters: the start slot is set before the store and the level after it. The power
  // cycle takes the registers back from what was stored, so 300 stays and the level is again
  // 0x800, not 7.
  ASSERT_EQ(Run({"--device", "20", "start-slot", "300"}).status, 0);
  ASSERT_EQ(Run({"--device", "20", "--yes", "store"}).status, 0);
  ASSERT_EQ(Run({"--device", "20", "level", "1", "7"}).status, 0);
  ASSERT_EQ(Run({"power-cycle"}).status, 0);
  sim::BenchConfig saved = Bench();
  const auto& driver = DriverIn(saved);
  EXPECT_EQ(driver.registers[0x0D], 300);
  EXPECT_EQ(driver.registers[0x06], 0x800);
}

TEST_F(Cli, SaveKeepsCurrentsAsTheWindowBoundsThem) {
  sim::BenchConfig config = Bench();
  // Codes count steps of 5 mA and are bounded to 16..200 (80..1000 mA), so 10 becomes 16 and 255
  // becomes 200.
  DriverIn(config).registers[0x02] = 10;
  DriverIn(config).registers[0x03] = 255;
  UseBench(config);
  const std::string file = folder_ + "/bounded.cfg";
  ASSERT_EQ(Run({"save", file}).status, 0);
  files::ConfigurationValues values;
  std::string error;
  ASSERT_TRUE(files::LoadConfiguration(file, values, error)) << error;
  EXPECT_EQ(values.current[0], 16);
  EXPECT_EQ(values.current[1], 200);
}

TEST_F(Cli, AFailedReadIsNotTakenForZero) {
  sim::BenchConfig config = Bench();
  // Reports are counted in both directions: switch 1, probe 2 and 3, pointer write 4 and 5, read
  // 6, its reply 7. If the lost reply were taken for 0, switching channel 1 off would write 0x00
  // and turn the other three channels off too, instead of writing 0x0E.
  config.modules[0].muteAfter = 7;  // switch, probe, pointer write, then the read of 0x0B goes unanswered
  UseBench(config);
  const CliResult result = Run({"--device", "20", "channel", "1", "off"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("quadrelctl: the Quadrel at 20 (8bit: 40) could not be reached: no reply came "
                            "through the interface module"),
            std::string::npos);
  for (const auto& line : result.Written()) EXPECT_EQ(line.find("> p1 02 C3 40 0B"), std::string::npos);
}

// Currents that did not get through: the control byte goes back without bit 7, and the
// error says when even that did not: bit 7 left set when no write after it reached the
// driver, perhaps left set when a write whose reply was lost may have cleared it.
TEST_F(Cli, CurrentsThatFailPutTheControlByteBack) {
  const std::string unreachable =
      "quadrelctl: the Quadrel at 20 (8bit: 40) could not be reached: no reply came through the interface module";
  const std::string notTaken =
      "quadrelctl: the Quadrel at 20 (8bit: 40) could not be reached: the interface module took no request";
  const std::string unlock = "> p1 02 C3 40 0B 8F 00 00 00";
  const std::string currents = "> p1 02 C6 40 02 10 64 C8 28";
  const std::string putBack = "> p1 02 C3 40 0B 0F 00 00 00";
  // The pointer write that starts another read of the control byte. It follows only when putBack
  // brought no reply; the late-reply case goes straight on to the switch-off.
  const std::string readBack = "> p1 02 C2 40 0B 00 00 00 00";
  struct Case {
    unsigned muteAfter;    // switch, probe, read of 0x0B, control write (8, 9), then the currents (10)
    unsigned unplugAfter;
    unsigned lateReplyTo;  // the currents' reply comes after the time-out
    Text lastWritten;
    std::string error;
    std::uint16_t control;  // register 0x0B afterwards
  };
  // A 0 leaves that fault out. Muted from report 10, the module does not pass the currents on and
  // bit 7 stays (0x8F); muted from 11, the driver has taken them and only the reply is missing
  // (0x0F). The tool sees no reply in both, so both get "may have been left". Unplugged, the
  // writes themselves fail, so it can say "was left". With a late reply the control byte is put
  // back and confirmed, so only the unreachable error remains.
  const std::vector<Case> cases = {
      {10, 0, 0, {unlock, currents, putBack, readBack, kOff},
       unreachable + "; its control register 0x0B may have been left with bit 7 set: send the currents again, or "
                     "reset it\n",
       0x8F},
      // the mute module took the currents, then brought no reply: the driver cleared bit 7
      {11, 0, 0, {unlock, currents, putBack, readBack, kOff},
       unreachable + "; its control register 0x0B may have been left with bit 7 set: send the currents again, or "
                     "reset it\n",
       0x0F},
      {0, 10, 0, {unlock, currents + " failed", putBack + " failed", readBack + " failed", kOff + " failed"},
       notTaken + "; its control register 0x0B was left with bit 7 set: send the currents again, or reset it\n", 0x8F},
      {0, 0, 10, {unlock, currents, putBack, kOff}, unreachable + "\n", 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // DefaultBench and not Bench(), since the case before may have left 0x8F in the register.
    sim::BenchConfig config = sim::DefaultBench();
    config.instantTimeouts = true;
    config.modules[0].muteAfter = c.muteAfter;
    config.modules[0].unplugAfter = c.unplugAfter;
    config.modules[0].lateReplyTo = c.lateReplyTo;
    config.modules[0].lateReplyMs = 1500;
    UseBench(config);
    const CliResult result = Run({"--yes", "--device", "20", "current", "80", "500", "1000", "200"});
    EXPECT_EQ(result.status, 1);
    const Text written = result.Written();
    ASSERT_GE(written.size(), c.lastWritten.size());
    EXPECT_EQ(Text(written.end() - static_cast<std::ptrdiff_t>(c.lastWritten.size()), written.end()), c.lastWritten);
    std::string errors;
    for (const std::string& line : SplitLines(result.err))
      if (line.rfind("quadrelctl: ", 0) == 0) errors += line + "\n";
    EXPECT_EQ(errors, c.error);
    sim::BenchConfig after = Bench();
    EXPECT_EQ(DriverIn(after).registers[0x0B], c.control);
  }
}

// The reports of a run as its trace shows them, both directions: the position of a line is
// the module's report number.
std::vector<std::string> Reports(const CliResult& result) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < result.err.size()) {
    const std::size_t end = result.err.find('\n', start);
    const std::string line = result.err.substr(start, end - start);
    if (line.rfind("> ", 0) == 0 || line.rfind("< ", 0) == 0) lines.push_back(line);
    // A last line without a line end gives npos: substr has then taken the rest, and without this
    // break npos + 1 would be 0 and the loop would start over.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// FILE and SEQUENCE in args stand for paths in the test's folder, which is known only once the
// test runs.
struct LeavingCase {
  const char* name;
  std::vector<std::string> args;
  std::size_t stride;  // every how many report positions the driver leaves
};

class CliDriverLeaving : public Cli, public ::testing::WithParamInterface<LeavingCase> {};

// The driver leaves the bus at each report position of a command in turn: the module still
// passes every request on, so the command must see it by the replies that carry no data or
// by its closing probe. Up to the last request that reaches the driver, no position may
// give a success, and a file the command saves stays as it was.
TEST_P(CliDriverLeaving, IsNeverReportedAsSuccess) {
  const auto& c = GetParam();
  const std::string sequence = folder_ + "/glow.xseq";
  ASSERT_EQ(WriteFileAtomically(sequence, "11\n22\n33\n44\n"), "");
  const std::string saved = folder_ + "/hall.cfg";
  const std::string before = "[setup]\nmode_0=47\n";
  std::vector<std::string> args = {"--device", "20", "--yes"};
  for (const auto& arg : c.args) args.push_back(arg == "FILE" ? saved : arg == "SEQUENCE" ? sequence : arg);

  // Kept before the first run, which may change the bench; each position starts again from this
  // state.
  const sim::BenchConfig clean = Bench();
  const auto reports = Reports(Run(args));
  // the last request to the driver: the last written report before the switch-off
  std::size_t last = reports.size() - 1;
  while (last > 0 && reports[last - 1].rfind("> ", 0) != 0) --last;
  // last is a report number counted from 1, so reports[last - 1] is its line. For the level
  // command: switch 1, probe 2 and 3, write 4 and 5, closing probe 6 and 7, switch-off 8. The
  // search starts at 7, a reply, and stops at 6, the closing probe. Leaving after that may go
  // unnoticed, so later positions are not tried.
  ASSERT_GT(last, 2u);

  // A set, because the two loops can overlap. An odd stride such as 7 lands on requests and
  // replies in turn (1, 8, 15) where these alternate. When last is 12 or less, the second loop
  // starts at 1 and covers every position.
  std::set<std::size_t> positions;  // every stride-th, and the last dozen
  for (std::size_t position = 1; position <= last; position += c.stride) positions.insert(position);
  for (std::size_t position = last > 12 ? last - 12 : 1; position <= last; ++position) positions.insert(position);
  for (const std::size_t position : positions) {
    sim::BenchConfig config = clean;
    DriverIn(config).unplugAfter = static_cast<unsigned>(position);
    UseBench(config);
    // Written again for each position, since the undisturbed run of save has replaced it; the
    // check after the run would otherwise meet that run's output.
    ASSERT_EQ(WriteFileAtomically(saved, before), "");
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 1) << c.name << " with the driver gone from report " << position << ": " << result.out;
    std::string content, error;
    ASSERT_TRUE(ReadWholeFile(saved, qdr::test::kAnyFile, content, error)) << error;
    EXPECT_EQ(content, before) << "report " << position;
  }
}

// gtest allows no hyphen in a test name, hence channel_count for the command channel-count. Upload
// writes 143 reports, not counting the replies, so it too is tried at every 7th position only.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliDriverLeaving,
    ::testing::Values(LeavingCase{"info", {"info"}, 1}, LeavingCase{"save", {"save", "FILE"}, 1},
                      LeavingCase{"store", {"store"}, 1},
                      LeavingCase{"current", {"current", "350", "350", "500", "500"}, 1},
                      LeavingCase{"upload", {"upload", "SEQUENCE"}, 7}, LeavingCase{"mode", {"mode", "dali"}, 1},
                      LeavingCase{"level", {"level", "2", "100"}, 1},
                      LeavingCase{"channel_count", {"channel-count", "2"}, 1},
                      LeavingCase{"test", {"test"}, 1}, LeavingCase{"reset", {"reset"}, 1},
                      // its scan's probes of empty addresses are all alike: every 7th will do
                      LeavingCase{"broadcast", {"broadcast", "i2c"}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A broadcast goes to the general-call address between a scan and a probe of each driver
// it found, and says how many answer afterwards; nobody answering is a failure, whether
// the bus was empty or its drivers left.
TEST_F(Cli, BroadcastSaysHowManyDriversAnswerAfterIt) {
  const std::string kAllToDmx = "> p1 02 C3 00 0B 1F 00 00 00";
  const auto saidOf = [](const CliResult& result) {  // stderr without the trace
    std::string said;
    for (const std::string& line : SplitLines(result.err))
      if (line.rfind("> ", 0) != 0 && line.rfind("< ", 0) != 0) said += line + "\n";
    return said;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> drivers;  // their 7-bit addresses
    std::vector<bool> leave;            // the drivers that leave right after the broadcast
    int status;
    std::string out;
    std::string said;  // stderr without the trace
  } cases[] = {
      {"two drivers", {0x20, 0x3C}, {false, false}, 0, "All to DMX 512 sent. 2 drivers answer.\n", ""},
      {"one of two leaving", {0x20, 0x3C}, {false, true}, 0, "All to DMX 512 sent. 1 driver answers.\n",
       "quadrelctl: note: 3C (8bit: 78) answered before the broadcast but not afterwards\n"},
      {"the only driver leaving", {0x20}, {true}, 1, "",
       "quadrelctl: All to DMX 512 went out on the bus, but no Quadrel answers afterwards; 20 (8bit: 40) answered "
       "before it\n"},
      {"nobody on the bus", {}, {}, 1, "",
       "quadrelctl: All to DMX 512 went out on the bus, but no Quadrel answers afterwards; none answered before it "
       "either\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::BenchConfig config = Bench();
    config.modules[0].drivers.clear();
    for (const std::uint8_t address : c.drivers) config.modules[0].drivers.push_back(MakeDriver(address));
    UseBench(config);
    // the exchanges: the scan, the broadcast, a read of each found driver's register 0x0B
    const CliResult clean = Run({"--yes", "broadcast", "dmx"});
    Text expected = {kOn};
    // The scan asks each address from 1 to 127 for two bytes, so address 0x20 gives 41 and 127
    // gives FF.
    for (int address = 1; address <= 127; ++address) {
      char probe[40];
      std::snprintf(probe, sizeof probe, "> p1 03 02 %02X 00 00 00 00 00", address * 2 + 1);
      expected.push_back(probe);
    }
    expected.push_back(kAllToDmx);
    for (const std::uint8_t address : c.drivers) {
      char pointer[40];
      char read[40];
      std::snprintf(pointer, sizeof pointer, "> p1 02 C2 %02X 0B 00 00 00 00", address * 2);
      std::snprintf(read, sizeof read, "> p1 03 01 %02X 00 00 00 00 00", address * 2 + 1);
      expected.push_back(pointer);
      expected.push_back(read);
    }
    expected.push_back(kOff);
    EXPECT_EQ(clean.Written(), expected);

    const auto reports = Reports(clean);
    const auto broadcast = std::find(reports.begin(), reports.end(), kAllToDmx);
    ASSERT_NE(broadcast, reports.end());
    // The index counts from 0, so + 1 is the broadcast's own report number and + 2 the report
    // after it. After the switch (1) and the scan (2 * 127 = 254) the broadcast is report 256, and
    // the driver is gone from 257 on: it has taken the broadcast but answers nothing later.
    for (std::size_t i = 0; i < c.drivers.size(); ++i)
      if (c.leave[i]) DriverIn(config, i).unplugAfter = static_cast<unsigned>(broadcast - reports.begin()) + 2;
    // Puts back the bench from before the clean run; otherwise the registers would already hold
    // 0x1F and the last check would pass without this run's broadcast.
    UseBench(config);
    const CliResult result = Run({"--yes", "broadcast", "dmx"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(saidOf(result), c.said);
    const sim::BenchConfig after = Bench();
    for (const auto& driver : after.modules[0].drivers) EXPECT_EQ(driver.registers[0x0B], 0x1F) << "took the broadcast";
  }
  // a module that goes mute during the scan before: nothing is sent
  sim::BenchConfig config = Bench();
  config.modules[0].muteAfter = 2;
  UseBench(config);
  const CliResult mute = Run({"--yes", "broadcast", "dmx"});
  EXPECT_EQ(mute.status, 1);
  const Text written = mute.Written();
  EXPECT_EQ(std::count(written.begin(), written.end(), kAllToDmx), 0);
  EXPECT_EQ(saidOf(mute), "quadrelctl: the interface module stopped answering during the scan before the broadcast; "
                         "it was stopped after 3 probes without a reply, and All to DMX 512 was not sent\n");
}

// A module that goes mute during a scan: three probes without a reply end it, with the
// drivers found so far listed and the failure in the exit status.
TEST_F(Cli, AScanWhoseModuleGoesMuteFails) {
  sim::BenchConfig config = Bench();
  DriverIn(config).address = 0x05;
  // The switch is report 1 and ten probes with their replies are 2 to 21, so 22 is the probe of
  // address 11. The probes of 11, 12 and 13 get no reply and end the scan, which makes the 13
  // counted below.
  config.modules[0].muteAfter = 1 + 2 * 10 + 1;  // from the probe of address 11 on
  UseBench(config);
  const CliResult result = Run({"scan"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "05 (8bit: 0A)\n");
  EXPECT_NE(result.err.find("quadrelctl: the interface module stopped answering during the scan"), std::string::npos);
  std::size_t probes = 0;
  for (const auto& line : result.Written()) probes += line.rfind("> p1 03 02", 0) == 0;
  EXPECT_EQ(probes, 13u);
}

TEST_F(Cli, ApplyRefusesAFileWithoutItsSection) {
  const std::string file = folder_ + "/notes.cfg";
  ASSERT_EQ(WriteFileAtomically(file, "[general]\nname=hall\n"), "");
  const CliResult result = Run({"--yes", "apply", file});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quadrelctl: " + file + ": no [setup] section; this is not a configuration file\n");
}

TEST_F(Cli, ApplyAllNoticesADriverThatLeftWithoutVerify) {
  sim::BenchConfig config = Bench();
  config.modules[0].drivers.push_back(MakeDriver(0x22, 0x00000022));
  // reports of the switch, the scan, the first driver (identity 9, channel configuration 4,
  // writes and store 22, probe 2), its identity and channel configuration, three writes
  DriverIn(config, 1).unplugAfter = 1 + 254 + (9 + 4 + 22 + 2) + 9 + 4 + 3 * 2 + 1;
  // The second driver is gone from report 1 + 254 + 37 + 13 + 6 + 1 = 312 on, the one that carries
  // its fourth write; 254 is 127 probes with their replies. Without --verify nothing is read back,
  // so the loss has to show in the replies or the closing probe.
  UseBench(config);
  const std::string file = folder_ + "/shop.cfg";
  ASSERT_EQ(WriteFileAtomically(file, "[setup]\nmode_0=15\ncurrent_ch1=70\n"), "");
  const CliResult result = RunCli({"--sim=" + bench_, "--yes", "apply", file, "--all"}, folder_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "20 (8bit: 40)  12345678  ok: stored\n22 (8bit: 44)  00000022  failed\n");
}

TEST_F(Cli, ApplyAllVerifyReportsEachDriver) {
  sim::BenchConfig config = Bench();
  config.modules[0].drivers.push_back(MakeDriver(0x21, 0x00000021));
  config.modules[0].drivers.push_back(MakeDriver(0x22, 0x00000022));
  // 0x42 differs from the file's channels=0, so the check at the end can tell which of the two was
  // written.
  DriverIn(config).registers[0x11] = 0x42;
  // the third driver leaves the bus during its own writes: reports of the switch, the scan,
  // two drivers (identity 9, channel configuration 4, writes and store 22, probe 2,
  // read-back 45), its identity and channel configuration, three writes
  DriverIn(config, 2).unplugAfter = 1 + 254 + 2 * (9 + 4 + 22 + 2 + 45) + 9 + 4 + 3 * 2 + 1;
  // For the third driver the sum is 1 + 254 + 2 * 82 + 13 + 6 + 1 = 439, again its fourth write,
  // so the two drivers before it are finished by then.
  UseBench(config);
  const std::string file = folder_ + "/shop.cfg";
  // mode_0=23 is 0x17: DMX mode with channels 1, 2 and 3 on. The codes 10 and 250 lie outside
  // 16..200 and cause the two warnings.
  ASSERT_EQ(WriteFileAtomically(file,
                                "[setup]\nmode_0=23\nmode_1=0\nchannels=0\ndimm_ch1=100\ndimm_ch2=200\n"
                                "dimm_ch3=300\ndimm_ch4=4095\ncurrent_ch1=10\ncurrent_ch2=100\n"
                                "current_ch3=150\ncurrent_ch4=250\naddress_i2c=32\naddress_dmx=300\n"),
            "");
  const CliResult result = RunCli({"--sim=" + bench_, "--yes", "apply", file, "--all", "--verify"}, folder_);
  EXPECT_EQ(result.status, 1);
  // The first two lines have 50 characters each, line end included, so 108 reaches just through
  // "22 (8bit". This fixes the order and wording of those lines; the third driver's line is looked
  // up separately.
  EXPECT_EQ(result.out.substr(0, 108),
            "20 (8bit: 40)  12345678  ok: stored and read back\n21 (8bit: 42)  00000021  ok: stored and read back\n"
            "22 (8bit");
  EXPECT_NE(result.out.find("22 (8bit: 44)  00000022  failed\n"), std::string::npos) << result.out;
  // This is the whole of stderr: the warnings are about the file, so they appear once and not once
  // per driver.
  EXPECT_EQ(result.err, "quadrelctl: warning: " + file +
                            ": [setup] current_ch1 is 10, not a current code, 16..200 (80..1000 mA); apply writes 80 "
                            "mA\nquadrelctl: warning: " + file +
                            ": [setup] current_ch4 is 250, not a current code, 16..200 (80..1000 mA); apply writes "
                            "1000 mA\nquadrelctl: the configuration did not reach every Quadrel\n");

  const auto saved = Bench();
  const auto& first = saved.modules[0].drivers[0];
  EXPECT_EQ(first.stored[0x0B], 23);
  EXPECT_EQ(first.stored[0x02], 16) << "currents bounded as the window bounds them";
  EXPECT_EQ(first.stored[0x05], 200);
  EXPECT_EQ(first.stored[0x11], 0x42) << "the driver's own channel configuration, not the file's";
  EXPECT_EQ(first.stored[0x0D], 300);
}

}  // namespace
}  // namespace qdr::test
