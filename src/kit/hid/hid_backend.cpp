// The real-module backend: grouping HID interfaces into modules, opening them, and
// passing reports through.
#include "kit/hid/hid_backend.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <tuple>
#include <utility>

#include "common/debug_output.h"
#include "kit/exchange_log.h"
#include "kit/hid/hid_text.h"
#include "kit/hid/module_ownership.h"
#include "kit/hid/usb_device.h"
#include "kit/products.h"

namespace qdr::hid {

HidBackend::HidBackend(std::unique_ptr<HidLibrary> library, SettingsSource settings)
    : library_(std::move(library)), settingsSource_(std::move(settings)) {}

HidBackend::HidBackend(std::unique_ptr<HidLibrary> library, KitSettings settings)
    : HidBackend(std::move(library), [fixed = std::move(settings)] { return fixed; }) {}

HidBackend::~HidBackend() { Close(); }

unsigned HidBackend::Open() {
  lastError_.clear();
  inUse_ = {};
  settings_ = settingsSource_();
  // a fault in the settings could send reports to the wrong interface: nothing is opened
  if (const auto faults = settings_.Problems(); !faults.empty()) {
    std::string all;
    for (const auto& fault : faults) all += (all.empty() ? "" : "\n") + fault;
    for (auto& module : modules_) CloseModule(*module);
    modules_.clear();
    Report(all);
    return 0;
  }
  if (!settings_.vendorId) {
    for (auto& module : modules_) CloseModule(*module);
    modules_.clear();
    Report(settings_.MissingText());
    return 0;
  }
  const std::uint16_t vendorId = *settings_.vendorId;
  if (!started_) {
    if (library_->Init() != 0) {
      const std::string reason = ToUtf8(library_->Error(nullptr));
      Report("the USB HID library could not be started" +
             (reason.empty() ? std::string() : ": " + reason));
      return 0;
    }
    started_ = true;
  }

  std::vector<std::unique_ptr<Module>> listed;
  std::vector<std::string> problems;
  std::vector<Phrase> inUse;
  for (const auto& group : GroupInterfaces(library_->Enumerate(vendorId), vendorId)) {
    auto module = TakeModule(group.devicePath, group.productId, group.serial);
    if (!module) {
      module = std::make_unique<Module>();
      module->devicePath = group.devicePath;
      module->productId = group.productId;
      module->reportSize = FindProduct(group.productId)->reportSize;
      module->serial = group.serial;
      // nothing is opened of a module another process owns
      if (std::string refusal = TakeOwnership(module->lock, group.productId, group.serial, group.devicePath);
          !refusal.empty()) {
        if (module->lock.OwnedElsewhere()) inUse.push_back(module->lock.InUse());
        problems.push_back(std::move(refusal));
        continue;
      }
    }
    module->pipes = AssignPipes(InterfaceNumbers(group), settings_.Pipes(group.productId)).pipes;
    OpenInterfaces(*module, group.entries, problems);
    if (!module->interfaces.empty()) listed.push_back(std::move(module));
  }
  // What is left was unplugged since the last open.
  for (auto& gone : modules_) CloseModule(*gone);
  modules_ = std::move(listed);
  // with a module in another's hands the list would not be the one the user counts on
  inUse_ = LinesPhrase(inUse);
  if (!inUse_.Empty()) {
    for (auto& module : modules_) CloseModule(*module);
    modules_.clear();
  }
  std::sort(modules_.begin(), modules_.end(), [](const auto& a, const auto& b) {
    return std::tie(a->productId, a->serial, a->devicePath) <
           std::tie(b->productId, b->serial, b->devicePath);
  });

  if (!problems.empty()) {
    std::string all;
    for (const auto& problem : problems) all += (all.empty() ? "" : "\n") + problem;
    Report(all);
  } else if (modules_.empty()) {
    Report("no Viaport module with vendor id " + Hex4(vendorId) + " is attached");
  }
  return static_cast<unsigned>(modules_.size());
}

ViakitHandle HidBackend::Handle(unsigned index) const {
  if (index < 1 || index > modules_.size()) return nullptr;
  return modules_[index - 1].get();
}

unsigned HidBackend::ProductId(ViakitHandle handle) const {
  const Module* module = Find(handle);
  return module != nullptr ? module->productId : 0;
}

std::string HidBackend::Location(ViakitHandle handle) const {
  const Module* module = Find(handle);
  return module != nullptr ? UsbLocation(module->devicePath) : std::string();
}

std::wstring HidBackend::Serial(ViakitHandle handle) const {
  const Module* module = Find(handle);
  return module != nullptr ? module->serial : std::wstring();
}

bool HidBackend::SetTimeout(ViakitHandle handle, unsigned milliseconds) {
  Module* module = Find(handle);
  if (module == nullptr) return false;
  module->timeoutMs = milliseconds;
  return true;
}

int HidBackend::Write(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) {
  Module* module = Find(handle);
  if (module == nullptr || buffer == nullptr || size != module->reportSize) return -1;
  Interface* interface = PipeInterface(*module, pipe);
  if (interface == nullptr) return -1;
  (void)DropWaitingReports(*module, *interface, pipe);
  const int written = library_->Write(interface->device, buffer, static_cast<std::size_t>(size));
  if (written < 0) {
    ReportTransferError(*module, *interface, pipe, "write");
    return -1;
  }
  return written;
}

int HidBackend::Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) {
  Module* module = Find(handle);
  if (module == nullptr || buffer == nullptr || size <= 0) return -1;
  Interface* interface = PipeInterface(*module, pipe);
  if (interface == nullptr) return -1;
  const int timeout = static_cast<int>(std::min<unsigned>(module->timeoutMs, INT_MAX));
  const int read =
      library_->ReadTimeout(interface->device, buffer, static_cast<std::size_t>(size), timeout);
  if (read < 0) {
    ReportTransferError(*module, *interface, pipe, "read");
    return -1;
  }
  return std::min(read, size);
}

