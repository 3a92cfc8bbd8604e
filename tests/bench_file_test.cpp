/*
 * Checks how a bench, the JSON description of simulated modules and their drivers, is parsed,
 * written back and kept on disk. Small helpers turn text into a BenchConfig or into the error it
 * causes, and the tests compare whole structures, exact file text or exact messages with what they
 * expect. Most inputs are built in memory; the BenchFileOnDisk fixture gives each of its tests a
 * temporary directory for the load, save and ensure functions. Tests that depend on HOME or
 * XDG_STATE_HOME change them through a guard object that puts the old value back, so the order of
 * tests does not matter to them. The strict JSON reader, which reports repeated keys and fault
 * positions, has a test of its own.
 */
#include "bench/bench_file.h"
#include "read_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/strict_json.h"

namespace qdr::sim {
namespace {

// Has neither a "stored" nor a "sequence" key. DocumentedExampleParses depends on that to see the
// registers copied into the stored set and the sequence filled with zeros.
constexpr const char* kExample = R"({ "timeouts": "real",
  "report_latency_us": 0,
  "interfaces": [
    { "product": "0x1501", "serial": "00001234",
      "unplug_after": 0, "mute_after": 0,
      "devices": [
        { "address": "0x20", "serial": "0x12345678", "firmware": "0x1100",
          "registers": { "0x0B": "0x0F", "0x02": "0x64", "0x0D": "0x12C" },
          "test_result": "0x00", "transfer_error": 0 } ] } ] }
)";

// A bench with one interface holding one device made of `fields`.
std::string WithDevice(const std::string& fields) {
  // The fields are pasted in unchecked, so they must be comma-separated JSON members without outer
  // braces. The device ends up at interfaces[0].devices[0], the path that the expected error
  // messages spell out.
  return R"({"interfaces": [{"product": "0x1501", "serial": "1", "devices": [{)" + fields +
         "}]}]}";
}
// Meant to be extended by appending a comma and another member. It already holds a serial, so
// appending a second one produces the repeated-key error.
const std::string kDevice = R"("address": "0x20", "serial": 1, "firmware": 1, "registers": {})";

// Uses EXPECT_TRUE because a fatal ASSERT cannot be used in a function that returns a value. After
// a failed parse the caller therefore still runs, with whatever the parser left in config.
BenchConfig Parsed(std::string_view text) {
  BenchConfig config;
  std::string error;
  EXPECT_TRUE(ParseBench(text, "bench.json", config, error)) << error;
  return config;
}

// The error for text, checking that the output was left alone.
std::string ErrorOf(std::string_view text) {
  // Starts from a bench that is not empty, so a parser that cleared or half filled its output
  // before failing would be caught by the comparison below.
  BenchConfig config = DefaultBench();
  std::string error;
  EXPECT_FALSE(ParseBench(text, "bench.json", config, error)) << text;
  EXPECT_EQ(config, DefaultBench());
  return error;
}

// Builds a bench whose values differ from the defaults and often sit on a limit: the longest
// latency of 1000000, the highest report number 4294967295, a serial of the full nine characters,
// a transfer error of 255. A field lost or cut short in writing or reading then shows up in the
// round trip.
BenchConfig Rich() {
  BenchConfig bench;
  bench.instantTimeouts = true;
  bench.reportLatencyUs = 1000000;
  ModuleConfig first;
  first.product = 0x158A;
  first.serial = "~A b!9876";
  first.unplugAfter = 4294967295u;
  first.muteAfter = 17;
  // 0x01 and 0x7F are the lowest and highest addresses the parser accepts. The address also feeds
  // the serial, firmware, registers and sequence, so the three drivers differ and a mix-up between
  // them is noticed.
  for (std::uint8_t address : {0x01, 0x7F, 0x33}) {
    DriverState driver;
    driver.address = address;
    driver.serial = 0xFFFFFFFFu - address;
    driver.firmware = static_cast<std::uint16_t>(0xABC0 + address);
    for (std::size_t reg = 0; reg < kRegisterCount; ++reg) {
      // The parser refuses a register that cannot be set, so a nonzero value left in one could not
      // survive a round trip.
      if (!IsSettableRegister(reg)) continue;
      // Word registers hold 12 bits, the others 8. For address 0x01, register 0x02 gets 2 * 37 + 1
      // = 75 and a stored value of 255 - 75 = 180; register 0x0D gets 482 and 4095 - 482 = 3613.
      // As max is odd, a value and its stored copy can't be equal, so the two sets have to be
      // written and read separately.
      const unsigned max = IsWordRegister(reg) ? 0xFFF : 0xFF;
      driver.registers[reg] = static_cast<std::uint16_t>((reg * 37 + address) % (max + 1));
      driver.stored[reg] = static_cast<std::uint16_t>(max - driver.registers[reg]);
    }
    // The cast keeps the low byte, so the values wrap: with address 0x01, entry 37 is 260 and
    // becomes 4.
    for (std::size_t i = 0; i < kSequenceLength; ++i)
      driver.sequence[i] = static_cast<std::uint8_t>(i * 7 + address);
    driver.testResult = 0xA5;
    driver.transferError = 255;
    first.drivers.push_back(driver);
  }
  // A module without drivers. Its optional settings must still fit together for the file to parse:
  // product 0x1504 sends its I2C reports on pipe 2, so the interface list has to contain 2, and
  // the late reply needs both its report number and its delay.
  ModuleConfig empty;
  empty.product = 0x1504;
  empty.serial = "";  // a module that reports no serial
  empty.usbInterfaces = {1, 2};
  empty.lateReplyTo = 9;
  empty.lateReplyMs = 1200;
  bench.modules = {first, empty, ModuleConfig{}};
  bench.modules.back().drivers.push_back(DriverState{});  // everything 0, address 0x20
  return bench;
}

