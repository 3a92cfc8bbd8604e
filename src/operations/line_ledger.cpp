#include "operations/line_ledger.h"

#include "protocol/report_layout.h"

namespace qdr {

LineLedger::LineLedger(LineAddressing addressing, std::set<std::string> serials, std::set<int> passed)
    : addressing_(addressing), serials_(std::move(serials)), given_(std::move(passed)) {}

bool LineLedger::ClaimSerial(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  return serials_.insert(serial).second;
}

void LineLedger::ReleaseSerial(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  serials_.erase(serial);
}

std::optional<int> LineLedger::TakeAddress() {
  if (addressing_.fixed7) return addressing_.fixed7;
  if (!addressing_.first7) return std::nullopt;
  const std::lock_guard lock(mutex_);
  for (int address7 = *addressing_.first7; address7 <= report::kLastAddress7; ++address7)
    if (given_.insert(address7).second) return address7;
  return std::nullopt;
}

void LineLedger::GiveBack(int address7) {
  if (!addressing_.first7) return;
  const std::lock_guard lock(mutex_);
  given_.erase(address7);
}

}  // namespace qdr
