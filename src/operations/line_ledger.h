#pragma once
// What the jigs of a production line share: the serials seen (in the log and in this run),
// each driver's tries, and the addresses given. Its calls may come from every jig's thread
// at once.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "files/line_log.h"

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

  // A driver that failed may come back while its failed tries number at most retests
  // (0: one that failed at or after its store command never comes back); tries: those the
  // log gives, counted on as Settle hears of more.
  void AllowRetests(std::size_t retests, std::map<std::string, files::DriverTries> tries);

  struct Claim {
    bool taken = false;            // the serial is this driver's now
    std::size_t failedTries = 0;   // its tries that failed before: taken, this is re-test failedTries
    std::string lastFailure;       // the reason of the last of them
    bool overAllowance = false;    // refused: it failed more often than the re-tests allow
    std::size_t retests = 0;       // as AllowRetests gave it
  };
  // Takes serial for the driver a jig is working on. Refused when it is on a jig now, or
  // was seen before (in the log, or in this run) unless it only ever failed and has
  // re-tests left. A serial once taken stays taken unless released.
  [[nodiscard]] Claim ClaimDriver(const std::string& serial);
  [[nodiscard]] bool ClaimSerial(const std::string& serial) { return ClaimDriver(serial).taken; }
  // The driver kept nothing of the line (it failed before the store command): it may come
  // again.
  void ReleaseSerial(const std::string& serial);
  // The verdict of a driver claimed ("" serial: none was read): passed, or failed with the
  // reason as the log gives it. It is off the jig's hands, and a failed one counts a try.
  void Settle(const std::string& serial, bool passed, const std::string& failure);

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
  // claimed, not yet settled or released; true: seen before, back for a re-test
  std::map<std::string, bool> onJig_;
  std::map<std::string, files::DriverTries> tries_;
  std::size_t retests_ = 0;
  std::set<int> given_;  // passed in the log, passed in this run, held by a jig now
};

}  // namespace qdr
