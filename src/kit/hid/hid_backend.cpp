// The real-module backend: grouping HID interfaces into modules, opening them, and
// passing reports through.
#include "kit/hid/hid_backend.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/debug_output.h"
#include "common/user_folders.h"
#include "protocol/product_table.h"

namespace qdr::hid {
namespace {

constexpr const char* kVendorIdNeeded =
    "the vendor id of the interface modules is needed to find them";

// A whole unsigned number in base; nullopt for anything else (empty, signs, trailing text).
std::optional<unsigned> ParseNumber(std::string_view text, int base) {
  unsigned value = 0;
  const char* const end = text.data() + text.size();
  const auto [next, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || next != end) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> ParseVendorId(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  if (text.size() > 4) return std::nullopt;
  const auto value = ParseNumber(text, 16);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// Serial numbers and library messages arrive as wide text; messages are UTF-8.
std::string ToUtf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

// How messages name a module: "Viaport module 1501 SN 00001234".
std::string ModuleName(std::uint16_t productId, const std::wstring& serial) {
  std::string name = "Viaport module " + Hex4(productId);
  if (!serial.empty()) name += " SN " + ToUtf8(serial);
  return name;
}

// The USB device an interface path belongs to: the path without its last ":" part, which
// names the interface in every path form hidapi-libusb uses.
std::string DevicePathOf(const std::string& path) {
  const auto colon = path.rfind(':');
  return colon == std::string::npos ? path : path.substr(0, colon);
}

// Interfaces of one USB device with a known product id, as enumerated.
struct Group {
  std::string devicePath;
  std::uint16_t productId = 0;
  std::wstring serial;
  std::vector<DeviceEntry> entries;  // one per interface number
};

std::vector<Group> GroupEntries(const std::vector<DeviceEntry>& entries, std::uint16_t vendorId) {
  std::vector<Group> groups;
  for (const auto& entry : entries) {
    // Without an interface number an entry cannot be a pipe (hidapi-libusb always has one).
    if (entry.vendorId != vendorId || !FindProduct(entry.productId) || entry.interfaceNumber < 0)
      continue;
    const std::string devicePath = DevicePathOf(entry.path);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.devicePath == devicePath && g.productId == entry.productId;
    });
    if (group == groups.end()) {
      groups.push_back(Group{devicePath, entry.productId, {}, {}});
      group = groups.end() - 1;
    }
    if (group->serial.empty()) group->serial = entry.serial;
    const bool known = std::any_of(
        group->entries.begin(), group->entries.end(),
        [&](const DeviceEntry& e) { return e.interfaceNumber == entry.interfaceNumber; });
    if (!known) group->entries.push_back(entry);
  }
  return groups;
}

// A lock file's name for the module: its product id and its serial (else its USB path),
// every character but letters and digits written as "_XX", so no name leaves the folder.
std::string LockFileName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath) {
  const std::string key = serial.empty() ? devicePath : ToUtf8(serial);
  std::string name = "viaport-" + Hex4(productId) + "-";
  for (const char c : key) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      name += escaped;
    }
  }
  return name + ".lock";
}

// Makes the process the module's owner; "" or why not.
std::string TakeOwnership(kit::ModuleLock& lock, std::uint16_t productId, const std::wstring& serial,
                          const std::string& devicePath) {
  const std::string folder = RuntimeFolder();
  if (std::string failure = MakeFolders(folder); !failure.empty()) return failure;
  return lock.Take(folder + "/" + LockFileName(productId, serial, devicePath), ModuleName(productId, serial), true);
}

}  // namespace

HidBackend::HidBackend(std::unique_ptr<HidLibrary> library,
                       std::optional<std::string> vendorIdSetting)
    : library_(std::move(library)) {
  if (!vendorIdSetting) {
    vendorIdProblem_ = std::string(kVendorIdVariable) + " is not set: " + kVendorIdNeeded;
    return;
  }
  vendorId_ = ParseVendorId(*vendorIdSetting);
  if (!vendorId_)
    vendorIdProblem_ = std::string(kVendorIdVariable) + " \"" + *vendorIdSetting +
                       "\" is not a 16-bit hex number such as 1234 or 0x1234: " + kVendorIdNeeded;
}

HidBackend::~HidBackend() { Close(); }

