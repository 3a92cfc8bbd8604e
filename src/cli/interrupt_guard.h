#pragma once
// Ctrl+C and its kin, caught for as long as a command writes or runs long, so the command
// can finish what it is doing (a driver's writes and its store, a driver put back, the
// drivers on the jigs) instead of dying in the middle of an exchange.
//
// A command that writes into drivers one after another marks each driver's writes as a
// unit. The first signal lets the unit under way finish and starts nothing further. A
// second one, while a unit is under way, says which driver is being finished and how long
// that takes at most; a third abandons it: no further report goes out, and the driver may
// be left half-written.
#include <array>
#include <atomic>
#include <csignal>
#include <string>

namespace qdr::cli {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // Set once a signal came while the guard stood; clear when it was made. Threads may
  // watch it.
  static std::atomic<bool>& Interrupted();
  // Whether a third signal gave up the unit under way: the kit sends nothing more.
  static bool Abandoned();

  // The unit of writes into one driver begins: driver names it ("the Quadrel at 20 (8bit:
  // 40)"), exchanges is the most it makes, each waiting at most the read time-out.
  void BeginUnit(const std::string& driver, unsigned exchanges);
  // The unit under way has ended (also when it failed).
  void EndUnit();

 private:
  // Ctrl+C, Ctrl+\, kill, a terminal that closes (a reader that goes away is ignored for
  // the whole run, see main)
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 4> previous_{};
};

// The unit of writes into one driver for as long as it stands.
class DriverUnit {
 public:
  DriverUnit(InterruptGuard& guard, const std::string& driver, unsigned exchanges) : guard_(guard) {
    guard_.BeginUnit(driver, exchanges);
  }
  ~DriverUnit() { guard_.EndUnit(); }
  DriverUnit(const DriverUnit&) = delete;
  DriverUnit& operator=(const DriverUnit&) = delete;

 private:
  InterruptGuard& guard_;
};

// What became of each driver of a command that an interrupt ended, for its last line.
class UnitSummary {
 public:
  enum Outcome { Done, Failed, Abandoned, NotWritten };
  void Add(Outcome outcome, const std::string& driver);
  // "done: 20 (8bit: 40); not written: 21 (8bit: 42), 22 (8bit: 44)", the outcomes that
  // some driver had, in the order of Outcome
  std::string Text() const;

 private:
  std::array<std::string, 4> lists_;
};

}  // namespace qdr::cli
