#pragma once
// Configuration files: a driver's settings as thirteen integer keys in section "setup" of
// an INI file, in this order:
//   mode_0, mode_1, channels, dimm_ch1 .. dimm_ch4, current_ch1 .. current_ch4,
//   address_i2c, address_dmx
// Values are decimal. Anything else in the file (other keys and sections, comments, blank
// lines, byte-order mark, line ends) is the user's and is kept as it is when saving.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qdr::files {

inline constexpr std::string_view kConfigurationSection = "setup";
inline constexpr std::size_t kConfigurationKeyCount = 13;

struct ConfigurationValues {
  std::uint8_t mode0 = 0;                 // mode_0: register 0x0B (channel enables, mode bits)
  std::uint8_t mode1 = 0;                 // mode_1: register 0x0C (bit 6 linear output curve)
  std::uint8_t channels = 0;              // channels: register 0x11
  std::array<std::int32_t, 4> dimm{};     // dimm_ch1..4: levels, signed 32-bit
  std::array<std::uint8_t, 4> current{};  // current_ch1..4: current codes (mA / 5)
  std::int32_t addressI2c = 0;            // address_i2c: 7-bit bus address, written for information
  std::uint16_t addressDmx = 0;           // address_dmx: DMX start slot
  bool operator==(const ConfigurationValues&) const = default;
};

// What a file held of a configuration: whether it has the setup section, which of the
// thirteen keys it lacks, in the order above, and the text of each key it gives, as
// IniDocument::Get gives it (before it was read as a number).
struct ConfigurationCoverage {
  bool hasSection = false;
  std::vector<std::string> missingKeys;
  std::map<std::string, std::string, std::less<>> texts;  // by the key's name as above
};

// Reads the configuration file at path, each key as readProfileInt reads it (from one
// read of the file): a missing section or key gives 0, and so does any text that is not
// a number. 8-bit values keep the low 8 bits of the number (300 gives 44, -1 gives 255),
// address_dmx the low 16 bits; the levels and address_i2c take it whole. A file that is
// not INI text at all loads as all zeros; any encoding is read (see IniDocument).
//
// Returns true and sets out on success. Returns false when the file cannot be opened or
// read, is not a regular file or is larger than kProfileFile allows, with error naming the
// path and the reason; out is then unchanged. coverage, when given, tells what the file
// held of the configuration.
[[nodiscard]] bool LoadConfiguration(const std::string& path, ConfigurationValues& out, std::string& error,
                                     ConfigurationCoverage* coverage = nullptr);

// Writes the thirteen values (decimal) into section setup of the file at path, in the
// order above, through one atomic replacement: values of existing keys are replaced in
// place, missing keys and a missing section are added (see IniDocument::Set), and
// everything else stays byte for byte, in the file's encoding. A new file holds "[setup]"
// and the thirteen keys as "mode_0=0", each line ending in CR LF.
//
// Returns "" on success. On error returns one line naming the path and the reason (the
// system's, or "UTF-16 text of odd length; it was left unchanged" for such a file, which
// is refused); the file is then untouched and no temporary file remains.
[[nodiscard]] std::string SaveConfiguration(const std::string& path, const ConfigurationValues& values);

}  // namespace qdr::files
