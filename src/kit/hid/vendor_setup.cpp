/*
 * Carries out the vendor id setup in two stages, settings file first and udev rule second, and
 * collects the text to print instead of printing it. SetUpVendorId returns at the first step that
 * fails; what earlier steps wrote stays, and their lines are still in the result. The rule is
 * either installed straight into the rules folder or saved as a copy with a command to install it,
 * depending on DiffersFrom and on write access to the folder. The udevadm commands are only shown,
 * for the user to run.
 */
#include "kit/hid/vendor_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/file_read.h"
#include "common/user_folders.h"
#include "kit/hid/hid_text.h"
#include "kit/hid/kit_settings.h"
#include "kit/hid/udev_rule.h"

namespace qdr::hid {
namespace {

constexpr FileKind kSettingsFile{"settings file", 64 * 1024};

// What a new settings file starts with, so that whoever opens it knows what it is for.
constexpr const char* kNewFileHeader =
    "# The Viaport interface modules of the Quadrel configurator.\n"
    "# vendor_id: the modules' USB vendor id in hex. A product whose pipes need other USB\n"
    "# interfaces gets a section such as [product 1504] with pipe1 = 0 and pipe2 = 1.\n";

// path as one shell word: as it stands when that is safe, else in single quotes.
std::string ShellWord(const std::string& path) {
  // The list names what needs no quoting, so a character not thought of here, or an empty path,
  // gets quotes.
  const bool plain = !path.empty() && path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789/._-+") == std::string::npos;
  if (plain) return path;
  std::string word = "'";
  // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
  // added and the word opened again: it's becomes 'it'\''s'.
  for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

void AddRuleLines(std::vector<std::string>& lines, const std::string& rule) {
  // The rule's final line end adds no empty line: "a\nb\n" gives "a" and "b". Text without a final
  // line end keeps its last line, since substr stops at the end of the string.
  for (std::size_t start = 0; start < rule.size();) {
    const auto end = rule.find('\n', start);
    lines.push_back(rule.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// The owner of folder, or of the nearest folder above it that exists; -1 when none can be read.
long OwnerOfNearest(std::string folder) {
  for (;;) {
    struct stat info {};
    // The settings folder may not exist yet; the nearest existing one above it then tells whose
    // tree the new folders would be made in.
    if (::stat(folder.c_str(), &info) == 0) return static_cast<long>(info.st_uid);
    if (folder.empty() || folder == "/" || folder == ".") return -1;
    folder = FolderOf(folder);
  }
}

// Whether the rule already installed at path is other than rule (edited by hand, or made
// for another vendor id): such a file is not replaced behind the administrator's back.
bool DiffersFrom(const std::string& path, const std::string& rule) {
  std::string text, error;
  struct stat info {};
  // A file that is not there does not differ, which lets a first install go ahead; one that is
  // there but cannot be read does, since its content is unknown.
  if (::stat(path.c_str(), &info) != 0) return false;
  return !ReadWholeFile(path, kSettingsFile, text, error) || text != rule;
}

}  // namespace

SetupResult SetUpVendorId(std::uint16_t vendorId, const SetupInput& input) {
  SetupResult result;
  const std::string& path = input.settingsFile;
  // root with another user's home (sudo -E keeps HOME and XDG_CONFIG_HOME) would leave that
  // user a settings file, or folders, they cannot change
  if (input.root && OwnerOfNearest(FolderOf(path)) != static_cast<long>(input.owner)) {
    result.errors.push_back(path + " lies in a folder that belongs to another user; run doctor --setup as that "
                            "user, or as root without sudo -E; nothing was written");
    return result;
  }
  std::string text = kNewFileHeader;
  struct stat info {};
  // A stat failure other than a missing file or folder also leads to the read, so its error is
  // reported and the file is not taken for new and written over.
  if (::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
    std::string error;
    if (!ReadWholeFile(path, kSettingsFile, text, error)) {
      result.errors.push_back(error + "; nothing was written");
      return result;
    }
  } else if (std::string failure = MakeFolders(FolderOf(path)); !failure.empty()) {
    result.errors.push_back(failure + "; nothing was written");
    return result;
  }
  const std::string changed = WithVendorId(text, vendorId);
  if (std::string failure = WriteFileAtomically(path, changed); !failure.empty()) {
    result.errors.push_back(failure + "; the settings file was left as it was");
    return result;
  }
  result.lines.push_back("vendor id " + Hex4(vendorId) + " written to " + path);
  if (input.root)
    result.lines.push_back(std::string("note: that is root's own file; other users' programs read their own, or ") +
                           kSystemSettingsPath + " for every user");
  // The file is already written at this point, and faults do not end the setup: the rule is still
  // made, so a result can hold errors and install lines together.
  for (const auto& fault : ParseSettingsText(changed, path).problems)
    result.errors.push_back(fault + " (the file is not used until this is corrected)");
  // Compares the parsed value with the id, not the text, so a variable that already gives the same
  // id brings no note.
  if (input.environment && ParseVendorId(*input.environment) != vendorId)
    result.lines.push_back(std::string("note: ") + kVendorIdVariable + "=\"" + *input.environment +
                           "\" is set here and wins over the file; unset it to use the file");

  const std::string rule = UdevRuleText(vendorId);
  // Empty entries are blank lines in the output, setting the rule's text apart.
  result.lines.push_back("");
  result.lines.push_back("The udev rule for vendor id " + LowerHex4(vendorId) + ":");
  result.lines.push_back("");
  AddRuleLines(result.lines, rule);
  result.lines.push_back("");
  const std::string sudo = input.root ? "" : "sudo ";
  const std::string installed = input.rulesFolder + "/" + kUdevRuleName;
  // Taken before anything is written, so it tells of the file as the administrator left it. An
  // identical file does not differ and may be written again.
  const bool differs = DiffersFrom(installed, rule);
  if (differs)
    result.lines.push_back("note: " + installed + " is there with other text; it is left as it is. Compare it with "
                           "the rule above before you replace it.");
  // access also fails when the folder does not exist, so that case takes the copy route below, as
  // does a rule with other text.
  if (!differs && ::access(input.rulesFolder.c_str(), W_OK) == 0) {
    if (std::string failure = WriteFileAtomically(installed, rule); !failure.empty()) {
      result.errors.push_back(failure + "; the rule was not installed");
      // A failed install does not fall back to saving a copy; the error is the outcome.
      return result;
    }
    result.lines.push_back("It is installed as " + installed + ". Let udev read it, then replug the module:");
    result.lines.push_back("  " + sudo + "udevadm control --reload && " + sudo + "udevadm trigger");
    return result;
  }
  // The copy's folder need not be the one made for the settings file, so it is made here as well.
  if (std::string failure = MakeFolders(FolderOf(input.ruleCopy)); !failure.empty()) {
    result.errors.push_back(failure + "; the rule was not saved");
    return result;
  }
  if (std::string failure = WriteFileAtomically(input.ruleCopy, rule); !failure.empty()) {
    result.errors.push_back(failure + "; the rule was not saved");
    return result;
  }
  result.lines.push_back("It is saved as " + input.ruleCopy + ". Install it and let udev apply it, then replug the module:");
  // ShellWord keeps a path with spaces as one argument. The slash after the rules folder makes cp
  // fail when that folder is missing instead of creating a file of its name, and && then keeps
  // udevadm from running. Each command needs its own sudo, because sudo covers only the command up
  // to the next &&.
  result.lines.push_back("  " + sudo + "cp " + ShellWord(input.ruleCopy) + " " + ShellWord(input.rulesFolder) + "/ && " +
                         sudo + "udevadm control --reload && " + sudo + "udevadm trigger");
  return result;
}

}  // namespace qdr::hid
