#pragma once
// What the jigs of a production line share: the serials seen, each driver's tries, and the
// addresses given. LineLedger is what a jig asks; MemoryLineLedger keeps it in this process,
// fed by the log's history; a database ledger (cli/pg_line_ledger) shares it between the
// stations of a factory. Its calls may come from every jig's thread at once.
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
  explicit LineLedger(LineAddressing addressing) : addressing_(addressing) {}
  virtual ~LineLedger() = default;
  LineLedger(const LineLedger&) = delete;
  LineLedger& operator=(const LineLedger&) = delete;

  struct Claim {
    bool taken = false;            // the serial is this driver's now
    std::size_t failedTries = 0;   // its tries that failed before: taken, this is re-test failedTries
    std::string lastFailure;       // the reason of the last of them
    bool overAllowance = false;    // refused: it failed more often than the re-tests allow
    std::size_t retests = 0;       // as AllowRetests gave it
    std::string error;             // refused: the ledger could not be asked (Fault() tells it too)
  };
  // Whether a driver seen before is refused: it passed, its verdict is not known
  // (onlyFailed false), or it failed more often than retests allow; sets
  // claim.overAllowance for the last alone. claim.failedTries must be counted.
  [[nodiscard]] static bool RefusedAgain(bool onlyFailed, std::size_t retests, Claim& claim) {
    if (onlyFailed && claim.failedTries <= retests) return false;
    claim.overAllowance = onlyFailed && retests > 0;
    return true;
  }
  // Takes serial for the driver a jig is working on. Refused when it is on a jig now, or
  // was seen before unless it only ever failed and has re-tests left. A serial once taken
  // stays taken unless released.
  [[nodiscard]] virtual Claim ClaimDriver(const std::string& serial) = 0;
  [[nodiscard]] bool ClaimSerial(const std::string& serial) { return ClaimDriver(serial).taken; }
  // The driver kept nothing of the line (it failed before the store command): it may come
  // again.
  virtual void ReleaseSerial(const std::string& serial) = 0;
  // The verdict of a driver claimed ("" serial: none was read): passed, or failed with the
  // reason as the log gives it. It is off the jig's hands, and a failed one counts a try.
  virtual void Settle(const std::string& serial, bool passed, const std::string& failure) = 0;
  // The driver claimed is about to be told to store the recipe (move false, at address7),
  // or to move to address7: "" once the ledger keeps it, else why not. The log's claim rows
  // are kept apart from this; a ledger in this process keeps nothing more.
  [[nodiscard]] virtual std::string Record(const std::string& serial, const std::string& jig, bool move,
                                           int address7) {
    (void)serial, (void)jig, (void)move, (void)address7;
    return {};
  }
  // Why the ledger cannot be asked any more ("" while it can): the line starts no driver
  // after it.
  [[nodiscard]] virtual std::string Fault() { return {}; }

  // Whether the line moves its drivers at all.
  [[nodiscard]] bool Addresses() const { return addressing_.fixed7 || addressing_.first7; }

  // The address for a driver that passed everything else: the fixed one, or the lowest one
  // from the first on that no passed driver took and no jig holds now. nullopt when every
  // address up to 0x7F is given, or the ledger could not be asked (Fault).
  [[nodiscard]] virtual std::optional<int> TakeAddress() = 0;
  // The driver failed after all: its address goes back, for the next driver.
  virtual void GiveBack(int address7) = 0;

 protected:
  LineAddressing addressing_;
};

// The ledger of one station, kept in memory and fed by its log's history.
class MemoryLineLedger final : public LineLedger {
 public:
  // serials: those the log holds; passed: the addresses its passed drivers took.
  MemoryLineLedger(LineAddressing addressing, std::set<std::string> serials, std::set<int> passed);

  // A driver that failed may come back while its failed tries number at most retests
  // (0: one that failed at or after its store command never comes back); tries: those the
  // log gives, counted on as Settle hears of more.
  void AllowRetests(std::size_t retests, std::map<std::string, files::DriverTries> tries);

  [[nodiscard]] Claim ClaimDriver(const std::string& serial) override;
  void ReleaseSerial(const std::string& serial) override;
  void Settle(const std::string& serial, bool passed, const std::string& failure) override;
  [[nodiscard]] std::optional<int> TakeAddress() override;
  void GiveBack(int address7) override;

 private:
  std::mutex mutex_;
  std::set<std::string> serials_;
  // claimed, not yet settled or released; true: seen before, back for a re-test
  std::map<std::string, bool> onJig_;
  std::map<std::string, files::DriverTries> tries_;
  std::size_t retests_ = 0;
  std::set<int> given_;  // passed in the log, passed in this run, held by a jig now
};

}  // namespace qdr
