// The doctor's checks, section by section, in the order they are printed.
#include "operations/doctor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/user_folders.h"
#include "kit/hid/hid_text.h"
#include "kit/hid/module_ownership.h"
#include "kit/hid/pipe_rule.h"
#include "kit/hid/usb_device.h"
#include "bench/bench_file.h"
#include "kit/products.h"

namespace qdr::hid {
namespace {

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ProductIdList() {
  std::string list;
  for (const auto& product : kProducts) list += (list.empty() ? "" : ", ") + Hex4(product.productId);
  return list;
}

// "0664 (rw-rw-r--)"
std::string ModeText(unsigned mode) {
  char text[32];
  // The mask keeps the permission bits and the three special bits above them, so a file type in
  // the mode is not printed: 0100664 gives 0664.
  std::snprintf(text, sizeof text, "%04o (", mode & 07777);
  std::string out = text;
  const char* const letters = "rwxrwxrwx";
  // The tested bit moves from the owner's read bit down to the others' execute bit, in step with
  // letters: bit 4 tests 0020, the group's w.
  for (int bit = 0; bit < 9; ++bit) out += (mode & (0400u >> bit)) ? letters[bit] : '-';
  return out + ")";
}

std::string PipeList(const PipeMap& pipes) {
  std::string list;
  for (const auto& [pipe, interface] : pipes)
    list += (list.empty() ? "" : ", ") + std::string("pipe ") + std::to_string(pipe) + " -> interface " +
            std::to_string(interface);
  return list.empty() ? "no pipe" : list;
}

std::string NumberList(const std::vector<int>& numbers) {
  std::string list;
  for (const int number : numbers) list += (list.empty() ? "" : ", ") + std::to_string(number);
  return list;
}

// What one module on USB came to.
struct ModuleCheck {
  // A copy, because the list it comes from is local to Modules() while DeviceNodes() still needs
  // the entries and the path.
  UsbDevice device;
  std::string name;          // "Viaport-A SN: 00001234"
  bool accessDenied = false;  // an interface did not open for lack of permission
  // True only when this process could take the module, its I2C interface opened and the settings
  // have no fault.
  bool usable = false;
};

// Runs the checks and gathers their text in one report. Each section appends lines, and Problem()
// adds to the count that Summary() reads at the end. Sections also hand results on through
// members: Backends() sets started_, Modules() fills modules_ for DeviceNodes(), and rules_ is
// shared by DeviceNodes() and Rule(). The library and the input are held by reference and must
// outlive the object.
class Doctor {
 public:
  Doctor(HidLibrary& library, const DoctorInput& input) : library_(library), in_(input) {}

  DoctorReport Run() {
    Backends();
    // With the simulated bench, only the backend section and the summary are printed; no USB
    // device, settings file or udev rule is looked at.
    if (!in_.simulate) {
      Settings();
      // Modules and nodes are looked at through the library, so both are skipped when it did not
      // start. The rule check does not use it and runs either way.
      if (started_) {
        Modules();
        DeviceNodes();
        // Exit comes after DeviceNodes(), which still asks the library about each node, and is
        // called only for a library that started.
        library_.Exit();
      }
      Rule();
    }
    Summary();
    // The report is moved out, so an object is good for one Run().
    return std::move(report_);
  }

 private:
  void Title(const std::string& title) {
    // The empty line goes between sections, so the first title gets none before it.
    if (!report_.lines.empty()) report_.lines.emplace_back();
    report_.lines.push_back(title);
  }
  void Line(const std::string& text, int depth = 1) { report_.lines.push_back(std::string(2 * depth, ' ') + text); }
  // The one place that raises the problem count. A finding printed with Line() alone does not show
  // up in the summary's number.
  void Problem(const std::string& what, const std::string& fix) {
    ++report_.problems;
    Line("problem: " + what);
    Line("fix: " + fix);
  }
  // Without a set vendor id the command shows the word VENDOR_ID, for the user to replace.
  std::string VendorFixId() const { return in_.settings.vendorId ? Hex4(*in_.settings.vendorId) : "VENDOR_ID"; }
  std::string SetupFix() const {
    return "quadrelctl doctor --setup " + VendorFixId() + ", then the install commands it prints, and replug the module";
  }

