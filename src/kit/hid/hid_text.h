#pragma once
// How the real-module backend and the doctor write what the HID library gives them.
#include <cstdint>
#include <string>

namespace qdr::hid {

// Wide text (serial numbers, library messages) as UTF-8; a value that is no character
// becomes '?'.
std::string ToUtf8(const std::wstring& text);

// Four upper-case hex digits: "1501", "158A".
std::string Hex4(std::uint16_t value);

// Four lower-case hex digits, as udev rules compare them: "158a".
std::string LowerHex4(std::uint16_t value);

// How messages name a module: "Viaport module 1501 SN 00001234", without " SN ..." when
// the module reports no serial.
std::string ModuleName(std::uint16_t productId, const std::wstring& serial);

}  // namespace qdr::hid
