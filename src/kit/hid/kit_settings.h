#pragma once
// The settings of the real-module kit: the modules' USB vendor id and, per product, which
// USB interface carries which pipe.
//
// The vendor id comes from the first of these that gives one:
//   1. the environment variable VIAKIT_VENDOR_ID ("1234", "0x1234");
//   2. the user's file UserSettingsPath(): $XDG_CONFIG_HOME/quadrel-configurator/viaport.conf
//      ($HOME/.config/... unless XDG_CONFIG_HOME is an absolute path);
//   3. the system's file /etc/quadrel-configurator/viaport.conf.
// A source that gives a malformed value ends the search: it is an error, not a reason to
// try the next. The pipes of a product come from the user's file when it maps that
// product, else from the system's file (the environment maps none).
//
// The file, plain text, one setting a line:
//
//   # the modules' USB vendor id, hex: 1 to 4 digits, optional 0x
//   vendor_id = 1234
//
//   # pipes of product 1504: pipe 1 is USB interface 0, pipe 2 interface 1
//   [product 1504]
//   pipe1 = 0
//   pipe2 = 1
//
//   - Lines end with LF or CR LF; blanks (space, tab) around names and values do not count.
//     A UTF-8 byte-order mark at the start is skipped.
//   - Empty lines and lines starting with '#' or ';' are comments.
//   - vendor_id stands before any section.
//   - "[product XXXX]" holds the pipe map of one Viaport product (its id in hex, as in
//     the product table: 1500, 1501, 158A, 1503, 1504): "pipeN = I", N from 1 to 255,
//     I the USB interface number 0 to 255, both decimal. See pipe_rule.h for what a map
//     changes.
//   - Names of keys and sections match in any letter case.
// Anything else is an error naming the file, the line and the key: an unknown key or
// section, a line without '=', a malformed value, a key or section given twice. A file
// with an error is not used: the kit then finds no module and says why.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/hid/pipe_rule.h"

namespace qdr::hid {

// The environment variable holding the modules' USB vendor id, in hex ("1234", "0x1234").
inline constexpr const char* kVendorIdVariable = "VIAKIT_VENDOR_ID";

// The system-wide settings file.
inline constexpr const char* kSystemSettingsPath = "/etc/quadrel-configurator/viaport.conf";

// The user's settings file: ConfigFolder() + "/viaport.conf".
std::string UserSettingsPath();

// A USB vendor id as a setting gives it: 1 to 4 hex digits, either case, optionally after
// "0x" or "0X", blanks and line ends around it ignored; 0 is no vendor id. Returns the id,
// or nullopt for anything else.
[[nodiscard]] std::optional<std::uint16_t> ParseVendorId(std::string_view text);

// What a malformed vendor id is told: "is not a USB vendor id (1 to 4 hex digits, 0001 to
// FFFF, such as 1234 or 0x1234)", for messages that name the value first.
extern const char* const kVendorIdForm;

// One settings file as read.
struct SettingsFile {
  std::string path;
  bool present = false;                 // the file exists (whether or not it could be read)
  std::optional<std::uint16_t> vendorId;
  int vendorIdLine = 0;                 // the line vendor_id stands on, 0 when it does not
  std::map<std::uint16_t, PipeMap> pipes;  // product id -> its pipe map, sections in the file
  std::vector<std::string> problems;    // "<path>:3: vendor_id: \"12x\" is not ..."
};

// Reads settings text; path only names it in messages. Never fails: what is wrong goes to
// problems, one text per fault naming path, the line (1-based) and the key or section;
// the rest of the text is still read.
[[nodiscard]] SettingsFile ParseSettingsText(std::string_view text, const std::string& path);

// Reads the settings file at path. A missing file (or missing folder) is no fault:
// present false, nothing else set. A file that cannot be read (no permission, not a
// regular file, larger than 64 KiB) gives one problem, the reason naming path; otherwise
// as ParseSettingsText.
[[nodiscard]] SettingsFile ReadSettingsFile(const std::string& path);

// Where the vendor id came from.
enum class VendorIdSource { None, Environment, UserFile, SystemFile };

struct KitSettings {
  std::optional<std::uint16_t> vendorId;
  VendorIdSource source = VendorIdSource::None;
  std::optional<std::string> environment;  // VIAKIT_VENDOR_ID as set; nullopt when unset
  SettingsFile user;
  SettingsFile system;

  // The pipe map of product: the user file's, else the system file's; null when neither
  // maps it.
  const PipeMap* Pipes(std::uint16_t productId) const;

  // Every fault of every source: a malformed VIAKIT_VENDOR_ID first, then the user file's,
  // then the system file's. Empty when the settings can be used.
  std::vector<std::string> Problems() const;

  // Where the vendor id came from, for messages: "the environment variable
  // VIAKIT_VENDOR_ID", "/home/u/.config/quadrel-configurator/viaport.conf, line 2";
  // "nowhere" without one.
  std::string SourceText() const;

  // Why there is no vendor id when no source gives one: "no vendor id: VIAKIT_VENDOR_ID is
  // not set and neither <user file> nor <system file> gives vendor_id".
  std::string MissingReason() const;
  // MissingReason() with its fix: "...; run quadrelctl doctor --setup VENDOR_ID".
  std::string MissingText() const;
};

// Settings from the sources given: environment is VIAKIT_VENDOR_ID's value (nullopt:
// unset); the two files are read with ReadSettingsFile. Never fails; see Problems().
[[nodiscard]] KitSettings ReadKitSettings(std::optional<std::string> environment,
                                          const std::string& userFile, const std::string& systemFile);

// Settings of this process: its VIAKIT_VENDOR_ID (set but empty counts as unset),
// UserSettingsPath() and kSystemSettingsPath.
[[nodiscard]] KitSettings ReadKitSettings();

// text (a settings file's, empty for a new file) with vendor_id set to vendorId as four
// lower-case hex digits: the first vendor_id line before any section gets the new value,
// keeping its key spelling, blanks and line end; without one, "vendor_id = 1234" goes
// before the first section (at the end when there is none). Every other line stays as
// it is. The line end added is the text's first one, else LF.
std::string WithVendorId(std::string_view text, std::uint16_t vendorId);

}  // namespace qdr::hid
