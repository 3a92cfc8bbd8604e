// quadrelctl given numbers and files as people and scripts write them: every number on the
// command line read by one rule, numbers in JSON files whole as written, a file told a
// snapshot or a configuration file by what it reads as, and a configuration's values that
// the window's reading bends named (or, with --strict, refused).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"
#include "read_text.h"

namespace qdr::test {
namespace {

// Google Test allows ASSERT_* only in functions returning void, so a read that fails is recorded
// here and the test goes on with whatever text holds.
std::string Text(const std::string& path) {
  std::string text, error;
  EXPECT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
  return text;
}

// Changes the first occurrence only. A from that is not in the text fails the test and leaves the
// text as it was, so a case cannot pass unnoticed on a file that was never altered.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Changes every occurrence, and a text without the mark comes back unchanged. The search resumes
// behind the inserted value, so a value that holds the mark itself is not filled again. The mark
// must not be empty: an empty one is found at every position and the loop would not end.
std::string Filled(std::string text, const std::string& mark, const std::string& value) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

// The configuration file the window saves for the default driver.
constexpr const char* kSaved =
    "[setup]\r\nmode_0=15\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=2048\r\ndimm_ch2=2048\r\ndimm_ch3=2048\r\n"
    "dimm_ch4=2048\r\ncurrent_ch1=70\r\ncurrent_ch2=70\r\ncurrent_ch3=70\r\ncurrent_ch4=70\r\naddress_i2c=32\r\n"
    "address_dmx=1\r\n";

// Runs each of the 11 commands with six spellings of a number, 66 runs in all. Some of the
// spellings, such as 010 or 2.0, have a value that could be in range, so it is the form that has
// to be refused.
TEST_F(Cli, EveryNumberOnTheCommandLineIsPlainDecimal) {
  const struct {
    std::vector<std::string> args;  // {} stands for the number
    std::string refusal;            // its start, up to the text given
    // Refusals of an option's value end with a pointer to the help; those of a command's own
    // argument end after the rule, so the default is empty.
    std::string end = "";
  } commands[] = {
      {{"level", "{}", "100"}, "level: N is 1..4"},
      {{"level", "1", "{}"}, "level: VALUE is 0..4095"},
      {{"start-slot", "{}"}, "start-slot: N is 1..509"},
      {{"channel-count", "{}"}, "channel-count: N is 1..4"},
      {{"channel", "{}", "on"}, "channel: N is 1..4"},
      {{"current", "80", "{}", "80", "80"}, "current: channel 2 takes 80..1000 mA in steps of 5"},
      {{"identify", "--seconds", "{}"}, "--seconds takes a whole number of seconds, 1..3600", " (see quadrelctl --help)"},
      {{"--interface={}", "scan"}, "--interface takes a module number from 1, as \"interfaces\" lists them",
       " (see quadrelctl --help)"},
      {{"line", "r.cfg", "--count", "{}"}, "--count takes a number of drivers, 1..1000000", " (see quadrelctl --help)"},
      {{"line", "r.cfg", "--retests", "{}"}, "--retests takes the times a driver that failed may come back, 0..1000",
       " (see quadrelctl --help)"},
      {{"line", "r.cfg", "--stop-after-failures", "{}"},
       "--stop-after-failures takes a number of failures in a row, 1..1000", " (see quadrelctl --help)"},
  };
  for (const auto& c : commands)
    for (const std::string number : {"010", "+2", "-0", "1e1", "2.0", " 2"}) {
      std::vector<std::string> args = {"--device", "20", "--yes"};
      // Every argument goes through Filled, because the mark can stand inside one, as in
      // --interface={}; arguments without it pass unchanged.
      for (const auto& arg : c.args) args.push_back(Filled(arg, "{}", number));
      const CliResult result = Run(args);
      // Status 2 means the command line itself was refused; the tests below expect 1 where a file
      // is at fault.
      EXPECT_EQ(result.status, 2) << c.refusal << " " << number;
      EXPECT_EQ(result.err, "quadrelctl: " + c.refusal + ", not \"" + number +
                                "\"; numbers are plain decimal digits, without a sign, blanks or a leading zero" +
                                c.end + "\n")
          << "stderr holds the trace too: nothing may have been sent";
      EXPECT_EQ(result.out, "");
    }
  // a number out of range is told its range only; 0 itself has no leading zero
  EXPECT_EQ(Run({"--device", "20", "channel-count", "10"}).err, "quadrelctl: channel-count: N is 1..4, not \"10\"\n");
  const CliResult zero = Run({"--device", "20", "level", "1", "0"});
  EXPECT_EQ(zero.status, 0) << zero.err;
  // Bench() loads the bench file again after the run, so this is the state the command left
  // behind. Register 0x06 is the level of channel 1; channel 2 follows at 0x07.
  EXPECT_EQ(Bench().modules[0].drivers[0].registers[0x06], 0);
}

// The first four spellings are refused for their form, even where the value is whole: 3.2e1 is 32.
// The last is 2 to the 64th, one more than the largest unsigned 64-bit number.
TEST_F(Cli, BenchNumbersAreWholeNumbersAsWritten) {
  const std::string fraction = "expected a whole number, written without a fraction or exponent, got ";
  const struct {
    const char* address;
    std::string error;
  } cases[] = {
      {"32.0", fraction + "32.0"},
      {"3.2e1", fraction + "3.2e1"},
      {"32e0", fraction + "32e0"},
      {"-0.0", fraction + "-0.0"},
      {"18446744073709551616", "expected a whole number that fits in 64 bits, got 18446744073709551616"},
  };
  // The mark stands where a bare JSON number belongs, without quotes; left unfilled it would read
  // as an empty object.
  const std::string bench =
      R"({"timeouts": "instant", "interfaces": [{"product": "0x1501", "devices": [{"address": {}}]}]})";
  for (const auto& c : cases) {
    // The text is written directly and not through UseBench, since a BenchConfig holds the address
    // as an integer and would lose the spelling. WriteFileAtomically returns the error text, empty
    // on success.
    ASSERT_EQ(WriteFileAtomically(bench_, Filled(bench, "{}", c.address)), "");
    const CliResult result = Run({"scan"});
    EXPECT_EQ(result.status, 1) << c.address;
    EXPECT_EQ(result.err, "quadrelctl: " + bench_ + ": interfaces[0].devices[0].address: " + c.error + "\n");
  }
  ASSERT_EQ(WriteFileAtomically(bench_, Filled(bench, "{}", "32")), "");
  // Decimal 32 is 0x20, the 7-bit address; shifted left by one bit it is the 8-bit form, 0x40.
  EXPECT_EQ(Run({"scan"}).out, "20 (8bit: 40)\n");
}

// A file is what it reads as: the snapshot reader and the configuration reader each with
// its own size limit and its own reason.
TEST_F(Cli, DiffTellsASnapshotFromAConfigurationFileByReadingIt) {
  // The length is passed because the text holds NUL bytes, and a constructor given only the
  // pointer would stop at the first. After the two bytes of the byte order mark and the brace,
  // that NUL is byte 4, hence 1:4 in the expected reason.
  const std::string utf16 = std::string("\xFF\xFE{\0\"\0f\0\"\0:\0 \0\"\0x\0\"\0}\0", 20);
  const struct {
    const char* name;
    std::string content;  // "17MiB": a sparse file of that size
    std::string snapshotReason;
    // The default fits every row small enough for the configuration reader to read. The 17 MiB row
    // is over that reader's limit too and brings its own reason.
    std::string configurationReason = "{F}: no [setup] section; this is not a configuration file";
  } cases[] = {
      {"broken JSON", "{\"format\": \"quadrel-snapshot\",\n  \"version\": 1,\n}",
       "{F}:3:1: syntax error: unexpected '}'; expected string literal"},
      {"JSON array", "[{\"format\": \"quadrel-snapshot\"}]", "{F}: expected an object, got an array"},
      {"UTF-16 text", utf16, "{F}:1:4: syntax error: a NUL byte; JSON is text"},
      {"17 MiB", "17MiB", "{F}: larger than a snapshot file may be (16 MiB); it was not read",
       "{F}: larger than a configuration file may be (1 MiB); it was not read"},
      {"INI without [setup]", "[general]\nname=hall\n",
       "{F}:1:2: syntax error: invalid literal; last read: '[g'"},
      {"empty", "", "{F}:1:1: syntax error: unexpected end of input; expected '[', '{', or a literal"},
  };
  const std::string file = folder_ + "/site.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content == "17MiB") {
      // O_TRUNC drops what the case before left in the file. ftruncate then sets the size to 17 <<
      // 20, or 17825792 bytes, without writing any data, just enough to pass the 16 MiB limit.
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, 17 << 20), 0);
      ::close(fd);
    } else {
      ASSERT_EQ(WriteFileAtomically(file, c.content), "");
    }
    const CliResult result = Run({"diff", file});
    EXPECT_EQ(result.status, 1);
    // The marks are filled after the whole message is joined, so the {F} at the start of each
    // reason becomes the path as well.
    EXPECT_EQ(result.err, Filled("quadrelctl: {F} is neither a snapshot nor a configuration file\n"
                                 "quadrelctl: as a snapshot: " + c.snapshotReason + "\n" +
                                 "quadrelctl: as a configuration file: " + c.configurationReason + "\n",
                                 "{F}", file))
        << "stderr holds the trace too: nothing may have been sent";
    EXPECT_EQ(result.out, "");
  }
  // a file neither reader can open is one reason
  const CliResult missing = Run({"diff", folder_ + "/none.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quadrelctl: " + folder_ + "/none.json: No such file or directory\n");

  // a snapshot larger than any configuration file is still a snapshot
  ASSERT_EQ(Run({"snapshot", file}).status, 0);
  // Two MiB of newlines take the file past the 1 MiB configuration limit but leave it under the 16
  // MiB snapshot limit. Blanks after the closing brace are valid JSON, so the content stays the
  // same and diff must still find the bus equal.
  ASSERT_EQ(WriteFileAtomically(file, Text(file) + std::string(2 << 20, '\n')), "");
  const CliResult large = Run({"diff", file});
  EXPECT_EQ(large.status, 0) << large.err;
  EXPECT_EQ(large.out, "The bus holds the installation of " + file + " (1 driver).\n");
  EXPECT_EQ(Run({"--device", "20", "diff", file}).err,
            "quadrelctl: " + file + " is a snapshot of the whole bus: diff compares every driver in it, so --device "
            "goes only with a configuration file\n");
}

