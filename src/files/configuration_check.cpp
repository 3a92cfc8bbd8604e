/*
 * Decides whether a file can be loaded as a driver configuration, and finds settings that are
 * missing, not plain decimals or out of range. LoadConfiguration supplies the parsed values plus a
 * coverage record of the section, the missing keys and the raw texts. LoadAndCheck, behind both
 * public loaders, refuses on a read error or on that coverage. BentValues then compares the raw
 * texts with a table of ranges; what it finds is reported and does not refuse the load.
 * BentValueText words one such finding.
 */
#include "files/configuration_check.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "protocol/register_map.h"

namespace qdr::files {
namespace {

// A value a store writes, what its register takes and what a store of the file writes.
struct SetupRange {
  std::string_view key;
  // Both bounds are inclusive and apply to the number in the file's text, not to the parsed value.
  long min;
  long max;
  const char* takes;
  // A plain function pointer cannot capture a channel, so the templates below take it as a
  // template argument.
  std::string (*written)(const ConfigurationValues&);
};

template <std::size_t Channel>
std::string WrittenLevel(const ConfigurationValues& values) {
  // Masked, not clamped: a level above the range is not pulled back to the maximum.
  return std::to_string(values.dimm[Channel] & reg::kWordMask);
}

template <std::size_t Channel>
std::string WrittenCurrent(const ConfigurationValues& values) {
  // bounded as LoadedSettings bounds it
  const int code = std::clamp(values.current[Channel], reg::kMinCurrentCode, reg::kMaxCurrentCode);
  // A file value of 300 is bounded to 200 and shown as "1000 mA"; 0 becomes 16, "80 mA".
  return std::to_string(code * reg::kMilliampsPerCode) + " mA";
}

// These texts repeat the bounds as words, so a changed limit in the register map must be changed
// here too.
constexpr const char* kRegisterValue = "a register value, 0..255";
constexpr const char* kLevel = "a level, 0..4095";
constexpr const char* kCurrentCode = "a current code, 16..200 (80..1000 mA)";
// The order here is the order of the reported findings. The size must match the rows: a surplus
// element would have a null written, which BentValues calls.
constexpr std::array<SetupRange, 11> kSetupRanges = {{
    {"mode_0", 0, 255, kRegisterValue, [](const ConfigurationValues& v) { return std::to_string(v.mode0); }},
    {"mode_1", 0, 255, kRegisterValue, [](const ConfigurationValues& v) { return std::to_string(v.mode1); }},
    {"dimm_ch1", reg::kMinLevel, reg::kMaxLevel, kLevel, WrittenLevel<0>},
    {"dimm_ch2", reg::kMinLevel, reg::kMaxLevel, kLevel, WrittenLevel<1>},
    {"dimm_ch3", reg::kMinLevel, reg::kMaxLevel, kLevel, WrittenLevel<2>},
    {"dimm_ch4", reg::kMinLevel, reg::kMaxLevel, kLevel, WrittenLevel<3>},
    {"current_ch1", reg::kMinCurrentCode, reg::kMaxCurrentCode, kCurrentCode, WrittenCurrent<0>},
    {"current_ch2", reg::kMinCurrentCode, reg::kMaxCurrentCode, kCurrentCode, WrittenCurrent<1>},
    {"current_ch3", reg::kMinCurrentCode, reg::kMaxCurrentCode, kCurrentCode, WrittenCurrent<2>},
    {"current_ch4", reg::kMinCurrentCode, reg::kMaxCurrentCode, kCurrentCode, WrittenCurrent<3>},
    {"address_dmx", reg::kFirstStartSlot, reg::kLastStartSlot, "a DMX start slot, 1..509",
     [](const ConfigurationValues& v) { return std::to_string(v.addressDmx & reg::kWordMask); }},
}};

// A whole decimal number as the window writes it ("%d"): an optional minus sign and
// digits, nothing else; leading zeros change nothing. The window's reading takes "0x0F"
// for 0 and "2048.9 lux" for 2048; this does not guess.
enum class Decimal { kNot, kNumber, kTooLong };
Decimal ReadDecimal(std::string_view text, long& value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Refuses an empty text, a lone "-", a plus sign and blanks.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return Decimal::kNot;
  // For "000" the search finds nothing, so min removes the whole text and the value stays 0.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  // Nine digits reach 999999999, which fits even a 32-bit long. Zeros are already gone, so
  // "0000000012" still reads as 12.
  if (text.size() > 9) return Decimal::kTooLong;
  value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  if (negative) value = -value;
  return Decimal::kNumber;
}

// text as a message shows it: at most 40 bytes, control characters as <0x1B>
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 40;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  // A longer text keeps 37 bytes to leave room for the dots. The limit counts bytes taken from the
  // text; escapes can make the result longer.
  for (const char c : text.substr(0, text.size() > kShown ? kShown - 3 : kShown)) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      shown += {'<', '0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF], '>'};
    else
      shown += c;
  }
  return text.size() > kShown ? shown + "..." : shown;
}

}  // namespace

