/*
 * Turns the flat list of HID interfaces into USB devices and finds a device's node under
 * /dev/bus/usb. GroupInterfaces uses the path without its interface part, from DevicePathOf, as
 * part of the key that joins interfaces; DeviceNodeOf reads bus and address out of the path itself
 * or, for the kernel's form, asks sysfs through the library.
 */
#include "kit/hid/usb_device.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "kit/products.h"

namespace qdr::hid {
namespace {

// A whole unsigned number in base; nullopt for anything else (empty, signs, trailing text).
std::optional<unsigned> ParseNumber(std::string_view text, int base) {
  unsigned value = 0;
  const char* const end = text.data() + text.size();
  const auto [next, ec] = std::from_chars(text.data(), end, value, base);
  // A sign or an overflow shows in ec, and next short of end means trailing text: "12x" is
  // refused, not read as 12.
  if (text.empty() || ec != std::errc() || next != end) return std::nullopt;
  return value;
}

}  // namespace

std::string DevicePathOf(const std::string& path) {
  // The last colon is the one to cut at: "0001:0005:01" gives "0001:0005" and "1-1.2:1.0" gives
  // "1-1.2". A path without a colon is returned whole.
  const auto colon = path.rfind(':');
  return colon == std::string::npos ? path : path.substr(0, colon);
}

std::vector<UsbDevice> GroupInterfaces(const std::vector<DeviceEntry>& entries,
                                       std::optional<std::uint16_t> vendorId) {
  std::vector<UsbDevice> devices;
  for (const auto& entry : entries) {
    if ((vendorId && entry.vendorId != *vendorId) || !FindProduct(entry.productId) ||
        entry.interfaceNumber < 0)
      continue;
    const std::string devicePath = DevicePathOf(entry.path);
    auto device = std::find_if(devices.begin(), devices.end(), [&](const UsbDevice& d) {
      return d.devicePath == devicePath && d.vendorId == entry.vendorId && d.productId == entry.productId;
    });
    if (device == devices.end()) {
      // The search starts afresh for each entry because push_back may move the vector's storage;
      // the iterator is therefore set again after it.
      devices.push_back(UsbDevice{devicePath, entry.vendorId, entry.productId, {}, {}});
      device = devices.end() - 1;
    }
    // Done before the check for a repeated interface, so even an entry that is then dropped can
    // supply a serial the earlier ones lacked.
    if (device->serial.empty()) device->serial = entry.serial;
    const bool known = std::any_of(
        device->entries.begin(), device->entries.end(),
        [&](const DeviceEntry& e) { return e.interfaceNumber == entry.interfaceNumber; });
    if (!known) device->entries.push_back(entry);
  }
  return devices;
}

std::vector<int> InterfaceNumbers(const UsbDevice& device) {
  std::vector<int> numbers;
  for (const auto& entry : device.entries) numbers.push_back(entry.interfaceNumber);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string DeviceNodeOf(const std::string& path, HidLibrary& library) {
  std::optional<unsigned> bus;
  std::optional<unsigned> device;
  const auto first = path.find(':');
  const auto last = path.rfind(':');
  // Two different colons mean the hex form; a single one leaves first equal to last and means the
  // kernel's form.
  if (first != std::string::npos && first != last) {
    const std::string_view view(path);
    bus = ParseNumber(view.substr(0, first), 16);
    device = ParseNumber(view.substr(first + 1, last - first - 1), 16);
    // The interface number is not needed for the node, but a path whose last part is not hex is
    // not of this form; clearing bus makes the result empty.
    if (!ParseNumber(view.substr(last + 1), 16)) bus.reset();
  } else if (first != std::string::npos) {
    const std::string usbDevice = path.substr(0, first);
    const auto dash = usbDevice.find('-');
    if (dash != std::string::npos) {
      bus = ParseNumber(std::string_view(usbDevice).substr(0, dash), 10);
      // ParseNumber takes bare digits only, so a missing or unreadable devnum that comes back
      // empty gives no node.
      device = ParseNumber(library.ReadTextFile("/sys/bus/usb/devices/" + usbDevice + "/devnum"), 10);
    }
  }
  if (!bus || !device) return {};
  char node[40];
  // Both numbers are padded to at least three digits, as the node names are: bus 1, device 5 gives
  // 001/005.
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", *bus, *device);
  return node;
}

}  // namespace qdr::hid
