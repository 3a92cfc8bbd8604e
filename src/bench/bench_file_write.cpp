// The bench's written form: what SerializeBench makes of a bench, and what a close writes
// back (bench_file.h tells the form).
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "bench/bench_file.h"
#include "bench/bench_hex.h"

namespace qdr::sim {
namespace {

using OrderedJson = nlohmann::ordered_json;


// Keys come out in rising register order because ordered_json keeps insertion order; registers
// that IsSettableRegister refuses are left out. Word registers are padded to three digits and the
// others to two, so 0x5 becomes "0x005" in the one and "0x05" in the other.
OrderedJson RegisterObject(const std::array<std::uint16_t, kRegisterCount>& registers) {
  OrderedJson object = OrderedJson::object();
  for (std::size_t reg = 0; reg < kRegisterCount; ++reg) {
    if (IsSettableRegister(reg))
      object[BenchHex(reg, 2)] = BenchHex(registers[reg], IsWordRegister(reg) ? 3 : 2);
  }
  return object;
}

// Two digits per byte, high nibble first, with no "0x" and no separators: the bytes 0x07 0xAB give
// "07AB". An empty span gives an empty string.
std::string HexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// Whether an optional key is written: always when the file had it, else once its value is
// no longer the default it took.
bool Written(const OmittedKeys& omitted, const char* key, bool isDefault) {
  // A key the file spelled out stays even at its default value, so writing back does not thin out
  // the file's own set of keys.
  return !omitted.count(key) || !isDefault;
}

// The index selects the defaults the driver is compared with. With a wrong one, an omitted serial
// that never changed could look changed and be written.
OrderedJson DeviceObject(const DriverState& driver, std::size_t index) {
  const DriverState fallback = DefaultDriver(index);
  const OmittedKeys& omitted = driver.omitted;
  OrderedJson device = OrderedJson::object();
  device["address"] = BenchHex(driver.address, 2);
  // A raw information block stands in for serial and firmware, so those two keys are not written
  // beside it. SimDriver::InfoBlockByte makes the same choice when it answers a read.
  if (!driver.infoBlock.empty()) {
    device["info_block"] = HexText(driver.infoBlock);
  } else {
    if (Written(omitted, "serial", driver.serial == fallback.serial)) device["serial"] = BenchHex(driver.serial, 8);
    if (Written(omitted, "firmware", driver.firmware == fallback.firmware))
      device["firmware"] = BenchHex(driver.firmware, 4);
  }
  // a file without "registers" runs the stored copy, or without that too the default
  const bool storedWritten = Written(omitted, "stored", driver.stored == driver.registers);
  // Take a file that had neither key. If only the running registers changed, stored differs from
  // them and both are written. If the change was also stored, the two are equal, stored is left
  // out, and the registers are compared with the fallback and written alone.
  const auto& registersDefault = storedWritten ? driver.stored : fallback.registers;
  if (Written(omitted, "registers", driver.registers == registersDefault))
    device["registers"] = RegisterObject(driver.registers);
  if (storedWritten) device["stored"] = RegisterObject(driver.stored);
  if (Written(omitted, "test_result", driver.testResult == 0)) device["test_result"] = BenchHex(driver.testResult, 2);
  if (Written(omitted, "transfer_error", driver.transferError == 0)) device["transfer_error"] = driver.transferError;
  // Zero means no such key here, and it is left out without asking the omitted set.
  if (driver.unplugAfter != 0) device["unplug_after"] = driver.unplugAfter;
  if (Written(omitted, "sequence", driver.sequence == decltype(driver.sequence){}))
    device["sequence"] = HexText(driver.sequence);
  // The test is whether a value is present, not whether it is true, so an explicit false is
  // written and stays distinct from an absent key.
  if (driver.muteOnStore) device["mute_on_store"] = *driver.muteOnStore;
  if (driver.forgetsStore) device["forgets_store"] = *driver.forgetsStore;
  return device;
}

OrderedJson LineObject(const LineDriver& entry, std::size_t index) {
  OrderedJson object = DeviceObject(entry.state, index);
  const OmittedKeys& omitted = entry.state.omitted;
  // The two arrival keys exclude each other: once a time in milliseconds is set, arrive_after is
  // not written, whatever it holds.
  if (entry.arriveAfterMs)
    object["arrive_after_ms"] = *entry.arriveAfterMs;
  else if (Written(omitted, "arrive_after", entry.arriveAfter == LineDriver::kDefaultArriveAfter))
    object["arrive_after"] = entry.arriveAfter;
  if (Written(omitted, "leave_after_probes", entry.leaveAfterProbes == LineDriver::kDefaultLeaveAfterProbes))
    object["leave_after_probes"] = entry.leaveAfterProbes;
  return object;
}

}  // namespace

// SimBackend compares this text from open and close to see whether the bench changed, so it must
// depend on the config alone and keep a fixed key order.
std::string SerializeBench(const BenchConfig& config) {
  OrderedJson root = OrderedJson::object();
  if (Written(config.omitted, "timeouts", !config.instantTimeouts))
    root["timeouts"] = config.instantTimeouts ? "instant" : "real";
  if (Written(config.omitted, "report_latency_us", config.reportLatencyUs == 0))
    root["report_latency_us"] = config.reportLatencyUs;
  OrderedJson interfaces = OrderedJson::array();
  // One count runs through the whole bench, devices before line drivers within a module. A first
  // module with two devices and one line driver takes 0, 1 and 2, and the next module starts at 3.
  // Changing this order changes which defaults each driver is compared with.
  std::size_t driverIndex = 0;
  for (std::size_t i = 0; i < config.modules.size(); ++i) {
    const ModuleConfig& module = config.modules[i];
    OrderedJson object = OrderedJson::object();
    object["product"] = BenchHex(module.product, 4);
    if (Written(module.omitted, "serial", module.serial == DefaultModuleSerial(i))) object["serial"] = module.serial;
    if (Written(module.omitted, "unplug_after", module.unplugAfter == 0)) object["unplug_after"] = module.unplugAfter;
    if (Written(module.omitted, "mute_after", module.muteAfter == 0)) object["mute_after"] = module.muteAfter;
    if (module.lateReplyTo != 0) {
      object["late_reply_to"] = module.lateReplyTo;
      object["late_reply_ms"] = module.lateReplyMs;
    }
    if (module.doubleReplyTo != 0) object["double_reply_to"] = module.doubleReplyTo;
    if (module.refuseReport != 0) object["refuse_report"] = module.refuseReport;
    if (module.blockReplyBytes != 0) object["block_reply_bytes"] = module.blockReplyBytes;
    if (!module.usbInterfaces.empty()) object["usb_interfaces"] = module.usbInterfaces;
    if (!module.interruptAt.empty()) object["interrupt_at"] = module.interruptAt;
    if (module.killAt != 0) object["kill_at"] = module.killAt;
    OrderedJson devices = OrderedJson::array();
    for (const DriverState& driver : module.drivers) devices.push_back(DeviceObject(driver, driverIndex++));
    // An empty list is still written when the file had the key. The line list below follows the
    // same rule through its own lineGiven flag.
    if (Written(module.omitted, "devices", module.drivers.empty())) object["devices"] = std::move(devices);
    OrderedJson line = OrderedJson::array();
    for (const LineDriver& entry : module.line) line.push_back(LineObject(entry, driverIndex++));
    if (module.lineGiven || !module.line.empty()) object["line"] = std::move(line);
    interfaces.push_back(std::move(object));
  }
  root["interfaces"] = std::move(interfaces);
  // With the replace handler, invalid UTF-8 in a string becomes the replacement character instead
  // of making dump throw. That matters because Close, which the backend's destructor runs, calls
  // this function.
  return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

}  // namespace qdr::sim
