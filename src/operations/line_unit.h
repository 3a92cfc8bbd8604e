#pragma once
// One driver on a production line's jig: identified, refused when its serial was seen
// before, given the recipe and told to keep it, its channels tested, its settings read
// back after a reset (so what it stored is what is read), and moved to its address. Every
// failure names its step and reason; nothing is written to a driver refused.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/line_recipe.h"
#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "operations/line_ledger.h"

namespace qdr {

// A driver about to be changed for good, for the claim a line keeps first.
struct UnitClaim {
  ViakitHandle jig = nullptr;
  std::string serial;    // eight hex digits
  std::string firmware;  // "1.1.0.0"
  bool move = false;     // before its address change; else before the recipe's writes and store
  int address7 = 0;      // where it answers (the factory address), or where it is to move
};

// What every driver of a line gets.
struct LinePlan {
  DeviceSettings settings;  // the recipe's; the channel configuration is each driver's own
  int factoryAddress7 = 0x20;
  files::ExpectedTest expected{};
  std::string recipeHash;   // RecipeHash
  // a jig stops after this many failures in a row (a bad fixture; duplicates refused do not
  // count, a pass starts over); 0: never
  std::size_t stopAfterFailures = 0;
  // Hears each driver, from its jig's thread, before the recipe's writes and store go to it
  // and again before its address change: "" once the claim is kept (a log row on the disk),
  // else why not; nothing is then sent and the driver fails as it is. Unset: no claims.
  std::function<std::string(const UnitClaim& claim)> claim;
};

// Sixteen hex digits that name what a line writes and expects: the same recipe values and
// channel test give the same text.
[[nodiscard]] std::string RecipeHash(const DeviceSettings& settings, const files::ExpectedTest& expected);

enum class UnitStep { Identity, Duplicate, Recipe, Store, ChannelTest, Verify, Address };

// "identity", "duplicate", "recipe", "store", "channel test", "verify", "address"
[[nodiscard]] const char* UnitStepName(UnitStep step);

struct UnitResult {
  std::string serial;    // eight hex digits, once read
  std::string firmware;  // "1.1.0.0", once read
  int address7 = 0;      // where the driver is left
  std::optional<UnitStep> failedStep;
  std::string reason;    // why it failed, in words
  // the driver's tries that failed before this one (in the log and in this run): 0 its
  // first try, else this is re-test `retest`, after lastFailure ("channel test: ...")
  std::size_t retest = 0;
  std::string lastFailure;
  // every address the driver may answer at now, for the wait until it is taken off
  std::vector<int> whereAbouts;
  // why its jig cannot go on, when the unit found one ("a driver answers at 25 ..."): the
  // jig stops once the driver's verdict is kept; "" when it can
  std::string jigFault;

  [[nodiscard]] bool Passed() const { return !failedStep; }
};

// "step: reason" as the log gives a failure ("channel test: channel 2 is Open, expected
// OK"); "" for a pass.
[[nodiscard]] std::string UnitReason(const UnitResult& result);

// Works the driver that answers at the plan's factory address on handle (a module set up
// for I2C): reads its information block (and from firmware 1100 on its channel
// configuration); claims its serial in ledger (one back for a re-test gets retest and
// lastFailure), or fails as a duplicate with nothing written (a driver that fails before
// the store command gives its serial back); the plan's claim; the ten writes of a store after a load, the store command only when they all
// went through and the driver still answers; the channel test against the expected result;
// the reset command, after which the driver runs with what it stored, and a read-out
// compared with the recipe; then, when the line gives addresses, an address from ledger
// (given back when the driver fails), a check that no other driver answers anywhere on the
// bus (FindStrayDriver: else jigFault is set and nothing is moved), the plan's claim of the
// address, the address change,
// and the information block read at the new address.
[[nodiscard]] UnitResult ProgramUnit(ViakitHandle handle, const LinePlan& plan, LineLedger& ledger);

// A driver on a jig's bus besides the one the line works on.
struct StrayDriver {
  int address7 = 0;           // 0: none answers
  std::string serial;         // its eight hex digits; "" when its block could not be read
  // a probe got no clear answer through the module, twice: nothing is known of unclear7
  bool moduleFailed = false;
  int unclear7 = 0;
  [[nodiscard]] bool Found() const { return address7 != 0; }
  // "a driver answers at 25 (8bit: 4A) (serial 5757AAAA)"
  [[nodiscard]] std::string Text() const;
};

// Probes every address 1..127 but skip7, without pauses, and reads the serial of the first
// that answers. The address change goes to the general-call address and moves every
// driver on the bus, so the line moves a driver only while nobody else answers: 126 probes.
[[nodiscard]] StrayDriver FindStrayDriver(ViakitHandle handle, int skip7);

// A wait on a jig that makes no progress is told each time another stallMs has passed
// (counted in probe rounds of 100 ms), with the time waited in all.
struct StallNotice {
  unsigned stallMs = 60000;
  std::function<void(unsigned waitedSeconds)> onStall;
};

// Probes address7 about every 100 ms, writing nothing, until a driver answers (true) or
// stop is set or the module fails three probes in a row (false; moduleFailed tells which).
[[nodiscard]] bool WaitForDriver(ViakitHandle handle, int address7, const std::atomic<bool>& stop, bool& moduleFailed,
                                 const StallNotice& stall = {});

// Probes the addresses about every 100 ms until none of them has answered two rounds in a
// row (true), or stop is set or the module fails three rounds in a row (false).
[[nodiscard]] bool WaitForRemoval(ViakitHandle handle, const std::vector<int>& addresses, const std::atomic<bool>& stop,
                                  bool& moduleFailed, const StallNotice& stall = {});

}  // namespace qdr