  void Backends() {
    Title("Backends");
    if (in_.simulate) {
      Bench();
      Line("real modules: through hidapi (libusb); not looked at with --sim (run quadrelctl doctor without --sim)");
      return;
    }
    Line("simulated bench: with --sim (the default bench " + sim::DefaultBenchPath() + ") or --sim=FILE");
    if (library_.Init() == 0) {
      started_ = true;
      Line("real modules: through hidapi (libusb), used without --sim; the library started");
      return;
    }
    const std::string reason = ToUtf8(library_.Error(nullptr));
    Line("real modules: through hidapi (libusb), used without --sim");
    // The library may give no reason; the colon is then left out with it.
    Problem("the USB HID library could not be started" + (reason.empty() ? std::string() : ": " + reason),
            "check that this process may read /dev/bus/usb (lsusb lists the devices when it may)");
  }

  void Bench() {
    const bool ownFile = !in_.benchFile.empty();
    const std::string path = ownFile ? in_.benchFile : sim::DefaultBenchPath();
    Line("simulated bench: " + path + (ownFile ? " (--sim=FILE)" : " (the default bench)"));
    sim::BenchConfig config;
    std::string error;
    // Only a missing default bench is accepted here, since it is made at first use. A missing file
    // the user named, or a default path that fails for another reason than ENOENT, goes on to the
    // load below and is reported there. errno is read only after access() has failed, when it has
    // a meaning.
    if (!ownFile && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
      Line("not there yet: made with the default bench (1 module, 1 driver) at first use", 2);
      // Counted from the built-in default, so that the summary calls the bench usable before its
      // file exists.
      report_.usableModules = static_cast<unsigned>(sim::DefaultBench().modules.size());
      return;
    }
    if (!sim::LoadBenchFile(path, config, error)) {
      Problem(error, ownFile ? "give a bench file that exists and reads (see the README, The simulated bench), or "
                               "leave out =FILE for the default bench"
                             : "correct the file where the message says, or move it away: the default bench is "
                               "then made anew");
      return;
    }
    std::size_t drivers = 0;
    for (const auto& module : config.modules) drivers += module.drivers.size();
    Line("reads as a bench of " + Plural(config.modules.size(), "module", "modules") + " and " +
             Plural(drivers, "driver", "drivers"),
         2);
    // An empty bench loads without an error but leaves the usable count at 0, so the summary then
    // says that no module is usable.
    if (config.modules.empty())
      Problem("the bench has no module", "add one to \"interfaces\" in " + path + ", as { \"product\": \"0x1501\" }");
    else
      report_.usableModules = static_cast<unsigned>(config.modules.size());
  }

  void Settings() {
    const KitSettings& s = in_.settings;
    Title("Settings");
    // The quotes make an empty value or stray blanks visible, and tell a variable set to nothing
    // from one that is not set.
    Line(std::string(kVendorIdVariable) + ": " + (s.environment ? "\"" + *s.environment + "\"" : "not set"));
    if (s.environment && !ParseVendorId(*s.environment))
      Problem(std::string(kVendorIdVariable) + " \"" + *s.environment + "\" " + kVendorIdForm,
              std::string("unset ") + kVendorIdVariable + " (the settings file then gives the id), or set it to "
                                                           "the modules' vendor id in hex");
    // The user's file comes first, then the system's. The address comparison tells which one it
    // is, and so whether the fix says edit or sudoedit.
    for (const SettingsFile* file : {&s.user, &s.system}) SettingsFileLines(*file, file == &s.system);
    // An id can be present while the settings still have faults, so the line says that the kit
    // then uses no module. With no id and no fault, the missing id is itself the problem; with no
    // id and some fault, only a line is printed here and nothing more is counted.
    if (s.vendorId) {
      Line("vendor id: " + Hex4(*s.vendorId) + ", from " + s.SourceText() +
           (s.Problems().empty() ? "" : "; the kit uses no module until the settings are corrected"));
    } else if (s.Problems().empty()) {
      Line("vendor id: none");
      Problem(s.MissingReason(), "quadrelctl doctor --setup VENDOR_ID (the modules' USB vendor id in hex; "
                                 "candidates are named under Modules on USB)");
    } else {
      Line("vendor id: none that can be used");
    }
  }

  void SettingsFileLines(const SettingsFile& file, bool system) {
    if (!file.present) {
      Line(file.path + ": not there");
      return;
    }
    std::string what = file.vendorId ? "vendor_id " + Hex4(*file.vendorId) + " on line " + std::to_string(file.vendorIdLine)
                                     : std::string("no vendor_id");
    Line(file.path + ": " + what);
    for (const auto& [product, pipes] : file.pipes)
      Line("[product " + Hex4(product) + "]: " + PipeList(pipes), 2);
    if (file.problems.empty()) return;
    std::string all;
    for (const auto& problem : file.problems) all += (all.empty() ? "" : "; ") + problem;
    // All faults of one file are joined into a single problem: two faults read "a; b" and raise
    // the count by 1.
    Problem(all, std::string(system ? "sudoedit " : "edit ") + file.path + " and correct the line named above");
  }