TEST(BenchFile, DocumentedExampleParses) {
  const BenchConfig bench = Parsed(kExample);
  EXPECT_FALSE(bench.instantTimeouts);
  EXPECT_EQ(bench.reportLatencyUs, 0u);
  ASSERT_EQ(bench.modules.size(), 1u);
  const ModuleConfig& module = bench.modules[0];
  EXPECT_EQ(module.product, 0x1501);
  EXPECT_EQ(module.serial, "00001234");
  EXPECT_EQ(module.unplugAfter, 0u);
  EXPECT_EQ(module.muteAfter, 0u);
  ASSERT_EQ(module.drivers.size(), 1u);
  const DriverState& driver = module.drivers[0];
  EXPECT_EQ(driver.address, 0x20);
  EXPECT_EQ(driver.serial, 0x12345678u);
  EXPECT_EQ(driver.firmware >> 8, 0x11);
  EXPECT_EQ(driver.firmware & 0xFF, 0x00);
  // A given "registers" object replaces the whole set: registers it does not name read as 0, not
  // as the default bench's values. Register 0x03, for instance, is 0 here but 0x46 in the default
  // bench.
  std::array<std::uint16_t, kRegisterCount> expected{};
  expected[0x0B] = 0x0F;
  expected[0x02] = 0x64;
  expected[0x0D] = 0x12C;
  EXPECT_EQ(driver.registers, expected);
  EXPECT_EQ(driver.stored, expected);  // no "stored": the same values
  EXPECT_EQ(driver.sequence, (std::array<std::uint8_t, kSequenceLength>{}));
  EXPECT_EQ(driver.testResult, 0);
  EXPECT_EQ(driver.transferError, 0);
}

TEST(BenchFile, OtherFormsAndOptionalKeys) {
  // Two hex digits make one byte, high digit first, in either case. "aB0f" gives 0xAB and 0x0F,
  // and the last two digits land in the final byte, which shows that the string is read to its
  // end.
  std::string sequence(2 * kSequenceLength, '0');
  sequence.replace(0, 4, "aB0f");
  sequence.replace(sequence.size() - 2, 2, "fF");
  // Mixes the accepted number forms: 5377 is decimal for 0x1501, "0xF4240" is 1000000, and both
  // the 0x prefix and the digits may be in upper or lower case. The top-level keys come after the
  // interfaces, so their order must not matter.
  const BenchConfig bench = Parsed(R"({"interfaces": [
      {"product": 5377, "serial": "x", "unplug_after": "0x10", "mute_after": 3},
      {"product": "0X1500", "serial": "y", "devices": [
        {"address": 127, "serial": 4294967295, "firmware": "0xbeef",
         "registers": {"0x0b": 15, "0X06": "0XfFf"}, "stored": {"0x11": "0x4"},
         "sequence": ")" + sequence + R"(", "test_result": 255, "transfer_error": "0x07"}]}],
    "report_latency_us": "0xF4240", "timeouts": "instant"})");
  EXPECT_TRUE(bench.instantTimeouts);
  EXPECT_EQ(bench.reportLatencyUs, 1000000u);
  ASSERT_EQ(bench.modules.size(), 2u);
  EXPECT_EQ(bench.modules[0].product, 0x1501);
  EXPECT_EQ(bench.modules[0].unplugAfter, 16u);
  EXPECT_EQ(bench.modules[0].muteAfter, 3u);
  EXPECT_TRUE(bench.modules[0].drivers.empty());
  EXPECT_EQ(bench.modules[1].product, 0x1500);
  ASSERT_EQ(bench.modules[1].drivers.size(), 1u);
  const DriverState& driver = bench.modules[1].drivers[0];
  EXPECT_EQ(driver.address, 0x7F);
  EXPECT_EQ(driver.serial, 0xFFFFFFFFu);
  EXPECT_EQ(driver.firmware, 0xBEEF);
  std::array<std::uint16_t, kRegisterCount> registers{};
  registers[0x0B] = 0x0F;
  registers[0x06] = 0xFFF;
  std::array<std::uint16_t, kRegisterCount> stored{};  // "stored" alone decides
  stored[0x11] = 0x04;
  EXPECT_EQ(driver.registers, registers);
  EXPECT_EQ(driver.stored, stored);
  EXPECT_EQ(driver.sequence[0], 0xAB);
  EXPECT_EQ(driver.sequence[1], 0x0F);
  EXPECT_EQ(driver.sequence[2], 0x00);
  EXPECT_EQ(driver.sequence[kSequenceLength - 1], 0xFF);
  EXPECT_EQ(driver.testResult, 0xFF);
  EXPECT_EQ(driver.transferError, 7);
}

