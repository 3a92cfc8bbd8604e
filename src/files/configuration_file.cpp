/*
 * Moves settings between an INI file and ConfigurationValues through one table, kKeys, in which
 * each entry pairs a key name with a getter and a setter. Loading reads the file once, parses it
 * into an IniDocument and runs the table's setters; saving runs its getters inside
 * EditProfileFile. Both directions therefore share the same names, order and fields.
 */
#include "files/configuration_file.h"

#include <type_traits>

#include "common/file_read.h"
#include "files/ini_document.h"
#include "files/profile.h"

namespace qdr::files {
namespace {

// One key of the file and the value it stands for.
struct ConfigurationKey {
  std::string_view name;
  std::int32_t (*get)(const ConfigurationValues&);
  void (*put)(ConfigurationValues&, std::int32_t);  // keeps as many low bits as the home holds
};

// Field is a template argument, so the lambdas capture nothing and convert to the plain function
// pointers ConfigurationKey holds. This is what lets kKeys be built at compile time.
template <auto Field>
constexpr ConfigurationKey Key(std::string_view name) {
  return {name, [](const ConfigurationValues& values) { return static_cast<std::int32_t>(values.*Field); },
          [](ConfigurationValues& values, std::int32_t number) {
            using Home = std::remove_reference_t<decltype(values.*Field)>;
            values.*Field = static_cast<Home>(number);
          }};
}

template <auto Field, std::size_t Index>
constexpr ConfigurationKey Key(std::string_view name) {
  return {name,
          [](const ConfigurationValues& values) { return static_cast<std::int32_t>((values.*Field)[Index]); },
          [](ConfigurationValues& values, std::int32_t number) {
            using Home = std::remove_reference_t<decltype((values.*Field)[Index])>;
            (values.*Field)[Index] = static_cast<Home>(number);
          }};
}

using V = ConfigurationValues;
// The order here is the order in which missing keys are reported and new keys are written. An
// entry too few would still compile and leave null function pointers at the end, so
// kConfigurationKeyCount must change together with the list.
constexpr std::array<ConfigurationKey, kConfigurationKeyCount> kKeys = {
    Key<&V::mode0>("mode_0"),          Key<&V::mode1>("mode_1"),          Key<&V::channels>("channels"),
    Key<&V::dimm, 0>("dimm_ch1"),      Key<&V::dimm, 1>("dimm_ch2"),      Key<&V::dimm, 2>("dimm_ch3"),
    Key<&V::dimm, 3>("dimm_ch4"),      Key<&V::current, 0>("current_ch1"), Key<&V::current, 1>("current_ch2"),
    Key<&V::current, 2>("current_ch3"), Key<&V::current, 3>("current_ch4"), Key<&V::addressI2c>("address_i2c"),
    Key<&V::addressDmx>("address_dmx"),
};

}  // namespace

bool LoadConfiguration(const std::string& path, ConfigurationValues& out, std::string& error,
                       ConfigurationCoverage* coverage) {
  std::string content;
  if (!ReadWholeFile(path, kProfileFile, content, error)) return false;
  const IniDocument document(content);
  ConfigurationCoverage found;
  found.hasSection = document.HasSection(kConfigurationSection);
  ConfigurationValues values;
  for (const auto& key : kKeys) {
    const auto text = document.Get(kConfigurationSection, key.name);
    if (text)
      found.texts.emplace(key.name, *text);
    else
      found.missingKeys.emplace_back(key.name);
    // A missing key is converted as "0". A key present without a value, as in "mode_0=", passes an
    // empty text instead and is recorded in texts, not in missingKeys.
    key.put(values, ProfileTextToInt(text.value_or("0")));
  }
  if (coverage != nullptr) *coverage = std::move(found);
  out = values;
  return true;
}

std::string SaveConfiguration(const std::string& path, const ConfigurationValues& values) {
  return EditProfileFile(path, [&](IniDocument& document) {
    // The names are plain ASCII and to_string gives only digits and a minus sign, so Set refuses
    // here only when the document is not editable. That shows at the first key, before anything
    // has changed.
    for (const auto& key : kKeys)
      if (!document.Set(kConfigurationSection, key.name, std::to_string(key.get(values)))) return false;
    return true;
  });
}

}  // namespace qdr::files
