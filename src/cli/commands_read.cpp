// Commands that list and read: interfaces, scan, info, test, save.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "cli/commands.h"
#include "protocol/device_identity.h"
#include "files/configuration_file.h"
#include "kit/kit_backend.h"
#include "protocol/channel_test.h"
#include "protocol/device_readout.h"
#include "protocol/interface_identity.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr::cli {
namespace {

constexpr unsigned kTestPauseMs = 100;

int ReadOrFail(Session& session, int address7, DeviceReadOut& device) {
  const auto address8 = static_cast<std::uint8_t>(address7 * 2);
  if (const int status = session.Check(ReadDevice(session.Handle(), address8, device, false), address7);
      status != kOk)
    return status;
  return session.Check(device.currentsStatus, address7);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

std::string Row(const char* label, const std::string& value) {
  std::string line = label;
  line.resize(14, ' ');
  return line + value;
}

}  // namespace

int Interfaces(Session& session) {
  if (!ArgCount(session, 0, "interfaces")) return kUsage;
  if (const int status = session.OpenKit(); status != kOk) return status;
  const auto modules = session.Modules();
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::string text = InterfaceText(modules[i]);
    if (session.Opts().json) {
      list.push_back({{"index", i + 1},
                      {"product_id", ViakitGetProductId(modules[i])},
                      {"serial", InterfaceSerial(modules[i])},
                      {"text", text}});
    } else {
      session.Out().Out(std::to_string(i + 1) + ": " + text);
    }
  }
  if (session.Opts().json) session.Out().Out(JsonText(nlohmann::json{{"interfaces", list}}));
  return kOk;
}

int Scan(Session& session) {
  if (!ArgCount(session, 0, "scan")) return kUsage;
  if (const int status = session.Start(); status != kOk) return status;
  const auto found = session.Scan();
  nlohmann::json devices = nlohmann::json::array();
  for (const int address : found) {
    if (session.Opts().json)
      devices.push_back({{"address", address}, {"address8", address * 2}, {"text", DeviceListText(address)}});
    else
      session.Out().Out(DeviceListText(address));
  }
  if (session.Opts().json) session.Out().Out(JsonText(nlohmann::json{{"devices", devices}}));
  if (found.empty()) {
    session.Out().Error("No Quadrel found on I2C-Bus.");
    return kFailed;
  }
  return kOk;
}

int Info(Session& session) {
  if (!ArgCount(session, 0, "info")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  DeviceReadOut device;
  if (const int status = ReadOrFail(session, address7, device); status != kOk) return status;

  std::vector<int> channelsOn;
  for (int channel = 1; channel <= 4; ++channel)
    if (device.control & (1 << (channel - 1))) channelsOn.push_back(channel);
  const bool linear = (device.options & reg::kLinearCurve) != 0;
  std::array<int, 4> milliamperes{};
  for (std::size_t i = 0; i < 4; ++i) milliamperes[i] = device.currents[i] * 5;

  if (session.Opts().json) {
    nlohmann::json info = {
        {"address", address7},
        {"serial", SerialText(device.block)},
        {"revision", RevisionText(device.block)},
        {"firmware", device.firmware},
        {"mode", ModeText(device.control)},
        {"mode_register", device.control},
        {"output_register", device.options},
        {"channels_on", channelsOn},
        {"levels", device.levels},
        {"current_codes", device.currents},
        {"currents_ma", milliamperes},
        {"start_slot", device.startSlot},
        {"output_type", linear ? "Linear" : "Logarithmic"}};
    if (device.hasChannelConfig) info["channel_config"] = device.channelConfig;
    session.Out().Out(JsonText(info));
    return kOk;
  }
  std::vector<std::string> on, levels, currents;
  for (const int channel : channelsOn) on.push_back(std::to_string(channel));
  for (const auto level : device.levels) levels.push_back(std::to_string(level));
  for (const int current : milliamperes) currents.push_back(std::to_string(current));
  char hex[8];
  auto& out = session.Out();
  out.Out(Row("Device", DeviceListText(address7)));
  out.Out(Row("Serial", SerialText(device.block)));
  out.Out(Row("Revision", RevisionText(device.block) + " (firmware " + std::to_string(device.firmware) + ")"));
  std::snprintf(hex, sizeof hex, "0x%02X", device.control);
  out.Out(Row("Mode", std::string(ModeText(device.control)) + " (register 0x0B = " + hex + ")"));
  out.Out(Row("Channels on", on.empty() ? "none" : Joined(on, " ")));
  out.Out(Row("Levels", Joined(levels, " ")));
  std::snprintf(hex, sizeof hex, "0x%02X", device.options);
  out.Out(Row("Output type", std::string(linear ? "Linear" : "Logarithmic") + " (register 0x0C = " + hex + ")"));
  out.Out(Row("Start slot", std::to_string(device.startSlot)));
  out.Out(Row("Currents", Joined(currents, " ") + " mA"));
  if (device.hasChannelConfig) {
    std::snprintf(hex, sizeof hex, "0x%02X", device.channelConfig);
    std::string options = std::to_string(device.channelConfig & 0x0F) + " channels";
    if (device.channelConfig & 0x80) options += ", tunable white";
    if (device.channelConfig & 0x40) options += ", twin mode";
    out.Out(Row("Channel cfg", options + " (register 0x11 = " + hex + ")"));
  }
  return kOk;
}

int Test(Session& session) {
  if (!ArgCount(session, 0, "test")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  const auto address8 = static_cast<std::uint8_t>(address7 * 2);
  if (const int status = session.Check(WriteRegister(session.Handle(), address8, reg::kOptions, reg::kTestStart), address7);
      status != kOk)
    return status;
  kit::Pause(kTestPauseMs);
  const std::uint8_t result = ReadTestResult(session.Handle(), address8);
  if (session.Opts().json) {
    nlohmann::json channels = nlohmann::json::array();
    for (int channel = 1; channel <= 4; ++channel)
      channels.push_back({{"channel", channel}, {"state", ChannelTestState(result, channel)}});
    session.Out().Out(JsonText(nlohmann::json{{"address", address7}, {"result", result}, {"channels", channels}}));
    return kOk;
  }
  for (int channel = 1; channel <= 4; ++channel) session.Out().Out(ChannelTestLine(result, channel));
  return kOk;
}

int Save(Session& session) {
  if (!ArgCount(session, 1, "save FILE")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  DeviceReadOut device;
  if (const int status = ReadOrFail(session, address7, device); status != kOk) return status;

  files::ConfigurationValues values;
  values.mode0 = device.control & (reg::kModeBits | reg::kChannelBits);
  values.mode1 = device.options;
  values.channels = device.channelConfig;
  for (std::size_t i = 0; i < 4; ++i) {
    values.dimm[i] = device.levels[i];
    // the window's current boxes keep codes within 16..200 whatever the driver held
    values.current[i] = std::clamp<std::uint8_t>(device.currents[i], 16, 200);
  }
  values.addressI2c = address7;
  values.addressDmx = device.startSlot;
  const std::string& file = session.Opts().args[0];
  if (const std::string error = files::SaveConfiguration(file, values); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  session.Out().Out("Saved the configuration of " + DeviceListText(address7) + " to " + file);
  return kOk;
}

}  // namespace qdr::cli
