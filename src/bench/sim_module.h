#pragma once
// A simulated interface module: takes reports on its I2C pipe, runs them on its bus of
// simulated drivers and queues the reply reports, as a module of its product does.
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "bench/bench_config.h"
#include "bench/sim_driver.h"
#include "bench/sim_line.h"
#include "kit/products.h"

namespace qdr::sim {

struct Timing {
  bool instantTimeouts = false;
  unsigned reportLatencyUs = 0;
};

class SimModule {
 public:
  SimModule(const ModuleConfig& config, Timing timing);

  std::uint16_t Product() const { return config_.product; }
  const std::string& Serial() const { return config_.serial; }
  int ReportSize() const { return product_ ? product_->reportSize : 0; }
  void SetTimeout(unsigned milliseconds) { timeoutMs_ = milliseconds; }

  // Returns size when the report was taken; -1 when the module is unplugged, the pipe is
  // not its I2C pipe or size is not its report size. A mute module takes reports and
  // does nothing with them.
  int Write(int pipe, const std::uint8_t* buffer, int size);

  // Returns size with the next reply, waiting for one that comes late when it comes within
  // the time-out; 0 after the time-out when no reply came (at once with instant time-outs,
  // whose waits only move the module's clock) and always on a mute module; -1 when
  // unplugged or not valid.
  int Read(int pipe, std::uint8_t* buffer, int size);

  // Drops the replies that have arrived and are waiting to be read, as a host does before
  // it sends a request: they answer an earlier request that timed out. A reply still on
  // its way stays. Returns how many were dropped.
  unsigned DropWaitingReplies();
  // How many replies DropWaitingReplies dropped since the kit opened.
  unsigned DroppedReplies() const { return dropped_; }

  // For an emulator that moves reports over a wire of its own (Write takes the host's
  // reports): the next reply that has arrived, counted as a report read; nullopt when
  // none has (none queued, a late one still on its way, a mute module), when unplugged or
  // the pipe is not the module's I2C pipe.
  std::optional<std::vector<std::uint8_t>> TakeReply(int pipe);
  // When the late reply at the head of the queue arrives; nullopt when none is on its way.
  std::optional<std::chrono::steady_clock::time_point> NextReplyAt() const;
  // Whether the module's unplug fault has struck.
  bool IsUnplugged() const { return Unplugged(); }

  // The module's devices; the line driver on the jig is apart.
  std::vector<SimDriver>& Drivers() { return drivers_; }
  const std::vector<SimDriver>& Drivers() const { return drivers_; }
  // The line driver on the bus now, or null.
  SimDriver* Jig() { return line_.Jig(); }
  // The line drivers taken off so far, in the order they left.
  const std::vector<DepartedDriver>& Departed() const { return line_.Departed(); }

  // The module's configuration with its drivers' present state.
  ModuleConfig Snapshot() const;

  // Every driver on the bus loses what it did not store.
  void PowerCycle();

  // Reports written or read since the kit opened; a fault set for a later report strikes
  // the module in the middle of what the host is doing (0: never).
  unsigned Reports() const { return reports_; }
  void SetFaults(unsigned muteAfter, unsigned unplugAfter) {
    config_.muteAfter = muteAfter;
    config_.unplugAfter = unplugAfter;
  }
  // The module does not take report n, a write (0: none).
  void RefuseReport(unsigned n) { config_.refuseReport = n; }

 private:
  bool Valid(int pipe, int size) const;
  bool Unplugged() const { return config_.unplugAfter != 0 && reports_ >= config_.unplugAfter; }
  bool Mute() const { return config_.muteAfter != 0 && reports_ >= config_.muteAfter; }
  bool OnBus(const SimDriver& driver) const {
    return !driver.Silent() && (driver.State().unplugAfter == 0 || reports_ < driver.State().unplugAfter);
  }
  // Calls visit for the devices on the bus, then the line driver when it is on.
  template <typename Visit>
  void ForEachOnBus(Visit visit) {
    for (auto& driver : drivers_)
      if (OnBus(driver)) visit(driver);
    if (SimDriver* jig = line_.Jig(); jig && OnBus(*jig)) visit(*jig);
  }
  void CountReport();
  void Run(const std::uint8_t* report);
  void RunWrite(const std::uint8_t* report);
  void RunRead(const std::uint8_t* report);
  // count: what byte 1 says, when not the data's length (a write's reply counts the bytes
  // a driver took)
  void QueueReply(std::uint8_t id, std::span<const std::uint8_t> data, std::optional<std::uint8_t> count = {});
  void Pause();
  // The module's clock: the steady clock plus the waits that instant time-outs skipped.
  std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now() + skipped_; }
  // Waits until then on the module's clock; with instant time-outs only the clock moves.
  void WaitUntil(std::chrono::steady_clock::time_point then);
  bool Arrived() const { return !replies_.empty() && replies_.front().arrives <= Now(); }

  struct Reply {
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point arrives;  // on the module's clock
  };

  ModuleConfig config_;
  std::optional<ProductInfo> product_;
  Timing timing_;
  std::vector<SimDriver> drivers_;
  SimLine line_;
  std::deque<Reply> replies_;
  std::chrono::steady_clock::duration skipped_{};
  unsigned reports_ = 0;  // reports written or read since the kit opened
  unsigned dropped_ = 0;  // replies dropped unread
  // The module's frame clock: a report is done at the next tick after the previous one's,
  // or at the first tick after now when the host left the module idle longer.
  std::chrono::steady_clock::time_point lastTick_ = std::chrono::steady_clock::now();
  unsigned timeoutMs_ = 1000;
  bool i2cOn_ = false;
};

}  // namespace qdr::sim
