#pragma once
// A driver's settings as people read them, one named row each, and the rows in which two
// sets of settings differ. Snapshots, their comparison with the bus, and the comparison of
// a driver with a configuration file all name a setting the same way.
#include <string>
#include <vector>

#include "operations/device_settings.h"

namespace qdr {

struct SettingRow {
  std::string name;   // "mode", "channel 1", "current 1", "level 1", "output type", ...
  std::string value;  // "DMX 512", "on", "350 mA", "4095", "linear", ...
};

// Every setting in a fixed order: mode, channels 1..4, currents 1..4, levels 1..4, output
// type, start slot, then with withChannelConfig the channel count, twin mode and tunable
// white. Register bits none of these rows names get a row of their own ("register 0x0B,
// other bits") so no difference goes unseen.
[[nodiscard]] std::vector<SettingRow> DescribeSettings(const DeviceSettings& settings, bool withChannelConfig);

struct SettingDifference {
  std::string name;
  std::string expected;  // the snapshot's or the file's value
  std::string actual;    // the driver's value
};

// The rows whose values differ, in DescribeSettings' order; empty when they are equal.
[[nodiscard]] std::vector<SettingDifference> CompareSettings(const DeviceSettings& expected,
                                                             const DeviceSettings& actual,
                                                             bool withChannelConfig);

}  // namespace qdr