// Checks both directions. The first comparison finds values that are lost; the second finds text
// that changes on a second writing even though the values are equal, such as another digit count
// or key order. The empty BenchConfig covers a file without modules.
TEST(BenchFile, RoundTrip) {
  for (const BenchConfig& bench : {Rich(), DefaultBench(), BenchConfig{}}) {
    const std::string text = SerializeBench(bench);
    EXPECT_EQ(Parsed(text), bench) << text;
    EXPECT_EQ(SerializeBench(Parsed(text)), text);
  }
}

TEST(BenchFile, WrittenForm) {
  // Spliced in twice below, for the registers and for the stored copy, so its lines carry the
  // indentation of an object inside a device. Byte registers are written with two hex digits,
  // 12-bit ones with three.
  const std::string registers = R"({
            "0x02": "0x46",
            "0x03": "0x46",
            "0x04": "0x46",
            "0x05": "0x46",
            "0x06": "0x800",
            "0x07": "0x800",
            "0x08": "0x800",
            "0x09": "0x800",
            "0x0B": "0x0F",
            "0x0C": "0x40",
            "0x0D": "0x001",
            "0x11": "0x04"
          })";
  // The comparison is exact down to spaces and the final newline. The stored copy is written
  // although it equals the registers: this bench was built in code, so no file has left the key
  // out.
  const std::string expected = R"({
  "timeouts": "real",
  "report_latency_us": 0,
  "interfaces": [
    {
      "product": "0x1501",
      "serial": "00001234",
      "unplug_after": 0,
      "mute_after": 0,
      "devices": [
        {
          "address": "0x20",
          "serial": "0x12345678",
          "firmware": "0x1100",
          "registers": )" + registers + R"(,
          "stored": )" + registers + R"(,
          "test_result": "0x00",
          "transfer_error": 0,
          "sequence": ")" + std::string(2 * kSequenceLength, '0') + R"("
        }
      ]
    }
  ]
}
)";
  EXPECT_EQ(SerializeBench(DefaultBench()), expected);

  BenchConfig small;
  ModuleConfig module;
  module.product = 0x158A;
  module.serial = "S";
  small.modules.push_back(module);
  small.modules[0].drivers.push_back({});
  DriverState& driver = small.modules[0].drivers[0];
  // Small numbers that need leading zeros to reach their fixed width: serial 0xA takes eight
  // digits, firmware 0x0203 four, and 0x64 in a 12-bit register becomes 0x064. The transfer error
  // is written as a plain decimal number.
  driver.address = 0x05;
  driver.serial = 0xA;
  driver.firmware = 0x0203;
  driver.registers[0x0D] = 0x64;
  driver.sequence[0] = 0xAB;
  driver.testResult = 0x0C;
  driver.transferError = 12;
  const std::string text = SerializeBench(small);
  // The sequence fragment has no closing quote because the remaining digits of the string follow
  // it.
  for (const char* part : {R"("product": "0x158A")", R"("address": "0x05")",
                           R"("serial": "0x0000000A")", R"("firmware": "0x0203")",
                           R"("0x0D": "0x064")", R"("test_result": "0x0C")",
                           R"("transfer_error": 12)", R"("sequence": "AB00)"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

TEST(BenchFile, AShortFileTakesTheDefaults) {
  const BenchConfig bench = Parsed(R"({"interfaces": [
      {"product": "0x1501", "devices": [{"address": "0x20"}, {"address": 33}]},
      {"product": "0x1504", "devices": [{"address": "0x22", "stored": {"0x0B": "0x10"}}]}]})");
  EXPECT_FALSE(bench.instantTimeouts);
  EXPECT_EQ(bench.reportLatencyUs, 0u);
  ASSERT_EQ(bench.modules.size(), 2u);
  // Modules without a serial are numbered upwards from 00001234 in file order.
  EXPECT_EQ(bench.modules[0].serial, "00001234");
  EXPECT_EQ(bench.modules[1].serial, "00001235");
  const DriverState& first = bench.modules[0].drivers.at(0);
  const DriverState& second = bench.modules[0].drivers.at(1);
  const DriverState& third = bench.modules[1].drivers.at(0);
  // each driver as the default bench's, with a serial of its own
  EXPECT_EQ(first.serial, 0x12345678u);
  EXPECT_EQ(second.serial, 0x12345679u);
  // Driver serials count on across modules: this is the first driver of the second module, yet it
  // follows the two of the first module. Starting again in each module would give it 0x12345678 a
  // second time.
  EXPECT_EQ(third.serial, 0x1234567Au);
  EXPECT_EQ(second.address, 0x21);  // a bare number is decimal
  EXPECT_EQ(first.firmware, 0x1100);
  EXPECT_EQ(first.registers, DefaultBench().modules[0].drivers[0].registers);
  EXPECT_EQ(first.stored, first.registers);
  EXPECT_EQ(first.testResult, 0);
  EXPECT_EQ(first.transferError, 0);
  EXPECT_EQ(first.sequence, (std::array<std::uint8_t, kSequenceLength>{}));
  // only a stored copy: the driver runs with it, as after power-on
  std::array<std::uint16_t, kRegisterCount> stored{};
  stored[0x0B] = 0x10;
  // Giving "stored" drops the default values as a whole, so registers it does not name are 0. The
  // running registers are then copied from it; in OtherFormsAndOptionalKeys, where both objects
  // are given, each keeps its own values.
  EXPECT_EQ(third.stored, stored);
  EXPECT_EQ(third.registers, stored);
}

