/*
 * Compares a driver's settings with a file's by describing three sets in the same rows: what the
 * driver holds, what the file holds, and what a store would leave in the driver. Only the first
 * and the third decide whether a row differs.
 */
#include "operations/compare_configuration.h"

#include <algorithm>

#include "operations/apply_settings.h"
#include "operations/settings_rows.h"
#include "operations/store.h"

namespace qdr {
namespace {

// The file's values in the registers' places, nothing bounded or cut.
DeviceSettings HeldInFile(const files::ConfigurationValues& file) {
  DeviceSettings settings;
  settings.control = file.mode0;
  settings.currents = file.current;
  std::copy(file.dimm.begin(), file.dimm.end(), settings.levels.begin());
  settings.channelConfig = file.channels;
  settings.options = file.mode1;
  settings.startSlot = file.addressDmx;
  return settings;
}

}  // namespace

bool ConfigurationComparison::Equal() const {
  // A failed read-out has no rows, and none_of is true for an empty list, so Ok() must be asked as
  // well.
  return readOut.Ok() && std::none_of(rows.begin(), rows.end(), [](const ComparedSetting& row) { return row.differs; });
}

ConfigurationComparison CompareWithConfiguration(ViakitHandle handle, std::uint8_t address8,
                                                 const files::ConfigurationValues& file) {
  ConfigurationComparison comparison;
  DeviceReadOut driver;
  comparison.readOut = ReadOut(handle, address8, driver, false);
  if (!comparison.readOut.Ok()) return comparison;
  DeviceSettings stored = SettingsAsKept(LoadedSettings(file));
  // LoadedSettings leaves this field 0, so it is set afterwards from the driver's own register.
  stored.channelConfig = ChannelConfigOfDriver(driver.firmware, driver.channelConfig);
  const bool withChannelConfig = driver.channelConfig.has_value();
  const auto have = DescribeSettings(*driver.Settings(), withChannelConfig);
  const auto held = DescribeSettings(HeldInFile(file), withChannelConfig);
  const auto want = DescribeSettings(stored, withChannelConfig);
  // The same flag went into all three descriptions, so index i is one setting throughout. A file
  // current of 250 is stored as 200: a driver holding 200 does not differ, though the file's text
  // does.
  for (std::size_t i = 0; i < have.size(); ++i)
    comparison.rows.push_back(
        {have[i].name, have[i].value, held[i].value, want[i].value, have[i].value != want[i].value});
  return comparison;
}

}  // namespace qdr