unsigned HidBackend::Open() {
  lastError_.clear();
  inUse_ = false;
  if (!vendorId_) {
    Report(vendorIdProblem_);
    return 0;
  }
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
  for (const auto& group : GroupEntries(library_->Enumerate(*vendorId_), *vendorId_)) {
    auto module = TakeModule(group.devicePath, group.productId);
    if (!module) {
      module = std::make_unique<Module>();
      module->devicePath = group.devicePath;
      module->productId = group.productId;
      module->reportSize = FindProduct(group.productId)->reportSize;
      // nothing is opened of a module another process owns
      if (std::string refusal = TakeOwnership(module->lock, group.productId, group.serial, group.devicePath);
          !refusal.empty()) {
        inUse_ = inUse_ || module->lock.OwnedElsewhere();
        problems.push_back(std::move(refusal));
        continue;
      }
    }
    module->serial = group.serial;
    OpenInterfaces(*module, group.entries, problems);
    if (!module->interfaces.empty()) listed.push_back(std::move(module));
  }
  // What is left was unplugged since the last open.
  for (auto& gone : modules_) CloseModule(*gone);
  modules_ = std::move(listed);
  // with a module in another's hands the list would not be the one the user counts on
  if (inUse_) {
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
    Report("no Viaport module with vendor id " + Hex4(*vendorId_) + " is attached");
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
  Interface* interface = FindInterface(*module, pipe);
  if (interface == nullptr) return -1;
  const int written = library_->Write(interface->device, buffer, static_cast<std::size_t>(size));
  if (written < 0) {
    ReportTransferError(*module, *interface, "write");
    return -1;
  }
  return written;
}

int HidBackend::Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) {
  Module* module = Find(handle);
  if (module == nullptr || buffer == nullptr || size <= 0) return -1;
  Interface* interface = FindInterface(*module, pipe);
  if (interface == nullptr) return -1;
  const int timeout = static_cast<int>(std::min<unsigned>(module->timeoutMs, INT_MAX));
  const int read =
      library_->ReadTimeout(interface->device, buffer, static_cast<std::size_t>(size), timeout);
  if (read < 0) {
    ReportTransferError(*module, *interface, "read");
    return -1;
  }
  return std::min(read, size);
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

HidBackend::Interface* HidBackend::FindInterface(Module& module, int pipe) {
  for (auto& interface : module.interfaces)
    if (interface.number == pipe) return &interface;
  return nullptr;
}

std::unique_ptr<HidBackend::Module> HidBackend::TakeModule(const std::string& devicePath,
                                                           std::uint16_t productId) {
  const auto it = std::find_if(modules_.begin(), modules_.end(), [&](const auto& module) {
    return module->devicePath == devicePath && module->productId == productId;
  });
  if (it == modules_.end()) return nullptr;
  auto module = std::move(*it);
  modules_.erase(it);
  return module;
}

// Brings the module's open interfaces in line with entries: closes the ones no longer
// listed or failed since, opens the rest. Why an interface did not open goes to problems,
// each text once (all interfaces of a device share a permission problem).
void HidBackend::OpenInterfaces(Module& module, const std::vector<DeviceEntry>& entries,
                                std::vector<std::string>& problems) {
  std::vector<Interface> kept;
  for (auto& interface : module.interfaces) {
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const DeviceEntry& e) {
      return e.interfaceNumber == interface.number && e.path == interface.path;
    });
    if (listed && !interface.failed)
      kept.push_back(interface);
    else
      library_->Close(interface.device);
  }
  module.interfaces = std::move(kept);

  for (const auto& entry : entries) {
    if (FindInterface(module, entry.interfaceNumber) != nullptr) continue;
    const DeviceRef device = library_->OpenPath(entry.path);
    if (device != nullptr) {
      module.interfaces.push_back(Interface{entry.interfaceNumber, entry.path, device, false});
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
  const std::string name = ModuleName(module.productId, module.serial);
  const std::string reason = ToUtf8(library_->Error(nullptr));
  const std::string node = DeviceNode(entry.path);
  int err = 0;
  if (!node.empty() && !library_->CanAccess(node, err) && err == EACCES)
    return name + " at " + node +
           ": permission denied. Install the udev rule packaging/60-quadrel-viaport.rules "
           "(with your vendor id filled in) into /lib/udev/rules.d, then run "
           "'udevadm control --reload' and replug the module.";
  return name + ": interface " + std::to_string(entry.interfaceNumber) + " (" + entry.path +
         ") could not be opened: " + (reason.empty() ? "no reason given" : reason);
}

// The /dev/bus/usb node of the USB device of an interface path, or empty when the path
// has neither form hidapi-libusb uses:
//   "0001:0005:01"  bus, device address, interface, each printed in hex (older versions)
//   "1-1.2:1.0"     bus-port path:configuration.interface, as the kernel names devices;
//                   the device address then comes from sysfs.
std::string HidBackend::DeviceNode(const std::string& path) {
  std::optional<unsigned> bus;
  std::optional<unsigned> device;
  const auto first = path.find(':');
  const auto last = path.rfind(':');
  if (first != std::string::npos && first != last) {
    const std::string_view view(path);
    bus = ParseNumber(view.substr(0, first), 16);
    device = ParseNumber(view.substr(first + 1, last - first - 1), 16);
    if (!ParseNumber(view.substr(last + 1), 16)) bus.reset();
  } else if (first != std::string::npos) {
    const std::string usbDevice = path.substr(0, first);
    const auto dash = usbDevice.find('-');
    if (dash != std::string::npos) {
      bus = ParseNumber(std::string_view(usbDevice).substr(0, dash), 10);
      device =
          ParseNumber(library_->ReadTextFile("/sys/bus/usb/devices/" + usbDevice + "/devnum"), 10);
    }
  }
  if (!bus || !device) return {};
  char node[40];
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", *bus, *device);
  return node;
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

// A failed transfer usually means the module was unplugged; the next Open reopens it.
void HidBackend::ReportTransferError(const Module& module, Interface& interface, const char* what) {
  interface.failed = true;
  const std::string reason = ToUtf8(library_->Error(interface.device));
  DebugOutput(ModuleName(module.productId, module.serial) + ": " + what + " on pipe " +
              std::to_string(interface.number) +
              " failed: " + (reason.empty() ? "no reason given" : reason) + "\n");
}

std::unique_ptr<kit::Backend> MakeHidBackend() {
  const char* const setting = std::getenv(kVendorIdVariable);
  return std::make_unique<HidBackend>(
      MakeHidapiLibrary(), setting != nullptr ? std::optional<std::string>(setting) : std::nullopt);
}

}  // namespace qdr::hid