// A parsed bench has to carry along which keys its file gave. When writing, a key the file lacked
// is left out as long as its value is still the one the parser would fill in; a given key is
// written whatever its value.
TEST(BenchFile, AShortFileStaysShortWhenWrittenBack) {
  const std::string shortText = R"({
  "interfaces": [
    {
      "product": "0x1501",
      "devices": [
        {
          "address": "0x20"
        }
      ]
    }
  ]
}
)";
  BenchConfig bench = Parsed(shortText);
  EXPECT_EQ(SerializeBench(bench), shortText);

  // what changed is added (the stored copy too, which no longer equals the registers), and
  // nothing else
  DriverState& driver = bench.modules[0].drivers[0];
  // The default is 0x0F, and only the running register changes; the stored copy keeps 0x0F. Were
  // "stored" left out of the written text, reading it back would copy the registers and turn the
  // stored value into 0x1F, which the last comparison of this block would catch.
  driver.registers[0x0B] = 0x1F;
  driver.sequence[0] = 0xAB;
  const std::string changed = SerializeBench(bench);
  for (const char* key : {"\"serial\"", "\"firmware\"", "\"timeouts\"", "\"test_result\"", "\"mute_after\""})
    EXPECT_EQ(changed.find(key), std::string::npos) << key << " in " << changed;
  EXPECT_NE(changed.find("\"0x0B\": \"0x1F\""), std::string::npos) << changed;
  EXPECT_NE(changed.find("\"sequence\": \"AB00"), std::string::npos) << changed;
  EXPECT_EQ(Parsed(changed).modules[0].drivers[0].registers, driver.registers);
  EXPECT_EQ(Parsed(changed).modules[0].drivers[0].stored, driver.stored);

  // every combination of registers and stored copy, left out or changed, reads back the same
  for (const bool registersChanged : {false, true}) {
    // The delicate case is a change to the stored copy alone. With stored 0x03 at 0x20 and the
    // register still at 0x46, writing only "stored" would make the parser copy it into the
    // registers and give 0x20 for both. The registers must then be written too, although they
    // still hold their defaults.
    for (const bool storedChanged : {false, true}) {
      BenchConfig copy = Parsed(shortText);
      DriverState& state = copy.modules[0].drivers[0];
      if (registersChanged) state.registers[0x02] = 0x10;
      if (storedChanged) state.stored[0x03] = 0x20;
      const BenchConfig again = Parsed(SerializeBench(copy));
      EXPECT_EQ(again.modules[0].drivers[0].registers, state.registers);
      EXPECT_EQ(again.modules[0].drivers[0].stored, state.stored);
    }
  }

  // a key the file gave stays, even at its default
  const std::string given =
      R"({"timeouts": "real", "interfaces": [{"product": "0x1501", "devices": []}]})";
  const std::string written = SerializeBench(Parsed(given));
  EXPECT_NE(written.find("\"timeouts\": \"real\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"devices\": []"), std::string::npos) << written;
  // The latency was not in the given text, so it stays out although the two keys beside it are
  // kept.
  EXPECT_EQ(written.find("report_latency_us"), std::string::npos) << written;
}

