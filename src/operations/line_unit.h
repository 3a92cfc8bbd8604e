#pragma once
// One driver on a production line's jig: identified, refused when its serial was seen
// before, given the recipe and told to keep it, its channels tested, its settings read
// back after a reset (so what it stored is what is read), and moved to its address. Every
// failure names its step and reason; nothing is written to a driver refused.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "files/line_recipe.h"
#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "operations/line_ledger.h"

namespace qdr {

// What every driver of a line gets.
struct LinePlan {
  DeviceSettings settings;  // the recipe's; the channel configuration is each driver's own
  int factoryAddress7 = 0x20;
  files::ExpectedTest expected{};
  std::string recipeHash;   // RecipeHash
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
  // every address the driver may answer at now, for the wait until it is taken off
  std::vector<int> whereAbouts;

  [[nodiscard]] bool Passed() const { return !failedStep; }
};

// Works the driver that answers at the plan's factory address on handle (a module set up
// for I2C): reads its information block (and from firmware 1100 on its channel
// configuration); claims its serial in ledger, or fails as a duplicate with nothing
// written (a driver that fails before the store command gives its serial back); the ten writes of a store after a load, the store command only when they all
// went through and the driver still answers; the channel test against the expected result;
// the reset command, after which the driver runs with what it stored, and a read-out
// compared with the recipe; then, when the line gives addresses, an address from ledger
// (given back when the driver fails), a probe that nobody answers there yet, the address
// change, and the information block read at the new address.
[[nodiscard]] UnitResult ProgramUnit(ViakitHandle handle, const LinePlan& plan, LineLedger& ledger);

// Probes address7 about every 100 ms, writing nothing, until a driver answers (true) or
// stop is set or the module fails three probes in a row (false; moduleFailed tells which).
[[nodiscard]] bool WaitForDriver(ViakitHandle handle, int address7, const std::atomic<bool>& stop, bool& moduleFailed);

// Probes the addresses about every 100 ms until none of them has answered two rounds in a
// row (true), or stop is set or the module fails three rounds in a row (false).
[[nodiscard]] bool WaitForRemoval(ViakitHandle handle, const std::vector<int>& addresses, const std::atomic<bool>& stop,
                                  bool& moduleFailed);

}  // namespace qdr
