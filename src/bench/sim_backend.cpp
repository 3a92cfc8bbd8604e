/*
 * Serves the kit's calls from simulated modules built out of a bench config. With a path, Open
 * locks and reads the file before it builds the modules; Close takes their state back into the
 * config, saves it if its text changed, and lets go of the lock. An empty module list means
 * closed, and the config then holds the bench's last state. Handles are the modules' own
 * addresses, looked up again on each call. Reports pass through Write and Read, which add them to
 * one log shared under a mutex.
 */
#include "bench/sim_backend.h"

#include <algorithm>

#include "common/debug_output.h"
#include "bench/bench_file.h"

namespace qdr::sim {

SimBackend::SimBackend(BenchConfig config, std::string path)
    : config_(std::move(config)), path_(std::move(path)) {}

// Covers a caller that never closed: the state is still written back and the lock released. After
// an explicit Close the module list is empty, so nothing is saved twice.
SimBackend::~SimBackend() { Close(); }

// Returns the number of modules, or 0 with lastError_ set. On a bench that is already open it
// rereads nothing and returns the same count. Without a path, neither lock nor file is involved
// and the modules start from config_.
unsigned SimBackend::Open() {
  lastError_.clear();
  if (modules_.empty() && !path_.empty()) {
    // another process may have changed the bench since it was last read
    if (std::string refusal = lock_.Take(path_, {QDR_TRANSLATE_NOOP("core", "the simulated bench %1"), {path_}}, false);
        !refusal.empty()) {
      lastError_ = std::move(refusal);
      return 0;
    }
    // Loading into a separate config leaves config_ as it was when the file cannot be read.
    BenchConfig fresh;
    if (!LoadOpenBenchFile(lock_.Fd(), path_, fresh, lastError_)) {
      lock_.Release();
      return 0;
    }
    config_ = std::move(fresh);
    // Kept as serialized text rather than the file's own, so that spacing or layout in a
    // hand-written file does not count as a change at the close.
    opened_ = SerializeBench(config_);
  }
  if (modules_.empty()) {
    const Timing timing{config_.instantTimeouts, config_.reportLatencyUs};
    for (const auto& module : config_.modules)
      modules_.push_back(std::make_unique<SimModule>(module, timing));
  }
  if (modules_.empty()) {
    lastError_ = "the simulated bench has no interface module";
    lock_.Release();  // nothing to own
  }
  return static_cast<unsigned>(modules_.size());
}

// The handle is only compared, not dereferenced, so null or a handle held past Close yields null
// here instead of touching freed memory.
SimModule* SimBackend::ModuleOf(ViakitHandle handle) const {
  for (const auto& module : modules_)
    if (module.get() == handle) return module.get();
  return nullptr;
}

// Counts from 0. An unknown module also gives 0, the same as the first one, so callers pass only
// what ModuleOf has found.
unsigned SimBackend::IndexOf(const SimModule* module) const {
  for (std::size_t i = 0; i < modules_.size(); ++i)
    if (modules_[i].get() == module) return static_cast<unsigned>(i);
  return 0;
}

// The kit counts from 1: index 1 is modules_[0]. Zero has to be refused first, since index - 1
// would wrap round.
ViakitHandle SimBackend::Handle(unsigned index) const {
  if (index < 1 || index > modules_.size()) return nullptr;
  return modules_[index - 1].get();
}

unsigned SimBackend::ProductId(ViakitHandle handle) const {
  const SimModule* module = ModuleOf(handle);
  return module ? module->Product() : 0;
}

std::wstring SimBackend::Serial(ViakitHandle handle) const {
  const SimModule* module = ModuleOf(handle);
  if (!module) return {};
  return std::wstring(module->Serial().begin(), module->Serial().end());
}

std::string SimBackend::Location(ViakitHandle handle) const {
  const SimModule* module = ModuleOf(handle);
  return module ? "bench interface " + std::to_string(IndexOf(module) + 1) : std::string();
}

bool SimBackend::SetTimeout(ViakitHandle handle, unsigned milliseconds) {
  SimModule* module = ModuleOf(handle);
  if (!module) return false;
  module->SetTimeout(milliseconds);
  return true;
}

int SimBackend::Write(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) {
  SimModule* module = ModuleOf(handle);
  if (!module) return -1;
  // as a host does: replies waiting now came when none was awaited
  (void)DropWaiting(handle, pipe);
  const int result = module->Write(pipe, buffer, size);
  // Locked only after the module has finished, so a slow report on one module does not hold up the
  // others. The log therefore follows the order in which reports complete.
  const std::lock_guard lock(logMutex_);
  log_.Add(kit::MakeExchange(kit::ExchangeRecord::Direction::Written, IndexOf(module), pipe,
                             buffer, size, result));
  return result;
}

int SimBackend::Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) {
  SimModule* module = ModuleOf(handle);
  if (!module) return -1;
  const int result = module->Read(pipe, buffer, size);
  const std::lock_guard lock(logMutex_);
  log_.Add(kit::MakeExchange(kit::ExchangeRecord::Direction::Read, IndexOf(module), pipe, buffer,
                             size, result));
  return result;
}