// A number out of range ends at the upper limit here, even a negative one: current_ch1=-16 is
// stored as 200, which is 1000 mA at 5 mA a step. Other text counts up to its first character that
// is not a digit, so "70 mA" gives 70 and "0x10" gives 0.
TEST_F(Cli, ApplyAndDiffNameTheValuesTheReadingBends) {
  const struct {
    std::string from, to;
    std::string warning;  // {F} stands for the file
    std::uint8_t reg;     // where apply wrote what the warning says
    int stored;
  } cases[] = {
      {"current_ch1=70", "current_ch1=-16",
       "{F}: [setup] current_ch1 is -16, not a current code, 16..200 (80..1000 mA); apply writes 1000 mA", 0x02, 200},
      {"dimm_ch2=2048", "dimm_ch2=-1", "{F}: [setup] dimm_ch2 is -1, not a level, 0..4095; apply writes 4095", 0x07,
       4095},
      {"mode_1=64", "mode_1=" + std::string(100000, '9'),
       "{F}: [setup] mode_1 is 9999999999999999999999999999999999999..., not a register value, 0..255; apply writes "
       "255",
       0x0C, 255},
      {"current_ch3=70", "current_ch3=70 mA",
       "{F}: [setup] current_ch3 is \"70 mA\", not a plain decimal number; apply writes 350 mA", 0x04, 70},
      {"address_dmx=1", "address_dmx=0x10",
       "{F}: [setup] address_dmx is \"0x10\", not a plain decimal number; apply writes 0", 0x0D, 0},
  };
  const std::string file = folder_ + "/hall.cfg";
  for (const auto& c : cases) {
    // The cut keeps the value of 100000 digits out of the failure messages.
    SCOPED_TRACE(c.to.substr(0, 20));
    // Each case needs a fresh bench, or values stored by the apply before it would still be there.
    UseBench(sim::DefaultBench());
    ASSERT_EQ(WriteFileAtomically(file, Replaced(kSaved, c.from, c.to)), "");
    const std::string warning = "quadrelctl: warning: " + Filled(c.warning, "{F}", file) + "\n";
    // RunCli is called directly because Run adds --trace. Apply does send reports, and they would
    // stand on stderr beside the warning that is compared whole.
    const CliResult applied = RunCli({"--sim=" + bench_, "--device", "20", "--yes", "apply", file}, folder_);
    EXPECT_EQ(applied.status, 0);
    EXPECT_EQ(applied.err, warning);
    EXPECT_EQ(applied.out, "20 (8bit: 40)  12345678  ok: stored\n");
    // The stored values are checked, not the working registers, since apply also has the driver
    // store what it wrote.
    EXPECT_EQ(Bench().modules[0].drivers[0].stored[c.reg], c.stored);
    // Diff writes nothing but must give the same warning, down to what apply would write.
    const CliResult compared = RunCli({"--sim=" + bench_, "--device", "20", "diff", file}, folder_);
    EXPECT_EQ(compared.err, warning);
  }
}

