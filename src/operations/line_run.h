#pragma once
// A production line: each interface module is a jig with one driver at a time, served on a
// thread of its own, all at once. Each jig waits for a driver at the factory address,
// works it (ProgramUnit), hands the result on, and waits until the driver is taken off.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/line_ledger.h"
#include "operations/line_unit.h"

namespace qdr {

// A driver worked on a jig: jig is its index in the modules given.
struct LineUnit {
  std::size_t jig = 0;
  UnitResult result;
  double seconds = 0;  // from the driver seen at the factory address to its verdict
  // why the ledger could not take its verdict (LineLedger::Fault): "" when it did
  std::string ledgerError;
};

// Hears every driver worked, one call at a time (never two jigs at once), right after its
// verdict and before its jig goes on. Returns "" to go on; anything else (the log could not
// be written) stops every jig once it has finished its driver, and is kept as the reason.
using LineUnitDone = std::function<std::string(const LineUnit& unit)>;

struct JigOutcome;
// Hears a jig that stops before the line does (its module stopped answering), at once, so
// nobody goes on putting drivers on it; under the same lock as LineUnitDone. outcome.error
// says why.
using LineJigStopped = std::function<void(std::size_t jig, const JigOutcome& outcome)>;

// What a jig waits for.
struct JigWait {
  bool arrival = true;             // a driver to come; else the last one to be taken off
  std::string serial;              // the driver to be taken off ("" when it was not read)
  std::vector<int> addresses;      // where it probes
};
// Hears a jig whose wait has made no progress for another stall time, with how long it has
// waited in all; under the same lock as LineUnitDone.
using LineJigWaiting = std::function<void(std::size_t jig, const JigWait& wait, unsigned waitedSeconds)>;
struct LineWaiting {
  unsigned stallMs = 60000;
  LineJigWaiting onWaiting;
};

struct JigOutcome {
  std::vector<double> seconds;  // per driver worked, in order
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::string error;  // why the jig stopped before the line did ("" when it did not)
  // it stopped after LinePlan::stopAfterFailures failures in a row (error "after 3 failures
  // in a row: check the fixture"); the driver of the last failure is left on the jig
  bool failuresInARow = false;
};

struct LineOutcome {
  std::vector<JigOutcome> jigs;  // in the order of the modules given
  std::string stopReason;        // what onUnit returned when it stopped the line
};

// Runs the line on jigs until stop is set (by the caller, a Ctrl+C) or, with count, once
// count drivers were started: a jig waiting for a driver then stops waiting, a jig working
// on one finishes it first, and no jig waits for its driver to be taken off. Each module
// is set up for I2C at the start and switched off at the end. Returns when every jig has
// ended.
//
// A jig's whole bus is scanned when it starts: a driver anywhere but at the factory
// address stops that jig before it works any driver, since every address change would
// move it too; so does one a unit finds before its address change (UnitResult::jigFault).
// A jig whose module stopped answering is told also when the line ended first.
[[nodiscard]] LineOutcome RunLine(const std::vector<ViakitHandle>& jigs, const LinePlan& plan, LineLedger& ledger,
                                  std::atomic<bool>& stop, std::optional<std::size_t> count,
                                  const LineUnitDone& onUnit, const LineJigStopped& onJigStopped = {},
                                  const LineWaiting& waiting = {});

}  // namespace qdr
