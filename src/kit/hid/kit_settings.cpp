// The kit's settings: the vendor id from the environment or a settings file, pipe maps
// per product.
#include "kit/hid/kit_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "common/file_read.h"
#include "common/user_folders.h"
#include "kit/hid/hid_text.h"
#include "kit/products.h"

namespace qdr::hid {
namespace {

constexpr FileKind kSettingsFile{"settings file", 64 * 1024};
constexpr std::string_view kBlanks = " \t";

// Returns a view into the caller's text, not a copy. For "  a b " the first kept index is 2 and
// the last is 4, so the length is 4 + 1 - 2 = 3. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

// Folds only A to Z, so the result does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A whole decimal number 0..max; nullopt for anything else.
std::optional<int> ParseDecimal(std::string_view text, int max) {
  int value = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so next must reach the end: "1x" is
  // refused. It takes no leading blank or '+', but it does take '-', hence the check for a value
  // below 0.
  if (text.empty() || ec != std::errc() || next != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

// The product id of a "product XXXX" section name, or nullopt with why in error.
std::optional<std::uint16_t> ParseProductSection(std::string_view name, std::string& error) {
  constexpr std::string_view kWord = "product";
  // The size test comes first because it keeps name[kWord.size()] in range. A blank must follow
  // the word, so both "product" and "product1504" are refused.
  if (name.size() <= kWord.size() || !SameName(name.substr(0, kWord.size()), kWord) ||
      kBlanks.find(name[kWord.size()]) == std::string_view::npos) {
    error = "is not a section of this file; a section is [product XXXX] with a Viaport product id";
    return std::nullopt;
  }
  std::string_view id = Trim(name.substr(kWord.size()));
  // Needs more than two characters, so a bare "0x" keeps its 'x' and fails the parse below.
  if (id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X')) id.remove_prefix(2);
  unsigned value = 0;
  const auto [next, ec] = std::from_chars(id.data(), id.data() + id.size(), value, 16);
  // At most four hex digits means the value fits 16 bits, so the cast that FindProduct gets cannot
  // cut it down to some other product's id.
  if (!id.empty() && id.size() <= 4 && ec == std::errc() && next == id.data() + id.size() &&
      FindProduct(static_cast<std::uint16_t>(value)))
    return static_cast<std::uint16_t>(value);
  std::string known;
  for (const auto& product : kProducts) known += (known.empty() ? "" : ", ") + Hex4(product.productId);
  error = "\"" + std::string(id) + "\" is not a Viaport product id (" + known + ")";
  return std::nullopt;
}

// The pipe number of a "pipeN" key, or nullopt.
std::optional<int> PipeOfKey(std::string_view key) {
  constexpr std::string_view kWord = "pipe";
  if (key.size() <= kWord.size() || !SameName(key.substr(0, kWord.size()), kWord)) return std::nullopt;
  const auto pipe = ParseDecimal(key.substr(kWord.size()), 255);
  // Refusing a leading zero leaves each pipe number one spelling: "pipe1" is a key, "pipe01" and
  // "pipe0" are not.
  if (!pipe || *pipe == 0 || key[kWord.size()] == '0') return std::nullopt;
  return pipe;
}

// Reads the lines of text, each without its end, calling line(number, text).
template <typename LineFunction>
void ForEachLine(std::string_view text, LineFunction line) {
  // Left in, the mark would become part of the first line, and a vendor_id key there would not be
  // recognised.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  // A line end at the very end of the text adds no empty line: "a\nb\n" gives two calls, numbered
  // 1 and 2.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view current = text.substr(0, end);
    if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
    line(++number, current);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

const char* const kVendorIdForm =
    "is not a USB vendor id (1 to 4 hex digits, 0001 to FFFF, such as 1234 or 0x1234)";

std::string UserSettingsPath() { return ConfigFolder() + "/viaport.conf"; }

// Strips line ends as well as blanks, which Trim does not. The digit count is checked apart from
// the value, so "00012" is refused although its value would fit, while "0x12AB" loses its prefix
// and gives 0x12AB.
std::optional<std::uint16_t> ParseVendorId(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  unsigned value = 0;
  const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || text.size() > 4 || ec != std::errc() || next != text.data() + text.size() || value == 0)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Goes through the text once, keeping the current section in product and sectionRefused. A fault
// adds a problem and ends only that line, except that a refused section header also mutes the
// lines below it up to the next header.
SettingsFile ParseSettingsText(std::string_view text, const std::string& path) {
  SettingsFile file;
  file.path = path;
  file.present = true;
  std::optional<std::uint16_t> product;      // the section the lines are in; none before any
  bool sectionRefused = false;               // lines of a refused section are not read
  std::map<std::uint16_t, int> sectionLines;  // where each product's section started
  std::map<int, int> pipeLines;               // where each pipe of the section was given
  ForEachLine(text, [&](int number, std::string_view raw) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
      // The old section ends here, before the new header is checked. Otherwise the lines under a
      // bad header would go into the previous product's map.
      pipeLines.clear();
      product.reset();
      sectionRefused = true;
      // A lone "[" is caught here too, so the substr below has at least the two brackets to
      // remove.
      if (line.back() != ']') {
        file.problems.push_back(where + std::string(line) + " has no closing ']'");
        return;
      }
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      const std::string shown = "[" + std::string(name) + "]";
      std::string why;
      product = ParseProductSection(name, why);
      sectionRefused = !product;
      if (!product) {
        file.problems.push_back(where + shown + " " + why);
      } else if (const auto [it, added] = sectionLines.emplace(*product, number); !added) {
        // The first section's map stays as it was; the lines of the repeated one are skipped.
        file.problems.push_back(where + shown + " is given twice (first on line " + std::to_string(it->second) + ")");
        sectionRefused = true;
      } else {
        // Creates the entry even if no pipe line follows, so an empty section still shows up in
        // pipes. KitSettings::Pipes passes over such an empty map.
        file.pipes[*product];
      }
      return;
    }
    if (sectionRefused) return;
    // The first '=' splits the line; further ones belong to the value.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      file.problems.push_back(where + "\"" + std::string(line) + "\" is not a key = value line");
      return;
    }
    const std::string key(Trim(line.substr(0, equals)));
    const std::string value(Trim(line.substr(equals + 1)));
    if (!product) {
      if (!SameName(key, "vendor_id")) {
        file.problems.push_back(where + "unknown key \"" + key + "\"; before any section only vendor_id may stand");
      } else if (file.vendorIdLine != 0) {
        file.problems.push_back(where + key + " is given twice (first on line " + std::to_string(file.vendorIdLine) + ")");
      } else if (const auto id = ParseVendorId(value); !id) {
        file.problems.push_back(where + key + ": \"" + value + "\" " + kVendorIdForm);
        // Set for a malformed id too: a later vendor_id then counts as given twice, and
        // ReadKitSettings sees that this file has decided the matter.
        file.vendorIdLine = number;
      } else {
        file.vendorId = id;
        file.vendorIdLine = number;
      }
      return;
    }
    const std::string section = "[product " + Hex4(*product) + "]";
    const auto pipe = PipeOfKey(key);
    if (!pipe) {
      file.problems.push_back(where + "unknown key \"" + key + "\" in " + section +
                              "; its keys are pipe1, pipe2, ... (pipes 1 to 255)");
    } else if (const auto [it, added] = pipeLines.emplace(*pipe, number); !added) {
      file.problems.push_back(where + key + " is given twice in " + section + " (first on line " +
                              std::to_string(it->second) + ")");
    } else if (const auto interface = ParseDecimal(value, 255); !interface) {
      file.problems.push_back(where + key + ": \"" + value + "\" is not a USB interface number (0 to 255, decimal)");
    } else {
      file.pipes[*product][*pipe] = *interface;
    }
  });
  return file;
}

SettingsFile ReadSettingsFile(const std::string& path) {
  struct stat info {};
  // Just these two errors mean that there is no such file. Any other stat failure, such as a
  // folder that may not be searched, goes on to ReadWholeFile so that it ends up as a problem and
  // not as a missing file.
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    SettingsFile missing;
    missing.path = path;
    return missing;
  }
  std::string text;
  std::string error;
  if (!ReadWholeFile(path, kSettingsFile, text, error)) {
    SettingsFile unreadable;
    unreadable.path = path;
    unreadable.present = true;
    unreadable.problems.push_back(error);
    return unreadable;
  }
  return ParseSettingsText(text, path);
}

// Maps are taken whole from one file and never merged: if the user's file maps pipe1 of a product,
// the system's pipe2 for it is not seen. The pointer leads into this object and is good only while
// its maps stay unchanged.
const PipeMap* KitSettings::Pipes(std::uint16_t productId) const {
  for (const SettingsFile* file : {&user, &system}) {
    const auto it = file->pipes.find(productId);
    if (it != file->pipes.end() && !it->second.empty()) return &it->second;
  }
  return nullptr;
}

// Both files' faults are listed even when the environment gave the id, since the pipe maps still
// come from the files.
std::vector<std::string> KitSettings::Problems() const {
  std::vector<std::string> problems;
  if (environment && !ParseVendorId(*environment))
    problems.push_back(std::string(kVendorIdVariable) + " \"" + *environment + "\" " + kVendorIdForm);
  for (const SettingsFile* file : {&user, &system})
    problems.insert(problems.end(), file->problems.begin(), file->problems.end());
  return problems;
}

// source is set only along with a valid id, so a malformed one also gives "nowhere".
std::string KitSettings::SourceText() const {
  switch (source) {
    case VendorIdSource::Environment: return std::string("the environment variable ") + kVendorIdVariable;
    case VendorIdSource::UserFile: return user.path + ", line " + std::to_string(user.vendorIdLine);
    case VendorIdSource::SystemFile: return system.path + ", line " + std::to_string(system.vendorIdLine);
    case VendorIdSource::None: break;
  }
  return "nowhere";
}

std::string KitSettings::MissingReason() const {
  return std::string("no vendor id: ") + kVendorIdVariable + " is not set and neither " + user.path + " nor " +
         system.path + " gives vendor_id";
}

std::string KitSettings::MissingText() const {
  return MissingReason() + "; run quadrelctl doctor --setup VENDOR_ID";
}

// Both files are read whichever source gives the id, because Pipes() and Problems() draw on them
// as well.
KitSettings ReadKitSettings(std::optional<std::string> environment, const std::string& userFile,
                            const std::string& systemFile) {
  KitSettings settings;
  settings.environment = std::move(environment);
  settings.user = ReadSettingsFile(userFile);
  settings.system = ReadSettingsFile(systemFile);
  // the first source that sets the id decides, a malformed one too
  if (settings.environment) {
    settings.vendorId = ParseVendorId(*settings.environment);
    if (settings.vendorId) settings.source = VendorIdSource::Environment;
  } else if (settings.user.vendorIdLine != 0) {
    settings.vendorId = settings.user.vendorId;
    if (settings.vendorId) settings.source = VendorIdSource::UserFile;
  } else if (settings.system.vendorIdLine != 0) {
    settings.vendorId = settings.system.vendorId;
    if (settings.vendorId) settings.source = VendorIdSource::SystemFile;
  }
  return settings;
}

KitSettings ReadKitSettings() {
  // set but empty ("VIAKIT_VENDOR_ID= quadrelctl ...") is how a shell user says unset
  const char* const variable = std::getenv(kVendorIdVariable);
  // A variable holding only blanks is not empty, so it counts as set and is reported as malformed.
  return ReadKitSettings(variable != nullptr && *variable != '\0' ? std::optional<std::string>(variable) : std::nullopt,
                         UserSettingsPath(), kSystemSettingsPath);
}

// Splits the text into views of its lines, then either replaces the value in the first matching
// line or inserts a new line. Both ways copy the other bytes unchanged, so mixed line ends and odd
// spacing survive.
std::string WithVendorId(std::string_view text, std::uint16_t vendorId) {
  struct Line {
    std::string_view text;  // without its end
    std::string_view end;
  };
  // a byte-order mark stays first, whatever goes before the first line
  const std::string_view bom = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(0, 3) : std::string_view();
  text.remove_prefix(bom.size());
  std::vector<Line> lines;
  for (std::string_view rest = text; !rest.empty();) {
    const auto newline = rest.find('\n');
    const std::size_t length = newline == std::string_view::npos ? rest.size() : newline;
    std::size_t body = length;
    if (body > 0 && rest[body - 1] == '\r') --body;
    // For "a\r\n" length is 2 and body 1, so the end takes 2 - 1 + 1 = 2 characters, "\r\n". A
    // last line with no line feed adds nothing for it.
    lines.push_back({rest.substr(0, body), rest.substr(body, length - body + (newline != std::string_view::npos))});
    // The last line may have no line feed, and length + 1 would then run past the end of rest.
    rest.remove_prefix(std::min(rest.size(), length + 1));
  }
  std::string_view ending = "\n";
  for (const Line& line : lines)
    if (!line.end.empty()) {
      ending = line.end;
      break;
    }
  const std::string value = LowerHex4(vendorId);

  // Stays at lines.size() when there is no section, which the insertion below takes as the end of
  // the text.
  std::size_t firstSection = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view trimmed = Trim(lines[i].text);
    if (!trimmed.empty() && trimmed[0] == '[') {
      firstSection = i;
      break;
    }
    const auto equals = lines[i].text.find('=');
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';' || equals == std::string_view::npos) continue;
    if (!SameName(Trim(lines[i].text.substr(0, equals)), "vendor_id")) continue;
    // keep the key as written and the blanks after '='
    const std::string_view after = lines[i].text.substr(equals + 1);
    // With nothing but blanks after '=', find_first_not_of gives npos, and min turns that into the
    // whole length.
    const std::size_t blanks = std::min(after.find_first_not_of(kBlanks), after.size());
    std::string out(bom);
    // The views point into text, so subtracting the pointers gives the line's offset. text has
    // lost its byte-order mark by now, which is why out starts with it. In "vendor_id = 1234" the
    // '=' is at 10 and one blank follows, so 12 characters of the line are kept and the rest is
    // replaced.
    out += text.substr(0, static_cast<std::size_t>(lines[i].text.data() - text.data()) + equals + 1 + blanks);
    out += value;
    out += lines[i].end;
    const std::size_t next = static_cast<std::size_t>(lines[i].text.data() + lines[i].text.size() + lines[i].end.size() - text.data());
    out += text.substr(next);
    return out;
  }

  // a new line before the first section and the comments right above it
  std::size_t at = firstSection;
  while (at > 0 && at < lines.size()) {
    const std::string_view above = Trim(lines[at - 1].text);
    if (above.empty() || (above[0] != '#' && above[0] != ';')) break;
    --at;
  }
  std::string out(bom);
  for (std::size_t i = 0; i < at; ++i) out.append(lines[i].text).append(lines[i].end);
  // Without this the new setting would be glued to a last line that has no line end.
  if (at > 0 && lines[at - 1].end.empty()) out += ending;
  out += "vendor_id = " + value + std::string(ending);
  if (at < lines.size()) out += ending;  // a blank line between it and the section
  for (std::size_t i = at; i < lines.size(); ++i) out.append(lines[i].text).append(lines[i].end);
  return out;
}

}  // namespace qdr::hid
