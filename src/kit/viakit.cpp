// The Viakit functions: argument checks, the trace, and dispatch to the chosen backend.
#include "kit/viakit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <cwchar>

#include "kit/exchange_log.h"
#include "kit/kit_backend.h"

namespace qdr::kit {
namespace {

// The mutex covers only the two sinks and the calls into them. backend and modules have no lock,
// so whatever replaces them (UseBackend, ViakitOpen, ViakitClose) must run while no other call is
// under way.
struct KitState {
  std::unique_ptr<Backend> backend;
  std::function<void(std::string_view)> trace;
  std::function<void(std::string_view)> monitor;
  std::mutex traceMutex;  // modules used from threads of their own trace one line at a time
  std::vector<ViakitHandle> modules;  // in kit order, as listed by the last open
};

// Kept outside KitState so that a signal handler only stores to an atomic and never runs State(),
// whose first call allocates.
std::atomic<bool> reportsStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "StopReports may be called from a signal handler");

// Never destroyed: the backend closes (and the bench saves) only through ViakitClose or
// UseBackend, not in the middle of static destruction.
KitState& State() {
  static auto* state = new KitState;
  return *state;
}

// index of handle among the modules of the last open, or -1
int ModuleIndex(ViakitHandle handle) {
  // The handle is compared and never followed, so an unknown one is simply not found. A result of
  // 0 or more also proves that a backend is set: only ViakitOpen fills modules, and UseBackend
  // empties it.
  if (handle == nullptr) return -1;
  const auto& modules = State().modules;
  const auto it = std::find(modules.begin(), modules.end(), handle);
  return it == modules.end() ? -1 : static_cast<int>(it - modules.begin());
}

void Trace(ExchangeRecord::Direction direction, int module, int pipe,
           const std::uint8_t* buffer, int size, int result) {
  auto& state = State();
  // Held while the sinks run, so lines of several threads do not mix. The mutex is not recursive:
  // a sink must not itself write, read or set a sink.
  const std::lock_guard lock(state.traceMutex);
  if (!state.trace && !state.monitor) return;  // nobody listens: not even the line is made
  const std::string line =
      FormatExchange(MakeExchange(direction, static_cast<unsigned>(module), pipe, buffer, size, result));
  if (state.trace) state.trace(line);
  if (state.monitor) state.monitor(line);
}

}  // namespace

void UseBackend(std::unique_ptr<Backend> backend) {
  auto& state = State();
  // Close comes before the assignment, which destroys the old backend. The list is emptied too, or
  // old handles would pass ModuleIndex and reach the new backend.
  if (state.backend) state.backend->Close();
  state.modules.clear();
  state.backend = std::move(backend);
}

Backend* CurrentBackend() { return State().backend.get(); }

std::string LastError() {
  const auto& backend = State().backend;
  if (!backend) return "no interface kit was chosen";
  return backend->LastError();
}

Phrase InUse() {
  const auto& backend = State().backend;
  return backend ? backend->InUse() : Phrase{};
}

std::string ModuleLocation(ViakitHandle handle) {
  if (ModuleIndex(handle) < 0) return {};
  return State().backend->Location(handle);
}

void Pause(unsigned milliseconds) {
  const auto& backend = State().backend;
  if (backend && backend->SkipsPauses()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

unsigned StrayReports(ViakitHandle handle) {
  if (ModuleIndex(handle) < 0) return 0;
  return State().backend->Dropped(handle);
}

unsigned DropStrayReports(ViakitHandle handle, int pipe) {
  if (ModuleIndex(handle) < 0 || reportsStopped) return 0;
  return State().backend->DropWaiting(handle, pipe);
}

void SetTraceSink(std::function<void(std::string_view line)> sink) {
  auto& state = State();
  // Waits for a line being delivered, so the old sink is not called again once this returns. An
  // empty sink turns the trace off.
  const std::lock_guard lock(state.traceMutex);
  state.trace = std::move(sink);
}

void SetMonitorSink(std::function<void(std::string_view line)> sink) {
  auto& state = State();
  const std::lock_guard lock(state.traceMutex);
  state.monitor = std::move(sink);
}

// Nothing here sets the flag back. A report already in the backend still finishes and is traced;
// the next one is refused with -1.
void StopReports() { reportsStopped = true; }

}  // namespace qdr::kit

using qdr::kit::ExchangeRecord;
using qdr::kit::ModuleIndex;
using qdr::kit::State;

ViakitHandle ViakitOpen() {
  auto& state = State();
  state.modules.clear();
  if (!state.backend) return nullptr;
  const unsigned count = state.backend->Open();
  // The backend counts from 1: with a count of 2, Handle(1) lands in modules[0] and Handle(2) in
  // modules[1].
  for (unsigned i = 1; i <= count; ++i) state.modules.push_back(state.backend->Handle(i));
  return state.modules.empty() ? nullptr : state.modules.front();
}

unsigned ViakitGetDeviceCount() { return static_cast<unsigned>(State().modules.size()); }

ViakitHandle ViakitGetDeviceHandle(unsigned index) {
  const auto& modules = State().modules;
  // Index 0 must be refused here, as index - 1 would wrap round to the largest unsigned value.
  if (index < 1 || index > modules.size()) return nullptr;
  return modules[index - 1];
}

unsigned ViakitGetProductId(ViakitHandle handle) {
  if (ModuleIndex(handle) < 0) return 0;
  return State().backend->ProductId(handle);
}

bool ViakitGetSerialNumber(ViakitHandle handle, wchar_t* buffer) {
  if (buffer == nullptr) return false;
  buffer[0] = L'\0';
  if (ModuleIndex(handle) < 0) return false;
  const std::wstring serial = State().backend->Serial(handle);
  // A serial of 12 characters is cut to 9, and the terminator goes into buffer[9], the last of the
  // 10 places.
  const std::size_t length = std::min<std::size_t>(serial.size(), 9);
  std::wmemcpy(buffer, serial.data(), length);
  buffer[length] = L'\0';
  return true;
}

bool ViakitSetTimeout(ViakitHandle handle, unsigned milliseconds) {
  if (ModuleIndex(handle) < 0) return false;
  return State().backend->SetTimeout(handle, milliseconds);
}

int ViakitWrite(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) {
  const int module = ModuleIndex(handle);
  // Refused calls return before the trace and leave no line in it.
  if (module < 0 || buffer == nullptr || size <= 0 || qdr::kit::reportsStopped) return -1;
  const int result = State().backend->Write(handle, pipe, buffer, size);
  qdr::kit::Trace(ExchangeRecord::Direction::Written, module, pipe, buffer, size, result);
  return result;
}

int ViakitRead(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) {
  const int module = ModuleIndex(handle);
  if (module < 0 || buffer == nullptr || size <= 0 || qdr::kit::reportsStopped) return -1;
  const int result = State().backend->Read(handle, pipe, buffer, size);
  qdr::kit::Trace(ExchangeRecord::Direction::Read, module, pipe, buffer, size, result);
  return result;
}

void ViakitClose(ViakitHandle handle) {
  auto& state = State();
  // One handle closes all modules. A second close finds the list empty and does nothing.
  if (handle == nullptr || !state.backend || ModuleIndex(handle) < 0) return;
  state.backend->Close();
  state.modules.clear();
}
