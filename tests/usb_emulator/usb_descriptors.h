#pragma once
// The USB descriptors of an emulated interface module, as its firmware would answer them:
// one configuration, one HID interface per interface number the bench gives, each with an
// interrupt IN and OUT endpoint of the report size and a vendor report of that size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdr::usbemu {

struct ModuleIdentity {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string serial;         // empty: the module has no serial string
  int reportSize = 8;
  std::vector<int> hidInterfaces;  // interface numbers, ascending
};

// String descriptor indexes; the serial's is 0 when the module has none.
inline constexpr std::uint8_t kManufacturerIndex = 1;
inline constexpr std::uint8_t kProductIndex = 2;
inline constexpr std::uint8_t kSerialIndex = 3;

// The device descriptor followed by the configuration with all its interfaces: the
// contents of sysfs "descriptors" and of the usbfs node.
std::vector<std::uint8_t> DeviceAndConfiguration(const ModuleIdentity& module);
std::vector<std::uint8_t> DeviceDescriptor(const ModuleIdentity& module);
std::vector<std::uint8_t> ConfigurationDescriptor(const ModuleIdentity& module);

// The HID report descriptor: vendor page, reportSize bytes in and out, no report ids.
std::vector<std::uint8_t> ReportDescriptor(int reportSize);

std::string ManufacturerText();
std::string ProductText(std::uint16_t productId);

// String descriptor index (0: the language list), nullopt for an index the module lacks.
std::optional<std::vector<std::uint8_t>> StringDescriptor(const ModuleIdentity& module, std::uint8_t index);

// Endpoint addresses of the HID interface at position slot (0-based, in number order).
inline std::uint8_t InEndpoint(std::size_t slot) { return static_cast<std::uint8_t>(0x81 + slot); }
inline std::uint8_t OutEndpoint(std::size_t slot) { return static_cast<std::uint8_t>(0x01 + slot); }

}  // namespace qdr::usbemu
