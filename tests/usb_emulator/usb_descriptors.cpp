/*
 * Builds the byte arrays a USB host reads while enumerating a module, each computed from its
 * arguments alone with no shared state. The configuration is assembled inside out: interface, HID
 * and endpoint records go into a body first, because the header in front of them carries their
 * total length. Lengths and string indexes are repeated between descriptors, so a change to one
 * usually needs its counterpart changed too.
 */
#include "usb_descriptors.h"

#include <algorithm>
#include <cstdio>

namespace qdr::usbemu {
namespace {

constexpr std::uint8_t kDeviceType = 0x01;
constexpr std::uint8_t kConfigurationType = 0x02;
constexpr std::uint8_t kStringType = 0x03;
constexpr std::uint8_t kInterfaceType = 0x04;
constexpr std::uint8_t kEndpointType = 0x05;
constexpr std::uint8_t kHidType = 0x21;
constexpr std::uint8_t kReportType = 0x22;
constexpr std::uint8_t kHidClass = 0x03;
constexpr std::uint8_t kVendorClass = 0xFF;
constexpr std::uint8_t kInterrupt = 0x03;
constexpr std::uint16_t kEnglishUs = 0x0409;

// USB fields are little-endian, so 0x0409 is appended as 09 04; bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& bytes, unsigned value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The -1 for an empty list makes the configuration loop run zero times and its interface count,
// highest + 1, come to 0.
int HighestInterface(const ModuleIdentity& module) {
  return module.hidInterfaces.empty() ? -1 : *std::max_element(module.hidInterfaces.begin(), module.hidInterfaces.end());
}

}  // namespace

std::vector<std::uint8_t> DeviceDescriptor(const ModuleIdentity& module) {
  std::vector<std::uint8_t> d = {18, kDeviceType};
  Put16(d, 0x0200);  // USB 2.0
  d.insert(d.end(), {0x00, 0x00, 0x00, 64});  // class per interface; control packets of 64
  Put16(d, module.vendorId);
  Put16(d, module.productId);
  Put16(d, 0x0100);
  // Index 0 tells the host there is no serial string, matching StringDescriptor, which then
  // returns nullopt for kSerialIndex. The last byte is the number of configurations.
  d.insert(d.end(), {kManufacturerIndex, kProductIndex,
                     static_cast<std::uint8_t>(module.serial.empty() ? 0 : kSerialIndex), 1});
  return d;
}

std::vector<std::uint8_t> ReportDescriptor(int reportSize) {
  // The report count item has one data byte, so reportSize must lie within 0 to 255.
  const auto count = static_cast<std::uint8_t>(reportSize);
  // The maximum takes a two-byte item because logical limits are signed: a single 0xFF would read
  // as -1.
  return {0x06, 0x00, 0xFF,  // usage page: vendor 0xFF00
          0x09, 0x01,        // usage 1
          0xA1, 0x01,        // collection: application
          0x15, 0x00,        //   logical minimum 0
          0x26, 0xFF, 0x00,  //   logical maximum 255
          0x75, 0x08,        //   report size: 8 bits
          0x95, count,       //   report count
          0x09, 0x01, 0x81, 0x02,  // input: data, variable, absolute
          0x95, count,
          0x09, 0x01, 0x91, 0x02,  // output: data, variable, absolute
          0xC0};
}

// Interface numbers below the highest HID one that are not HID are a vendor function of the
// module without endpoints, so a module whose HID interfaces start at 1 has an interface 0.
std::vector<std::uint8_t> ConfigurationDescriptor(const ModuleIdentity& module) {
  const int highest = HighestInterface(module);
  const auto report = ReportDescriptor(module.reportSize);
  std::vector<std::uint8_t> body;
  // Counts HID interfaces only, so endpoint numbers have no gaps: for interfaces 1 and 2,
  // interface 1 gets 0x81 and 0x01, interface 2 gets 0x82 and 0x02.
  std::size_t slot = 0;
  for (int number = 0; number <= highest; ++number) {
    const bool hid = std::find(module.hidInterfaces.begin(), module.hidInterfaces.end(), number) !=
                     module.hidInterfaces.end();
    // The endpoint count of 2 must match the endpoint descriptors appended below.
    body.insert(body.end(), {9, kInterfaceType, static_cast<std::uint8_t>(number), 0,
                             static_cast<std::uint8_t>(hid ? 2 : 0), hid ? kHidClass : kVendorClass, 0, 0, 0});
    if (!hid) continue;
    // The HID descriptor belongs between its interface and the endpoints, and announces the report
    // descriptor's length, 27 bytes here.
    body.insert(body.end(), {9, kHidType});
    Put16(body, 0x0111);
    body.insert(body.end(), {0x00, 1, kReportType});
    Put16(body, static_cast<unsigned>(report.size()));
    for (const std::uint8_t endpoint : {InEndpoint(slot), OutEndpoint(slot)}) {
      body.insert(body.end(), {7, kEndpointType, endpoint, kInterrupt});
      Put16(body, static_cast<unsigned>(module.reportSize));
      body.push_back(1);  // polled every frame
    }
    ++slot;
  }
  std::vector<std::uint8_t> c = {9, kConfigurationType};
  // The total includes this 9-byte header: one HID interface gives a body of 9 + 9 + 7 + 7 = 32,
  // so 41.
  Put16(c, static_cast<unsigned>(9 + body.size()));
  // The loop emits every number from 0, so highest + 1 is the interface count. Current is in 2 mA
  // units.
  c.insert(c.end(), {static_cast<std::uint8_t>(highest + 1), 1, 0, 0x80, 50});  // bus powered, 100 mA
  c.insert(c.end(), body.begin(), body.end());
  return c;
}

std::vector<std::uint8_t> DeviceAndConfiguration(const ModuleIdentity& module) {
  auto bytes = DeviceDescriptor(module);
  const auto configuration = ConfigurationDescriptor(module);
  bytes.insert(bytes.end(), configuration.begin(), configuration.end());
  return bytes;
}

std::string ManufacturerText() { return "Viaport"; }

std::string ProductText(std::uint16_t productId) {
  char text[40];
  std::snprintf(text, sizeof text, "Viaport %04X", productId);
  return text;
}

std::optional<std::vector<std::uint8_t>> StringDescriptor(const ModuleIdentity& module, std::uint8_t index) {
  std::string text;
  if (index == 0) {
    std::vector<std::uint8_t> languages = {4, kStringType};
    Put16(languages, kEnglishUs);
    return languages;
  }
  if (index == kManufacturerIndex) text = ManufacturerText();
  else if (index == kProductIndex) text = ProductText(module.productId);
  else if (index == kSerialIndex && !module.serial.empty()) text = module.serial;
  else return std::nullopt;
  // bench serials are printable ASCII, so UTF-16LE is each byte and a zero
  std::vector<std::uint8_t> d = {static_cast<std::uint8_t>(2 + 2 * text.size()), kStringType};
  // Without the unsigned cast, a negative char would sign-extend and put 0xFF in the high byte.
  for (const char c : text) Put16(d, static_cast<unsigned char>(c));
  return d;
}

}  // namespace qdr::usbemu