  void Modules() {
    const auto& vendorId = in_.settings.vendorId;
    // Without a vendor id modules are only listed, not opened. modules_ stays empty, so
    // DeviceNodes() has nothing to look at and the summary finds no usable module.
    if (!vendorId) {
      Title("Modules on USB (every vendor, since no vendor id is set)");
      const auto candidates = GroupInterfaces(library_.Enumerate(0), std::nullopt);
      Candidates(candidates, "no HID device has a Viaport product id");
      // When there are candidates no problem is added here: their lines already carry the setup
      // command.
      if (candidates.empty())
        Problem("no Viaport module is attached", "plug the module in and check that lsusb lists it");
      return;
    }
    Title("Modules on USB (vendor id " + Hex4(*vendorId) + ")");
    const auto devices = GroupInterfaces(library_.Enumerate(*vendorId), *vendorId);
    for (std::size_t i = 0; i < devices.size(); ++i) Module(devices[i], i + 1);
    if (!devices.empty()) return;
    Line("none attached");
    std::vector<UsbDevice> others;
    // The search is repeated over every vendor to find modules the set id may be wrong for.
    // Devices of the set vendor are left out, so each candidate suggests a different id.
    for (auto& device : GroupInterfaces(library_.Enumerate(0), std::nullopt))
      if (device.vendorId != *vendorId) others.push_back(std::move(device));
    Candidates(others, "no HID device of another vendor has a Viaport product id");
    // With several candidates the fix names the vendor id of the first; the others have theirs in
    // their own lines.
    Problem("no Viaport module with vendor id " + Hex4(*vendorId) + " is attached",
            others.empty() ? std::string("plug the module in and check that lsusb lists it")
                           : "plug the module in, or if a candidate above is yours: quadrelctl doctor --setup " +
                                 Hex4(others.front().vendorId));
  }

  void Candidates(const std::vector<UsbDevice>& devices, const std::string& none) {
    if (devices.empty()) {
      Line(none + " (" + ProductIdList() + ")");
      return;
    }
    for (const auto& device : devices)
      Line("candidate: USB device " + Hex4(device.vendorId) + ":" + Hex4(device.productId) + " at " +
           device.devicePath + (device.serial.empty() ? "" : ", SN " + ToUtf8(device.serial)) +
           ", a Viaport product id; if it is your module: quadrelctl doctor --setup " + Hex4(device.vendorId));
  }

