#pragma once
// Reading every driver of every module: each module set up as the window sets it up, its
// bus scanned as the window scans it, each driver read out without the mode write-back,
// and the module's I2C function switched off again. Only reads go to the drivers.
#include <cstddef>
#include <functional>
#include <vector>

#include "kit/viakit.h"
#include "operations/read_out.h"
#include "protocol/transfer_status.h"

namespace qdr {

struct BusReadResult {
  TransferStatus status = TransferDone;  // the read that ended it
  bool moduleStopped = false;            // a scan lost its module
  bool stopped = false;                  // goOn said to stop
  std::size_t failedModule = 0;          // 0-based, where it ended
  int failedAddress7 = 0;                // the driver whose read failed; 0 for a scan
  bool switchRefused = false;            // the module took no switch report: its bus was not read
  // Per module (0-based, as given), the addresses its scan could not tell: the drivers
  // found were still visited, but the read does not hold every driver of the bus.
  std::vector<std::pair<std::size_t, std::vector<int>>> unclear;

  // Nothing ended the read early.
  [[nodiscard]] bool Whole() const { return status == TransferDone && !moduleStopped && !stopped && !switchRefused; }
  // Every module's bus was read whole, every driver on it included.
  [[nodiscard]] bool Ok() const { return Whole() && unclear.empty(); }
};

// Hears each address a module's scan probes (module 0-based).
using BusScanStep = std::function<void(std::size_t module, int address7)>;
// Hears each driver once it is read out, while its module is still set up.
using DriverReadOut =
    std::function<void(std::size_t module, ViakitHandle handle, int address7, const DeviceReadOut& readOut)>;

// Reads one driver found by a scan; TransferDone, or the failure that ends the visit.
using DriverVisit = std::function<TransferStatus(std::size_t module, ViakitHandle handle, int address7)>;

// Asked before each probe and each driver's visit; false stops the read there.
using GoOn = std::function<bool()>;

// Sets each module up (read time-out 1000 ms, I2C function on), scans it, hands every
// driver it found to visit, then switches the module's I2C function off. Stops at the
// first scan that loses its module or visit that fails, or where goOn says so (the
// module's I2C function is switched off then too). A scan with unclear addresses does not
// stop it: they are noted in the result, which is then not Ok.
BusReadResult VisitBus(const std::vector<ViakitHandle>& modules, const BusScanStep& step, const DriverVisit& visit,
                       const GoOn& goOn = {});

// VisitBus with each driver read out (without the mode write-back) and handed to onDriver.
BusReadResult ReadBus(const std::vector<ViakitHandle>& modules, const BusScanStep& step,
                      const DriverReadOut& onDriver);

// How long a command waits for each reply.
inline constexpr unsigned kReadTimeoutMs = 1000;

// Sets a module up for a command as the window does: read time-out 1000 ms, I2C on. False
// when the module did not take the switch report: its bus cannot be read.
[[nodiscard]] bool SetUpModule(ViakitHandle handle);

}  // namespace qdr
