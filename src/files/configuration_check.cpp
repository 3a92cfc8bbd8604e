#include "files/configuration_check.h"

namespace qdr::files {

bool LoadConfigurationForDriver(const std::string& path, ConfigurationValues& out, std::string& error,
                                std::string& warning) {
  ConfigurationValues values;
  ConfigurationCoverage coverage;
  if (!LoadConfiguration(path, values, error, &coverage)) return false;
  if (!coverage.hasSection) {
    error = path + ": no [setup] section; this is not a configuration file";
    return false;
  }
  if (coverage.missingKeys.size() == kConfigurationKeyCount) {
    error = path + ": the [setup] section holds none of the configuration's keys; this is not a configuration file";
    return false;
  }
  warning.clear();
  for (const auto& key : coverage.missingKeys) warning += (warning.empty() ? "" : ", ") + key;
  if (!warning.empty()) warning = path + ": [setup] lacks " + warning + "; each is read as 0";
  out = values;
  return true;
}

}  // namespace qdr::files
