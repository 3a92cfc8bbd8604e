#pragma once
// What the jigs of a production line share: the serials seen (in the log and in this run)
// and the addresses given. Its calls may come from every jig's thread at once.
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace qdr {

// How a line addresses its drivers.
struct LineAddressing {
  std::optional<int> fixed7;  // every driver moves to this address
  std::optional<int> first7;  // count up from here
};

class LineLedger {
 public:
  // serials: those the log holds; passed: the addresses its passed drivers took.
  LineLedger(LineAddressing addressing, std::set<std::string> serials, std::set<int> passed);

  // Takes serial for the driver a jig is working on: false when it was seen before (in the
  // log, or on a jig of this run). A serial once taken stays taken unless released.
  [[nodiscard]] bool ClaimSerial(const std::string& serial);
  // The driver kept nothing of the line (it failed before the store command): it may come
  // again.
  void ReleaseSerial(const std::string& serial);

  // Whether the line moves its drivers at all.
  [[nodiscard]] bool Addresses() const { return addressing_.fixed7 || addressing_.first7; }

  // The address for a driver that passed everything else: the fixed one, or the lowest one
  // from the first on that no passed driver took and no jig holds now. nullopt when every
  // address up to 0x7F is given.
  [[nodiscard]] std::optional<int> TakeAddress();
  // The driver failed after all: its address goes back, for the next driver.
  void GiveBack(int address7);

 private:
  LineAddressing addressing_;
  std::mutex mutex_;
  std::set<std::string> serials_;
  std::set<int> given_;  // passed in the log, passed in this run, held by a jig now
};

}  // namespace qdr
