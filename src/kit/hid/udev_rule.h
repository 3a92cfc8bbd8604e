#pragma once
// The udev rule that lets the user at the seat use the modules without root: its text for
// a vendor id, and where it is installed. packaging/60-quadrel-viaport.rules is the same
// text with VENDOR standing for the vendor id.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdr::hid {

// The rule file's name, in every rules folder.
inline constexpr const char* kUdevRuleName = "60-quadrel-viaport.rules";

// Where an administrator puts a rule of their own; it overrides the others.
inline constexpr const char* kLocalRulesFolder = "/etc/udev/rules.d";

// The rule file's text for vendorId: a comment on what it does and how to install it,
// then per product of the product table a line for the usb node and one for the hidraw
// node, vendor and product as four lower-case hex digits. Ends with a line end.
std::string UdevRuleText(std::uint16_t vendorId);

// A folder udev rules may be in. udevReads false: udev does not look there (an install
// prefix's own folder, such as /opt/quadrel/lib/udev/rules.d), so a rule there has no
// effect until it is copied to kLocalRulesFolder.
struct RuleFolder {
  std::string path;
  bool udevReads = true;
};

// The folders udev reads, in the order it prefers a file of one name (/etc/udev/rules.d,
// /run/udev/rules.d, /usr/local/lib/udev/rules.d, /usr/lib/udev/rules.d,
// /lib/udev/rules.d), then the install prefix's lib/udev/rules.d unless it is one of them.
std::vector<RuleFolder> StandardRuleFolders();

// What an installed rule file does for the vendor id.
enum class RuleMatch {
  Matches,      // a usb line names the vendor id
  Placeholder,  // still holds VENDOR: matches no module
  OtherVendor,  // its usb lines name other vendor ids only
  NoUsbLine,    // no usb line with a vendor id, or the file cannot be read
  NoVendorId,   // there is no vendor id to compare with
};

struct InstalledRule {
  std::string path;
  bool udevReads = true;
  RuleMatch match = RuleMatch::NoUsbLine;
  std::vector<std::string> vendors;  // the vendor ids its usb lines name, as written
};

// Every kUdevRuleName in folders, in folder order, with what it does for vendorId
// (nullopt: no vendor id known). A file that cannot be read counts as NoUsbLine.
std::vector<InstalledRule> FindInstalledRules(const std::vector<RuleFolder>& folders,
                                              std::optional<std::uint16_t> vendorId);

// The rule udev uses: the first in rules that udev reads; null when there is none.
const InstalledRule* EffectiveRule(const std::vector<InstalledRule>& rules);

}  // namespace qdr::hid
