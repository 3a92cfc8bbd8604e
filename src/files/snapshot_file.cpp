/*
 * Writes an installation snapshot as indented JSON and reads such a document back under strict
 * checks. Writing builds ordered JSON from the snapshot, dumps it, folds the number arrays onto
 * one line and hands the text to an atomic file write. Reading passes a size-limited file read and
 * a strict JSON parse, then a Reader that descends from document to module to driver to settings
 * and stops at the first fault. Hex texts and milliamps are converted in both directions, so
 * DriverJson and the Reader's checks have to change together.
 */
#include "files/snapshot_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>
#include <set>

#include "common/atomic_file.h"
#include "common/file_read.h"
#include "common/strict_json.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"

namespace qdr::files {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "quadrel-snapshot";
// The reader compares this for equality, so raising it makes documents of the earlier number
// unreadable unless Document learns to accept them too.
constexpr int kVersion = 1;
// The limit is 16 * 1,048,576 = 16,777,216 bytes.
constexpr FileKind kSnapshotFile{"snapshot file", 16u << 20};

// digits is a minimum, filled with zeros: Hex(15, 2) gives "0x0F". The buffer holds "0x", the
// eight digits of a 32-bit value and the terminator with room to spare.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

Json DriverJson(const SnapshotDriver& driver) {
  const DeviceSettings& s = driver.settings;
  Json currents = Json::array();
  Json levels = Json::array();
  for (std::size_t i = 0; i < s.currents.size(); ++i) {
    // Codes become milliamps here, so code 70 is written as 350; Settings divides by the same
    // constant on the way back.
    currents.push_back(s.currents[i] * reg::kMilliampsPerCode);
    levels.push_back(s.levels[i]);
  }
  Json settings = {{"control", Hex(s.control, 2)}, {"currents_mA", currents}, {"levels", levels},
                   {"options", Hex(s.options, 2)}, {"start_slot", s.startSlot}};
  // The key is left out rather than written with a default, because the reader takes its presence
  // as hasChannelConfig.
  if (driver.hasChannelConfig) settings["channel_config"] = Hex(s.channelConfig, 2);
  return {{"address", Hex(static_cast<unsigned>(driver.address7), 2)},
          {"serial", driver.serial},
          {"firmware", driver.firmware},
          {"settings", settings}};
}

// The four currents or levels of a driver on one line, not one number per line. Only the
// two keys' arrays: a quote inside a text value is escaped, so no value can look like them.
std::string CompactNumberArrays(const std::string& text) {
  // Group 1 is the list of numbers without the white space next to the brackets. At least one
  // number is needed, so an empty array stays as the dump wrote it.
  static const std::regex kNumberArray(R"re("(?:currents_mA|levels)": \[\s*(-?\d+(?:,\s*-?\d+)*)\s*\])re");
  static const std::regex kSpaces(R"(,\s+)");
  std::string out;
  auto last = text.cbegin();
  // last marks how far text has been copied: each pass appends what lies between two matches
  // unchanged, then the folded array.
  for (std::sregex_iterator it(text.begin(), text.end(), kNumberArray), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    const std::string whole = (*it)[0].str();
    // Neither key contains a bracket, so the first '[' opens the array and everything before it is
    // the key with its colon. Two numbers on lines of their own, 350 and 500, become "[350, 500]".
    out += whole.substr(0, whole.find('[')) + "[" + std::regex_replace((*it)[1].str(), kSpaces, ", ") + "]";
    last = (*it)[0].second;
  }
  out.append(last, text.cend());
  return out;
}

// Reads one document, remembering the first fault.
class Reader {
 public:
  explicit Reader(std::string name) : name_(std::move(name)) {}
  const std::string& Error() const { return error_; }

  // Fills out as it goes, so after a false it may hold the modules read up to the fault.
  // ParseSnapshot therefore passes a local and moves it on only after success.
  bool Document(const nlohmann::json& root, InstallationSnapshot& out) {
    // Keys has to come before any lookup: operator[] on a const JSON object requires that the key
    // exists.
    if (!Keys(root, "", {"format", "version", "taken", "modules"}, {"format", "version", "modules"})) return false;
    if (root["format"] != kFormat) return Fail("format", "expected \"" + std::string(kFormat) + "\", got " + ShownValue(root["format"]));
    if (root["version"] != kVersion)
      return Fail("version", "expected " + std::to_string(kVersion) + ", got " + ShownValue(root["version"]) +
                                 " (a newer configurator wrote it?)");
    if (root.contains("taken")) {
      if (!root["taken"].is_string()) return Expected("taken", "a text", root["taken"]);
      out.taken = root["taken"].get<std::string>();
    }
    const auto& modules = root["modules"];
    if (!modules.is_array()) return Expected("modules", "an array", modules);
    // One set for the whole document, so a serial is also caught when its two drivers sit on
    // different modules. Digits has put the letters in upper case by then, so "abcdef01" and
    // "ABCDEF01" count as the same serial.
    std::set<std::string> serials;
    for (std::size_t m = 0; m < modules.size(); ++m) {
      const std::string at = ElementPath("modules", m);
      SnapshotModule module;
      if (!Module(modules[m], at, module)) return false;
      for (std::size_t d = 0; d < module.drivers.size(); ++d)
        if (!serials.insert(module.drivers[d].serial).second)
          return Fail(MemberPath(ElementPath(MemberPath(at, "drivers"), d), "serial"),
                      "serial " + module.drivers[d].serial + " is given to two drivers");
      out.modules.push_back(std::move(module));
    }
    return true;
  }

