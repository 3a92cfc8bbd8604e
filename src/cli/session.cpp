/*
 * Carries one run from opening the kit to closing it. OpenKit picks the simulated or the HID
 * backend, ChooseModules narrows the modules found, and Start or StartOnSerial settles on one of
 * them in handle_, which Scan, ResolveDevice and CheckWrite then use. Methods that return an int
 * give an exit status and print the reason where the failure is found, so a caller only passes the
 * status on. Finish undoes the set-up once, at the latest from the destructor.
 */
#include "cli/session.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "common/debug_output.h"
#include "kit/hid/hid_backend.h"
#include "kit/kit_backend.h"
#include "bench/sim_backend.h"
#include "operations/bus_scan.h"
#include "operations/find_driver.h"
#include "operations/read_bus.h"
#include "operations/operation_status.h"
#include "protocol/device_identity.h"
#include "protocol/interface_identity.h"
#include "protocol/transfer.h"

namespace qdr::cli {
Session::Session(const Options& options, Console& console) : options_(options), console_(console) {
  if (options.trace)
    kit::SetTraceSink([](std::string_view line) {
      // A string_view need not end in NUL, so its length goes along as the precision.
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
  if (options.debug)
    SetDebugSink([](std::string_view text) {
      // Written exactly as it comes, without a line break added: a debug message brings its own.
      std::fwrite(text.data(), 1, text.size(), stderr);
    });
}

// The status of Finish is lost here, so a command that must report an unsaved bench in its exit
// status calls Finish itself.
Session::~Session() {
  (void)Finish();
  // Only after Finish, which still needs the backend for the close and for the bench's SaveError,
  // and may still write debug output to the sink.
  kit::UseBackend(nullptr);
  kit::SetTraceSink(nullptr);
  SetDebugSink(nullptr);
}

int Session::Finish() {
  // A later call gives kOk even if the first gave kFailed: the failed save is told once, and its
  // status comes only from that first call.
  if (finished_) return kOk;
  finished_ = true;
  // A signal now would end the process between the switch-off and the close, and the
  // simulated bench would lose what a real driver keeps: it waits until both are done, and
  // then ends the process as it would have.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
  // The mask in force is kept in before and put back at the end, rather than the four signals
  // being unblocked, so a signal the caller had already blocked stays blocked.
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  // the reports that came when none was awaited, each dropped (and told) as it came
  for (const ViakitHandle module : Modules())
    if (const unsigned dropped = kit::StrayReports(module); dropped != 0)
      DebugOutput("module " + std::to_string(ModuleNumber(module)) + ": " + std::to_string(dropped) +
                  " report(s) came when none was awaited and were dropped\n");
  // The switch-off needs the kit still open, so it comes before the close. Its result is dropped:
  // a module that no longer answers must not keep the kit from being closed.
  if (handle_ != nullptr) (void)SetI2cMode(handle_, 0);
  if (kit_ != nullptr) ViakitClose(kit_);
  handle_ = kit_ = nullptr;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Asked after the switch-off and the close, so a failure to save during either is seen too. With
  // the HID backend bench_ is null and there is nothing to save.
  if (bench_ == nullptr || bench_->SaveError().empty()) return kOk;
  console_.Error("the simulated bench was not saved, so what this run changed on it is lost: " +
                 bench_->SaveError());
  return kFailed;
}

int Session::OpenKit() {
  // Makes repeated calls harmless: the backend is chosen and the kit opened once.
  if (kit_ != nullptr) return kOk;
  if (options_.simulate) {
    std::string error;
    auto bench = sim::MakeSimulatedBench(options_.benchFile, error);
    if (!bench) {
      console_.Error(error);
      return kFailed;
    }
    // Taken before the move below hands the bench to the kit; bench_ only points at it and does
    // not own it.
    bench_ = bench.get();
    kit::UseBackend(std::move(bench));
  } else {
    kit::UseBackend(hid::MakeHidBackend());
  }
  kit_ = ViakitOpen();
  if (kit_ == nullptr) {
    const std::string why = kit::LastError();
    // "No Viaport found" is said only when the backend in use is empty; otherwise the kit's own
    // reason stands alone.
    if (!kit::InUse().Empty()) {
      console_.Error(why);
      return kFailed;
    }
    console_.Error("No Viaport found" + (why.empty() ? std::string(".") : ": " + why));
    return kFailed;
  }
  return kOk;
}

std::vector<ViakitHandle> Session::Modules() const {
  std::vector<ViakitHandle> modules;
  // The kit numbers modules from 1, so module n stands at index n - 1; ChooseModules and
  // ModuleNumber rely on this.
  for (unsigned i = 1; i <= ViakitGetDeviceCount(); ++i) modules.push_back(ViakitGetDeviceHandle(i));
  return modules;
}

int Session::ChooseModules(std::vector<ViakitHandle>& chosen) {
  if (const int status = OpenKit(); status != kOk) return status;
  chosen = Modules();
  if (options_.interfaceIndex <= 0) return kOk;
  // The index is at least 1 here, so the cast cannot wrap. With two modules, --interface 3 is
  // refused as a usage error, while --interface 2 takes index 1.
  if (static_cast<std::size_t>(options_.interfaceIndex) > chosen.size()) {
    console_.Error("there is no module " + std::to_string(options_.interfaceIndex) + "; " +
                   std::to_string(chosen.size()) + " found");
    return kUsage;
  }
  chosen = {chosen[static_cast<std::size_t>(options_.interfaceIndex - 1)]};
  return kOk;
}

int Session::Start() {
  std::vector<ViakitHandle> modules;
  if (const int status = ChooseModules(modules); status != kOk) return status;
  // --interface leaves exactly one module, so this concerns only runs without it. The list is then
  // the kit's whole list, and i + 1 is the number --interface takes.
  if (modules.size() != 1) {
    std::string list;
    for (std::size_t i = 0; i < modules.size(); ++i)
      list += (i ? ", " : "") + std::to_string(i + 1) + ": " + InterfaceText(modules[i]);
    console_.Error("several modules found, choose one with --interface N (" + list + ")");
    return kUsage;
  }
  return UseModule(modules[0]) ? kOk : kFailed;
}

bool Session::UseModule(ViakitHandle handle) {
  // Set before the set-up is tried, so Finish also switches I2C off on a module whose set-up
  // failed.
  handle_ = handle;
  if (SetUpModule(handle_)) return true;
  console_.Error("the interface module took no I2C switch report, so its bus cannot be read");
  return false;
}

int Session::StartOnSerial(int& address7) {
  const std::string& serial = options_.deviceSerial;
  std::vector<ViakitHandle> modules;
  if (const int status = ChooseModules(modules); status != kOk) return status;
  // The callback gets an index into modules, not a module number. With --interface 2 the list has
  // one entry at index 0, and ModuleNumber still gives 2 for the text.
  const FindDriverResult found = FindDriverBySerial(modules, serial, [&](std::size_t module, int address) {
    console_.Progress("Looking for " + serial + " on module " + std::to_string(ModuleNumber(modules[module])), address,
                      report::kLastAddress7);
  });
  console_.EndProgress();
  // Comes before the places are judged: a search that ended early can prove neither that the
  // serial is absent nor that it is at one place only.
  if (const int status = CheckBusRead(found, modules); status != kOk) return status;
  std::string silent;
  for (const auto& place : found.unanswered)
    silent += (silent.empty() ? "" : ", ") + std::string("module ") + std::to_string(ModuleNumber(modules[place.module])) +
              " at " + DeviceListText(place.address7);
  // one of them might give the same serial: say so, since a serial at two places is refused
  if (!silent.empty() && !found.places.empty()) console_.Error("note: these drivers did not give their serial: " + silent);
  if (found.places.empty()) {
    console_.Error("no Quadrel with serial " + serial + " answers on " + std::to_string(modules.size()) +
                   (modules.size() == 1 ? " module" : " modules") +
                   (silent.empty() ? "" : "; these drivers did not give their serial: " + silent));
    return kFailed;
  }
  if (found.places.size() > 1) {
    std::string list;
    for (const auto& place : found.places)
      list += (list.empty() ? "" : ", ") + std::string("module ") + std::to_string(ModuleNumber(modules[place.module])) + " at " +
              DeviceListText(place.address7);
    console_.Error("serial " + serial + " answers at " + std::to_string(found.places.size()) + " places (" + list +
                   "): two drivers give the same serial, or drivers that share an address since an address change "
                   "to the general-call address answer together; choose one with --interface N and --device ADDR");
    return kUsage;
  }
  // Only now does the session get its module; address7 is written only when the whole search and
  // the set-up succeeded.
  if (!UseModule(modules[found.places[0].module])) return kFailed;
  address7 = found.places[0].address7;
  return kOk;
}

int Session::Scan(std::vector<int>& found, const std::string& after) {
  const ScanResult result = ScanBus(handle_, [&](int address, bool) {
    console_.Progress("Scanning the I2C bus", address, report::kLastAddress7);
    return true;
  });
  console_.EndProgress();
  // Filled before the result is judged, so the caller has the drivers found even when kFailed
  // follows.
  found = result.found;
  if (result.moduleStopped) {
    console_.Error("the interface module stopped answering during the scan; it was stopped after " +
                   std::to_string(kModuleFailuresToStop) + " probes without a reply" + after);
    return kFailed;
  }
  if (!result.unclear.empty()) {
    console_.Error(IncompletePhrase(result.unclear).English() + after);
    return kFailed;
  }
  return kOk;
}

int Session::ResolveDevice(int& address7) {
  if (options_.device) {
    // Set before the probe, so address7 holds the requested address even when kFailed is returned.
    address7 = *options_.device;
    switch (ProbeAgainIfUnclear(handle_, address7)) {
      case ProbeOutcome::Answered: return kOk;
      case ProbeOutcome::NobodyThere: console_.Error("no Quadrel answers at " + DeviceListText(address7)); break;
      case ProbeOutcome::Unclear:
        console_.Error("no clear answer came from " + DeviceListText(address7) +
                       ": the interface module brought replies that do not answer the probes");
        break;
      case ProbeOutcome::ModuleFailed: console_.Error("the interface module did not answer"); break;
    }
    return kFailed;
  }
  std::vector<int> found;
  // An incomplete scan ends the choice even if it found one driver, since another may have been
  // missed and the one found would not surely be the only one.
  if (const int status = Scan(found); status != kOk) return status;
  if (found.size() == 1) {
    address7 = found[0];
    return kOk;
  }
  if (found.empty()) {
    console_.Error("No Quadrel found on I2C-Bus.");
    return kFailed;
  }
  std::string list;
  for (std::size_t i = 0; i < found.size(); ++i) list += (i ? ", " : "") + DeviceListText(found[i]);
  console_.Error("several Quadrels found, choose one with --device ADDR (" + list + ")");
  return kUsage;
}

int Session::ModuleNumber(ViakitHandle handle) const {
  // Counts over every module of the kit, not over a chosen subset, so the number matches
  // --interface.
  const auto modules = Modules();
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == handle) return static_cast<int>(i + 1);
  return 0;
}

int Session::CheckBusRead(const BusReadResult& read, const std::vector<ViakitHandle>& modules, const std::string& after) {
  if (read.Ok()) return kOk;
  // Built before the kind of failure is known, so failedModule must be a valid index into modules
  // for every failed read; at throws otherwise.
  const std::string where = "module " + std::to_string(ModuleNumber(modules.at(read.failedModule)));
  if (read.switchRefused) {
    console_.Error(where + " took no I2C switch report, so its bus could not be read" + after);
  } else if (read.moduleStopped) {
    console_.Error(where + " stopped answering during the scan" + after);
  } else if (read.status != TransferDone) {
    console_.Error(where + ": " + FailureText(read.status, read.failedAddress7) + after);
  } else if (!read.stopped) {
    std::string text;
    for (const auto& [module, addresses] : read.unclear)
      text += (text.empty() ? "" : "; ") + std::string("module ") + std::to_string(ModuleNumber(modules.at(module))) +
              ": " + IncompletePhrase(addresses).English();
    console_.Error(text + after);
  }
  // A read marked only as stopped matches no branch above and gives kFailed without a message.
  return kFailed;
}

int Session::Check(TransferStatus status, int address7) {
  if (status == TransferDone) return kOk;
  console_.Error(FailureText(status, address7));
  return kFailed;
}

int Session::CheckWrite(TransferStatus status, int address7) {
  FirstFailure failure;
  failure.Note(status);
  // The probe takes the 8-bit form of the address: 0x20 becomes 0x40, and the highest, 0x7F,
  // becomes 0xFE, which still fits a byte. The write's status and the probe share one failure, so
  // Check prints at most one message.
  ConfirmUnlessFailed(handle_, static_cast<std::uint8_t>(address7 * 2), failure);
  return Check(failure.Status(), address7);
}

}  // namespace qdr::cli