  void Module(const UsbDevice& device, std::size_t index) {
    // The result is dereferenced unchecked, so a device handed to this method must have a product
    // id that FindProduct knows.
    const ProductInfo product = *FindProduct(device.productId);
    ModuleCheck check{device, InterfaceListText(device.productId, ToUtf8(device.serial), UsbLocation(device.devicePath)),
                      false, false};
    Line("module " + std::to_string(index) + ": " + check.name + " (product " + Hex4(device.productId) + "), USB device " +
         device.devicePath);
    if (device.serial.empty())
      Line("it reports no serial number, so it is named by the USB port it is plugged into: plugged into another "
           "port it counts as another module",
           2);
    const std::vector<int> numbers = InterfaceNumbers(device);
    const PipeAssignment pipes = AssignPipes(numbers, in_.settings.Pipes(device.productId));
    const auto i2c = pipes.pipes.find(product.i2cPipe);
    // Both tests are needed, because a pipe can be mapped to an interface the device does not
    // have: a pipe mapped to interface 3 on a device with interfaces 0 and 1 is not present.
    const bool i2cPresent = i2c != pipes.pipes.end() &&
                            std::find(numbers.begin(), numbers.end(), i2c->second) != numbers.end();

    kit::ModuleLock lock;
    // Ownership is asked for before any interface is opened, and lock lives to the end of the
    // method, so it spans all the attempts below. An empty refusal means the module may be opened;
    // otherwise it holds the reason.
    const std::string refusal = TakeOwnership(lock, device.productId, device.serial, device.devicePath);
    bool i2cOpens = false;
    for (const int number : numbers) {
      // Takes the first entry with this number and uses it unchecked, so InterfaceNumbers must
      // give only numbers found in the device's entries.
      const auto entry = std::find_if(device.entries.begin(), device.entries.end(),
                                      [&](const DeviceEntry& e) { return e.interfaceNumber == number; });
      std::string state = "not opened: the module is not this process's to open";
      if (refusal.empty()) {
        const std::string opened = TryOpen(*entry, check);
        state = opened.empty() ? "opens" : "cannot be opened: " + opened;
        // Other interfaces are tried and reported too, but only the one that carries the I2C pipe
        // decides whether the module is usable.
        if (opened.empty() && i2cPresent && i2c->second == number) i2cOpens = true;
        // A lack of permission is left to DeviceNodes(), which reports it once for the node
        // instead of once for each interface. The flag stays set for the module, so failures after
        // it show only in their interface's line.
        if (!opened.empty() && !check.accessDenied)
          Problem("interface " + std::to_string(number) + " of " + check.name + " cannot be opened: " + opened,
                  "close the program that uses the module, or replug it");
      }
      Line("interface " + std::to_string(number) + " (" + entry->path + "): " + std::to_string(product.reportSize) +
               "-byte reports, " + state,
           2);
    }
    Line("pipes: " + PipeList(pipes.pipes) + " (" + PipeRuleText(pipes.rule, numbers) + "); its I2C reports go on pipe " +
             std::to_string(product.i2cPipe),
         2);
    // The lock tells the two causes apart: another program that has the module, or a folder in
    // which this user cannot make the lock.
    if (!refusal.empty())
      Problem(refusal, lock.OwnedElsewhere() ? "close that program, then run quadrelctl doctor again"
                                             : "make " + RuntimeFolder() + " writable for this user (XDG_RUNTIME_DIR)");
    if (!i2cPresent)
      Problem(check.name + ": no interface of it carries pipe " + std::to_string(product.i2cPipe) + ", its I2C pipe",
              "map it in " + in_.settings.user.path + ": [product " + Hex4(device.productId) + "] pipe" +
                  std::to_string(product.i2cPipe) + " = one of its interfaces (" + NumberList(numbers) + ")");
    // the kit opens nothing while the settings have a fault
    check.usable = refusal.empty() && i2cOpens && in_.settings.Problems().empty();
    if (check.usable) ++report_.usableModules;
    // Kept whether usable or not, because DeviceNodes() has to explain the modules that could not
    // be opened.
    modules_.push_back(std::move(check));
  }

  // "" when the interface opens (it is closed at once), else why not.
  std::string TryOpen(const DeviceEntry& entry, ModuleCheck& check) {
    if (const DeviceRef device = library_.OpenPath(entry.path); device != nullptr) {
      library_.Close(device);
      return {};
    }
    // The reason is fetched first, before further calls to the library could replace its last
    // error.
    const std::wstring reason = library_.Error(nullptr);
    const std::string node = DeviceNodeOf(entry.path, library_);
    int err = 0;
    // Only a known node whose access test fails with EACCES counts as a permission problem.
    // Anything else, such as an interface in use, gets the text made from the library's own
    // reason.
    if (!node.empty() && !library_.CanAccess(node, err) && err == EACCES) {
      check.accessDenied = true;
      return "permission denied on " + node + " (see Device nodes)";
    }
    return OpenFailureText(reason);
  }

  void DeviceNodes() {
    Title("Device nodes");
    if (modules_.empty()) {
      Line("none to look at: no module found");
      return;
    }
    // Kept in the member so that Rule() need not search the folders again.
    rules_ = FindInstalledRules(in_.ruleFolders, in_.settings.vendorId);
    const InstalledRule* rule = EffectiveRule(rules_);
    // Decides the fix further down: a rule that matches only has to be applied by udev, while a
    // missing or wrong one has to be set up first. The pointer is tested first because there may
    // be no effective rule.
    const bool ruleMatches = rule != nullptr && rule->match == RuleMatch::Matches;
    for (const auto& check : modules_) {
      // One entry is enough, since all interfaces of a USB device share its node under
      // /dev/bus/usb. The list must not be empty.
      const std::string node = DeviceNodeOf(check.device.entries.front().path, library_);
      if (node.empty()) {
        Line(check.name + ": no /dev/bus/usb node is known for " + check.device.devicePath);
        continue;
      }
      NodeStatus status;
      int err = 0;
      if (!library_.StatNode(node, status, err)) {
        Line(node + " (" + check.name + "): cannot be looked at: " + std::strerror(err));
        continue;
      }
      // Cleared because the same variable went through StatNode; the text printed below must come
      // from the access test alone.
      err = 0;
      const bool access = library_.CanAccess(node, err);
      Line(node + " (" + check.name + "): owner " + status.owner + ", group " + status.group + ", mode " +
           ModeText(status.mode) + "; this process " +
           (access ? std::string("may read and write it") : "may not read and write it: " + std::string(std::strerror(err))));
      // Either sign is enough: the access test made now, or a refusal met earlier when an
      // interface was opened.
      if (!access || check.accessDenied)
        Problem("this user may not use " + node,
                ruleMatches ? "sudo udevadm trigger (or replug the module) so that udev applies " + rule->path
                            : SetupFix());
    }
  }

