/*
 * Turns the bytes of a driver's information block into numbers and display text. The version goes
 * through VersionDigits first, and both the firmware number and the dotted revision are taken from
 * those digits. The mode and address texts need no block, just the value passed in.
 */
#include "protocol/device_identity.h"

#include "common/translatable.h"

#include <algorithm>
#include <cstdio>

#include "protocol/register_map.h"

namespace qdr {

std::vector<std::uint8_t> RawInfoBlock(std::size_t length, const InfoBlock& block) {
  // The length counts its own byte, so 65 keeps all 64 block bytes. Lengths 0 and 1 keep none; the
  // test also stops length - 1 from wrapping around at 0.
  const std::size_t kept = length > 1 ? std::min(length - 1, block.size()) : 0;
  std::vector<std::uint8_t> raw;
  raw.reserve(kept + 1);
  raw.push_back(static_cast<std::uint8_t>(length));
  for (std::size_t i = 0; i < kept; ++i) raw.push_back(block[i]);
  return raw;
}

std::uint32_t SerialNumber(const InfoBlock& block) {
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
         static_cast<std::uint32_t>(block[2]) << 16 | static_cast<std::uint32_t>(block[3]) << 24;
}

std::uint16_t FirmwareWord(const InfoBlock& block) {
  return static_cast<std::uint16_t>(block[4] | block[5] << 8);
}

std::string SerialText(const InfoBlock& block) {
  // Eight digits and the terminating null.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", block[3], block[2], block[1], block[0]);
  return text;
}

std::string VersionDigits(const InfoBlock& block) {
  char text[5];
  std::snprintf(text, sizeof text, "%02X%02X", block[5], block[4]);
  return text;
}

int FirmwareNumber(const InfoBlock& block) { return FirmwareNumber(VersionDigits(block)); }

int FirmwareNumber(std::string_view versionDigits) {
  int number = 0;
  for (const char digit : versionDigits) {
    if (digit < '0' || digit > '9') break;
    number = number * 10 + (digit - '0');
  }
  return number;
}

std::string RevisionText(const InfoBlock& block) {
  const std::string digits = VersionDigits(block);
  // Two bytes printed with %02X make exactly four characters, so all four indexes exist.
  return std::string{digits[0], '.', digits[1], '.', digits[2], '.', digits[3]};
}

const char* ModeText(std::uint8_t control) {
  // Bits outside the mode bits, such as the channel enables, don't affect the name.
  switch (control & reg::kModeBits) {
    case reg::kModeDmx: return QDR_TRANSLATE_NOOP("core", "DMX 512");
    case reg::kModeDali: return QDR_TRANSLATE_NOOP("core", "DALI");
    case reg::kModeSequence: return QDR_TRANSLATE_NOOP("core", "Sequence");
    default: return QDR_TRANSLATE_NOOP("core", "I2C");
  }
}

std::string DeviceListText(int address7) {
  char text[32];
  // Address 0x48 reads "48 (8bit: 90)".
  std::snprintf(text, sizeof text, "%02X (8bit: %02X)", address7 & 0xFF, (address7 * 2) & 0xFF);
  return text;
}

}  // namespace qdr
