// Commands that list and read: interfaces, scan, info, test, save.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "cli/commands.h"
#include "common/atomic_file.h"
#include "protocol/device_identity.h"
#include "files/configuration_file.h"
#include "kit/exchange_log.h"
#include "protocol/channel_test.h"
#include "operations/maintenance.h"
#include "operations/read_out.h"
#include "kit/kit_backend.h"
#include "protocol/interface_identity.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr::cli {
namespace {

// The read-out without the mode write-back: reading a driver from here changes nothing.
int ReadOrFail(Session& session, int address7, DeviceReadOut& device) {
  // The outcome lands in device, and only the exit status comes back. Callers look into device
  // only after kOk, because they dereference its block and settings without a further test.
  return session.Check(ReadOut(session.Handle(), Address8(address7), device, false).status, address7);
}

// Puts the separator before every part but the first, so "1" and "3" with a blank give "1 3", and
// an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// Pads the label with blanks to 14 characters so that the values line up in one column. "Output
// type" has 11 characters and gets 3 blanks; resize would cut a label longer than 14.
std::string Row(const char* label, const std::string& value) {
  std::string line = label;
  line.resize(14, ' ');
  return line + value;
}

// "length 14: 0E 78 56 ...", saying when the block is too short to hold serial and firmware
// or longer than what was kept of it.
std::string InfoBlockRow(const DeviceReadOut& readOut) {
  // blockLength is the length reported for the block, and RawInfoBlock may hand back fewer bytes
  // than that. The two are compared below, so a reported 20 with 16 bytes at hand ends in "(16 of
  // 20 bytes kept)".
  const std::size_t length = readOut.blockLength;
  const std::vector<std::uint8_t> raw = RawInfoBlock(length, *readOut.block);
  std::string text = "length " + std::to_string(length) + ": " + kit::HexBytes(raw);
  if (raw.size() < length)
    text += " ... (" + std::to_string(raw.size()) + " of " + std::to_string(length) + " bytes kept)";
  // Judged by the reported length, not by the bytes kept, so this remark and the one about kept
  // bytes are independent and can both appear.
  if (length < kIdentityBlockLength) text += " (too short for serial and firmware: what it lacks shows as 0)";
  return text;
}

// The block as one string of hex digits, as a bench file writes it.
std::string InfoBlockDigits(const DeviceReadOut& readOut) {
  std::string digits = kit::HexBytes(RawInfoBlock(readOut.blockLength, *readOut.block));
  // HexBytes puts blanks between the bytes; without them "0E 78 56" becomes "0E7856".
  std::erase(digits, ' ');
  return digits;
}

}  // namespace

// Opens the kit but starts no transfer set-up, unlike the other commands here, since it names
// modules and addresses no driver. With an empty module list it still returns kOk: text mode then
// prints nothing and JSON an empty list.
int Interfaces(Session& session) {
  if (!ArgCount(session, 0, "interfaces")) return kUsage;
  if (const int status = session.OpenKit(); status != kOk) return status;
  const auto modules = session.Modules();
  // The texts are made for the whole list at once and matched by position, so texts[i] belongs to
  // modules[i] and neither list may be reordered alone.
  const std::vector<std::string> texts = InterfaceTexts(modules);
  // Made an array explicitly: a default json value is null, and an empty list would then print as
  // null instead of [].
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::string& text = texts[i];
    if (session.Opts().json) {
      const std::string serial = InterfaceSerial(modules[i]);
      // The index counts from 1, as --interface takes it and as the text line shows it.
      nlohmann::json entry = {{"index", i + 1},
                              {"product_id", ViakitGetProductId(modules[i])},
                              {"serial", serial},
                              {"text", text}};
      // where it is attached tells apart a module without a serial number, or one whose
      // serial another listed module reports too
      const bool shared = std::count_if(modules.begin(), modules.end(), [&](ViakitHandle other) {
                            // The module counts itself too, so one match is normal and only a
                            // count above 1 means that another module reports the same serial.
                            return InterfaceSerial(other) == serial;
                          }) > 1;
      // The key is left out when the serial alone identifies the module, so readers of the JSON
      // must treat it as optional.
      if (serial.empty() || shared) entry["location"] = kit::ModuleLocation(modules[i]);
      list.push_back(std::move(entry));
    } else {
      session.Out().Out(std::to_string(i + 1) + ": " + text);
    }
  }
  if (session.Opts().json) session.Out().Out(JsonText(nlohmann::json{{"interfaces", list}}));
  return kOk;
}