// The pipe plays no part: the module drops what it has waiting. The count goes to the debug
// output, not to the exchange log.
unsigned SimBackend::DropWaiting(ViakitHandle handle, int /*pipe*/) {
  SimModule* module = ModuleOf(handle);
  if (!module) return 0;
  const unsigned dropped = module->DropWaitingReplies();
  if (dropped != 0)
    DebugOutput("module " + std::to_string(IndexOf(module) + 1) + ": dropped " + std::to_string(dropped) +
                " reply report(s) that came when none was awaited (after their request's time-out, or twice)\n");
  return dropped;
}

unsigned SimBackend::Dropped(ViakitHandle handle) const {
  const SimModule* module = ModuleOf(handle);
  return module ? module->DroppedReplies() : 0;
}

// Addresses are compared as they stand now, so a driver moved by a general call is found at its
// new one. If a device and the line driver share an address, the device wins. The pointer is good
// only until Close destroys the modules.
SimDriver* SimBackend::Driver(std::size_t module, std::uint8_t address7) {
  if (module >= modules_.size()) return nullptr;
  for (auto& driver : modules_[module]->Drivers())
    if (driver.State().address == address7) return &driver;
  SimDriver* jig = modules_[module]->Jig();
  return jig && jig->State().address == address7 ? jig : nullptr;
}

std::vector<DepartedDriver> SimBackend::Departed(std::size_t module) const {
  if (!modules_.empty()) return module < modules_.size() ? modules_[module]->Departed() : std::vector<DepartedDriver>{};
  return module < departed_.size() ? departed_[module] : std::vector<DepartedDriver>{};
}

BenchConfig SimBackend::Snapshot() const {
  if (modules_.empty()) return config_;
  // The copy carries the settings that belong to the whole bench; only the module list is replaced
  // by the live state.
  BenchConfig config = config_;
  config.modules.clear();
  for (const auto& module : modules_) config.modules.push_back(module->Snapshot());
  return config;
}

void SimBackend::PowerCycle() {
  if (modules_.empty()) {
    for (auto& module : config_.modules) {
      for (auto& driver : module.drivers) driver.registers = driver.stored;
      for (auto& entry : module.line) entry.state.registers = entry.state.stored;
    }
    return;
  }
  for (auto& module : modules_) module->PowerCycle();
}

void SimBackend::Close() {
  saveError_.clear();
  if (!modules_.empty()) {
    // The snapshot and the departed lists both read the modules, so they must be taken before the
    // list is cleared.
    config_ = Snapshot();
    departed_.clear();
    for (const auto& module : modules_) departed_.push_back(module->Departed());
    modules_.clear();
    if (!path_.empty() && SerializeBench(config_) != opened_) {
      saveError_ = SaveBenchFile(path_, config_);
      if (!saveError_.empty()) DebugOutput("bench not saved: " + saveError_ + "\n");
    }
  }
  // Released after the save, so no other process can take the bench while its file is still being
  // written.
  lock_.Release();
}

// Loading here reports a bad file at once, but takes no lock; Open reads the file again under it.
// The resolved file name is handed on, so a default bench is also reread and saved.
std::unique_ptr<SimBackend> MakeSimulatedBench(const std::string& path, std::string& error) {
  BenchConfig config;
  std::string file = path;
  if (file.empty()) {
    file = DefaultBenchPath();
    if (!EnsureBenchFile(file, config, error)) return nullptr;
  } else if (!LoadBenchFile(file, config, error)) {
    return nullptr;
  }
  return std::make_unique<SimBackend>(std::move(config), file);
}

}  // namespace qdr::sim