TEST(BenchFile, ARawInformationBlockStandsForSerialAndFirmware) {
  BenchConfig bench = Parsed(R"({"interfaces": [{"product": "0x1503", "block_reply_bytes": 6,
      "devices": [{"address": "0x20", "info_block": "0e78563412001102030405060708"}]}]})");
  // The bytes after the first hold the serial, lowest byte first, then the firmware the same way:
  // 78 56 34 12 reads as 0x12345678 and 00 11 as 0x1100.
  const DriverState& driver = bench.modules[0].drivers[0];
  EXPECT_EQ(bench.modules[0].blockReplyBytes, 6u);
  EXPECT_EQ(driver.infoBlock.size(), 14u);
  EXPECT_EQ(driver.infoBlock[0], 0x0E);
  EXPECT_EQ(driver.serial, 0x12345678u);
  EXPECT_EQ(driver.firmware, 0x1100);
  const std::string text = SerializeBench(bench);
  // The block was given in lower case and is written in upper case, so the text may differ from
  // the input while the values stay equal.
  EXPECT_NE(text.find(R"("info_block": "0E78563412001102030405060708")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("block_reply_bytes": 6)"), std::string::npos) << text;
  // Serial and firmware must not be written beside the block, since the parser rejects a device
  // that gives both. The 0x in the pattern picks out a driver's serial, as a module's serial is
  // plain text.
  EXPECT_EQ(text.find(R"("serial": "0x)"), std::string::npos) << text;
  EXPECT_EQ(Parsed(text), bench);
  // a block too short for the whole identity gives 0 for what it lacks
  EXPECT_EQ(Parsed(WithDevice(R"("address": "0x20", "info_block": "0278")")).modules[0].drivers[0].serial, 0x78u);
}

TEST(BenchFile, NumberForms) {
  // Ends in an open "address" member, so each form in the lists below is appended as raw JSON.
  // That is why the quoted forms carry their own quotes.
  const std::string device = R"("serial": 1, "firmware": 1, "registers": {}, "address": )";
  for (const char* good : {R"("0x7f")", R"("0X7F")", R"("0x007F")", "127"})
    EXPECT_EQ(Parsed(WithDevice(device + good)).modules[0].drivers[0].address, 0x7F) << good;
  // Covers missing digits or prefix, spaces, signs, values just outside 0x01..0x7F, other JSON
  // types and numbers too large to hold. 18446744073709551616 is 2^64, one more than an unsigned
  // 64-bit integer can store. Only the presence of an error is checked here; the wording is pinned
  // in MalformedInputsGiveClearErrors.
  for (const char* bad : {R"("0x")", R"("")", R"("7F")", R"("0x7F ")", R"(" 0x7F")",
                          R"("0x1G")", R"("-0x1")", R"("+0x1")", R"("0x80")", R"("0x00")",
                          "128", "-1", "1.0", "1e1", "true", "null", "[1]", "{}",
                          R"("0xFFFFFFFFFFFFFFFFFF")", "18446744073709551616"})
    EXPECT_NE(ErrorOf(WithDevice(device + bad)), "") << bad;
}