// Reports waiting on the interface before a request is sent answer an earlier request whose
// reply came after its time-out; read as this request's reply, they would pass another
// register's value for the one asked for. A module sends no report unasked, so a few reads
// empty the queue; the bound keeps a babbling device from holding the write up.
unsigned HidBackend::DropWaitingReports(Module& module, Interface& interface, int pipe) {
  constexpr unsigned kMostDropped = 64;
  std::vector<std::uint8_t> report(static_cast<std::size_t>(module.reportSize));
  unsigned count = 0;
  for (; count < kMostDropped; ++count) {
    const int read = library_->ReadTimeout(interface.device, report.data(), report.size(), 0);
    if (read <= 0) break;  // a failed read shows again, and is reported, at the write or read to come
    const std::vector<std::uint8_t> dropped(report.begin(), report.begin() + std::min(read, module.reportSize));
    DebugOutput(ModuleName(module.productId, module.serial, module.devicePath).English() + ": pipe " + std::to_string(pipe) +
                ": dropped a reply that came when none was awaited (after its request's time-out, or twice): " +
                kit::HexBytes(dropped) + "\n");
  }
  module.dropped += count;
  return count;
}

unsigned HidBackend::DropWaiting(ViakitHandle handle, int pipe) {
  Module* module = Find(handle);
  if (module == nullptr) return 0;
  Interface* interface = PipeInterface(*module, pipe);
  return interface == nullptr ? 0 : DropWaitingReports(*module, *interface, pipe);
}

unsigned HidBackend::Dropped(ViakitHandle handle) const {
  const Module* module = Find(handle);
  return module != nullptr ? module->dropped : 0;
}

void HidBackend::Close() {
  for (auto& module : modules_) CloseModule(*module);
  modules_.clear();
  if (started_) {
    library_->Exit();
    started_ = false;
  }
}

std::string HidBackend::LastError() const { return lastError_; }

// Handles are only compared, never dereferenced, until found among the listed modules.
HidBackend::Module* HidBackend::Find(ViakitHandle handle) const {
  if (handle == nullptr) return nullptr;
  for (const auto& module : modules_)
    if (module.get() == handle) return module.get();
  return nullptr;
}

