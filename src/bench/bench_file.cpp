// Bench files: the strict JSON read key by key into a BenchConfig, loading and saving a
// file, and the default bench. The written form is made in bench_file_write.cpp.
#include "bench/bench_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "bench/bench_hex.h"
#include "common/atomic_file.h"
#include "common/strict_json.h"
#include "common/user_folders.h"
#include "kit/hid/pipe_rule.h"
#include "kit/products.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"

namespace qdr::sim {
namespace {

// The document comes with its keys sorted (ReadStrictJson), so of several faults in one
// object the one under the first key in sorted order is reported. The written file keeps
// the documented key order (bench_file_write.cpp).
using Json = nlohmann::json;

// One second in microseconds. The error text in ReadBench spells the limit out as 1000000, so the
// two must change together.
constexpr std::uint64_t kMaxLatencyUs = 1000000;
// Wording for the error in ReadRegisters. The decision itself comes from IsSettableRegister, so
// this text has to follow whatever that function accepts.
constexpr const char* kSettableList = "0x02..0x09, 0x0B, 0x0C, 0x0D and 0x11";
// The key lists here are shown by Unknown and play no part in recognising a key. A new key needs a
// branch in the reader as well as an entry in its list.
constexpr const char* kBenchKeys = "timeouts, report_latency_us, interfaces";
constexpr const char* kInterfaceKeys =
    "product, serial, unplug_after, mute_after, late_reply_to, late_reply_ms, double_reply_to, "
    "refuse_report, block_reply_bytes, usb_interfaces, interrupt_at, kill_at, devices, line";
constexpr const char* kDeviceKeys =
    "address, serial, firmware, info_block, registers, stored, test_result, transfer_error, "
    "unplug_after, sequence, mute_on_store, forgets_store";
// The keys of kDeviceKeys and the three that ReadDevice takes when it is given a LineDriver.
constexpr const char* kLineDriverKeys =
    "address, serial, firmware, info_block, registers, stored, test_result, transfer_error, "
    "unplug_after, sequence, mute_on_store, forgets_store, arrive_after, arrive_after_ms, leave_after_probes";
constexpr std::size_t kMaxInfoBlock = 255;  // the length byte counts at most 255 bytes
constexpr std::size_t kFirstBlockReplyBytes = 6;
constexpr unsigned kMaxLateReplyMs = 60000;

// The optional keys of each object that the written form always has (unless a file left
// them out); the others are written only when they hold something.
const std::vector<std::string> kOptionalBenchKeys = {"timeouts", "report_latency_us"};
const std::vector<std::string> kOptionalInterfaceKeys = {"serial", "unplug_after", "mute_after",
                                                         "devices"};
const std::vector<std::string> kOptionalDeviceKeys = {
    "serial", "firmware", "registers", "stored", "test_result", "transfer_error", "sequence"};
const std::vector<std::string> kOptionalLineKeys = {"arrive_after", "leave_after_probes"};

// The keys of `all` that `seen` lacks.
OmittedKeys Missing(const std::vector<std::string>& all, const std::set<std::string>& seen) {
  // With `all` holding timeouts and report_latency_us, and `seen` holding interfaces and timeouts,
  // the result is just report_latency_us. Keys in `seen` that are not in `all` have no effect.
  OmittedKeys missing;
  for (const std::string& key : all)
    if (!seen.count(key)) missing.insert(key);
  return missing;
}

// ---- numbers

int HexDigit(char c) {
  // The -1 for other characters lets callers test for a negative result before they use the digit.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "0x" string's value; nullopt when it is not "0x"/"0X" and hex digits only, or when
// the value does not fit in 64 bits.
std::optional<std::uint64_t> HexValue(std::string_view text) {
  // Fewer than three characters means no digit follows the prefix, so "0x" alone is refused and so
  // is an empty string.
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return {};
  std::uint64_t value = 0;
  for (const char c : text.substr(2)) {
    const int digit = HexDigit(c);
    // A value above max >> 4 has a bit in its top four, which the next shift would push out. The
    // test looks at the value and not at the text length, so leading zeros are harmless: sixteen F
    // digits pass and a seventeenth digit is refused.
    if (digit < 0 || value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return {};
    // Each digit moves the earlier ones up four bits: "0x2F" goes 0, 2, then 2 * 16 + 15 = 47.
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// A number as the file may write it: a non-negative JSON integer or a "0x" string.
std::optional<std::uint64_t> NumberValue(const Json& value) {
  // Tested first because is_number_integer is also true for unsigned values, and one above the
  // int64 maximum would not survive the signed read below.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {  // only "-0" reaches here non-negative
    const auto signedValue = value.get<std::int64_t>();
    if (signedValue >= 0) return static_cast<std::uint64_t>(signedValue);
    return {};
  }
  if (value.is_string()) return HexValue(value.get_ref<const std::string&>());
  return {};
}

// Chooses the extra hint in Number: "200" in quotes gets it, "0x80" does not. The emptiness test
// is needed because all_of is true for an empty range.
bool IsDecimalText(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- content

class BenchReader {
 public:
  explicit BenchReader(const std::string& fileName) : fileName_(fileName) {}

  // Meaningful once ReadBench has returned false. Reading stops at the first fault, so it holds
  // one message.
  const std::string& error() const { return error_; }

  // Appends to bench.modules and writes fields as it goes, so bench must start out fresh and is
  // half filled after a failure. ParseBench hands in a local one and drops it in that case.
  bool ReadBench(const Json& root, BenchConfig& bench) {
    if (!root.is_object())
      return Fail("", "expected the bench as a JSON object, got " + ShownValue(root));
    std::set<std::string> seen;
    for (const auto& item : root.items()) {
      const std::string& key = item.key();
      const Json& value = item.value();
      const std::string at = MemberPath("", key);
      seen.insert(key);
      if (key == "timeouts") {
        // Comparing a JSON value of another type with a string is simply false, so null or 5 falls
        // through to the error without a type check of its own.
        if (value == "real") bench.instantTimeouts = false;
        else if (value == "instant") bench.instantTimeouts = true;
        else return Expected(at, "\"real\" or \"instant\"", value);
      } else if (key == "report_latency_us") {
        if (!Number(value, at, 0, kMaxLatencyUs, "microseconds 0..1000000",
                    bench.reportLatencyUs))
          return false;
      } else if (key == "interfaces") {
        if (!value.is_array()) return Expected(at, "an array", value);
        // Counts drivers across modules, as the defaults of a driver depend on its place in the
        // whole bench. If the first module has two devices and one line entry, the second module
        // starts at index 3, whose default serial is 0x1234567B.
        std::size_t driverIndex = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
          ModuleConfig module;
          if (!ReadModule(value[i], ElementPath(at, i), i, driverIndex, module)) return false;
          // Must come before the push_back, which moves the vectors out of module.
          driverIndex += module.drivers.size() + module.line.size();
          bench.modules.push_back(std::move(module));
        }
      } else {
        return Unknown("", key, kBenchKeys);
      }
    }
    // Tested after the loop, so a fault inside a key that is present is reported ahead of a
    // missing key.
    if (!seen.count("interfaces")) return Fail("", "missing key \"interfaces\"");
    bench.omitted = Missing(kOptionalBenchKeys, seen);
    return true;
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the reader.
  const std::string& fileName_;
  std::string error_;

  // Gives "bench.json: interfaces[0].product: ..." or, for a fault of the whole document with an
  // empty path, "bench.json: ...". It returns false so that a caller can record the fault and
  // leave in one statement.
  bool Fail(const std::string& path, const std::string& message) {
    error_ = fileName_ + ": " + (path.empty() ? "" : path + ": ") + message;
    return false;
  }

  bool Expected(const std::string& path, const std::string& what, const Json& got) {
    return Fail(path, "expected " + what + ", got " + ShownValue(got));
  }

  bool Unknown(const std::string& path, const std::string& key, const char* known) {
    return Fail(path, "unknown key " + QuotedKey(key) + " (known keys: " + known + ")");
  }

  // A number within min..max. For a key the written form gives in hex, a bare JSON number
  // that is out of range is shown with its hex value: 200 is decimal, 0xC8.
  template <typename T>
  bool Number(const Json& value, const std::string& path, std::uint64_t min,
              std::uint64_t max, const std::string& what, T& out, bool hexKey = false) {
    const auto number = NumberValue(value);
    // The range is checked on the full 64-bit value before it is narrowed. On a fault, out keeps
    // what it had.
    if (!number || *number < min || *number > max) {
      std::string message = "expected " + what + ", got " + ShownValue(value);
      if (IsDecimalText(value)) message += " (numbers in quotes are hex and start with 0x)";
      if (hexKey) message += DecimalNote(value);
      return Fail(path, message);
    }
    // Loses nothing as long as the caller's max fits in T: with a max of 0xFF, "0x1FF" has been
    // refused above and is not cut down to 0xFF here.
    out = static_cast<T>(*number);
    return true;
  }

  // For a bare JSON number where hex was meant: " (a bare number is decimal: 200 is 0xC8; ...)".
  static std::string DecimalNote(const Json& value) {
    const auto number = NumberValue(value);
    // A string was already written as hex, and a value such as -5 or 1.5 has no hex form to show,
    // so both get no note.
    if (!number || value.is_string()) return "";
    return " (a bare number is decimal: " + ShownValue(value) + " is " + BenchHex(*number, 2) +
           "; hex is written in quotes with 0x)";
  }

  template <typename T>
  bool HexNumber(const Json& value, const std::string& path, std::uint64_t min,
                 std::uint64_t max, const std::string& what, T& out) {
    // Differs from Number in the hint of the error message alone. A bare decimal is still
    // accepted, so an address may be given as 32 instead of "0x20".
    return Number(value, path, min, max, what, out, true);
  }

  // The module at index; its drivers are the bench's from firstDriver on, its devices
  // first, then its line.
  bool ReadModule(const Json& object, const std::string& path, std::size_t index,
                  std::size_t firstDriver, ModuleConfig& module) {
    // Reads the keys in one pass and leaves the checks that involve two keys until after the loop,
    // when both have been seen.
    if (!object.is_object()) return Expected(path, "an object", object);
    // Set before the loop so that a "serial" key replaces it. It goes by the module's place in the
    // file, not by its product.
    module.serial = DefaultModuleSerial(index);
    std::set<std::string> seen;
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      const Json& value = item.value();
      const std::string at = MemberPath(path, key);
      seen.insert(key);
      if (key == "product") {
        const auto number = NumberValue(value);
        // The limit has to be tested before the cast: 0x11501 cut to 16 bits would be 0x1501 and
        // pass as a known product.
        if (!number || *number > 0xFFFF || !FindProduct(static_cast<std::uint16_t>(*number)))
          return Fail(at, "expected one of 0x1500, 0x1501, 0x158A, 0x1503, 0x1504, got " + ShownValue(value) +
                              DecimalNote(value));
        module.product = static_cast<std::uint16_t>(*number);
      } else if (key == "serial") {
        if (!IsModuleSerial(value))
          return Expected(at, "0 to 9 printable ASCII characters (\"\": the module reports none)", value);
        module.serial = value.get<std::string>();
      } else if (key == "unplug_after" || key == "mute_after" || key == "late_reply_to" ||
                 key == "double_reply_to" || key == "refuse_report") {
        // These keys share one range and one message, so only the target field differs. The last
        // arm takes whatever is left, so a key added to the condition above needs its own arm
        // here, or its value lands in refuseReport.
        unsigned& count = key == "unplug_after"      ? module.unplugAfter
                          : key == "mute_after"      ? module.muteAfter
                          : key == "late_reply_to"   ? module.lateReplyTo
                          : key == "double_reply_to" ? module.doubleReplyTo
                                                     : module.refuseReport;
        if (!Number(value, at, 0, std::numeric_limits<unsigned>::max(),
                    "a report number 0..4294967295 (0: never)", count))
          return false;
      } else if (key == "late_reply_ms") {
        // Starts at 1, so a delay of 0 is refused. The upper bound in the message is built from
        // the constant and follows it.
        if (!Number(value, at, 1, kMaxLateReplyMs, "a delay of 1.." + std::to_string(kMaxLateReplyMs) + " ms",
                    module.lateReplyMs))
          return false;
      } else if (key == "usb_interfaces") {
        if (!ReadUsbInterfaces(value, at, module.usbInterfaces)) return false;
      } else if (key == "interrupt_at") {
        if (!ReadInterruptAt(value, at, module.interruptAt)) return false;
      } else if (key == "kill_at") {
        // Unlike the counts above, 0 is refused here and does not stand for "never"; leaving the
        // key out does that job.
        if (!Number(value, at, 1, std::numeric_limits<unsigned>::max(), "a report number 1..4294967295",
                    module.killAt))
          return false;
      } else if (key == "block_reply_bytes") {
        // its range depends on the product, checked once that is known
        if (!Number(value, at, 0, std::numeric_limits<unsigned>::max(), "a number of data bytes",
                    module.blockReplyBytes))
          return false;
      } else if (key == "devices") {
        if (!value.is_array()) return Expected(at, "an array", value);
        if (!ReadDevices(value, at, firstDriver, module.drivers)) return false;
      } else if (key == "line") {
        // keys come sorted: the devices, which come first in the count, are read already
        if (!value.is_array()) return Expected(at, "an array", value);
        // Set for an empty array too, so a file with "line": [] can be told from one without the
        // key.
        module.lineGiven = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
          LineDriver entry;
          // Line entries continue the count after the module's devices: with firstDriver 3 and two
          // devices, line[1] is driver 3 + 2 + 1 = 6.
          const std::size_t driverIndex = firstDriver + module.drivers.size() + i;
          // The same entry is passed twice: its state takes the keys it shares with a device, and
          // the pointer both allows the line keys and receives them.
          if (!ReadDevice(value[i], ElementPath(at, i), driverIndex, entry.state, &entry)) return false;
          module.line.push_back(std::move(entry));
        }
      } else {
        return Unknown(path, key, kInterfaceKeys);
      }
    }
    // Has to come before the checks below, which dereference FindProduct(module.product) without a
    // test. A product that was given has passed the lookup in the loop, so the pointer is not null
    // there.
    if (!seen.count("product")) return Fail(path, "missing key \"product\"");
    // count on a set is 0 or 1, so the two differ exactly when one key was given without the
    // other. What counts is that the key is there, not its value: late_reply_to 0 still needs
    // late_reply_ms.
    if (seen.count("late_reply_to") != seen.count("late_reply_ms"))
      return Fail(path, "late_reply_to and late_reply_ms go together: the report whose replies come late, "
                        "and by how many ms");
    if (seen.count("usb_interfaces")) {
      // The pipe belongs to the product, so a list that is fine for one product can be refused for
      // another.
      const int pipe = FindProduct(module.product)->i2cPipe;
      if (!hid::AssignPipes(module.usbInterfaces, nullptr).pipes.count(pipe))
        return Fail(MemberPath(path, "usb_interfaces"),
                    "product " + BenchHex(module.product, 4) + " sends its I2C reports on pipe " + std::to_string(pipe) +
                        ", which interfaces " + object["usb_interfaces"].dump() + " do not give");
    }
    if (seen.count("block_reply_bytes")) {
      // a reply carries at least the 6 bytes of an 8-byte report and at most its own room
      const std::size_t room = report::ReplyDataRoom(FindProduct(module.product)->reportSize);
      // A given 0 is refused here as well, being below 6. The message reads the value back from
      // object, which is const, so operator[] needs the key to exist; the test of seen ensures
      // that.
      if (module.blockReplyBytes < kFirstBlockReplyBytes || module.blockReplyBytes > room)
        return Fail(MemberPath(path, "block_reply_bytes"),
                    "expected " + BlockReplyRange(room) + " data bytes per reply for product " +
                        BenchHex(module.product, 4) + ", got " + ShownValue(object["block_reply_bytes"]));
    }
    module.omitted = Missing(kOptionalInterfaceKeys, seen);
    return true;
  }

  static std::string BlockReplyRange(std::size_t room) {
    // A room of exactly 6 is shown as "6", not "6..6"; a room of 14 gives "6..14".
    return room == kFirstBlockReplyBytes ? std::to_string(room)
                                         : std::to_string(kFirstBlockReplyBytes) + ".." + std::to_string(room);
  }

  // Distinct USB interface numbers 0..15 in ascending order, at least one.
  bool ReadUsbInterfaces(const Json& value, const std::string& path, std::vector<int>& out) {
    // The same text serves every fault in the list, and the message shows the whole value instead
    // of the one bad element.
    const char* what = "1 to 16 distinct interface numbers 0..15 in ascending order";
    if (!value.is_array() || value.empty() || value.size() > 16) return Expected(path, what, value);
    std::vector<int> numbers;
    for (const Json& item : value) {
      if (!item.is_number_unsigned() || item.get<unsigned>() > 15 ||
          (!numbers.empty() && item.get<int>() <= numbers.back()))
        return Expected(path, what, value);
      numbers.push_back(item.get<int>());
    }
    // The list is built aside and handed over at the end, so a refused one leaves out as it was.
    out = std::move(numbers);
    return true;
  }

  // Report numbers 1..4294967295 in ascending order, at least one.
  bool ReadInterruptAt(const Json& value, const std::string& path, std::vector<unsigned>& out) {
    const char* what = "report numbers 1..4294967295 in ascending order, at least one";
    if (!value.is_array() || value.empty()) return Expected(path, what, value);
    std::vector<unsigned> numbers;
    for (const Json& item : value) {
      // The order of the tests matters: zero and the upper limit are checked in 64 bits before the
      // value is read as unsigned, since 4294967296 would turn into 0. Comparing with the last
      // number kept also rules out repeats, so [5, 5] is refused. Hex strings are not taken here,
      // unlike in Number.
      if (!item.is_number_unsigned() || item.get<std::uint64_t>() == 0 ||
          item.get<std::uint64_t>() > std::numeric_limits<unsigned>::max() ||
          (!numbers.empty() && item.get<unsigned>() <= numbers.back()))
        return Expected(path, what, value);
      numbers.push_back(item.get<unsigned>());
    }
    out = std::move(numbers);
    return true;
  }

  // The type test must stay first, because get_ref throws for a value that is not a string.
  static bool IsModuleSerial(const Json& value) {
    return value.is_string() && IsBenchModuleSerial(value.get_ref<const std::string&>());
  }

  // Drivers may share an address: a general-call address change moves every driver on
  // the bus to the same one, and the bench keeps what the drivers did. The first is the
  // bench's driver firstDriver, in file order.
  bool ReadDevices(const Json& array, const std::string& path, std::size_t firstDriver,
                   std::vector<DriverState>& drivers) {
    // The entry at i takes its defaults as driver firstDriver + i of the bench, while its error
    // path counts from 0 within this array.
    for (std::size_t i = 0; i < array.size(); ++i) {
      DriverState driver;
      if (!ReadDevice(array[i], ElementPath(path, i), firstDriver + i, driver)) return false;
      drivers.push_back(std::move(driver));
    }
    return true;
  }

  // A device, or with line an entry of a module's line, which takes two keys more.
  bool ReadDevice(const Json& object, const std::string& path, std::size_t index,
                  DriverState& driver, LineDriver* line = nullptr) {
    if (!object.is_object()) return Expected(path, "an object", object);
    // Supplies serial, firmware and registers for what the entry leaves out. Its address goes
    // unused, since "address" is required.
    const DriverState fallback = DefaultDriver(index);
    // Serial and firmware get their defaults now and are overwritten by their keys. The registers
    // wait until after the loop, because their default depends on whether "stored" was given.
    driver.serial = fallback.serial;
    driver.firmware = fallback.firmware;
    std::set<std::string> seen;
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      const Json& value = item.value();
      const std::string at = MemberPath(path, key);
      seen.insert(key);
      // Lets the branches that call a reader share the one exit at the end of the loop body. That
      // reader has already recorded the error.
      bool good = true;
      if (key == "address") {
        good = HexNumber(value, at, report::kFirstAddress7, report::kLastAddress7,
                         "a 7-bit address 0x01..0x7F", driver.address);
      } else if (key == "serial") {
        good = HexNumber(value, at, 0, 0xFFFFFFFF, "a 32-bit serial number 0x00000000..0xFFFFFFFF",
                         driver.serial);
      } else if (key == "firmware") {
        good = HexNumber(value, at, 0, 0xFFFF, "a 16-bit firmware version 0x0000..0xFFFF",
                         driver.firmware);
      } else if (key == "info_block") {
        good = ReadHexBytes(value, at, 1, kMaxInfoBlock, driver.infoBlock);
      } else if (key == "registers") {
        good = ReadRegisters(value, at, driver.registers);
      } else if (key == "stored") {
        good = ReadRegisters(value, at, driver.stored);
      } else if (key == "sequence") {
        good = ReadSequence(value, at, driver.sequence);
      } else if (key == "test_result") {
        good = HexNumber(value, at, 0, 0xFF, "a byte 0x00..0xFF", driver.testResult);
      } else if (key == "transfer_error") {
        // Number and not HexNumber, because this key is written in decimal and a note on hex would
        // mislead.
        good = Number(value, at, 0, 0xFF, "an error code 0..255", driver.transferError);
      } else if (key == "unplug_after") {
        good = Number(value, at, 0, std::numeric_limits<unsigned>::max(),
                      "a report number 0..4294967295 (0: never)", driver.unplugAfter);
      } else if (key == "mute_on_store" || key == "forgets_store") {
        // Needs a real JSON boolean; 0, 1 and "true" are refused.
        if (!value.is_boolean()) return Expected(at, "true or false", value);
        (key == "mute_on_store" ? driver.muteOnStore : driver.forgetsStore) = value.get<bool>();
      } else if (line && key == "arrive_after") {
        // Without line these tests fail, so a plain device that has this key ends in Unknown with
        // the shorter key list.
        good = Number(value, at, 0, std::numeric_limits<unsigned>::max(), "a report count 0..4294967295",
                      line->arriveAfter);
      } else if (line && key == "arrive_after_ms") {
        unsigned ms = 0;
        good = Number(value, at, 0, std::numeric_limits<unsigned>::max(),
                      "a time in milliseconds 0..4294967295", ms);
        // After a bad value this still assigns 0, but good is false then, so reading stops just
        // below and the entry is dropped.
        line->arriveAfterMs = ms;
      } else if (line && key == "leave_after_probes") {
        good = Number(value, at, 0, std::numeric_limits<unsigned>::max(),
                      "a probe count 0..4294967295 (0: never)", line->leaveAfterProbes);
      } else {
        return Unknown(path, key, line ? kLineDriverKeys : kDeviceKeys);
      }
      if (!good) return false;
    }
    if (!seen.count("address")) return Fail(path, "missing key \"address\"");
    // Goes by the presence of the keys, so giving both is refused even when one of them is 0.
    if (seen.count("arrive_after") && seen.count("arrive_after_ms"))
      return Fail(path, "arrive_after and arrive_after_ms exclude each other: the next driver comes after a "
                        "count of reports or after a time on the module's clock");
    if (seen.count("info_block")) {
      // Firmware is looked at before serial, so with both present the first key in sorted order is
      // reported, as elsewhere.
      for (const char* key : {"firmware", "serial"})
        if (seen.count(key))
          return Fail(MemberPath(path, key), "the information block gives serial and firmware; "
                                             "give info_block or serial and firmware, not both");
      // Replaces the default serial and firmware set before the loop. Adding both names to seen
      // afterwards keeps them out of the omitted keys, and must not move above the conflict test,
      // which would then always fire.
      IdentityFromBlock(driver);
      seen.insert({"serial", "firmware"});  // the block stands for them
    }
    // a driver runs with its stored copy when it has just been switched on
    if (!seen.count("registers")) driver.registers = seen.count("stored") ? driver.stored : fallback.registers;
    if (!seen.count("stored")) driver.stored = driver.registers;
    driver.omitted = Missing(kOptionalDeviceKeys, seen);
    // A line entry can thus record a left-out "arrive_after" or "leave_after_probes" on its
    // driver, next to the omitted device keys.
    if (line) driver.omitted.merge(Missing(kOptionalLineKeys, seen));
    return true;
  }

  // Serial and firmware as the bytes after the block's length byte say them (0 for bytes
  // it lacks).
  static void IdentityFromBlock(DriverState& driver) {
    InfoBlock block{};
    // infoBlock must hold at least one byte, or size() - 1 would wrap around; ReadHexBytes with a
    // minimum of 1 sees to that. The bytes present decide, not the value of the length byte:
    // "071234" has two bytes after the first, so two are copied and the rest of block stays 0.
    // Bytes beyond the size of block are ignored.
    const std::size_t after = std::min(driver.infoBlock.size() - 1, block.size());
    std::copy_n(driver.infoBlock.begin() + 1, after, block.begin());
    driver.serial = SerialNumber(block);
    driver.firmware = FirmwareWord(block);
  }

  bool ReadRegisters(const Json& object, const std::string& path,
                     std::array<std::uint16_t, kRegisterCount>& registers) {
    if (!object.is_object())
      return Expected(path, "an object of register values such as {\"0x0B\": \"0x0F\"}",
                      object);
    // An object replaces the whole set: {"0x0B": "0x0F"} leaves every other register at 0, not at
    // its value from DefaultDriver.
    registers.fill(0);
    std::array<bool, kRegisterCount> seen{};
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      const std::string at = MemberPath(path, key);
      // The key goes straight to HexValue, so "11" is refused as a key and register 11 has to be
      // written "0x0B".
      const auto reg = HexValue(key);
      if (!reg) return Fail(at, "expected a register number such as \"0x0B\" as key");
      // The bound is tested first because the number may be as large as 64 bits, and it indexes
      // both arrays below.
      if (*reg >= kRegisterCount || !IsSettableRegister(*reg))
        return Fail(at, "register " + BenchHex(*reg, 2) + " cannot be set; settable registers are " +
                            kSettableList);
      // Catches two spellings of one register: "0x0B" and "0x0b" are different JSON keys but both
      // give 11.
      if (seen[*reg]) return Fail(at, "register " + BenchHex(*reg, 2) + " is given twice");
      seen[*reg] = true;
      // The register decides the width: "0x12C" (300) is accepted for 0x0D, which has 12 bits, and
      // refused for 0x0B, which is a byte.
      const bool good = IsWordRegister(*reg)
                            ? HexNumber(item.value(), at, 0, reg::kWordMask, "a 12-bit value 0x000..0xFFF",
                                        registers[*reg])
                            : HexNumber(item.value(), at, 0, 0xFF, "a byte 0x00..0xFF",
                                        registers[*reg]);
      if (!good) return false;
    }
    return true;
  }

  // A string of 2 * min .. 2 * max hex digits, two for each byte, any case.
  bool ReadHexBytes(const Json& value, const std::string& path, std::size_t min, std::size_t max,
                    std::vector<std::uint8_t>& bytes) {
    const std::string what = min == max ? "a string of " + std::to_string(2 * min) + " hex digits"
                                        : "a string of " + std::to_string(2 * min) + " to " +
                                              std::to_string(2 * max) + " hex digits, two for each byte";
    if (!value.is_string()) return Expected(path, what, value);
    const auto& text = value.get_ref<const std::string&>();
    // Besides the limits, this ensures an even length, which the pairing loop below relies on when
    // it reads text[i + 1].
    if (text.size() < 2 * min || text.size() > 2 * max || text.size() % 2 != 0)
      return Fail(path, "expected " + what + ", got " + std::to_string(CharacterCount(text)) +
                            " characters");
    for (std::size_t i = 0; i < text.size(); ++i) {
      // There is no "0x" prefix in this form: "0x20" has an even length but fails at character 2,
      // the x. Positions are counted from 1.
      if (HexDigit(text[i]) < 0)
        return Fail(path, "expected " + what + ", character " + std::to_string(i + 1) +
                              " is not a hex digit");
    }
    // Reached after every check has passed, so a refused string leaves bytes as it was.
    bytes.clear();
    // Two digits make one byte, the high one first: "2F" gives 2 * 16 + 15 = 47.
    for (std::size_t i = 0; i < text.size(); i += 2)
      bytes.push_back(static_cast<std::uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    return true;
  }

  bool ReadSequence(const Json& value, const std::string& path,
                    std::array<std::uint8_t, kSequenceLength>& sequence) {
    std::vector<std::uint8_t> bytes;
    // With the same minimum and maximum, success means exactly kSequenceLength bytes, so the copy
    // below fills the array without running past it.
    if (!ReadHexBytes(value, path, kSequenceLength, kSequenceLength, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), sequence.begin());
    return true;
  }
};

// The text read gives the bench; running out of memory is reported like any fault.
template <typename Read>
bool ReadAndParse(const std::string& path, BenchConfig& out, std::string& error, Read read) {
  try {
    std::string text;
    // When read returns false, the parse is skipped and the error that read has set stands. The
    // try is there for what read throws, as ParseBench catches its own exceptions.
    return read(text) && ParseBench(text, path, out, error);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
}

}  // namespace

bool ParseBench(std::string_view text, const std::string& fileName, BenchConfig& out,
                std::string& error) {
  try {
    Json root;
    // ReadStrictJson writes its message straight into error, whereas the reader keeps its own,
    // which is copied over below.
    if (!ReadStrictJson(text, fileName, root, error)) return false;
    BenchReader reader(fileName);
    // Filled aside and moved into out after the whole document has passed, so no failure leaves
    // out half changed.
    BenchConfig bench;
    if (!reader.ReadBench(root, bench)) {
      error = reader.error();
      return false;
    }
    out = std::move(bench);
    return true;
  } catch (const std::exception& e) {
    error = fileName + ": " + e.what();
    return false;
  }
}

bool LoadBenchFile(const std::string& path, BenchConfig& out, std::string& error) {
  // The path also serves as the file name in the messages of ParseBench.
  return ReadAndParse(path, out, error,
                      [&](std::string& text) { return ReadWholeFile(path, kBenchFile, text, error); });
}

bool LoadOpenBenchFile(int fd, const std::string& path, BenchConfig& out, std::string& error) {
  return ReadAndParse(path, out, error,
                      [&](std::string& text) { return ReadOpenFile(fd, path, kBenchFile, text, error); });
}

std::string SaveBenchFile(const std::string& path, const BenchConfig& config) {
  try {
    // The text is complete before WriteFileAtomically is called, so an exception while it is being
    // made leaves the file untouched.
    return WriteFileAtomically(path, SerializeBench(config));
  } catch (const std::exception& e) {
    return path + ": " + e.what();
  }
}

std::string DefaultBenchPath() { return StateFolder() + "/bench.json"; }

bool IsBenchModuleSerial(std::string_view serial) {
  // An empty serial passes, and a space (0x20) counts as printable. Bytes of 0x80 and above fail
  // whether char is signed or not: they are either negative or above 0x7E.
  return serial.size() <= 9 &&
         std::all_of(serial.begin(), serial.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string DefaultModuleSerial(std::size_t index) {
  const std::string digits = std::to_string(1234 + index);
  // Index 1 gives "1235", padded with four zeros to "00001235". The size test keeps 8 - size from
  // wrapping around once the number has more than eight digits, which are then kept in full.
  return std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
}

DriverState DefaultDriver(std::size_t index) {
  DriverState driver;
  driver.address = 0x20;
  // The sum is cut to 32 bits, so a very large index wraps around instead of failing.
  driver.serial = static_cast<std::uint32_t>(0x12345678u + index);
  driver.firmware = 0x1100;
  driver.registers[reg::kControl] = reg::kModeI2c | reg::kChannelBits;  // all four channels on
  // Relies on the current registers, and likewise the level registers, having consecutive numbers
  // in channel order.
  for (int channel = 0; channel < reg::kChannelCount; ++channel) {
    driver.registers[reg::kCurrent1 + channel] = 350 / reg::kMilliampsPerCode;
    // Adding 1 before halving counts level 0 as a step: a top level of 4095 would give 2048, not
    // 2047.
    driver.registers[reg::kLevel1 + channel] = (reg::kMaxLevel + 1) / 2;
  }
  driver.registers[reg::kOptions] = reg::kLinearCurve;
  driver.registers[reg::kDmxStartSlot] = reg::kFirstStartSlot;
  driver.registers[reg::kChannelConfig] = reg::kMaxChannelCount;  // four DALI/DMX channels
  // Has to follow the last register assignment, or the stored copy would differ from what the
  // driver runs with.
  driver.stored = driver.registers;
  return driver;
}

BenchConfig DefaultBench() {
  ModuleConfig module;
  module.product = 0x1501;
  module.serial = DefaultModuleSerial(0);
  module.drivers.push_back(DefaultDriver(0));

  // The omitted sets are not filled in here, as no file left anything out.
  BenchConfig bench;
  bench.modules.push_back(std::move(module));
  return bench;
}

bool EnsureBenchFile(const std::string& path, BenchConfig& out, std::string& error) {
  try {
    struct stat info {};
    // Whatever exists at path goes to the loader, so a broken file gives an error and is not
    // overwritten by the default.
    if (::stat(path.c_str(), &info) == 0) return LoadBenchFile(path, out, error);
    // ENOENT is the one result that leads to creating a file; it also covers a missing parent
    // folder. With another error, such as no permission to search a folder, a file may well be
    // there. errno is read before any other call can change it.
    if (errno != ENOENT) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    std::string failure = MakeFolders(FolderOf(path));
    const BenchConfig bench = DefaultBench();
    // Skipped when making the folders failed, so the first reason is the one reported.
    if (failure.empty()) failure = SaveBenchFile(path, bench);
    if (!failure.empty()) {
      error = failure;
      return false;
    }
    // Set after the file has been written, so success means that out and the file describe the
    // same bench.
    out = bench;
    return true;
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
}

}  // namespace qdr::sim
