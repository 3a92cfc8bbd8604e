#pragma once
// One driver compared with a configuration file: what the driver holds next to what the
// file holds, and whether a store of the file would change the driver.
#include <cstdint>
#include <string>
#include <vector>

#include "files/configuration_file.h"
#include "kit/viakit.h"
#include "operations/read_out.h"

namespace qdr {

struct ComparedSetting {
  std::string name;
  std::string driver;  // the driver's value
  std::string file;    // the file's own value
  // what a store after loading the file writes: the file's value, or the driver's own
  // channel configuration, a current bounded to 80..1000 mA, 12 bits of a level or the
  // start slot
  std::string stored;
  bool differs = false;  // the driver's value is not what the store writes
  [[nodiscard]] bool StoreWritesOther() const { return stored != file; }
};

struct ConfigurationComparison {
  ReadOutResult readOut;              // the driver's read-out; no rows unless it went through
  std::vector<ComparedSetting> rows;  // every setting, in DescribeSettings' order
  [[nodiscard]] bool Equal() const;
};

// Reads the driver at address8 out (without the mode write-back) and sets each of its
// settings beside the file's values and beside what a store after a load of the file
// would write (LoadedSettings of it, as the driver keeps them, register 0x11 the driver's
// own). A row differs when the store would change the driver.
[[nodiscard]] ConfigurationComparison CompareWithConfiguration(ViakitHandle handle, std::uint8_t address8,
                                                               const files::ConfigurationValues& file);

}  // namespace qdr
