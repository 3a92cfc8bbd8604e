#pragma once
// Finding a driver by its serial, which it keeps wherever it goes: every module's bus is
// scanned once and each driver's information block read. Only reads go to the drivers.
#include <cstddef>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/read_bus.h"

namespace qdr {

struct DriverLocation {
  std::size_t module = 0;  // index into the modules searched
  int address7 = 0;
};

struct FindDriverResult : BusReadResult {
  std::vector<DriverLocation> places;      // every place whose driver gave the serial
  std::vector<DriverLocation> unanswered;  // drivers the scan found that did not give their block
};

// Sets each module up (read time-out 1000 ms, I2C on), scans it, reads the information
// block of each driver found and compares its serial (eight upper-case hex digits) with
// serial; switches the module's I2C function off again. A driver that does not answer its
// block read is noted and the search goes on (it may not be the one looked for); it stops
// at the first scan that loses its module or read the module itself fails.
[[nodiscard]] FindDriverResult FindDriverBySerial(const std::vector<ViakitHandle>& modules, const std::string& serial,
                                                  const BusScanStep& step = {});

}  // namespace qdr
