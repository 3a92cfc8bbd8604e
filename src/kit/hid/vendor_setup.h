#pragma once
// `quadrelctl doctor --setup VENDOR_ID`: the vendor id into the user's settings file, and
// the udev rule for it installed, or printed with the commands that install it.
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdr::hid {

struct SetupInput {
  std::string settingsFile;  // UserSettingsPath()
  std::string ruleCopy;      // where the rule is kept for the user to install: ConfigFolder()/60-quadrel-viaport.rules
  std::string rulesFolder;   // kLocalRulesFolder
  std::optional<std::string> environment;  // VIAKIT_VENDOR_ID as set; nullopt when unset
  bool root = false;         // the process runs as root: the commands it prints need no sudo
  // with root, whom the settings file's folder must belong to: this process's own user
  // (sudo -E keeps another user's HOME)
  unsigned owner = ::geteuid();
};

struct SetupResult {
  std::vector<std::string> lines;   // for stdout
  std::vector<std::string> errors;  // for stderr, one fault each
};

// Sets vendor_id in input.settingsFile (made with its folders when missing; every other
// line of an existing file is kept, see WithVendorId) by replacing it atomically. Then,
// when input.rulesFolder exists and this process may write it, installs UdevRuleText()
// there atomically and prints the commands that let udev read it; otherwise, and when a
// rule with other text is installed there already (it is never replaced), writes the rule
// to input.ruleCopy and prints it with the commands that install it. Nothing is run. A
// root process refuses a settings file in a folder another user owns (sudo -E keeps that
// user's HOME): nothing is written then.
//
// Returns the lines to print; errors is empty on success. An existing settings file that
// cannot be read is left as it was and nothing else is done ("<path>: Permission denied;
// nothing was written"); a failed write names the file and the reason, and what comes
// after it is not done. A settings file that still has faults elsewhere after the change is written
// and each fault is an error. A VIAKIT_VENDOR_ID that would win over the file, and a
// root process writing root's own file, are notes in lines.
[[nodiscard]] SetupResult SetUpVendorId(std::uint16_t vendorId, const SetupInput& input);

}  // namespace qdr::hid
