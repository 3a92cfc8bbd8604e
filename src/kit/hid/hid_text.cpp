/*
 * Turns raw values from the HID library into text a user can read. The functions share no state.
 * ModuleName builds on the others: it prefers the serial, passed through ToUtf8, then the plug
 * location from UsbLocation, and with neither names the module by its Hex4 product id alone.
 */
#include "kit/hid/hid_text.h"

#include <cstdio>

namespace qdr::hid {

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Surrogates and values past 0x10FFFF have no UTF-8 form, so they become '?' before a length
    // is chosen. A negative wchar_t turns into a huge unsigned value and is caught here too.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

std::string LowerHex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
  return text;
}

Phrase ModuleName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath) {
  if (!serial.empty()) return {QDR_TRANSLATE_NOOP("core", "Viaport module %1 SN %2"), {Hex4(productId), ToUtf8(serial)}};
  if (!devicePath.empty())
    return {QDR_TRANSLATE_NOOP("core", "Viaport module %1 at %2"), {Hex4(productId), UsbLocation(devicePath)}};
  return {QDR_TRANSLATE_NOOP("core", "Viaport module %1"), {Hex4(productId)}};
}

std::string UsbLocation(const std::string& devicePath) {
  unsigned bus = 0;
  unsigned device = 0;
  char end = 0;
  // The %c makes sscanf return 3 when anything follows the second number, so exactly 2 means the
  // whole path matched. "0001:0010" is hex and gives bus 1 device 16; "1-1.2" stops at the '-'
  // with 1 and is shown as it stands.
  if (std::sscanf(devicePath.c_str(), "%4x:%4x%c", &bus, &device, &end) == 2)
    return "USB bus " + std::to_string(bus) + " device " + std::to_string(device);
  return "USB " + devicePath;
}

std::string OpenFailureText(const std::wstring& libraryReason) {
  if (!libraryReason.empty()) return ToUtf8(libraryReason);
  return "another program holds it, a kernel driver holds it and would not let go, or the module was "
         "unplugged";
}

}  // namespace qdr::hid