  void Rule() {
    Title("udev rule");
    // Still empty when DeviceNodes() did not run, had no module to look at or found no rule; the
    // folders are then searched here.
    if (rules_.empty()) rules_ = FindInstalledRules(in_.ruleFolders, in_.settings.vendorId);
    if (rules_.empty()) {
      std::string folders;
      for (const auto& folder : in_.ruleFolders) folders += (folders.empty() ? "" : ", ") + folder.path;
      Line(std::string(kUdevRuleName) + " is in none of " + folders);
      Problem("the udev rule is not installed, so only root may use the modules", SetupFix());
      return;
    }
    for (const auto& rule : rules_) Line(rule.path + ": " + MatchText(rule));
    const InstalledRule* effective = EffectiveRule(rules_);
    // Rules were found, but none in a folder that udev reads, so none of them takes effect.
    if (effective == nullptr) {
      Problem("udev reads none of the folders the rule is in", SetupFix());
      return;
    }
    if (rules_.size() > 1) Line("udev uses " + effective->path + ": a file of that name in an earlier folder wins");
    // NoVendorId is no problem of the rule: no set id is there to compare it with, and Settings()
    // deals with the missing id.
    if (effective->match == RuleMatch::Matches || effective->match == RuleMatch::NoVendorId) return;
    Problem(effective->path + " " + MatchText(*effective), SetupFix());
  }

  // The matches and other-vendor texts dereference the set vendor id, so a rule may have one of
  // those results only when an id is set.
  std::string MatchText(const InstalledRule& rule) const {
    std::string vendors;
    for (const auto& vendor : rule.vendors) vendors += (vendors.empty() ? "" : ", ") + vendor;
    std::string text;
    switch (rule.match) {
      case RuleMatch::Matches: text = "matches vendor id " + LowerHex4(*in_.settings.vendorId); break;
      case RuleMatch::Placeholder: text = "still holds the placeholder VENDOR, so it matches no module"; break;
      case RuleMatch::OtherVendor:
        text = "is for vendor id " + vendors + ", not " + LowerHex4(*in_.settings.vendorId);
        break;
      case RuleMatch::NoUsbLine: text = "cannot be read or names no usb device by vendor id"; break;
      case RuleMatch::NoVendorId: text = "is for vendor id " + vendors; break;
    }
    return rule.udevReads ? text : text + " (udev does not read this folder)";
  }

  void Summary() {
    const std::string problems = Plural(static_cast<std::size_t>(report_.problems), "problem", "problems") +
                                 " to fix, see the fix " + (report_.problems == 1 ? "line" : "lines") + " above";
    const std::string usable = in_.simulate ? "the simulated bench is usable: " +
                                                  Plural(report_.usableModules, "module", "modules")
                                            : Plural(report_.usableModules, "module", "modules") + " usable";
    report_.lines.emplace_back();
    // Having no usable module comes first, whatever the count. Otherwise problems are added to the
    // usable count: 1 module and 2 problems give "summary: 1 module usable; 2 problems to fix, see
    // the fix lines above".
    if (report_.usableModules == 0)
      report_.lines.push_back("summary: no module usable; " + problems);
    else if (report_.problems > 0)
      report_.lines.push_back("summary: " + usable + "; " + problems);
    else
      report_.lines.push_back("summary: " + usable + ", nothing to fix");
  }

  HidLibrary& library_;
  const DoctorInput& in_;
  DoctorReport report_;
  // Set only when Init() succeeds; it guards each later use of the library, including Exit().
  bool started_ = false;
  std::vector<ModuleCheck> modules_;
  std::vector<InstalledRule> rules_;
};

}  // namespace

// The object is a temporary that lasts until the return is done, and the report leaves it by
// value, so the result refers to nothing inside it.
DoctorReport RunDoctor(HidLibrary& library, const DoctorInput& input) { return Doctor(library, input).Run(); }

}  // namespace qdr::hid
