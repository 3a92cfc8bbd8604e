// bench-dump: the bus as a simulated bench, to replay elsewhere with --sim=FILE.
#include "cli/commands.h"
#include "common/atomic_file.h"
#include "bench/bench_file.h"
#include "operations/bench_dump.h"
#include "protocol/report_layout.h"

namespace qdr::cli {

// Saving comes after the scan and its check, so a bus that was not read properly ends the command
// before SaveBenchFile is called.
int BenchDump(Session& session) {
  if (!ArgCount(session, 1, "bench-dump FILE")) return kUsage;
  const std::string& file = session.Opts().args[0];
  // a target that cannot take the file is refused before the bus is read
  if (const std::string refusal = CheckReplaceable(file); !refusal.empty()) {
    session.Out().Error(refusal);
    return kFailed;
  }
  std::vector<ViakitHandle> modules;
  if (const int status = session.ChooseModules(modules); status != kOk) return status;
  // The callback gets an index into modules, not the number the user knows; ModuleNumber gives
  // that one from the handle.
  const BenchDumpResult dump = DumpBench(modules, [&](std::size_t module, int address7) {
    session.Out().Progress("Scanning the I2C bus of module " + std::to_string(session.ModuleNumber(modules[module])),
                           address7, report::kLastAddress7);
  });
  // Ends the progress display before CheckBusRead or the notes can print.
  session.Out().EndProgress();
  if (const int status = session.CheckBusRead(dump, modules, "; " + file + " was not written"); status != kOk)
    return status;
  // Notes do not change the exit status; the file is still written.
  for (const std::string& note : dump.notes) session.Out().Error("note: " + note);
  if (const std::string error = sim::SaveBenchFile(file, dump.bench); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  std::size_t drivers = 0;
  // Summed over the modules: two with 3 and 2 drivers are reported as 2 module(s) and 5 driver(s).
  for (const auto& module : dump.bench.modules) drivers += module.drivers.size();
  session.Out().Out("Wrote the bench of " + std::to_string(dump.bench.modules.size()) + " module(s) and " +
                    std::to_string(drivers) + " driver(s) to " + file);
  return kOk;
}

}  // namespace qdr::cli
