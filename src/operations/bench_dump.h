#pragma once
// A bench taken from a real bus: every module the kit found, its bus scanned as the window
// scans it, and every driver read out as the read-out reads it (information block,
// registers 0x02..0x11). Replayed as a simulated bench, it answers those reads as the bus
// did. Only reads go to the drivers.
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_config.h"
#include "kit/viakit.h"
#include "operations/read_bus.h"
#include "operations/read_out.h"
#include "protocol/transfer_status.h"

namespace qdr {

struct BenchDumpResult : BusReadResult {
  sim::BenchConfig bench;
  std::vector<std::string> notes;  // what the bench plays differently from the bus
};

// Sets each module up (read time-out 1000 ms, I2C function on), scans it, reads every
// driver it found (its read-out, then its transfer status as a probe reads it), and
// switches its I2C function off again. Stops at the first scan that
// loses its module or read that fails.
BenchDumpResult DumpBench(const std::vector<ViakitHandle>& modules, const BusScanStep& step = {});

// The bench's driver for a read-out (with block and all registers its firmware has) of the
// driver at address7: the standard 7-byte block as serial and firmware, any other as its
// raw bytes; its stored copy is taken to be its registers. What the bench plays otherwise
// than the driver answered (a block longer than the 65 bytes kept, 12-bit registers read
// with more bits) is added to notes.
sim::DriverState DumpedDriver(int address7, const DeviceReadOut& readOut, std::vector<std::string>& notes);

}  // namespace qdr