HidBackend::Interface* HidBackend::FindInterface(Module& module, int number) {
  for (auto& interface : module.interfaces)
    if (interface.number == number) return &interface;
  return nullptr;
}

HidBackend::Interface* HidBackend::PipeInterface(Module& module, int pipe) {
  const auto it = module.pipes.find(pipe);
  return it == module.pipes.end() ? nullptr : FindInterface(module, it->second);
}

// A module at the port of a listed one is the same module only with the same serial: another
// one put into that port must not be used under the lock taken for the one before.
std::unique_ptr<HidBackend::Module> HidBackend::TakeModule(const std::string& devicePath,
                                                           std::uint16_t productId, const std::wstring& serial) {
  const auto it = std::find_if(modules_.begin(), modules_.end(), [&](const auto& module) {
    return module->devicePath == devicePath && module->productId == productId && module->serial == serial;
  });
  if (it == modules_.end()) return nullptr;
  auto module = std::move(*it);
  modules_.erase(it);
  return module;
}

// Opens the interfaces of entries, closing the module's open ones first: a module unplugged
// and plugged in again while nothing was sent shows up at the same path with the same serial,
// and the interfaces opened before it left are dead without any transfer having failed on
// them. Why an interface did not open goes to problems, each text once (all interfaces of a
// device share a permission problem).
void HidBackend::OpenInterfaces(Module& module, const std::vector<DeviceEntry>& entries,
                                std::vector<std::string>& problems) {
  for (auto& interface : module.interfaces) library_->Close(interface.device);
  module.interfaces.clear();

  for (const auto& entry : entries) {
    const DeviceRef device = library_->OpenPath(entry.path);
    if (device != nullptr) {
      module.interfaces.push_back(Interface{entry.interfaceNumber, entry.path, device});
      continue;
    }
    std::string problem = OpenProblem(module, entry);
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
      problems.push_back(std::move(problem));
  }
  std::sort(module.interfaces.begin(), module.interfaces.end(),
            [](const Interface& a, const Interface& b) { return a.number < b.number; });
}

// Why entry's interface did not open, telling a missing permission apart because it has
// a fix the user can apply.
std::string HidBackend::OpenProblem(const Module& module, const DeviceEntry& entry) {
  const std::string name = ModuleName(module.productId, module.serial, module.devicePath).English();
  const std::string node = DeviceNodeOf(entry.path, *library_);
  int err = 0;
  if (!node.empty() && !library_->CanAccess(node, err) && err == EACCES) {
    const std::string vendor = Hex4(*settings_.vendorId);
    return name + " at " + node + ": permission denied: the udev rule for vendor id " + vendor +
           " is not installed or not applied yet. 'quadrelctl doctor --setup " + vendor +
           "' prints it and the commands that install it; then replug the module.";
  }
  return name + ": interface " + std::to_string(entry.interfaceNumber) + " (" + entry.path +
         ") could not be opened: " + OpenFailureText(library_->Error(nullptr));
}

void HidBackend::CloseModule(Module& module) {
  for (auto& interface : module.interfaces) library_->Close(interface.device);
  module.interfaces.clear();
  module.lock.Release();
}

void HidBackend::Report(std::string reason) {
  DebugOutput(reason + "\n");
  lastError_ = std::move(reason);
}

// A failed transfer usually means the module was unplugged; the next Open opens it anew.
void HidBackend::ReportTransferError(const Module& module, const Interface& interface, int pipe, const char* what) {
  const std::string reason = ToUtf8(library_->Error(interface.device));
  DebugOutput(ModuleName(module.productId, module.serial, module.devicePath).English() + ": " + what + " on pipe " +
              std::to_string(pipe) +
              " failed: " + (reason.empty() ? "no reason given" : reason) + "\n");
}

std::unique_ptr<kit::Backend> MakeHidBackend() {
  return std::make_unique<HidBackend>(MakeHidapiLibrary(), [] { return ReadKitSettings(); });
}

}  // namespace qdr::hid
