/*
 * Decides which driver a jig may work and which address it gets, from sets and maps that one mutex
 * guards. A claim marks the serial as seen and on a jig; Settle or ReleaseSerial ends it, and the
 * tries counted by Settle steer the next claim. Addresses are reserved when handed out, so two
 * jigs cannot hold the same one.
 */
#include "operations/line_ledger.h"

#include "protocol/report_layout.h"

namespace qdr {

MemoryLineLedger::MemoryLineLedger(LineAddressing addressing, std::set<std::string> serials, std::set<int> passed)
    : LineLedger(addressing), serials_(std::move(serials)), given_(std::move(passed)) {}

void MemoryLineLedger::AllowRetests(std::size_t retests, std::map<std::string, files::DriverTries> tries) {
  const std::lock_guard lock(mutex_);
  retests_ = retests;
  tries_ = std::move(tries);
}

LineLedger::Claim MemoryLineLedger::ClaimDriver(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  Claim claim;
  claim.retests = retests_;
  const auto tries = tries_.find(serial);
  if (tries != tries_.end()) {
    claim.failedTries = tries->second.failed;
    claim.lastFailure = tries->second.lastFailure;
  }
  if (onJig_.count(serial)) return claim;
  // The insert tests and marks in one step; a refusal below changes nothing, as the serial was
  // already there.
  const bool seen = !serials_.insert(serial).second;
  if (seen) {
    // it passed, its verdict is not known, or it failed after it was told to store
    const bool onlyFailed = tries != tries_.end() && !tries->second.closed && tries->second.failed > 0;
    // With retests 2, a driver with 2 failed tries is taken again, one with 3 is refused.
    if (RefusedAgain(onlyFailed, retests_, claim)) return claim;
  }
  onJig_[serial] = seen;
  claim.taken = true;
  return claim;
}

void MemoryLineLedger::ReleaseSerial(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  const auto claimed = onJig_.find(serial);
  // one back for a re-test kept what it was given before
  if (claimed == onJig_.end() || !claimed->second) serials_.erase(serial);
  if (claimed != onJig_.end()) onJig_.erase(claimed);
}

void MemoryLineLedger::Settle(const std::string& serial, bool passed, const std::string& failure) {
  if (serial.empty()) return;
  const std::lock_guard lock(mutex_);
  onJig_.erase(serial);
  files::DriverTries& tries = tries_[serial];
  if (passed) {
    tries.closed = true;
    return;
  }
  // Counts after a release too, but that serial is then unseen, so its next claim skips the
  // allowance.
  ++tries.failed;
  tries.lastFailure = failure;
}

std::optional<int> MemoryLineLedger::TakeAddress() {
  if (addressing_.fixed7) return addressing_.fixed7;
  if (!addressing_.first7) return std::nullopt;
  const std::lock_guard lock(mutex_);
  // From 0x10 with 0x10 and 0x11 given, this returns 0x12; an address given back is found again
  // first.
  for (int address7 = *addressing_.first7; address7 <= report::kLastAddress7; ++address7)
    if (given_.insert(address7).second) return address7;
  return std::nullopt;
}

void MemoryLineLedger::GiveBack(int address7) {
  if (!addressing_.first7) return;
  const std::lock_guard lock(mutex_);
  given_.erase(address7);
}

}  // namespace qdr
