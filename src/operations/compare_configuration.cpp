#include "operations/compare_configuration.h"

#include <algorithm>

#include "operations/apply_settings.h"
#include "operations/settings_rows.h"
#include "operations/store.h"
#include "protocol/register_map.h"

namespace qdr {

bool ConfigurationComparison::Equal() const {
  return readOut.Ok() && std::none_of(rows.begin(), rows.end(), [](const ComparedSetting& row) { return row.differs; });
}

ConfigurationComparison CompareWithConfiguration(ViakitHandle handle, std::uint8_t address8,
                                                 const DeviceSettings& fileSettings) {
  ConfigurationComparison comparison;
  DeviceReadOut driver;
  comparison.readOut = ReadOut(handle, address8, driver, false);
  if (!comparison.readOut.Ok()) return comparison;
  DeviceSettings expected = SettingsAsKept(fileSettings);
  expected.channelConfig = ChannelConfigOfDriver(driver.firmware, driver.channelConfig);
  const bool withChannelConfig = driver.channelConfig.has_value();
  const auto have = DescribeSettings(*driver.Settings(), withChannelConfig);
  const auto want = DescribeSettings(expected, withChannelConfig);
  for (std::size_t i = 0; i < have.size(); ++i)
    comparison.rows.push_back({have[i].name, have[i].value, want[i].value, have[i].value != want[i].value});
  return comparison;
}

}  // namespace qdr
