#pragma once
// The simulated bench as a kit backend: modules and drivers from a bench file, an exchange
// log of every report, faults, time-outs, and the drivers' state written back to the file
// when the kit closes (they stay powered between runs). From open to close the process
// owns the bench file (see module_lock.h): it is read at the open, under the lock, and
// written back at the close when anything changed.
//
// Write and Read may be called from several threads at once for different modules (one
// module from one thread at a time); everything else, Log() included, from one thread
// while no report is moving.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/exchange_log.h"
#include "kit/kit_backend.h"
#include "kit/module_lock.h"
#include "bench/bench_config.h"
#include "bench/sim_module.h"

namespace qdr::sim {

class SimBackend : public kit::Backend {
 public:
  // A bench held in memory; with a path, the bench of that file (config standing for it
  // until the first open), read anew at every open and written back at every close.
  explicit SimBackend(BenchConfig config, std::string path = {});
  ~SimBackend() override;

  unsigned Open() override;
  ViakitHandle Handle(unsigned index) const override;
  unsigned ProductId(ViakitHandle handle) const override;
  std::wstring Serial(ViakitHandle handle) const override;
  // "bench interface N", N counting the bench's modules from 1.
  std::string Location(ViakitHandle handle) const override;
  bool SetTimeout(ViakitHandle handle, unsigned milliseconds) override;
  int Write(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) override;
  int Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) override;
  unsigned DropWaiting(ViakitHandle handle, int pipe) override;
  unsigned Dropped(ViakitHandle handle) const override;
  void Close() override;
  std::string LastError() const override { return lastError_; }
  // the lock's own word on the bench file's last Take
  Phrase InUse() const override { return lock_.InUse(); }
  // Why the last close could not write the bench back ("" when it did, or had nothing to
  // write): the changes of that run are then lost.
  const std::string& SaveError() const { return saveError_; }
  bool SkipsPauses() const override { return config_.instantTimeouts; }

  const kit::ExchangeLog& Log() const { return log_; }
  kit::ExchangeLog& Log() { return log_; }

  // The modules while the kit is open, in kit order; empty while closed.
  std::vector<std::unique_ptr<SimModule>>& Modules() { return modules_; }
  // The driver at 7-bit address on module index (0-based), or null: a device, else the
  // line driver on the module's bus.
  SimDriver* Driver(std::size_t module, std::uint8_t address7);

  // The line drivers taken off module index so far, in the order they left; after a close
  // those of the run that ended.
  std::vector<DepartedDriver> Departed(std::size_t module) const;

  // The bench as it stands: the modules' present state while open, else the last state.
  BenchConfig Snapshot() const;

  // Every driver loses what it did not store.
  void PowerCycle();

  const std::string& Path() const { return path_; }

 private:
  SimModule* ModuleOf(ViakitHandle handle) const;
  unsigned IndexOf(const SimModule* module) const;

  BenchConfig config_;
  std::string path_;
  std::vector<std::unique_ptr<SimModule>> modules_;
  kit::ExchangeLog log_;
  std::mutex logMutex_;  // modules moving reports from threads of their own share the log
  std::vector<std::vector<DepartedDriver>> departed_;  // of the last run, per module
  std::string lastError_;
  std::string saveError_;
  kit::ModuleLock lock_;
  std::string opened_;  // the bench as the open read it, to see whether it changed
};

// The bench of the file at path; with an empty path the default bench in the user's state
// folder, created on first use. Returns null and sets error (naming the file and the key or
// line) when the file cannot be read or is not a valid bench; the file is then left as is.
std::unique_ptr<SimBackend> MakeSimulatedBench(const std::string& path, std::string& error);

}  // namespace qdr::sim
