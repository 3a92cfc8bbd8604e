// Golden test of configuration files, one recorded case per run:
//   config_golden save CASE_FOLDER        saves the values in CASE_FOLDER/values into a copy
//                                          of CASE_FOLDER/before.cfg (or into no file when
//                                          there is none), compares the bytes with
//                                          CASE_FOLDER/after.cfg and loads that back
//   config_golden load CASE.cfg CASE.values
// A values file holds the thirteen keys in file order, one "key=value" line each, decimal.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "read_text.h"
#include "files/configuration_file.h"

namespace {

using qdr::files::ConfigurationValues;

// Ties a key of the values file to one member. Both functions pass the number as long long, so the
// same loop can read or compare members of different types.
struct Field {
  const char* name;
  std::function<long long(const ConfigurationValues&)> get;
  std::function<void(ConfigurationValues&, long long)> put;
};

// The pointer to member is captured by value, so the two functions work on whichever
// ConfigurationValues they are handed and hold no reference to a particular one.
template <typename T>
Field Plain(const char* name, T ConfigurationValues::*member) {
  return {name, [member](const ConfigurationValues& v) { return static_cast<long long>(v.*member); },
          [member](ConfigurationValues& v, long long n) { v.*member = static_cast<T>(n); }};
}

// Like Plain, but for one slot of a four-element array; index counts from 0, so dimm_ch1 is slot 0
// and dimm_ch4 is slot 3.
template <typename T>
Field Element(const char* name, std::array<T, 4> ConfigurationValues::*member, std::size_t index) {
  return {name, [member, index](const ConfigurationValues& v) { return static_cast<long long>((v.*member)[index]); },
          [member, index](ConfigurationValues& v, long long n) { (v.*member)[index] = static_cast<T>(n); }};
}

// The order here is part of the values format: ReadValues expects its lines in exactly this
// sequence, so moving an entry breaks the recorded cases. A new member needs an entry here too, or
// SameValues cannot name it when it differs.
const std::vector<Field>& Fields() {
  using V = ConfigurationValues;
  static const std::vector<Field> fields = {
      Plain("mode_0", &V::mode0),           Plain("mode_1", &V::mode1),
      Plain("channels", &V::channels),      Element("dimm_ch1", &V::dimm, 0),
      Element("dimm_ch2", &V::dimm, 1),     Element("dimm_ch3", &V::dimm, 2),
      Element("dimm_ch4", &V::dimm, 3),     Element("current_ch1", &V::current, 0),
      Element("current_ch2", &V::current, 1), Element("current_ch3", &V::current, 2),
      Element("current_ch4", &V::current, 3), Plain("address_i2c", &V::addressI2c),
      Plain("address_dmx", &V::addressDmx)};
  return fields;
}

bool Read(const std::string& path, std::string& content) {
  std::string error;
  if (qdr::ReadWholeFile(path, qdr::test::kAnyFile, content, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// Walks the text once, with at marking the start of the next line. For "mode_0=12\nmode_1=3\n" the
// first line ends at 9, its number is read from offset 7, and at moves to 10. On failure the
// fields before the bad line have already been set.
bool ReadValues(const std::string& path, ConfigurationValues& values) {
  std::string text;
  if (!Read(path, text)) return false;
  std::size_t at = 0;
  for (const Field& field : Fields()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string prefix = std::string(field.name) + "=";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // missing line arrives as an empty string and is reported the same way.
    if (line.rfind(prefix, 0) != 0) {
      std::fprintf(stderr, "%s: expected a line \"%s...\", got \"%s\"\n", path.c_str(), prefix.c_str(), line.c_str());
      return false;
    }
    field.put(values, std::strtoll(line.c_str() + prefix.size(), nullptr, 10));
    // After a last line without a line feed, at stays at the end of the text, where substr still
    // gives an empty string instead of throwing.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return true;
}

// Makes line ends and other unprintable bytes visible in a report: a tab becomes \x09. The casts
// to unsigned char keep bytes from 0x80 up from turning negative where char is signed.
std::string Shown(const std::string& line) {
  std::string shown;
  for (const char c : line) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      shown += hex;
    } else shown += c;
  }
  return shown;
}

// The pieces joined together give the text back, so nothing is lost for the comparison: "a\r\nb"
// becomes "a\r\n" and "b". An empty text has no lines.
std::vector<std::string> Lines(const std::string& text) {  // each with its end: CR LF, LF or CR
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::size_t next = end == std::string::npos ? text.size()
                             : text.compare(end, 2, "\r\n") == 0 ? end + 2
                                                                  : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

bool SameBytes(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return true;
  const auto want = Lines(expected), got = Lines(actual);
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  std::fprintf(stderr, "%s: %zu bytes expected, %zu written; first difference in line %zu\n", what.c_str(),
               expected.size(), actual.size(), line + 1);
  std::fprintf(stderr, "  expected: %s\n", line < want.size() ? Shown(want[line]).c_str() : "(end of file)");
  std::fprintf(stderr, "  written:  %s\n", line < got.size() ? Shown(got[line]).c_str() : "(end of file)");
  return false;
}

bool SameValues(const std::string& what, const ConfigurationValues& expected, const ConfigurationValues& actual) {
  // The type's own comparison decides; the loop below only names the fields that differ.
  if (expected == actual) return true;
  std::fprintf(stderr, "%s: loaded values differ\n", what.c_str());
  for (const Field& field : Fields())
    if (field.get(expected) != field.get(actual))
      std::fprintf(stderr, "  %s: expected %lld, loaded %lld\n", field.name, field.get(expected), field.get(actual));
  return false;
}

bool Load(const std::string& path, ConfigurationValues& values) {
  std::string error;
  if (qdr::files::LoadConfiguration(path, values, error)) return true;
  std::fprintf(stderr, "load failed: %s\n", error.c_str());
  return false;
}

// Returns 2 when the recorded values or after.cfg cannot be read or no temporary folder can be
// made, 1 when a later step fails, and 0 on success.
int SaveCase(const std::string& folder) {
  ConfigurationValues values, loaded;
  std::string after;
  if (!ReadValues(folder + "/values", values) || !Read(folder + "/after.cfg", after)) return 2;

  char pattern[] = "/tmp/quadrel-config-golden-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 2;
  const std::string dir = pattern, path = dir + "/saved.cfg";
  bool ok = true;
  if (std::filesystem::exists(folder + "/before.cfg")) {
    std::string before;
    // Saving works on a copy, so the recorded before.cfg stays as it is for the next run.
    ok = Read(folder + "/before.cfg", before) && qdr::WriteFileAtomically(path, before).empty();
  }
  if (ok) {
    const std::string error = qdr::files::SaveConfiguration(path, values);
    if (!error.empty()) std::fprintf(stderr, "save failed: %s\n", error.c_str());
    std::string written;
    ok = error.empty() && Read(path, written) && SameBytes(folder + "/after.cfg", after, written);
    // Only saved.cfg may remain, so a temporary file left behind by the save fails the case even
    // when the bytes match.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir), {});
    if (entries != 1) {
      std::fprintf(stderr, "%s: %td files after saving, expected 1\n", dir.c_str(), entries);
      ok = false;
    }
  }
  // Reached on success and on a mismatch alike, so the folder goes before either return below.
  std::filesystem::remove_all(dir);
  if (!ok) return 1;
  // Loads the recorded after.cfg, as the saved copy is gone by now; its bytes were just found
  // equal.
  return Load(folder + "/after.cfg", loaded) && SameValues(folder + "/after.cfg", values, loaded) ? 0 : 1;
}

int LoadCase(const std::string& path, const std::string& valuesPath) {
  ConfigurationValues expected, loaded;
  if (!ReadValues(valuesPath, expected)) return 2;
  loaded.mode0 = 0xA5;  // every value must be set by the load
  // Four different marks, so a slot the load skips keeps its mark and shows up as a difference
  // unless the case expects that very number.
  loaded.dimm = {1, 2, 3, 4};
  return Load(path, loaded) && SameValues(path, expected, loaded) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "save" && argc == 3) return SaveCase(argv[2]);
  if (mode == "load" && argc == 4) return LoadCase(argv[2], argv[3]);
  std::fprintf(stderr, "usage: config_golden save CASE_FOLDER | load CASE.cfg CASE.values\n");
  return 2;
}
