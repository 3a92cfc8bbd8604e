#pragma once
// quadrelctl's commands. Each checks its arguments before anything is opened or sent,
// then makes the exchanges the window's handler makes for the same action.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "cli/session.h"
#include "files/configuration_check.h"
#include "files/configuration_file.h"
#include "operations/device_settings.h"

namespace qdr::cli {

using CommandFunction = int (*)(Session& session);

struct Command {
  std::string_view name;
  CommandFunction run;
};

// The command of that name, or null.
const Command* FindCommand(std::string_view name);

// reading and listing
int Interfaces(Session& session);
int Scan(Session& session);
int Info(Session& session);
int Test(Session& session);
int Save(Session& session);
// single settings
int Mode(Session& session);
int Channel(Session& session);
int Current(Session& session);
int Level(Session& session);
int StartSlot(Session& session);
int OutputType(Session& session);
int ChannelCount(Session& session);
int TunableWhite(Session& session);
int Twin(Session& session);
// maintenance
int Store(Session& session);
int Reset(Session& session);
int Broadcast(Session& session);
int SetAddress(Session& session);
int PowerCycle(Session& session);
// files
int Upload(Session& session);
int Apply(Session& session);
int BenchDump(Session& session);
// installations
int Snapshot(Session& session);
int Diff(Session& session);
int Restore(Session& session);
int Identify(Session& session);
int Doctor(Session& session);
// production
int Line(Session& session);
// ledger init URL: makes or upgrades the line's ledger in PostgreSQL
int Ledger(Session& session);

// shared by the commands
// One JSON document as text; text that is not UTF-8 (a file name) is shown replaced, not thrown.
std::string JsonText(const nlohmann::json& document);
int UsageError(Session& session, const std::string& message);
bool ArgCount(Session& session, std::size_t count, const char* form);
// Starts the session and finds the driver; kOk or the exit status.
int StartOnDevice(Session& session, int& address7);
// "the Quadrel at 20 (8bit: 40)"
std::string DriverText(int address7);
// The end of a command that wrote into one driver in a unit of an InterruptGuard, once
// the unit has reported: after an interrupt it says that the driver's writes were finished
// first and gives kFailed; otherwise status.
int AfterUnit(Session& session, int address7, int status);
// Asks question unless --yes was given: kOk to go on, else the exit status (the console
// has said why).
int Confirmed(Session& session, const char* question);
// Reads a configuration file to put into a driver, as the window loads it: its settings
// (LoadedSettings), a warning on stderr for keys it lacks, and one for each value the
// reading bends (files::BentValues), with what apply writes instead. kOk, or kFailed after
// saying why the file was refused (a file without the setup section or any of its keys
// would put zeros into the driver; with --strict, a file with a value bent or missing).
int LoadDriverSettings(Session& session, const std::string& file, DeviceSettings& settings);
// The same, with the file's values as they are.
int LoadDriverConfiguration(Session& session, const std::string& file, files::ConfigurationValues& values);
// The words of the two for a file read: the warnings, or with --strict the refusal. kOk or kFailed.
int CheckDriverConfiguration(Session& session, const std::string& file, const std::string& warning,
                             const std::vector<files::BentValue>& bent);
// "i2c", "dmx", "dali", "sequence" to the mode bits; false for anything else
bool ParseMode(std::string_view text, std::uint8_t& bits);
// the driver address of the 7-bit address in the 8-bit form requests carry
inline std::uint8_t Address8(int address7) { return static_cast<std::uint8_t>(address7 * 2); }
bool ParseOnOff(std::string_view text, bool& on);
// Reads register 0x0B as the window keeps it (bits 6 and 7 clear); kOk, or the exit status
// after saying that the driver did not answer.
int ReadControl(Session& session, int address7, std::uint8_t& control);

}  // namespace qdr::cli