std::vector<BentValue> BentValues(const ConfigurationCoverage& coverage, const ConfigurationValues& values) {
  std::vector<BentValue> bent;
  for (const auto& range : kSetupRanges) {
    BentValue value;
    value.key = std::string(range.key);
    value.takes = range.takes;
    // Taken from the parsed values, so it is filled in even when the text is missing or
    // unreadable.
    value.written = range.written(values);
    const auto text = coverage.texts.find(range.key);
    // A missing key is reported with the fault the entry starts with.
    if (text == coverage.texts.end()) {
      bent.push_back(std::move(value));
      continue;
    }
    value.text = text->second;
    long number = 0;
    switch (ReadDecimal(value.text, number)) {
      case Decimal::kNot: value.fault = BentValue::Fault::kNotDecimal; break;
      // No number is set here, so the message falls back to the text itself.
      case Decimal::kTooLong: value.fault = BentValue::Fault::kOutOfRange; break;
      case Decimal::kNumber:
        // This continues the loop over the ranges, so a good value leaves no entry: "007" passes
        // for mode_0, while "5000" for dimm_ch1 goes on as out of range.
        if (number >= range.min && number <= range.max) continue;
        value.fault = BentValue::Fault::kOutOfRange;
        value.number = number;
        break;
    }
    bent.push_back(std::move(value));
  }
  return bent;
}

std::string BentValueText(const std::string& path, const BentValue& value) {
  const std::string where = path + ": [setup] " + value.key;
  switch (value.fault) {
    case BentValue::Fault::kMissing: return where + " is missing";
    case BentValue::Fault::kNotDecimal: return where + " is \"" + Shown(value.text) + "\", not a plain decimal number";
    case BentValue::Fault::kOutOfRange: break;
  }
  return where + " is " + (value.number ? std::to_string(*value.number) : Shown(value.text)) + ", not " + value.takes;
}

namespace {

// The check with its messages as phrases; the file's own read errors (the system's words)
// are a phrase of their own text.
bool LoadAndCheck(const std::string& path, ConfigurationValues& out, Phrase& error, Phrase& warning,
                  std::vector<BentValue>* bent) {
  // Filled locally and copied to out only at the end, so a refused file leaves the caller's
  // values, warning and bent untouched.
  ConfigurationValues values;
  ConfigurationCoverage coverage;
  std::string readError;
  if (!LoadConfiguration(path, values, readError, &coverage)) {
    error = {"%1", {readError}};
    return false;
  }
  if (!coverage.hasSection) {
    error = {QDR_TRANSLATE_NOOP("core", "%1: no [setup] section; this is not a configuration file"), {path}};
    return false;
  }
  // With every key absent the values would be all zeros, so the file is refused; a single key
  // present is enough to load with a warning.
  if (coverage.missingKeys.size() == kConfigurationKeyCount) {
    error = {QDR_TRANSLATE_NOOP("core",
                                "%1: the [setup] section holds none of the configuration's keys; this is not a "
                                "configuration file"),
             {path}};
    return false;
  }
  std::string missing;
  for (const auto& key : coverage.missingKeys) missing += (missing.empty() ? "" : ", ") + key;
  warning = {};
  if (!missing.empty()) warning = {QDR_TRANSLATE_NOOP("core", "%1: [setup] lacks %2; each is read as 0"), {path, missing}};
  if (bent != nullptr) *bent = BentValues(coverage, values);
  out = values;
  return true;
}

}  // namespace

bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, std::string& error,
                                std::string& warning, std::vector<BentValue>* bent) {
  // Fresh phrases mean both strings are overwritten on every call, whatever the result.
  Phrase errorPhrase, warningPhrase;
  const bool loaded = LoadAndCheck(path, out, errorPhrase, warningPhrase, bent);
  error = errorPhrase.English();
  warning = warningPhrase.English();
  return loaded;
}

bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, Phrase& error, Phrase& warning) {
  // Unlike the string overload, this leaves error alone on success and warning alone on failure.
  // Passing no list skips the range check.
  return LoadAndCheck(path, out, error, warning, nullptr);
}

}  // namespace qdr::files
