#pragma once
// Ctrl+C and its kin, caught for as long as a long command runs, so the command can finish
// what it is doing (put a driver back, finish the drivers on the jigs) instead of dying in
// the middle of an exchange.
#include <array>
#include <atomic>
#include <csignal>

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

 private:
  // Ctrl+C, Ctrl+\, kill, a terminal that closes (a reader that goes away is ignored for
  // the whole run, see main)
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 4> previous_{};
};

}  // namespace qdr::cli
