#pragma once
// A configuration file read for a driver: a file that holds no configuration at all would
// put zeros into every register, so it is refused, and a file that lacks some keys is
// worth a warning. The reading itself stays the window's (LoadConfiguration), which bends
// a value without a word ("-16" for a current is 1000 mA, "0x0F" is 0); BentValues names
// each value a driver would not get as the file writes it.
#include <optional>
#include <string>

#include "common/phrase.h"
#include <vector>

#include "files/configuration_file.h"

namespace qdr::files {

// A value of the setup section that a store of the file does not write as the file gives
// it: the key is missing (read as 0), its text is not a plain decimal number as the
// window writes one ("%d": an optional minus sign and digits), or the number lies outside
// what its register takes.
struct BentValue {
  enum class Fault { kMissing, kNotDecimal, kOutOfRange };
  std::string key;              // "current_ch1"
  Fault fault = Fault::kMissing;
  std::string text;             // as the file gives it; "" when missing
  std::optional<long> number;   // kOutOfRange: the number, unless it has more than nine digits
  const char* takes = "";       // what the key takes: "a current code, 16..200 (80..1000 mA)"
  std::string written;          // what a store of the file writes for it: "1000 mA", "4095"
};

// The values a store writes (mode_0, mode_1, dimm_ch1..4, current_ch1..4, address_dmx; not
// channels, which a store takes from the driver, nor address_i2c, which is for
// information) that are missing, not plain decimal or out of their register's range, in
// the order of the file's keys. coverage and values come from one LoadConfiguration.
// written follows the store after a load: a level and the start slot keep 12 bits, a
// current is bounded to 16..200 as the window's current boxes bound it.
[[nodiscard]] std::vector<BentValue> BentValues(const ConfigurationCoverage& coverage, const ConfigurationValues& values);

// One line about a bent value: "a.cfg: [setup] current_ch1 is -16, not a current code,
// 16..200 (80..1000 mA)", "a.cfg: [setup] mode_0 is \"0x0F\", not a plain decimal number",
// "a.cfg: [setup] address_dmx is missing". The text is cut to 40 bytes ("..." marks the
// cut) and control characters show as <0x1B>.
[[nodiscard]] std::string BentValueText(const std::string& path, const BentValue& value);

// LoadConfiguration, then the check. Returns false with error naming the path and the
// reason when the file cannot be read, has no setup section, or its setup section holds
// none of the thirteen keys; out is then unchanged. On success warning is "" or names the
// keys the file lacks, each of which was read as 0, and bent, when given, gets the file's
// BentValues.
[[nodiscard]] bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, std::string& error,
                                              std::string& warning, std::vector<BentValue>* bent = nullptr);
// The same with the error and the warning as phrases, for the window to show translated.
[[nodiscard]] bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, Phrase& error,
                                              Phrase& warning);

}  // namespace qdr::files
