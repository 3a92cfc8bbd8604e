#pragma once
// The USB devices behind enumerated HID interfaces: which interfaces belong to one
// device, and the device's node under /dev/bus/usb.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/hid/hid_library.h"

namespace qdr::hid {

// The HID interfaces of one USB device whose product id is a known Viaport.
struct UsbDevice {
  std::string devicePath;  // the interfaces' path without their interface part
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::wstring serial;               // the first one an interface reports
  std::vector<DeviceEntry> entries;  // one per interface number, in enumeration order
};

// The USB device an interface path belongs to: the path without its last ":" part, which
// names the interface in every path form hidapi-libusb uses.
std::string DevicePathOf(const std::string& path);

// Groups entries into USB devices, in the order each device first appears. Only entries
// of a known Viaport product id with an interface number (hidapi-libusb always gives one)
// count, and with vendorId only those of that vendor. An interface number listed twice
// for one device counts once.
std::vector<UsbDevice> GroupInterfaces(const std::vector<DeviceEntry>& entries,
                                       std::optional<std::uint16_t> vendorId);

// The interface numbers of device in ascending order.
std::vector<int> InterfaceNumbers(const UsbDevice& device);

// The /dev/bus/usb node ("/dev/bus/usb/001/005") of the USB device of an interface path,
// or empty when the path has neither form hidapi-libusb uses:
//   "0001:0005:01"  bus, device address, interface, each printed in hex (older versions)
//   "1-1.2:1.0"     bus-port path:configuration.interface, as the kernel names devices;
//                   the device address then comes from sysfs through library.
std::string DeviceNodeOf(const std::string& path, HidLibrary& library);

}  // namespace qdr::hid