TEST(BenchFile, MalformedInputsGiveClearErrors) {
  // The error is the complete message. A syntax error points at the first character that does not
  // fit, counted from 1: in {"interfaces": []} {} the second opening brace is character 20, hence
  // 1:20. Later faults name the path of the key instead.
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string at = "bench.json: interfaces[0].devices[0]";
  // Several device texts have no address, which is a fault as well. The expected message is still
  // the one about the key that was given: a bad value or an unknown key is reported before a
  // missing one. Changing the order of the parser's checks would change these results.
  const std::vector<Case> cases = {
      // syntax, with line and column
      {"", "bench.json:1:1: syntax error: unexpected end of input; expected '[', '{', or a literal"},
      {"{\n  \"timeouts\": \"real\",\n  \"interfaces\": [],\n}",
       "bench.json:4:1: syntax error: unexpected '}'; expected string literal"},
      {"{\n  \"interfaces\": [\n    {\"product\" \"0x1501\"}]}",
       "bench.json:3:16: syntax error: unexpected string literal; expected ':'"},
      {"{\"interfaces\": []} {}",
       "bench.json:1:20: syntax error: unexpected '{'; expected end of input"},
      {"{\"interfaces\": \"\xC3\xA4\xFF\"}",
       "bench.json:1:18: syntax error: invalid string: ill-formed UTF-8 byte; last read: "
       "'\"\xC3\xA4<0xFF>'"},
      // shape and types
      {"[]", "bench.json: expected the bench as a JSON object, got an array"},
      {"{}", "bench.json: missing key \"interfaces\""},
      {R"({"interfaces": {}})", "bench.json: interfaces: expected an array, got an object"},
      {R"({"interfaces": [], "timeouts": "fast"})",
       "bench.json: timeouts: expected \"real\" or \"instant\", got \"fast\""},
      {R"({"interfaces": [7]})", "bench.json: interfaces[0]: expected an object, got 7"},
      {WithDevice(R"("address": 32.0)"),
       at + ".address: expected a whole number, written without a fraction or exponent, got 32.0"},
      {WithDevice(R"("address": "32")"),
       at + ".address: expected a 7-bit address 0x01..0x7F, got \"32\" (numbers in quotes are "
            "hex and start with 0x)"},
      {WithDevice(R"("address": "0x1G")"),
       at + ".address: expected a 7-bit address 0x01..0x7F, got \"0x1G\""},
      {WithDevice(R"("serial": "")"),
       at + ".serial: expected a 32-bit serial number 0x00000000..0xFFFFFFFF, got \"\""},
      {WithDevice(kDevice + R"(, "sequence": "0F")"),
       at + ".sequence: expected a string of 510 hex digits, got 2 characters"},
      {WithDevice(kDevice + R"(, "sequence": ")" + std::string(509, '0') + "x\""),
       at + ".sequence: expected a string of 510 hex digits, character 510 is not a hex digit"},
      // ranges
      {WithDevice(R"("address": "0x80")"),
       at + ".address: expected a 7-bit address 0x01..0x7F, got \"0x80\""},
      {R"({"interfaces": [], "report_latency_us": 1000001})",
       "bench.json: report_latency_us: expected microseconds 0..1000000, got 1000001"},
      {R"({"interfaces": [], "report_latency_us": -1})",
       "bench.json: report_latency_us: expected microseconds 0..1000000, got -1"},
      {WithDevice(R"("firmware": "0x10000")"),
       at + ".firmware: expected a 16-bit firmware version 0x0000..0xFFFF, got \"0x10000\""},
      {WithDevice(kDevice + R"(, "transfer_error": 256)"),
       at + ".transfer_error: expected an error code 0..255, got 256"},
      {WithDevice(R"("registers": {"0x0D": "0x1000"})"),
       at + ".registers.0x0D: expected a 12-bit value 0x000..0xFFF, got \"0x1000\""},
      {WithDevice(R"("stored": {"0x0C": 256})"),
       at + ".stored.0x0C: expected a byte 0x00..0xFF, got 256 (a bare number is decimal: 256 "
            "is 0x100; hex is written in quotes with 0x)"},
      {WithDevice(R"("address": 200)"),
       at + ".address: expected a 7-bit address 0x01..0x7F, got 200 (a bare number is decimal: "
            "200 is 0xC8; hex is written in quotes with 0x)"},
      {R"({"interfaces": [{"product": "0x1501", "block_reply_bytes": 7}]})",
       "bench.json: interfaces[0].block_reply_bytes: expected 6 data bytes per reply for product "
       "0x1501, got 7"},
      {R"({"interfaces": [{"product": "0x1503", "block_reply_bytes": 63}]})",
       "bench.json: interfaces[0].block_reply_bytes: expected 6..62 data bytes per reply for "
       "product 0x1503, got 63"},
      {R"({"interfaces": [{"product": "0x1503", "block_reply_bytes": 300}]})",
       "bench.json: interfaces[0].block_reply_bytes: expected 6..62 data bytes per reply for "
       "product 0x1503, got 300"},
      {R"({"interfaces": [{"product": 1501}]})",
       "bench.json: interfaces[0].product: expected one of 0x1500, 0x1501, 0x158A, 0x1503, 0x1504, "
       "got 1501 (a bare number is decimal: 1501 is 0x5DD; hex is written in quotes with 0x)"},
      {R"({"interfaces": [{"product": "0x1504", "block_reply_bytes": 5}]})",
       "bench.json: interfaces[0].block_reply_bytes: expected 6..62 data bytes per reply for "
       "product 0x1504, got 5"},
      // the information block
      {WithDevice(R"("address": "0x20", "info_block": "")"),
       at + ".info_block: expected a string of 2 to 510 hex digits, two for each byte, got 0 "
            "characters"},
      {WithDevice(R"("address": "0x20", "info_block": "070")"),
       at + ".info_block: expected a string of 2 to 510 hex digits, two for each byte, got 3 "
            "characters"},
      {WithDevice(R"("address": "0x20", "info_block": ")" + std::string(512, '0') + "\""),
       at + ".info_block: expected a string of 2 to 510 hex digits, two for each byte, got 512 "
            "characters"},
      {WithDevice(R"("address": "0x20", "info_block": "0g")"),
       at + ".info_block: expected a string of 2 to 510 hex digits, two for each byte, "
            "character 2 is not a hex digit"},
      {WithDevice(R"("address": "0x20", "info_block": "07", "serial": 1)"),
       at + ".serial: the information block gives serial and firmware; give info_block or "
            "serial and firmware, not both"},
      {R"({"interfaces": [{"product": "0x1502", "serial": "1"}]})",
       "bench.json: interfaces[0].product: expected one of 0x1500, 0x1501, 0x158A, 0x1503, "
       "0x1504, got \"0x1502\""},
      {R"({"interfaces": [{"product": "0x1501", "serial": "0123456789"}]})",
       "bench.json: interfaces[0].serial: expected 0 to 9 printable ASCII characters (\"\": the "
       "module reports none), got \"0123456789\""},
      {R"({"interfaces": [{"product": "0x1501", "late_reply_to": 5}]})",
       "bench.json: interfaces[0]: late_reply_to and late_reply_ms go together: the report whose "
       "replies come late, and by how many ms"},
      {R"({"interfaces": [{"product": "0x1501", "late_reply_to": 5, "late_reply_ms": 0}]})",
       "bench.json: interfaces[0].late_reply_ms: expected a delay of 1..60000 ms, got 0"},
      {R"({"interfaces": [{"product": "0x1504", "usb_interfaces": [0]}]})",
       "bench.json: interfaces[0].usb_interfaces: product 0x1504 sends its I2C reports on pipe 2, "
       "which interfaces [0] do not give"},
      {R"({"interfaces": [{"product": "0x1501", "usb_interfaces": [1, 0]}]})",
       "bench.json: interfaces[0].usb_interfaces: expected 1 to 16 distinct interface numbers "
       "0..15 in ascending order, got an array"},
      {R"({"interfaces": [{"product": "0x1501", "usb_interfaces": []}]})",
       "bench.json: interfaces[0].usb_interfaces: expected 1 to 16 distinct interface numbers "
       "0..15 in ascending order, got an array"},
      {R"({"interfaces": [{"product": "0x1501", "serial": "1", "mute_after": 4294967296}]})",
       "bench.json: interfaces[0].mute_after: expected a report number 0..4294967295 (0: never), "
       "got 4294967296"},
      // registers
      {WithDevice(R"("registers": {"0x0A": "0x00"})"),
       at + ".registers.0x0A: register 0x0A cannot be set; settable registers are 0x02..0x09, "
            "0x0B, 0x0C, 0x0D and 0x11"},
      {WithDevice(R"("registers": {"11": 1})"),
       at + ".registers.11: expected a register number such as \"0x0B\" as key"},
      {WithDevice(R"("registers": {"0x0B": 1, "0xb": 2})"),
       at + ".registers.0xb: register 0x0B is given twice"},
      // keys
      {WithDevice(R"("adress": "0x20")"),
       at + ": unknown key \"adress\" (known keys: address, serial, firmware, info_block, "
            "registers, stored, test_result, transfer_error, unplug_after, sequence, "
            "mute_on_store, forgets_store)"},
      {R"({"interfaces": [], "timeout": "real"})",
       "bench.json: unknown key \"timeout\" (known keys: timeouts, report_latency_us, "
       "interfaces)"},
      {WithDevice(R"("serial": 1, "registers": {})"), at + ": missing key \"address\""},
      {R"({"interfaces": [{"serial": "1"}]})", "bench.json: interfaces[0]: missing key \"product\""},
      {WithDevice(kDevice + R"(, "serial": 2)"), at + ": key \"serial\" is given twice"},
  };
  // A bare number outside a range shown in hex, such as 200 for an address, is expected to bring
  // the hint about decimal and hex. 256 for the transfer error, whose range is shown in decimal,
  // brings none.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(BenchFile, DriversMayShareAnAddress) {
  // a general-call address change moves every driver to one address; the bench keeps that
  const std::string device = R"({"address": "0x20", "serial": "0x1", "firmware": "0x1100", "registers": {}})";
  BenchConfig config;
  std::string error;
  ASSERT_TRUE(ParseBench(R"({"interfaces": [{"product": "0x1501", "serial": "1", "devices": [)" + device +
                             ", " + device + "]}]}",
                         "bench.json", config, error))
      << error;
  // The two entries are identical, serial included, and both must be kept rather than merged or
  // refused.
  EXPECT_EQ(config.modules.at(0).drivers.size(), 2u);
}

