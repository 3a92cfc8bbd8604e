#include "operations/line_run.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "operations/read_bus.h"
#include "protocol/device_identity.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

// What the jigs' threads share besides the ledger.
struct LineShared {
  const LinePlan& plan;
  LineLedger& ledger;
  std::atomic<bool>& stop;
  std::optional<std::size_t> count;
  const LineUnitDone& onUnit;
  const LineJigStopped& onJigStopped;
  const LineWaiting& waiting;
  std::atomic<std::size_t> started{0};
  std::mutex reportMutex;  // onUnit hears one driver at a time
  std::string stopReason;  // under reportMutex
};

// Whether a driver may still be started: false once count drivers were. The one that
// reaches count stops the jigs still waiting.
bool StartOne(LineShared& shared) {
  if (!shared.count) return true;
  const std::size_t number = ++shared.started;
  if (number >= *shared.count) shared.stop = true;
  return number <= *shared.count;
}

// The notice of jig's wait.
StallNotice Stall(LineShared& shared, std::size_t jig, JigWait wait) {
  if (!shared.waiting.onWaiting) return {};
  return {shared.waiting.stallMs, [&shared, jig, wait = std::move(wait)](unsigned seconds) {
            const std::lock_guard lock(shared.reportMutex);
            shared.waiting.onWaiting(jig, wait, seconds);
          }};
}

// Whether the module fails every one of three probes: gone, not a reply lost.
bool ModuleGone(ViakitHandle handle, int address7) {
  for (int probe = 0; probe < 3; ++probe)
    if (Probe(handle, static_cast<std::uint8_t>(address7 * 2 | report::kReadBit)) != ProbeOutcome::ModuleFailed)
      return false;
  return true;
}

void ServeJig(ViakitHandle handle, std::size_t jig, LineShared& shared, JigOutcome& outcome) {
  constexpr const char* kModuleFailed = "the interface module stopped answering";
  const int factory7 = shared.plan.factoryAddress7;
  // a module that took no switch report answers every probe with nobody: the stray check
  // and the wait for a driver below say what they find
  (void)SetUpModule(handle);
  bool moduleFailed = false;
  std::size_t failuresInARow = 0;
  // a driver elsewhere on the bus would take every address change the jig sends
  if (const StrayDriver stray = FindStrayDriver(handle, factory7); stray.moduleFailed) {
    moduleFailed = true;
  } else if (stray.Found()) {
    outcome.error = stray.Text() + " besides the factory address " + DeviceListText(factory7) +
                    "; the address change would move it too: take it off and start the line again";
  }
  while (!shared.stop && !moduleFailed && outcome.error.empty()) {
    if (!WaitForDriver(handle, factory7, shared.stop, moduleFailed, Stall(shared, jig, {true, "", {factory7}}))) break;
    if (!StartOne(shared)) break;
    const auto start = std::chrono::steady_clock::now();
    LineUnit unit{jig, ProgramUnit(handle, shared.plan, shared.ledger), 0, {}};
    unit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.seconds.push_back(unit.seconds);
    ++(unit.result.Passed() ? outcome.passed : outcome.failed);
    {
      const std::lock_guard lock(shared.reportMutex);
      // settled before it is heard of: a driver that failed may be put on a jig again at once
      if (unit.result.failedStep != UnitStep::Duplicate)
        shared.ledger.Settle(unit.result.serial, unit.result.Passed(), UnitReason(unit.result));
      unit.ledgerError = shared.ledger.Fault();
      if (std::string reason = shared.onUnit(unit); !reason.empty()) {
        if (shared.stopReason.empty()) shared.stopReason = std::move(reason);
        shared.stop = true;
      }
    }
    if (!unit.result.jigFault.empty()) {
      outcome.error = unit.result.jigFault + ": take it off and start the line again";
      break;
    }
    // a duplicate refused says nothing of the fixture
    if (unit.result.Passed()) failuresInARow = 0;
    else if (unit.result.failedStep != UnitStep::Duplicate) ++failuresInARow;
    if (shared.plan.stopAfterFailures != 0 && failuresInARow >= shared.plan.stopAfterFailures) {
      outcome.error = "after " + std::to_string(failuresInARow) + " failures in a row: check the fixture";
      outcome.failuresInARow = true;
      break;
    }
    if (!WaitForRemoval(handle, unit.result.whereAbouts, shared.stop, moduleFailed,
                        Stall(shared, jig, {false, unit.result.serial, unit.result.whereAbouts})))
      break;
  }
  // a module that went while the line was ending is told all the same
  if (!moduleFailed && outcome.error.empty() && ModuleGone(handle, factory7)) moduleFailed = true;
  if (moduleFailed) outcome.error = kModuleFailed;
  if (!outcome.error.empty()) {
    const std::lock_guard lock(shared.reportMutex);
    if (shared.onJigStopped) shared.onJigStopped(jig, outcome);
  }
  SetI2cMode(handle, 0);
}

}  // namespace

LineOutcome RunLine(const std::vector<ViakitHandle>& jigs, const LinePlan& plan, LineLedger& ledger,
                    std::atomic<bool>& stop, std::optional<std::size_t> count, const LineUnitDone& onUnit,
                    const LineJigStopped& onJigStopped, const LineWaiting& waiting) {
  LineShared shared{plan, ledger, stop, count, onUnit, onJigStopped, waiting, {0}, {}, {}};
  LineOutcome outcome;
  outcome.jigs.resize(jigs.size());
  if (count && *count == 0) return outcome;
  std::vector<std::thread> threads;
  threads.reserve(jigs.size());
  for (std::size_t jig = 0; jig < jigs.size(); ++jig)
    threads.emplace_back(ServeJig, jigs[jig], jig, std::ref(shared), std::ref(outcome.jigs[jig]));
  for (auto& thread : threads) thread.join();
  outcome.stopReason = shared.stopReason;
  return outcome;
}

}  // namespace qdr
