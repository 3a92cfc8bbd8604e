#pragma once
// Why no module is found, and what fixes it: the checks of `quadrelctl doctor`.
//
// The report is plain text in sections, each a title line and indented lines below it:
//   Backends       the simulated bench (with --sim: its file, whether it exists and
//                  reads as a bench) and real modules through hidapi
//   Settings       VIAKIT_VENDOR_ID and the two settings files, the vendor id and where
//                  it came from, every fault in them
//   Modules on USB the HID interfaces of the vendor id (without one: of every vendor,
//                  naming devices with a Viaport product id as candidates), per module
//                  product, serial, report size, each interface with its number and
//                  whether this process can open it, and which pipe goes to which
//                  interface and why (pipe_rule.h)
//   Device nodes   each module's /dev/bus/usb node: owner, group, mode, and whether this
//                  process may read and write it
//   udev rule      where 60-quadrel-viaport.rules is installed and whether it matches
//                  the vendor id
// Each problem is a line "problem: ..." followed by a line "fix: ..." with the command
// that fixes it. The last line is the summary. With --sim only the bench is looked at:
// no USB device is touched.
#include <string>
#include <vector>

#include "kit/hid/hid_library.h"
#include "kit/hid/kit_settings.h"
#include "kit/hid/udev_rule.h"

namespace qdr::hid {

struct DoctorInput {
  KitSettings settings;
  std::vector<RuleFolder> ruleFolders;  // where to look for the udev rule
  bool simulate = false;                // --sim given
  std::string benchFile;                // --sim=FILE; empty for the default bench
};

struct DoctorReport {
  std::vector<std::string> lines;  // as printed, the summary last
  int problems = 0;
  unsigned usableModules = 0;      // modules (or with simulate: bench modules) usable now

  // Whether a module can be used and nothing needs fixing.
  bool AllWell() const { return usableModules > 0 && problems == 0; }
};

// Runs the checks. library is started, enumerated and stopped again; each interface of a
// module is opened and closed at once, as its owner (module_ownership.h): a module another
// process owns is reported as in use, not opened. Nothing is written anywhere but the
// lock files. Never fails: what goes wrong is a problem in the report.
[[nodiscard]] DoctorReport RunDoctor(HidLibrary& library, const DoctorInput& input);

}  // namespace qdr::hid