TEST(StrictJson, ReadsAValueOrNamesTheFault) {
  nlohmann::json value;
  std::string error;
  ASSERT_TRUE(ReadStrictJson(R"({"b": [1, {"a": null}], "a": "\u00e4"})", "t.json", value, error))
      << error;
  // Object keys compare equal whatever their order in the text, so the swapped "a" and "b" do not
  // matter; the order inside the array does.
  EXPECT_EQ(value, nlohmann::json::parse(R"({"a": "\u00e4", "b": [1, {"a": null}]})"));

  struct Case {
    std::string text;
    std::string error;
  };
  // Paths count array entries from 0, and a key with a space is put in brackets and quotes instead
  // of standing bare. In the last case the number 2 is the seventh character of its line but the
  // ninth byte, and 7 is expected.
  const std::vector<Case> cases = {
      {R"({"a": 1, "a": 2})", "t.json: key \"a\" is given twice"},
      {R"({"a b": [0, {"x": 1, "x": 2}]})", "t.json: [\"a b\"][1]: key \"x\" is given twice"},
      // columns count characters: two 2-byte ones before the fault on line 2
      {"[1,\n \"\xC3\xA4\xC3\xB6\" 2]",
       "t.json:2:7: syntax error: unexpected number literal; expected ']'"},
  };
  for (const Case& c : cases) {
    // A recognisable value that a failed read has to leave in place.
    nlohmann::json untouched = "kept";
    EXPECT_FALSE(ReadStrictJson(c.text, "t.json", untouched, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(untouched, "kept");
  }
}

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // not stay valid after setenv. A null value removes the variable. setenv copies its argument, so
  // a temporary string may be passed as the value.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object; the tests pass literals.
  const char* name_;
  // Empty if the variable was not set before, which is different from being set to an empty
  // string; the destructor then removes it instead of setting it.
  std::optional<std::string> old_;
};

class BenchFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string holds the real directory name only after the call.
    std::string pattern = testing::TempDir() + "/bench_file_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Content(const std::string& path) {
    std::string content;
    std::string error;
    EXPECT_TRUE(ReadWholeFile(path, qdr::test::kAnyFile, content, error)) << error;
    return content;
  }
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits along with setuid, setgid and sticky, so a
    // comparison with 0700 also requires those three to be off.
    return info.st_mode & 07777;
  }

  std::string dir_;
};

