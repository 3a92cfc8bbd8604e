/*
 * Moves line drivers through one jig: from waiting_ into jig_, and from there into departed_.
 * SimModule calls Step for each report it counts, before that report runs on the bus, so a driver
 * put on there can already answer it.
 */
#include "bench/sim_line.h"

namespace qdr::sim {

void SimLine::Step(unsigned report, Clock::time_point now) {
  if (jig_ || waiting_.empty()) return;
  const LineDriver& next = waiting_.front();
  if (next.arriveAfterMs) {
    if (now < emptyAt_ + std::chrono::milliseconds(*next.arriveAfterMs)) return;
  } else if (std::uint64_t{report} <= std::uint64_t{emptySince_} + next.arriveAfter) {
    return;
  }
  jig_.emplace(next.state);
  leaveAfterProbes_ = next.leaveAfterProbes;
  probes_ = 0;
  pointerSet_ = false;
  // Last, because next refers to the element this removes.
  waiting_.pop_front();
}

void SimLine::Written(std::uint8_t address7, std::size_t bytes) {
  if (!AtJig(address7)) return;
  probes_ = 0;
  // as the driver's own pointer: only a write of data clears it, an empty write leaves it
  if (bytes == 1) pointerSet_ = true;
  else if (bytes > 1) pointerSet_ = false;
}

void SimLine::Read(std::uint8_t address7, unsigned report, Clock::time_point now) {
  if (!AtJig(address7)) return;
  if (pointerSet_) {
    pointerSet_ = false;
    probes_ = 0;  // a register read
    return;
  }
  ++probes_;
  // A leaveAfterProbes_ of 0 keeps the driver on for good.
  if (leaveAfterProbes_ == 0 || probes_ < leaveAfterProbes_) return;
  departed_.push_back({jig_->State(), jig_->Stores()});
  jig_.reset();
  emptySince_ = report;
  emptyAt_ = now;
}

std::vector<LineDriver> SimLine::Snapshot() const {
  std::vector<LineDriver> line;
  if (jig_) line.push_back({jig_->State(), 0, leaveAfterProbes_, std::nullopt});  // due at once
  line.insert(line.end(), waiting_.begin(), waiting_.end());
  return line;
}

}  // namespace qdr::sim
