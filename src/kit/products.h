#pragma once
// What each interface module's product id means for its reports.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qdr {

struct ProductInfo {
  std::uint16_t productId;
  int reportSize;          // bytes per report, 8 or 64
  int i2cPipe;             // pipe of every I2C report and of the switch report
  bool sendsSwitchReport;  // whether the I2C function is switched on and off by report
  const char* listFormat;  // interface-list text, %s standing for the serial number
};

inline constexpr ProductInfo kProducts[] = {
    {0x1500, 8, 1, true, "Viaport-B SN: %s"},
    {0x1501, 8, 1, true, "Viaport-A SN: %s"},
    {0x158A, 8, 1, false, "Viaport-A SN: %s"},
    {0x1503, 64, 1, true, "Viaport-C SN: %s"},
    {0x1504, 64, 2, true, "Viaport-D SN: %s"},
};

constexpr std::optional<ProductInfo> FindProduct(std::uint16_t productId) {
  for (const auto& product : kProducts)
    if (product.productId == productId) return product;
  return std::nullopt;
}

// The interface-list entry of a module: its product's text with the serial number in
// place of %s; for a module that reports no serial number, where it is attached when that
// is known ("Viaport-A at USB 1-1.2"); empty for a product the configurator does not know.
inline std::string InterfaceListText(unsigned productId, std::string_view serial, std::string_view location = {}) {
  const auto product = FindProduct(static_cast<std::uint16_t>(productId));
  if (!product) return {};
  std::string text = product->listFormat;
  if (serial.empty() && !location.empty())
    return text.substr(0, text.find(" SN: ")) + " at " + std::string(location);
  const auto at = text.find("%s");
  return text.replace(at, 2, serial);
}

}  // namespace qdr