TEST_F(BenchFileOnDisk, EnsureCreatesTheDefaultAndThenKeepsTheFile) {
  // Points into the empty test directory, so neither the state directory nor the one below it
  // exists yet and EnsureBenchFile has to create both, open to the owner alone.
  const ScopedEnv state("XDG_STATE_HOME", (dir_ + "/state").c_str());
  const std::string path = DefaultBenchPath();
  ASSERT_EQ(path, dir_ + "/state/quadrel-configurator/bench.json");

  BenchConfig bench;
  std::string error;
  ASSERT_TRUE(EnsureBenchFile(path, bench, error)) << error;
  EXPECT_EQ(bench, DefaultBench());
  EXPECT_EQ(Content(path), SerializeBench(DefaultBench()));
  EXPECT_EQ(Mode(dir_ + "/state"), 0700u);
  EXPECT_EQ(Mode(dir_ + "/state/quadrel-configurator"), 0700u);

  // Rich differs from the default bench, so an ensure call that wrote the default again would show
  // in the loaded values and in the file.
  ASSERT_EQ(SaveBenchFile(path, Rich()), "");
  ASSERT_TRUE(EnsureBenchFile(path, bench, error)) << error;
  EXPECT_EQ(bench, Rich());
  EXPECT_EQ(Content(path), SerializeBench(Rich()));
}

TEST_F(BenchFileOnDisk, EnsureNeverReplacesAnInvalidFile) {
  const std::string path = dir_ + "/bench.json";
  // One text with broken syntax, one that is valid JSON with an unknown key, and one that is
  // empty. The empty file counts as invalid, not as missing, so it is not filled with the default
  // bench either.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"{ \"interfaces\": [ }\n", path + ":1:19: syntax error: unexpected '}'; expected '[', "
                                         "'{', or a literal"},
      {"{\"interfaces\": [], \"timeout\": \"real\"}",
       path + ": unknown key \"timeout\" (known keys: timeouts, report_latency_us, interfaces)"},
      {"", path + ":1:1: syntax error: unexpected end of input; expected '[', '{', or a literal"},
  };
  for (const auto& [content, expected] : files) {
    ASSERT_EQ(WriteFileAtomically(path, content), "");
    BenchConfig bench = Rich();
    std::string error;
    EXPECT_FALSE(EnsureBenchFile(path, bench, error));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(bench, Rich());
    EXPECT_EQ(Content(path), content);
  }
}

TEST_F(BenchFileOnDisk, FileErrorsNameThePathAndReason) {
  BenchConfig bench;
  std::string error;
  EXPECT_FALSE(LoadBenchFile(dir_ + "/none.json", bench, error));
  EXPECT_EQ(error, dir_ + "/none.json: No such file or directory");
  // Saving does not create a missing directory, unlike EnsureBenchFile, so the caller has to see
  // to it.
  EXPECT_EQ(SaveBenchFile(dir_ + "/no/bench.json", bench),
            dir_ + "/no/bench.json: No such file or directory");

  // A regular file stands where a directory is needed, so the path can't be created and the error
  // names the full path asked for.
  ASSERT_EQ(WriteFileAtomically(dir_ + "/file", "x"), "");
  EXPECT_FALSE(EnsureBenchFile(dir_ + "/file/sub/bench.json", bench, error));
  EXPECT_EQ(error, dir_ + "/file/sub/bench.json: Not a directory");
}

TEST(BenchFile, DefaultPathWithoutUsableXdgStateHome) {
  const ScopedEnv home("HOME", "/home/tester");
  {
    const ScopedEnv state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(DefaultBenchPath(), "/home/tester/.local/state/quadrel-configurator/bench.json");
  }
  {
    // A relative value is ignored as if the variable were unset, and the path falls back to HOME.
    const ScopedEnv state("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(DefaultBenchPath(), "/home/tester/.local/state/quadrel-configurator/bench.json");
  }
  {
    // The slash at the end must not be doubled in the resulting path.
    const ScopedEnv state("XDG_STATE_HOME", "/var/state/");
    EXPECT_EQ(DefaultBenchPath(), "/var/state/quadrel-configurator/bench.json");
  }
}

}  // namespace
}  // namespace qdr::sim
