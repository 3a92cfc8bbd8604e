#pragma once
// How the real-module backend and the doctor write what the HID library gives them.
#include <cstdint>
#include <string>

#include "common/phrase.h"

namespace qdr::hid {

// Wide text (serial numbers, library messages) as UTF-8; a value that is no character
// becomes '?'.
std::string ToUtf8(const std::wstring& text);

// Four upper-case hex digits: "1501", "158A".
std::string Hex4(std::uint16_t value);

// Four lower-case hex digits, as udev rules compare them: "158a".
std::string LowerHex4(std::uint16_t value);

// How messages name a module: "Viaport module 1501 SN 00001234"; a module that reports no
// serial by where it is plugged in: "Viaport module 1501 at USB 1-1.2" (devicePath as
// UsbLocation takes it).
Phrase ModuleName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath);

// Where a USB device is plugged in, for a user to find it: "USB 1-1.2" for the kernel's
// bus-port path, "USB bus 1 device 5" for hidapi's older "0001:0005" form.
std::string UsbLocation(const std::string& devicePath);

// Why an interface that this user may open did not open: the library's reason, else the
// causes that remain on Linux (the USB HID library's libusb flavour gives none).
std::string OpenFailureText(const std::wstring& libraryReason);

}  // namespace qdr::hid
