#pragma once
// A production line on one module's bus: the module is a jig that holds one line driver at
// a time. The next driver comes on a set number of reports, or a set time on the module's
// clock, after the previous one left, and a driver is taken off once the host has probed
// it a set number of times in a row, as an operator takes a driver off when the line tool
// shows it done.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "bench/bench_config.h"
#include "bench/sim_driver.h"

namespace qdr::sim {

// A line driver that was taken off the jig: its state when it left and the store commands
// it received on the jig.
struct DepartedDriver {
  DriverState state;
  unsigned stores = 0;

  bool operator==(const DepartedDriver&) const = default;
};

class SimLine {
 public:
  using Clock = std::chrono::steady_clock;

  // opened: the module's clock at the open, from which the first driver's time counts.
  SimLine(const std::vector<LineDriver>& line, Clock::time_point opened)
      : waiting_(line.begin(), line.end()), emptyAt_(opened) {}

  // Before the module's report number `report` (counted from 1 since the open), at `now`
  // on the module's clock: the next driver is put on when arriveAfter reports, or with
  // arriveAfterMs that many milliseconds, have passed since the jig became empty.
  void Step(unsigned report, Clock::time_point now);

  // The driver on the jig, or null.
  SimDriver* Jig() { return jig_ ? &*jig_ : nullptr; }
  const SimDriver* Jig() const { return jig_ ? &*jig_ : nullptr; }

  // What went over the bus, whether or not the driver on the jig took it. A write of
  // `bytes` bytes after the address (the register alone: a pointer write).
  void Written(std::uint8_t address7, std::size_t bytes);
  void GeneralCall() { probes_ = 0; }
  // A read request at address7 in the module's report number `report`, at `now` on its
  // clock. A read that does not follow a pointer write is a probe; after the last probe the
  // driver is taken off.
  void Read(std::uint8_t address7, unsigned report, Clock::time_point now);

  const std::vector<DepartedDriver>& Departed() const { return departed_; }

  // The drivers that have not left: the one on the jig first, as it is now and due at
  // once, then those still to come.
  std::vector<LineDriver> Snapshot() const;

 private:
  bool AtJig(std::uint8_t address7) const { return jig_ && jig_->State().address == address7; }

  std::deque<LineDriver> waiting_;
  std::optional<SimDriver> jig_;
  unsigned leaveAfterProbes_ = 0;
  unsigned probes_ = 0;        // probes in a row of the driver on the jig
  bool pointerSet_ = false;    // the last write to it was a pointer write, not yet read
  unsigned emptySince_ = 0;    // the report in which the jig became empty; 0 the open
  Clock::time_point emptyAt_;  // and when, on the module's clock
  std::vector<DepartedDriver> departed_;
};

}  // namespace qdr::sim
