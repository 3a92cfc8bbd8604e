/*
 * Looks commands up by name and holds the steps that several of them share. A step that can end a
 * command gives an exit status, and the caller goes on only with kOk and otherwise returns that
 * status unchanged. A configuration file passes from LoadDriverSettings through
 * LoadDriverConfiguration to CheckDriverConfiguration, so that it can be refused before a caller
 * opens a module.
 */
#include "cli/commands.h"

#include <array>

#include "cli/interrupt_guard.h"
#include "files/configuration_check.h"
#include "operations/apply_settings.h"
#include "protocol/device_identity.h"
#include "protocol/register_map.h"

namespace qdr::cli {

const Command* FindCommand(std::string_view name) {
  // The size must match the entries: a larger one would leave entries with an empty name and a
  // null run, which an empty name would find. Being static, the table outlives the call, so the
  // pointer returned stays valid.
  static constexpr std::array<Command, 29> kCommands = {{
      {"interfaces", Interfaces}, {"scan", Scan}, {"info", Info}, {"mode", Mode},
      {"channel", Channel}, {"current", Current}, {"level", Level}, {"start-slot", StartSlot},
      {"output-type", OutputType}, {"channel-count", ChannelCount},
      {"tunable-white", TunableWhite}, {"twin", Twin}, {"store", Store}, {"reset", Reset},
      {"test", Test}, {"broadcast", Broadcast}, {"set-address", SetAddress},
      {"upload", Upload}, {"save", Save}, {"apply", Apply}, {"power-cycle", PowerCycle},
      {"bench-dump", BenchDump}, {"snapshot", Snapshot}, {"diff", Diff}, {"restore", Restore},
      {"identify", Identify}, {"doctor", Doctor}, {"line", Line}, {"ledger", Ledger},
  }};
  for (const auto& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// An indent of -1 puts the whole document on one line.
std::string JsonText(const nlohmann::json& document) {
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int UsageError(Session& session, const std::string& message) {
  session.Out().Error(message);
  return kUsage;
}

bool ArgCount(Session& session, std::size_t count, const char* form) {
  if (session.Opts().args.size() == count) return true;
  session.Out().Error(std::string("usage: quadrelctl [OPTIONS] ") + form);
  return false;
}

// A serial given with the options takes the place of both steps below: StartOnSerial opens the
// session and finds the address in one go.
int StartOnDevice(Session& session, int& address7) {
  if (!session.Opts().deviceSerial.empty()) return session.StartOnSerial(address7);
  if (const int status = session.Start(); status != kOk) return status;
  return session.ResolveDevice(address7);
}

std::string DriverText(int address7) { return "the Quadrel at " + DeviceListText(address7); }

// An interrupt overrides even a status of kOk, so a command whose writes all went through still
// ends with kFailed.
int AfterUnit(Session& session, int address7, int status) {
  if (!InterruptGuard::Interrupted()) return status;
  session.Out().Error("interrupted; the writes into " + DriverText(address7) + " were finished first");
  return kFailed;
}

int Confirmed(Session& session, const char* question) {
  switch (session.Out().Confirm(question)) {
    case Console::Answer::Yes: return kOk;
    case Console::Answer::No:
      session.Out().Error("cancelled; nothing was sent");
      return kFailed;
    case Console::Answer::Refused: break;
  }
  // Reached by Refused alone: a question that could not be put counts as a usage error, a No as a
  // failure.
  return kUsage;
}

int CheckDriverConfiguration(Session& session, const std::string& file, const std::string& warning,
                             const std::vector<files::BentValue>& bent) {
  if (!warning.empty()) session.Out().Error("warning: " + warning + ", as the window reads it");
  const bool strict = session.Opts().strict;
  for (const auto& value : bent) {
    // Only its message is skipped: the value still counts in bent, so with --strict a file whose
    // one fault is a missing key is refused below, and without it gives kOk.
    if (value.fault == files::BentValue::Fault::kMissing) continue;  // the warning above names it
    if (strict)
      session.Out().Error(files::BentValueText(file, value));
    else
      session.Out().Error("warning: " + files::BentValueText(file, value) + "; apply writes " + value.written);
  }
  if (!strict || bent.empty()) return kOk;
  session.Out().Error(file + " is refused: with --strict every value a store writes must be there, a plain decimal "
                      "number in its register's range; nothing was sent");
  return kFailed;
}

int LoadDriverConfiguration(Session& session, const std::string& file, files::ConfigurationValues& values) {
  std::string error, warning;
  std::vector<files::BentValue> bent;
  if (!files::LoadConfigurationForDriver(file, values, error, warning, &bent)) {
    session.Out().Error(error);
    return kFailed;
  }
  return CheckDriverConfiguration(session, file, warning, bent);
}

int LoadDriverSettings(Session& session, const std::string& file, DeviceSettings& settings) {
  files::ConfigurationValues values;
  // On a failure settings keeps what the caller had in it.
  if (const int status = LoadDriverConfiguration(session, file, values); status != kOk) return status;
  settings = LoadedSettings(values);
  return kOk;
}

bool ParseMode(std::string_view text, std::uint8_t& bits) {
  static constexpr std::pair<std::string_view, std::uint8_t> kModes[] = {
      {"i2c", reg::kModeI2c}, {"dmx", reg::kModeDmx}, {"dali", reg::kModeDali},
      {"sequence", reg::kModeSequence}};
  // The match is exact and case-sensitive: "dmx" sets bits to reg::kModeDmx, while "DMX" gives
  // false and leaves bits alone.
  for (const auto& [name, value] : kModes)
    if (text == name) {
      bits = value;
      return true;
    }
  return false;
}

bool ParseOnOff(std::string_view text, bool& on) {
  // Checked before on is assigned, so other text does not pass for "off".
  if (text != "on" && text != "off") return false;
  on = text == "on";
  return true;
}

}  // namespace qdr::cli