 private:
  bool Module(const nlohmann::json& object, const std::string& at, SnapshotModule& module) {
    if (!Keys(object, at, {"serial", "product", "drivers"}, {"serial", "product", "drivers"})) return false;
    if (!object["serial"].is_string()) return Expected(MemberPath(at, "serial"), "a text", object["serial"]);
    // Unlike a driver's serial, a module's may be any text and is not checked for duplicates.
    module.serial = object["serial"].get<std::string>();
    unsigned product = 0;
    if (!HexText(object["product"], MemberPath(at, "product"), 4, 0, 0xFFFF, "a product id 0x0000..0xFFFF", product))
      return false;
    module.productId = static_cast<std::uint16_t>(product);
    const auto& drivers = object["drivers"];
    if (!drivers.is_array()) return Expected(MemberPath(at, "drivers"), "an array", drivers);
    for (std::size_t d = 0; d < drivers.size(); ++d) {
      SnapshotDriver driver;
      if (!Driver(drivers[d], ElementPath(MemberPath(at, "drivers"), d), driver)) return false;
      module.drivers.push_back(std::move(driver));
    }
    return true;
  }

  bool Driver(const nlohmann::json& object, const std::string& at, SnapshotDriver& driver) {
    if (!Keys(object, at, {"address", "serial", "firmware", "settings"}, {"address", "serial", "firmware", "settings"}))
      return false;
    unsigned number = 0;
    if (!HexText(object["address"], MemberPath(at, "address"), 2, report::kFirstAddress7, report::kLastAddress7,
                 "a 7-bit address 0x01..0x7F", number))
      return false;
    driver.address7 = static_cast<int>(number);
    if (!Digits(object["serial"], MemberPath(at, "serial"), 8, "a serial of eight hex digits", driver.serial)) return false;
    if (!Digits(object["firmware"], MemberPath(at, "firmware"), 4, "four version digits such as \"1100\"",
                driver.firmware))
      return false;
    return Settings(object["settings"], MemberPath(at, "settings"), driver);
  }

  bool Settings(const nlohmann::json& object, const std::string& at, SnapshotDriver& driver) {
    if (!Keys(object, at, {"control", "currents_mA", "levels", "options", "start_slot", "channel_config"},
              {"control", "currents_mA", "levels", "options", "start_slot"}))
      return false;
    DeviceSettings& s = driver.settings;
    // Reused for each register; HexText has limited it to 0..0xFF before every narrowing cast.
    unsigned byte = 0;
    if (!HexText(object["control"], MemberPath(at, "control"), 2, 0, 0xFF, "a byte 0x00..0xFF", byte)) return false;
    s.control = static_cast<std::uint8_t>(byte);
    if (!HexText(object["options"], MemberPath(at, "options"), 2, 0, 0xFF, "a byte 0x00..0xFF", byte)) return false;
    s.options = static_cast<std::uint8_t>(byte);
    driver.hasChannelConfig = object.contains("channel_config");
    if (driver.hasChannelConfig) {
      if (!HexText(object["channel_config"], MemberPath(at, "channel_config"), 2, 0, 0xFF, "a byte 0x00..0xFF", byte))
        return false;
      s.channelConfig = static_cast<std::uint8_t>(byte);
    }
    const auto& currents = object["currents_mA"];
    const auto& levels = object["levels"];
    const std::string currentsAt = MemberPath(at, "currents_mA");
    const std::string levelsAt = MemberPath(at, "levels");
    // Both sizes are settled before the loop below, which indexes the two arrays and the
    // fixed-size settings with the same i.
    if (!currents.is_array() || currents.size() != s.currents.size())
      return Expected(currentsAt, "an array of four currents", currents);
    if (!levels.is_array() || levels.size() != s.levels.size()) return Expected(levelsAt, "an array of four levels", levels);
    for (std::size_t i = 0; i < s.currents.size(); ++i) {
      int milliamps = 0;
      // The upper limit is the largest code in milliamps, 255 * 5 = 1275, so the quotient below
      // fits a byte.
      if (!Whole(currents[i], ElementPath(currentsAt, i), 0, 255 * reg::kMilliampsPerCode, milliamps)) return false;
      // A value between two codes is refused, not rounded: 350 gives code 70, while 352 leaves a
      // remainder of 2.
      if (milliamps % reg::kMilliampsPerCode != 0)
        return Expected(ElementPath(currentsAt, i), "a current in steps of 5 mA", currents[i]);
      s.currents[i] = static_cast<std::uint8_t>(milliamps / reg::kMilliampsPerCode);
      if (!Whole(levels[i], ElementPath(levelsAt, i), 0, 0xFFFF, s.levels[i])) return false;
    }
    return Whole(object["start_slot"], MemberPath(at, "start_slot"), 0, 0xFFFF, s.startSlot);
  }