// Covers bent values, a missing value, a missing key that no store writes, and the option on a
// command that does not take it.
TEST_F(Cli, ApplyStrictRefusesABentFileAndSendsNothing) {
  const std::string file = folder_ + "/hall.cfg";
  const std::string refused = "quadrelctl: " + file +
                              " is refused: with --strict every value a store writes must be there, a plain decimal "
                              "number in its register's range; nothing was sent\n";
  // Two values are bent at once to show that one run names both. 4096 is just one above the
  // highest level.
  ASSERT_EQ(WriteFileAtomically(file, Replaced(Replaced(kSaved, "current_ch1=70", "current_ch1=-16"), "dimm_ch4=2048",
                                               "dimm_ch4=4096")),
            "");
  // The bench file's text is kept whole, so any change to a register, a stored value or a setting
  // would show up in the comparison.
  const std::string before = Text(bench_);
  CliResult result = Run({"--device", "20", "--yes", "apply", file, "--strict"});
  EXPECT_EQ(result.status, 1);
  // Without --strict these lines would be warnings ending in what apply writes; here nothing is
  // written, so that part is gone.
  EXPECT_EQ(result.err, "quadrelctl: " + file + ": [setup] dimm_ch4 is 4096, not a level, 0..4095\n" +
                            "quadrelctl: " + file +
                            ": [setup] current_ch1 is -16, not a current code, 16..200 (80..1000 mA)\n" + refused)
      << "stderr holds the trace too: nothing may have been sent";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Text(bench_), before);

  // a value missing is refused too; the keys a store does not write may be missing
  ASSERT_EQ(WriteFileAtomically(file, Replaced(kSaved, "address_dmx=1\r\n", "")), "");
  result = Run({"--device", "20", "--yes", "apply", file, "--strict"});
  EXPECT_EQ(result.status, 1);
  // A missing key is still worded as a warning, as without --strict, but the refusal follows and
  // the status is 1.
  EXPECT_EQ(result.err, "quadrelctl: warning: " + file +
                            ": [setup] lacks address_dmx; each is read as 0, as the window reads it\n" + refused);
  EXPECT_EQ(Text(bench_), before);
  // The channels key can go because a store does not write it. 300 would be too large for mode_1,
  // which ends at 255, so its acceptance shows that each value is held to the range of its own
  // register.
  ASSERT_EQ(WriteFileAtomically(file, Replaced(Replaced(kSaved, "channels=4\r\n", ""), "address_dmx=1", "address_dmx=300")), "");
  result = RunCli({"--sim=" + bench_, "--device", "20", "--yes", "apply", file, "--strict"}, folder_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Bench().modules[0].drivers[0].stored[0x0D], 300);

  result = Run({"--device", "20", "diff", file, "--strict"});
  // The file is valid by now, so the status 2 comes from the option alone.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "quadrelctl: --strict goes with apply only (see quadrelctl --help)\n");
}

}  // namespace
}  // namespace qdr::test
