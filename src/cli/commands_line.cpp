// The production line: drivers programmed, tested and logged one after another, one jig
// per interface module, the jigs at the same time.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "common/user_folders.h"
#include "common/utc_time.h"
#include "files/line_log.h"
#include "files/line_recipe.h"
#include "operations/apply_settings.h"
#include "operations/line_run.h"
#include "protocol/device_identity.h"
#include "protocol/interface_identity.h"

namespace qdr::cli {
namespace {

constexpr int kDefaultFactoryAddress7 = 0x20;

std::string HostName() {
  char name[256] = "";
  if (::gethostname(name, sizeof name - 1) != 0) return "station";
  return name;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// seconds to the millisecond, as the log writes them
double Rounded(double seconds) { return static_cast<double>(static_cast<long long>(seconds * 1000 + 0.5)) / 1000; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The recipe with the options over it, as the line runs it.
struct LineSetUp {
  LinePlan plan;
  LineAddressing addressing;
};

int PrepareLine(Session& session, const std::string& file, LineSetUp& setUp) {
  files::LineRecipe recipe;
  std::string error;
  if (!files::LoadLineRecipe(file, recipe, error)) {
    session.Out().Error(error);
    return kFailed;
  }
  if (!recipe.warning.empty()) session.Out().Error(recipe.warning);
  const Options& options = session.Opts();
  setUp.plan.settings = LoadedSettings(recipe.values);
  setUp.plan.factoryAddress7 =
      options.factoryAddress.value_or(recipe.line.factoryAddress7.value_or(kDefaultFactoryAddress7));
  setUp.plan.expected = recipe.line.channelTest.value_or(files::DefaultExpectedTest(recipe.values.mode0));
  setUp.plan.recipeHash = RecipeHash(setUp.plan.settings, setUp.plan.expected);
  if (options.lineAddress || options.firstAddress)
    setUp.addressing = {options.lineAddress, options.firstAddress};
  else
    setUp.addressing = {recipe.line.address7, recipe.line.firstAddress7};
  return kOk;
}

std::string JigName(ViakitHandle handle, std::size_t index) {
  const std::string serial = InterfaceSerial(handle);
  return serial.empty() ? "module " + std::to_string(index + 1) : serial;
}

std::string Reason(const UnitResult& result) {
  if (result.Passed()) return {};
  return std::string(UnitStepName(*result.failedStep)) + ": " + result.reason;
}

// One driver's verdict; logged false marks one whose log row could not be written.
void PrintUnit(Session& session, const files::LineLogRow& row, const UnitResult& result, bool logged) {
  if (session.Opts().json) {
    nlohmann::json line = {{"time", row.time},
                           {"station", row.station},
                           {"operator", row.operatorName},
                           {"jig", row.jig},
                           {"serial", row.serial},
                           {"firmware", row.firmware},
                           {"recipe", row.recipe},
                           {"address", row.address7},
                           {"verdict", row.passed ? "PASS" : "FAIL"},
                           {"step", result.Passed() ? nlohmann::json() : UnitStepName(*result.failedStep)},
                           {"reason", result.reason},
                           {"seconds", Rounded(row.seconds)},
                           {"logged", logged}};
    session.Out().Out(JsonText(line));
    return;
  }
  const std::string driver = row.serial.empty() ? "a driver" : row.serial;
  const std::string unlogged = logged ? "" : " - NOT LOGGED";
  if (row.passed)
    session.Out().Out("jig " + row.jig + ": " + driver + " PASS at " + DeviceListText(row.address7) + " in " +
                      Seconds(row.seconds) + unlogged);
  else
    session.Out().Out("jig " + row.jig + ": " + driver + " FAIL at " + row.reason + " (" + Seconds(row.seconds) + ")" +
                      unlogged);
}

void PrintSummary(Session& session, const LineOutcome& outcome, const std::vector<std::string>& jigNames,
                  std::size_t notLogged) {
  std::size_t passed = 0;
  std::size_t failed = 0;
  for (const auto& jig : outcome.jigs) {
    passed += jig.passed;
    failed += jig.failed;
  }
  const std::size_t total = passed + failed;
  const double yield = total == 0 ? 0 : 100.0 * static_cast<double>(passed) / static_cast<double>(total);
  if (session.Opts().json) {
    nlohmann::json jigs = nlohmann::json::array();
    for (std::size_t i = 0; i < outcome.jigs.size(); ++i)
      jigs.push_back({{"jig", jigNames[i]},
                      {"drivers", outcome.jigs[i].seconds.size()},
                      {"median_seconds", Rounded(Median(outcome.jigs[i].seconds))},
                      {"stopped", outcome.jigs[i].error.empty() ? nlohmann::json() : nlohmann::json(outcome.jigs[i].error)}});
    session.Out().Out(JsonText({{"summary", {{"passed", passed}, {"failed", failed}, {"yield_percent", yield},
                                             {"not_logged", notLogged}, {"jigs", jigs}}}}));
    return;
  }
  char line[96];
  std::snprintf(line, sizeof line, "Passed %zu, failed %zu, yield %.1f %%", passed, failed, yield);
  session.Out().Out(line + (notLogged ? ", " + std::to_string(notLogged) + " not logged" : std::string()));
  for (std::size_t i = 0; i < outcome.jigs.size(); ++i) {
    const auto& jig = outcome.jigs[i];
    session.Out().Out("jig " + jigNames[i] + ": " + std::to_string(jig.seconds.size()) +
                      (jig.seconds.size() == 1 ? " driver" : " drivers") +
                      (jig.seconds.empty() ? "" : ", median " + Seconds(Median(jig.seconds)) + " per driver") +
                      (jig.error.empty() ? "" : "; stopped: " + jig.error));
  }
}

}  // namespace

int Line(Session& session) {
  if (!ArgCount(session, 1, "line RECIPE.cfg --log FILE [--address ADDR | --first-address ADDR] [--count N]"))
    return kUsage;
  const Options& options = session.Opts();
  if (options.log.empty())
    return UsageError(session, "line needs --log FILE: the record of every driver, read again at the next start so "
                               "a driver is never programmed twice");
  LineSetUp setUp;
  if (const int status = PrepareLine(session, options.args[0], setUp); status != kOk) return status;

  files::LineLogWriter log;
  files::LineLogHistory history;
  if (const std::string error = log.Open(options.log, history); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  // said once, when the run that cut it is the last one; the row keeps counting afterwards
  if (history.cutShort && !history.cutRows.empty()) {
    session.Out().Error(options.log + ": line " + std::to_string(history.cutRows.back()) +
                        " was cut short while it was written (a power cut, a full disk); what it gives counts, and "
                        "the next row starts on a line of its own");
    for (const std::string& serial : history.partialSerials)
      session.Out().Error(options.log + ": the cut row ends in the serial \"" + serial +
                          "\", perhaps not whole; check that driver by hand before it goes on a jig");
  }
  std::vector<ViakitHandle> jigs;
  if (const int status = session.ChooseModules(jigs); status != kOk) return status;
  // the modules are this run's: only now is a new log made, or a header or line end written
  if (const std::string error = log.Begin(history); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  std::vector<std::string> jigNames;
  for (std::size_t i = 0; i < jigs.size(); ++i) jigNames.push_back(JigName(jigs[i], i));

  const std::string station = options.station.value_or(HostName());
  const std::string operatorName = options.operatorName.value_or(UserName(::getuid()));
  LineLedger ledger(setUp.addressing, history.serials, history.givenAddresses);
  std::string names;
  for (const auto& name : jigNames) names += (names.empty() ? "" : ", ") + name;
  session.Out().Error("line: " + std::to_string(jigs.size()) + (jigs.size() == 1 ? " jig (" : " jigs (") + names +
                      "), recipe " + setUp.plan.recipeHash + ", drivers expected at " +
                      DeviceListText(setUp.plan.factoryAddress7) + ", " + std::to_string(history.serials.size()) +
                      " serials in the log; Ctrl+C ends the run once the drivers on the jigs are done");

  InterruptGuard guard;
  std::size_t notLogged = 0;
  const auto onUnit = [&](const LineUnit& unit) {
    files::LineLogRow row{NowIso8601(),         station, operatorName, jigNames[unit.jig], unit.result.serial,
                          unit.result.firmware, setUp.plan.recipeHash, unit.result.address7, unit.result.Passed(),
                          Reason(unit.result),  unit.seconds};
    std::string error = log.Append(row);
    PrintUnit(session, row, unit.result, error.empty());
    if (error.empty()) return error;
    ++notLogged;
    const std::string driver = row.serial.empty() ? "a driver" : row.serial;
    return error + ": " + driver + " on jig " + row.jig + " was worked on but is not in the log; the line stopped";
  };
  const auto onJigStopped = [&](std::size_t jig, const std::string& why) {
    session.Out().Error("jig " + jigNames[jig] + " stopped: " + why + "; put no more drivers on it");
  };
  std::optional<std::size_t> count;
  if (options.count) count = static_cast<std::size_t>(*options.count);
  const LineOutcome outcome =
      RunLine(jigs, setUp.plan, ledger, InterruptGuard::Interrupted(), count, onUnit, onJigStopped);

  int status = kOk;
  if (!outcome.stopReason.empty()) {
    session.Out().Error(outcome.stopReason);
    status = kFailed;
  }
  for (const auto& jig : outcome.jigs)
    if (!jig.error.empty()) status = kFailed;
  PrintSummary(session, outcome, jigNames, notLogged);
  for (const auto& jig : outcome.jigs)
    if (jig.failed > 0) status = kFailed;
  return status;
}

}  // namespace qdr::cli
