#pragma once
// What the information block says about a driver, as the configurator shows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdr {

using InfoBlock = std::array<std::uint8_t, 64>;  // the block after its length byte

// The block as the driver sent it: its length byte, then the bytes after it that were
// kept (at most the 64 of block).
std::vector<std::uint8_t> RawInfoBlock(std::size_t length, const InfoBlock& block);

// Serial and firmware are block bytes 0..5: a shorter block shows 0 for what it lacks.
inline constexpr std::size_t kIdentityBlockLength = 7;

// The serial number, bytes 0..3 least significant first, and the firmware word, byte 5 high
// and byte 4 low (0x1100 for revision 1.1.0.0).
std::uint32_t SerialNumber(const InfoBlock& block);
std::uint16_t FirmwareWord(const InfoBlock& block);

// "%02X%02X%02X%02X" of bytes 3, 2, 1, 0: the serial number, most significant digit first.
std::string SerialText(const InfoBlock& block);

// "%02X%02X" of bytes 5 and 4: the four version digits.
std::string VersionDigits(const InfoBlock& block);

// The version digits read as a decimal number up to the first character that is not a
// decimal digit: 1100 for "1100", 103 for "103A", 0 for "A100".
int FirmwareNumber(const InfoBlock& block);
// The same for version digits kept as text.
int FirmwareNumber(std::string_view versionDigits);

// The four version digits one by one, separated by dots: "1.1.0.0".
std::string RevisionText(const InfoBlock& block);

// The operating mode of a control-register value as the configurator names it: "I2C",
// "DMX 512", "DALI" or "Sequence".
const char* ModeText(std::uint8_t control);

// Firmware from this number on has the channel configuration (register 0x11).
inline constexpr int kChannelConfigFirmware = 1100;

// The 7-bit address as the device list shows it: "%02X (8bit: %02X)".
std::string DeviceListText(int address7);

}  // namespace qdr
