#pragma once
// One driver compared with a configuration file: what the driver holds next to what a
// store of the file would make it hold.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "operations/read_out.h"

namespace qdr {

struct ComparedSetting {
  std::string name;
  std::string driver;  // the driver's value
  std::string file;    // the file's value, as a store after loading it would write it
  bool differs = false;
};

struct ConfigurationComparison {
  ReadOutResult readOut;              // the driver's read-out; no rows unless it went through
  std::vector<ComparedSetting> rows;  // every setting, in DescribeSettings' order
  [[nodiscard]] bool Equal() const;
};

// Reads the driver at address8 out (without the mode write-back) and sets each of its
// settings beside fileSettings (LoadedSettings of the file). Levels and the start slot
// count with the 12 bits a write keeps; register 0x11 is the driver's own, as the store of
// a loaded file writes it.
[[nodiscard]] ConfigurationComparison CompareWithConfiguration(ViakitHandle handle, std::uint8_t address8,
                                                               const DeviceSettings& fileSettings);

}  // namespace qdr
