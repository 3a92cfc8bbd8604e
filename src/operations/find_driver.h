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
  std::vector<DriverLocation> places;  // every place whose driver gave the serial
};

// Sets each module up (read time-out 1000 ms, I2C on), scans it, reads the information
// block of each driver found and compares its serial (eight upper-case hex digits) with
// serial; switches the module's I2C function off again. Stops at the first scan that loses
// its module or block read that fails.
[[nodiscard]] FindDriverResult FindDriverBySerial(const std::vector<ViakitHandle>& modules, const std::string& serial,
                                                  const BusScanStep& step = {});

}  // namespace qdr
