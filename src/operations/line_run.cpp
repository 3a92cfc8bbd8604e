#include "operations/line_run.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "operations/read_bus.h"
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

void ServeJig(ViakitHandle handle, std::size_t jig, LineShared& shared, JigOutcome& outcome) {
  constexpr const char* kModuleFailed = "the interface module stopped answering";
  SetUpModule(handle);
  bool moduleFailed = false;
  while (!shared.stop) {
    if (!WaitForDriver(handle, shared.plan.factoryAddress7, shared.stop, moduleFailed)) break;
    if (!StartOne(shared)) break;
    const auto start = std::chrono::steady_clock::now();
    LineUnit unit{jig, ProgramUnit(handle, shared.plan, shared.ledger), 0};
    unit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.seconds.push_back(unit.seconds);
    ++(unit.result.Passed() ? outcome.passed : outcome.failed);
    {
      const std::lock_guard lock(shared.reportMutex);
      if (std::string reason = shared.onUnit(unit); !reason.empty()) {
        if (shared.stopReason.empty()) shared.stopReason = std::move(reason);
        shared.stop = true;
      }
    }
    if (!WaitForRemoval(handle, unit.result.whereAbouts, shared.stop, moduleFailed)) break;
  }
  if (moduleFailed) {
    outcome.error = kModuleFailed;
    const std::lock_guard lock(shared.reportMutex);
    if (shared.onJigStopped) shared.onJigStopped(jig, outcome.error);
  }
  SetI2cMode(handle, 0);
}

}  // namespace

LineOutcome RunLine(const std::vector<ViakitHandle>& jigs, const LinePlan& plan, LineLedger& ledger,
                    std::atomic<bool>& stop, std::optional<std::size_t> count, const LineUnitDone& onUnit,
                    const LineJigStopped& onJigStopped) {
  LineShared shared{plan, ledger, stop, count, onUnit, onJigStopped, {0}, {}, {}};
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