// Lists what the scan found before looking at how the scan ended. A scan that stops part-way
// therefore still shows the drivers it reached, and its failure becomes the exit status
// afterwards.
int Scan(Session& session) {
  if (!ArgCount(session, 0, "scan")) return kUsage;
  if (const int status = session.Start(); status != kOk) return status;
  std::vector<int> found;
  // The status is held back until the output is done; returning here would lose the addresses
  // already in found.
  const int scanned = session.Scan(found);
  nlohmann::json devices = nlohmann::json::array();
  for (const int address : found) {
    // JSON carries the addresses as plain numbers: a driver at 0x20 gives address 32 and address8
    // 64, the 7-bit address shifted left by one.
    if (session.Opts().json)
      devices.push_back({{"address", address}, {"address8", address * 2}, {"text", DeviceListText(address)}});
    else
      session.Out().Out(DeviceListText(address));
  }
  if (session.Opts().json) session.Out().Out(JsonText(nlohmann::json{{"devices", devices}}));
  // Comes before the test for an empty list, so that a scan that broke off is reported as such and
  // not as a bus without drivers.
  if (scanned != kOk) return scanned;
  if (found.empty()) {
    session.Out().Error("No Quadrel found on I2C-Bus.");
    return kFailed;
  }
  return kOk;
}

