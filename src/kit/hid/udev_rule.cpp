/*
 * Writes the text of the udev rule and judges the copies of it found on the system.
 * StandardRuleFolders gives the folders in order of preference, FindInstalledRules reads the rule
 * file in each and classifies it by the vendor ids UsbVendors picks out, and EffectiveRule takes
 * the first result that udev reads. That last step relies on the folder order surviving unchanged
 * through the list. The parser looks for the same SUBSYSTEM and idVendor spellings that
 * UdevRuleText writes, so a change to one needs the other changed too.
 */
#include "kit/hid/udev_rule.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "common/file_read.h"
#include "kit/hid/hid_text.h"
#include "kit/products.h"

#ifndef QUADREL_INSTALL_PREFIX
// Used when the build does not define the prefix; its rules folder is already among the standard
// ones, so it adds no entry.
#define QUADREL_INSTALL_PREFIX "/usr/local"
#endif

namespace qdr::hid {
namespace {

constexpr FileKind kRuleFile{"udev rule", 256 * 1024};
constexpr std::string_view kPlaceholder = "VENDOR";

// Ignores letter case, since a rule may be written by hand: "1A2B" equals "1a2b". Lengths must
// agree as well, so "1a2" does not equal "01a2".
bool SameHex(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The vendor ids the usb lines of a rule text compare with, as written.
std::vector<std::string> UsbVendors(std::string_view text) {
  std::vector<std::string> vendors;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack a line end; end + 1 would then wrap round to 0 and the loop would not
    // finish, so the whole rest is removed instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // Skips the hidraw lines: a file that names the vendor id only there ends up as NoUsbLine.
    if (line.find("SUBSYSTEM==\"usb\"") == std::string_view::npos) continue;
    for (const std::string_view key : {"ATTRS{idVendor}==\"", "ATTR{idVendor}==\""}) {
      const auto at = line.find(key);
      if (at == std::string_view::npos) continue;
      const auto start = at + key.size();
      const auto quote = line.find('"', start);
      if (quote == std::string_view::npos) continue;
      std::string vendor(line.substr(start, quote - start));
      // Repeats are dropped by exact text, so the usual one line per product yields one vendor,
      // while "1A2B" and "1a2b" both stay.
      if (std::find(vendors.begin(), vendors.end(), vendor) == vendors.end()) vendors.push_back(std::move(vendor));
    }
  }
  return vendors;
}

}  // namespace

std::string UdevRuleText(std::uint16_t vendorId) {
  const std::string vendor = LowerHex4(vendorId);
  std::string text =
      "# Lets the user at the seat use the Viaport interface modules of vendor id " + vendor +
      " without root.\n"
      "#\n"
      "# Made by 'quadrelctl doctor --setup " + vendor + "'. Copy this file to " + kLocalRulesFolder +
      ", run\n"
      "# 'udevadm control --reload && udevadm trigger' and replug the module.\n"
      "#\n"
      "# The configurator talks to the modules through libusb (the usb nodes); the hidraw rules\n"
      "# cover tools that use the kernel's HID driver instead.\n";
  // All usb lines come first, then all hidraw lines, each group in the order of kProducts.
  for (const char* const match : {"SUBSYSTEM==\"usb\"", "KERNEL==\"hidraw*\""})
    for (const auto& product : kProducts)
      text += std::string(match) + ", ATTRS{idVendor}==\"" + vendor + "\", ATTRS{idProduct}==\"" +
              LowerHex4(product.productId) + "\", TAG+=\"uaccess\"\n";
  return text;
}

std::vector<RuleFolder> StandardRuleFolders() {
  std::vector<RuleFolder> folders = {{kLocalRulesFolder, true},
                                     {"/run/udev/rules.d", true},
                                     {"/usr/local/lib/udev/rules.d", true},
                                     {"/usr/lib/udev/rules.d", true},
                                     {"/lib/udev/rules.d", true}};
  // Trailing slashes go so that the comparison below works on equal spellings: "/usr/" becomes
  // "/usr" and its folder is found in the list. A prefix of "/" counts as empty, which gives
  // "/lib/udev/rules.d" rather than a path with two slashes.
  std::string prefix = QUADREL_INSTALL_PREFIX;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  const std::string own = (prefix == "/" ? "" : prefix) + "/lib/udev/rules.d";
  const bool known = std::any_of(folders.begin(), folders.end(), [&](const RuleFolder& f) { return f.path == own; });
  if (!known) folders.push_back({own, false});
  return folders;
}

std::vector<InstalledRule> FindInstalledRules(const std::vector<RuleFolder>& folders,
                                              std::optional<std::uint16_t> vendorId) {
  std::vector<InstalledRule> rules;
  for (const auto& folder : folders) {
    const std::string path = folder.path + "/" + kUdevRuleName;
    struct stat info {};
    // Only a file that is surely absent is passed over. Another stat failure, such as a folder
    // that may not be searched, goes on to the read, so that a failed read is listed and not
    // hidden.
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
    std::string text;
    std::string error;
    if (!ReadWholeFile(path, kRuleFile, text, error)) {
      rules.push_back({path, folder.udevReads, RuleMatch::NoUsbLine, {}});
      continue;
    }
    InstalledRule rule{path, folder.udevReads, RuleMatch::NoUsbLine, UsbVendors(text)};
    const auto names = [&](std::string_view vendor) {
      return std::any_of(rule.vendors.begin(), rule.vendors.end(),
                         [&](const std::string& v) { return SameHex(v, vendor); });
    };
    // The order matters for a file with several ids: one line with the wanted id is enough for
    // Matches, even beside VENDOR or other ids. Placeholder comes before the test for a missing
    // vendor id, so an unfilled file is reported as such even when no id is known.
    if (vendorId && names(LowerHex4(*vendorId)))
      rule.match = RuleMatch::Matches;
    else if (names(kPlaceholder))
      rule.match = RuleMatch::Placeholder;
    else if (!rule.vendors.empty())
      rule.match = vendorId ? RuleMatch::OtherVendor : RuleMatch::NoVendorId;
    rules.push_back(std::move(rule));
  }
  return rules;
}

// The result points into rules, so it holds only while that vector lives and is not changed.
const InstalledRule* EffectiveRule(const std::vector<InstalledRule>& rules) {
  for (const auto& rule : rules)
    if (rule.udevReads) return &rule;
  return nullptr;
}

}  // namespace qdr::hid
