/*
 * Turns a set of driver settings into rows of display text and compares two sets by comparing
 * those texts. DescribeSettings fixes the order and wording of the rows; CompareSettings runs it
 * on both sides and walks the two lists by index. That pairing holds because the names and number
 * of rows depend only on withChannelConfig, not on the values in the settings, so a new row must
 * not depend on a value either.
 */
#include "operations/settings_rows.h"

#include "common/phrase.h"

#include <cstdio>

#include "protocol/device_identity.h"
#include "protocol/register_map.h"

namespace qdr {
namespace {

std::string OnOff(bool on) { return on ? QDR_TRANSLATE_NOOP("core", "on") : QDR_TRANSLATE_NOOP("core", "off"); }

// Pads to two digits, so 5 becomes "0x05". The callers mask their value to one byte, which takes
// five characters with the terminator; snprintf would cut off a value of more than five hex
// digits.
std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// "current 1" from the template "current %1", which the window translates as a whole
std::string Numbered(const char* name, int channel) { return Phrase{name, {std::to_string(channel)}}.English(); }

}  // namespace

std::vector<SettingRow> DescribeSettings(const DeviceSettings& settings, bool withChannelConfig) {
  std::vector<SettingRow> rows;
  rows.push_back({QDR_TRANSLATE_NOOP("core", "mode"), ModeText(settings.control)});
  // Channel n is switched by bit n - 1 of the control byte: channel 3 tests 1 << 2, which is 0x04.
  for (int channel = 1; channel <= reg::kChannelCount; ++channel)
    rows.push_back({Numbered(QDR_TRANSLATE_NOOP("core", "channel %1"), channel), OnOff(settings.control & (1 << (channel - 1)))});
  for (int channel = 1; channel <= reg::kChannelCount; ++channel)
    rows.push_back({Numbered(QDR_TRANSLATE_NOOP("core", "current %1"), channel),
                    std::to_string(settings.currents[static_cast<std::size_t>(channel - 1)] * reg::kMilliampsPerCode) + " mA"});
  for (int channel = 1; channel <= reg::kChannelCount; ++channel)
    rows.push_back({Numbered(QDR_TRANSLATE_NOOP("core", "level %1"), channel), std::to_string(settings.levels[static_cast<std::size_t>(channel - 1)])});
  rows.push_back({QDR_TRANSLATE_NOOP("core", "output type"), settings.options & reg::kLinearCurve
                                                                 ? QDR_TRANSLATE_NOOP("core", "linear")
                                                                 : QDR_TRANSLATE_NOOP("core", "logarithmic")});
  rows.push_back({QDR_TRANSLATE_NOOP("core", "start slot"), std::to_string(settings.startSlot)});
  if (withChannelConfig) {
    rows.push_back({QDR_TRANSLATE_NOOP("core", "channel count"), std::to_string(settings.channelConfig & reg::kChannelCountBits)});
    rows.push_back({QDR_TRANSLATE_NOOP("core", "twin mode"), OnOff(settings.channelConfig & reg::kTwinMode)});
    rows.push_back({QDR_TRANSLATE_NOOP("core", "tunable white"), OnOff(settings.channelConfig & reg::kTunableWhite)});
  }
  // bits the rows above do not name, so two drivers that differ only there still differ
  rows.push_back({QDR_TRANSLATE_NOOP("core", "register 0x0B, other bits"), Hex(settings.control & ~reg::kControlBits & 0xFF)});
  // The complement is an int with its high bits set, so & 0xFF limits the result to the register's
  // byte. With the linear bit at 0x40, options 0x45 leaves "0x05".
  rows.push_back({QDR_TRANSLATE_NOOP("core", "register 0x0C, other bits"), Hex(settings.options & ~reg::kLinearCurve & 0xFF)});
  if (withChannelConfig)
    rows.push_back({QDR_TRANSLATE_NOOP("core", "register 0x11, other bits"),
                    Hex(settings.channelConfig & ~(reg::kChannelCountBits | reg::kTwinMode | reg::kTunableWhite) & 0xFF)});
  return rows;
}

// Options 0x40 against 0x41 both read "linear", so the one difference they give is the row for the
// other bits of register 0x0C, "0x00" against "0x01". With withChannelConfig false, a differing
// channelConfig is not reported.
std::vector<SettingDifference> CompareSettings(const DeviceSettings& expected, const DeviceSettings& actual,
                                               bool withChannelConfig) {
  const auto want = DescribeSettings(expected, withChannelConfig);
  const auto have = DescribeSettings(actual, withChannelConfig);
  std::vector<SettingDifference> differences;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i].value != have[i].value) differences.push_back({want[i].name, want[i].value, have[i].value});
  return differences;
}

}  // namespace qdr