// Reads the driver once and then renders that one read-out either as JSON or as rows, so the
// values within one answer all come from the same read-out.
int Info(Session& session) {
  if (!ArgCount(session, 0, "info")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  DeviceReadOut readOut;
  if (const int status = ReadOrFail(session, address7, readOut); status != kOk) return status;
  const DeviceSettings device = *readOut.Settings();  // all there after a good read-out

  // Channel N is bit N-1 of the control register: 0x05 has bits 0 and 2 set and gives channels 1
  // and 3.
  std::vector<int> channelsOn;
  for (int channel = 1; channel <= reg::kChannelCount; ++channel)
    if (device.control & (1 << (channel - 1))) channelsOn.push_back(channel);
  const bool linear = (device.options & reg::kLinearCurve) != 0;
  // Held as int because the products outgrow a byte: the highest code, 200, stands for 1000 mA. A
  // code of 70 gives 350 mA.
  std::array<int, reg::kChannelCount> milliamperes{};
  for (std::size_t i = 0; i < milliamperes.size(); ++i) milliamperes[i] = device.currents[i] * reg::kMilliampsPerCode;

  if (session.Opts().json) {
    // The registers go out as numbers, so a control value of 0x0F reads 15 here, while the text
    // form shows it in hex. Both the raw current codes and the milliamperes are given.
    nlohmann::json info = {
        {"address", address7},
        {"serial", SerialText(*readOut.block)},
        {"revision", RevisionText(*readOut.block)},
        {"firmware", readOut.firmware},
        {"info_block", InfoBlockDigits(readOut)},
        {"mode", ModeText(device.control)},
        {"mode_register", device.control},
        {"output_register", device.options},
        {"channels_on", channelsOn},
        {"levels", device.levels},
        {"current_codes", device.currents},
        {"currents_ma", milliamperes},
        {"start_slot", device.startSlot},
        {"output_type", linear ? "Linear" : "Logarithmic"}};
    // readOut.channelConfig says whether the register was read, and device.channelConfig holds its
    // value. For a driver without it the key is missing instead of showing a made-up 0.
    if (readOut.channelConfig) info["channel_config"] = device.channelConfig;
    session.Out().Out(JsonText(info));
    return kOk;
  }
  // Joined takes strings, so the numbers are turned into text first.
  std::vector<std::string> on, levels, currents;
  for (const int channel : channelsOn) on.push_back(std::to_string(channel));
  for (const auto level : device.levels) levels.push_back(std::to_string(level));
  for (const int current : milliamperes) currents.push_back(std::to_string(current));
  // One buffer serves all the register values. Each is copied into a row's string before the next
  // snprintf overwrites it, so every snprintf has to stay directly ahead of the row that uses it.
  char hex[8];
  auto& out = session.Out();
  out.Out(Row("Device", DeviceListText(address7)));
  out.Out(Row("Serial", SerialText(*readOut.block)));
  out.Out(Row("Revision", RevisionText(*readOut.block) + " (firmware " + std::to_string(readOut.firmware) + ")"));
  out.Out(Row("Info block", InfoBlockRow(readOut)));
  std::snprintf(hex, sizeof hex, "0x%02X", device.control);
  out.Out(Row("Mode", std::string(ModeText(device.control)) + " (register 0x0B = " + hex + ")"));
  // Without this case the row would end after its label when no channel is on.
  out.Out(Row("Channels on", on.empty() ? "none" : Joined(on, " ")));
  out.Out(Row("Levels", Joined(levels, " ")));
  std::snprintf(hex, sizeof hex, "0x%02X", device.options);
  out.Out(Row("Output type", std::string(linear ? "Linear" : "Logarithmic") + " (register 0x0C = " + hex + ")"));
  out.Out(Row("Start slot", std::to_string(device.startSlot)));
  out.Out(Row("Currents", Joined(currents, " ") + " mA"));
  if (readOut.channelConfig) {
    std::snprintf(hex, sizeof hex, "0x%02X", device.channelConfig);
    // The count sits unshifted in its bits, so a register value of 0x04 shows as "4 channels"; the
    // option flags are tested separately and appended.
    std::string options = std::to_string(device.channelConfig & reg::kChannelCountBits) + " channels";
    if (device.channelConfig & reg::kTunableWhite) options += ", tunable white";
    if (device.channelConfig & reg::kTwinMode) options += ", twin mode";
    out.Out(Row("Channel cfg", options + " (register 0x11 = " + hex + ")"));
  }
  return kOk;
}

// Runs the test once and takes all four channel states out of the single result byte. kOk means
// that the test ran and was read; a channel reported as open or off does not change the exit
// status.
int Test(Session& session) {
  if (!ArgCount(session, 0, "test")) return kUsage;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // Holds a meaningful value only once Check has returned kOk; the 0 set here is never shown as a
  // result.
  std::uint8_t result = 0;
  if (const int status = session.Check(RunChannelTest(session.Handle(), Address8(address7), result), address7);
      status != kOk)
    return status;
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

// Goes from the cheapest check to the last write: the argument count, the target file, the driver,
// then the file itself. The file is written only after a complete read-out, so a driver that fails
// to answer leaves it as it was.
int Save(Session& session) {
  if (!ArgCount(session, 1, "save FILE")) return kUsage;
  const std::string& file = session.Opts().args[0];
  // a target that cannot take the file is refused before the driver is read
  if (const std::string refusal = CheckReplaceable(file); !refusal.empty()) {
    session.Out().Error(refusal);
    return kFailed;
  }
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  DeviceReadOut readOut;
  if (const int status = ReadOrFail(session, address7, readOut); status != kOk) return status;
  const DeviceSettings device = *readOut.Settings();  // all there after a good read-out

  files::ConfigurationValues values;
  // Masked as ReadControl masks it, so bits 6 and 7 of the register never reach the file.
  values.mode0 = device.control & reg::kControlBits;
  values.mode1 = device.options;
  values.channels = device.channelConfig;
  // Levels and currents are both per channel, so one index serves both. The clamp turns a code of
  // 0 into 16 (80 mA) and 255 into 200 (1000 mA), which means that the file can differ from what
  // info shows for the same driver.
  for (std::size_t i = 0; i < values.dimm.size(); ++i) {
    values.dimm[i] = device.levels[i];
    // the window's current boxes keep codes within 16..200 whatever the driver held
    values.current[i] = std::clamp(device.currents[i], reg::kMinCurrentCode, reg::kMaxCurrentCode);
  }
  // The 7-bit address, not the shifted one the transfers use.
  values.addressI2c = address7;
  values.addressDmx = static_cast<std::uint16_t>(device.startSlot);
  // The call returns the reason for a failure; an empty text means that the file was written.
  if (const std::string error = files::SaveConfiguration(file, values); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  session.Out().Out("Saved the configuration of " + DeviceListText(address7) + " to " + file);
  return kOk;
}

}  // namespace qdr::cli