  // Every key of object is known and every required one is there.
  bool Keys(const nlohmann::json& object, const std::string& at, std::set<std::string> known,
            std::set<std::string> required) {
    if (!object.is_object()) return Expected(at, "an object", object);
    // Unknown keys are looked for before missing ones, so a misspelt required key is reported
    // under the spelling found in the file.
    for (const auto& item : object.items())
      if (!known.count(item.key())) return Fail(at, "unknown key " + QuotedKey(item.key()));
    for (const auto& key : required)
      if (!object.contains(key)) return Fail(at, "missing key \"" + key + "\"");
    return true;
  }

  // "0x" and up to digits hex digits, within min..max
  bool HexText(const nlohmann::json& value, const std::string& at, int digits, unsigned min, unsigned max,
               const std::string& what, unsigned& out) {
    if (!value.is_string()) return Expected(at, what, value);
    const std::string text = value.get<std::string>();
    // With digits 2, "0xF" and "0x0F" pass, but "0x" and "0x00F" do not. Testing the characters
    // from position 2 on also keeps out signs and spaces, which stoul would accept.
    if (text.size() < 3 || text.size() > static_cast<std::size_t>(digits) + 2 || text[0] != '0' ||
        (text[1] != 'x' && text[1] != 'X') ||
        text.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
      return Expected(at, what, value);
    // The callers ask for two or four digits, so stoul has at least one digit to convert and
    // cannot overflow.
    out = static_cast<unsigned>(std::stoul(text.substr(2), nullptr, 16));
    if (out < min || out > max) return Expected(at, what, value);
    return true;
  }

  // exactly count hex digits, kept in upper case
  bool Digits(const nlohmann::json& value, const std::string& at, std::size_t count, const std::string& what,
              std::string& out) {
    if (!value.is_string()) return Expected(at, what, value);
    std::string text = value.get<std::string>();
    if (text.size() != count || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return Expected(at, what, value);
    // One letter case in memory lets serials be compared as plain strings.
    for (char& c : text)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    out = text;
    return true;
  }

  bool Whole(const nlohmann::json& value, const std::string& at, int min, int max, int& out) {
    const std::string what = "a whole number " + std::to_string(min) + ".." + std::to_string(max);
    if (!value.is_number_integer()) return Expected(at, what, value);
    // The range is tested on the wide type, before the cast to int. An unsigned number past the
    // signed range turns negative here and falls below min, which is 0 in every call.
    const auto number = value.get<long long>();
    if (number < min || number > max) return Expected(at, what, value);
    out = static_cast<int>(number);
    return true;
  }

  // Returns false like Fail, so that a check can report and leave in one return statement.
  bool Expected(const std::string& at, const std::string& what, const nlohmann::json& value) {
    return Fail(at, "expected " + what + ", got " + ShownValue(value));
  }

  bool Fail(const std::string& at, const std::string& message) {
    // A later fault does not replace the first. An empty at stands for the document itself and
    // drops the middle part, giving "a.json: expected an object, ..." and not an empty place.
    if (error_.empty()) error_ = name_ + ": " + (at.empty() ? "" : at + ": ") + message;
    return false;
  }

  std::string name_;
  std::string error_;
};

}  // namespace

std::string SnapshotText(const InstallationSnapshot& snapshot) {
  Json modules = Json::array();
  for (const auto& module : snapshot.modules) {
    Json drivers = Json::array();
    for (const auto& driver : module.drivers) drivers.push_back(DriverJson(driver));
    modules.push_back({{"serial", module.serial}, {"product", Hex(module.productId, 4)}, {"drivers", drivers}});
  }
  Json document = {{"format", kFormat}, {"version", kVersion}};
  // An empty time is left out, and a document without the key leaves taken empty again. The
  // ordered JSON type keeps insertion order, so adding it here puts it between version and
  // modules.
  if (!snapshot.taken.empty()) document["taken"] = snapshot.taken;
  document["modules"] = modules;
  // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default
  // handler would throw.
  return CompactNumberArrays(document.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

bool ParseSnapshot(const std::string& text, const std::string& name, InstallationSnapshot& out, std::string& error) {
  nlohmann::json root;
  if (!ReadStrictJson(text, name, root, error)) return false;
  InstallationSnapshot snapshot;
  Reader reader(name);
  if (!reader.Document(root, snapshot)) {
    error = reader.Error();
    return false;
  }
  // out changes only here, so both refusals above leave it as the caller had it.
  out = std::move(snapshot);
  return true;
}

bool LoadSnapshotFile(const std::string& path, InstallationSnapshot& out, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, kSnapshotFile, text, error)) return false;
  // The path doubles as the name, so faults in the content are reported with the file they are in.
  return ParseSnapshot(text, path, out, error);
}

std::string SaveSnapshotFile(const std::string& path, const InstallationSnapshot& snapshot) {
  return WriteFileAtomically(path, SnapshotText(snapshot));
}

}  // namespace qdr::files
