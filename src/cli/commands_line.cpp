// The production line: drivers programmed, tested and logged one after another, one jig
// per interface module, the jigs at the same time.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "common/user_folders.h"
#include "common/utc_time.h"
#include "files/line_log.h"
#include "files/line_recipe.h"
#include "ledger/pg_line_ledger.h"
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
  setUp.plan.stopAfterFailures = static_cast<std::size_t>(options.stopAfterFailures.value_or(0));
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

// The log's reason: a failure's step and why; for a pass after failed tries, "re-test 1
// after channel test: channel 2 is Open, expected OK", so a spreadsheet tells a first-pass
// driver (PASS, no reason) from one that passed on a re-test (PASS, "re-test ...").
std::string Reason(const UnitResult& result) {
  if (!result.Passed() || result.retest == 0) return UnitReason(result);
  return "re-test " + std::to_string(result.retest) + (result.lastFailure.empty() ? "" : " after " + result.lastFailure);
}

std::string Plural(std::size_t count, const std::string& one, const std::string& more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

// "stopped: the interface module stopped answering", "stopped after 3 failures in a row:
// check the fixture" (LinePlan::stopAfterFailures)
std::string Stopped(const JigOutcome& jig) {
  return jig.failuresInARow ? "stopped " + jig.error : "stopped: " + jig.error;
}

// "0x21 or 0x20": where a driver claimed without its verdict may answer
std::string HexAddresses(const std::vector<int>& addresses) {
  std::string text;
  for (const int address7 : addresses) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", address7);
    text += (text.empty() ? "" : " or ") + std::string(hex);
  }
  return text;
}

// The steps a driver can fail at, in the order it meets them; a duplicate refused is apart.
constexpr std::array<UnitStep, 6> kFailingSteps = {UnitStep::Identity,    UnitStep::Recipe, UnitStep::Store,
                                                   UnitStep::ChannelTest, UnitStep::Verify, UnitStep::Address};

// What the drivers of a run came to, as a factory reads it: tries passed and failed, the
// failures per step, the duplicates refused apart (nothing was written to them), and the
// yields over drivers, a driver that came back for a re-test counted once.
class LineTally {
 public:
  struct Tries {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t duplicates = 0;
    std::map<UnitStep, std::size_t> failures;  // per step
  };

  explicit LineTally(std::size_t jigs) : jigs_(jigs) {}

  void Add(std::size_t jig, const UnitResult& result) {
    for (Tries* tries : {&all_, &jigs_[jig]}) {
      if (result.failedStep == UnitStep::Duplicate) ++tries->duplicates;
      else if (result.Passed()) ++tries->passed;
      else ++tries->failures[*result.failedStep];
      if (result.failedStep && result.failedStep != UnitStep::Duplicate) ++tries->failed;
    }
    if (result.failedStep == UnitStep::Duplicate) return;
    if (result.serial.empty()) {
      ++unread_;  // never identified: a driver of its own
      return;
    }
    const auto [fate, first] = drivers_.try_emplace(result.serial);
    if (first) fate->second.firstPass = result.Passed() && result.retest == 0;
    fate->second.passed = fate->second.passed || result.Passed();
  }

  const Tries& All() const { return all_; }
  const Tries& Jig(std::size_t jig) const { return jigs_[jig]; }
  std::size_t Drivers() const { return drivers_.size() + unread_; }
  std::size_t FirstPass() const { return Count(&Fate::firstPass); }
  std::size_t Passed() const { return Count(&Fate::passed); }
  // every driver tried passed, at last, and none was refused
  bool AllPassed() const { return Passed() == Drivers() && all_.duplicates == 0; }

 private:
  struct Fate {
    bool firstPass = false;  // its first try of the run passed, and it had failed none before
    bool passed = false;
  };
  std::size_t Count(bool Fate::*what) const {
    return static_cast<std::size_t>(
        std::count_if(drivers_.begin(), drivers_.end(), [what](const auto& driver) { return driver.second.*what; }));
  }

  Tries all_;
  std::vector<Tries> jigs_;
  std::map<std::string, Fate> drivers_;
  std::size_t unread_ = 0;
};

double Percent(std::size_t part, std::size_t whole) {
  return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// "passed 3, failed 2 (store 1, channel test 1), 1 duplicate refused"
std::string TriesText(const LineTally::Tries& tries, bool capital) {
  std::string text = std::string(capital ? "Passed " : "passed ") + std::to_string(tries.passed) + ", failed " +
                     std::to_string(tries.failed);
  std::string steps;
  for (const UnitStep step : kFailingSteps)
    if (const auto found = tries.failures.find(step); found != tries.failures.end())
      steps += (steps.empty() ? "" : ", ") + std::string(UnitStepName(step)) + " " + std::to_string(found->second);
  if (!steps.empty()) text += " (" + steps + ")";
  if (tries.duplicates != 0) text += ", " + Plural(tries.duplicates, "duplicate refused", "duplicates refused");
  return text;
}

nlohmann::json TriesJson(const LineTally::Tries& tries) {
  nlohmann::json failures = nlohmann::json::object();
  for (const UnitStep step : kFailingSteps) {
    const auto found = tries.failures.find(step);
    failures[UnitStepName(step)] = found == tries.failures.end() ? 0 : found->second;
  }
  return {{"passed", tries.passed}, {"failed", tries.failed}, {"duplicates", tries.duplicates}, {"failures", failures}};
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
                           {"retest", result.retest},
                           {"seconds", Rounded(row.seconds)},
                           {"logged", logged}};
    session.Out().Out(JsonText(line));
    return;
  }
  const std::string driver = row.serial.empty() ? "a driver" : row.serial;
  const std::string unlogged = logged ? "" : " - NOT LOGGED";
  const std::string retest = result.retest == 0 ? "" : "re-test " + std::to_string(result.retest);
  if (row.passed)
    session.Out().Out("jig " + row.jig + ": " + driver + " PASS at " + DeviceListText(row.address7) + " in " +
                      Seconds(row.seconds) + (retest.empty() ? "" : " (" + retest + ")") + unlogged);
  else
    session.Out().Out("jig " + row.jig + ": " + driver + " FAIL at " + row.reason + " (" +
                      (retest.empty() ? "" : retest + ", ") + Seconds(row.seconds) + ")" + unlogged);
}

// The run's summary: tries and failures per step, the yields over drivers (none when no
// driver was tried), then each jig.
void PrintSummary(Session& session, const LineOutcome& outcome, const LineTally& tally,
                  const std::vector<std::string>& jigNames, std::size_t notLogged) {
  const std::size_t drivers = tally.Drivers();
  if (session.Opts().json) {
    const auto percent = [drivers](std::size_t part) {
      return drivers == 0 ? nlohmann::json() : nlohmann::json(Percent(part, drivers));
    };
    nlohmann::json jigs = nlohmann::json::array();
    for (std::size_t i = 0; i < outcome.jigs.size(); ++i) {
      nlohmann::json jig = TriesJson(tally.Jig(i));
      jig.update({{"jig", jigNames[i]},
                  {"drivers", outcome.jigs[i].seconds.size()},
                  {"median_seconds", Rounded(Median(outcome.jigs[i].seconds))},
                  {"stopped", outcome.jigs[i].error.empty() ? nlohmann::json() : nlohmann::json(outcome.jigs[i].error)}});
      jigs.push_back(std::move(jig));
    }
    nlohmann::json summary = TriesJson(tally.All());
    summary.update({{"drivers", drivers},
                    {"first_pass", tally.FirstPass()},
                    {"first_pass_yield_percent", percent(tally.FirstPass())},
                    {"final_passed", tally.Passed()},
                    {"final_yield_percent", percent(tally.Passed())},
                    {"yield_percent", percent(tally.Passed())},
                    {"not_logged", notLogged},
                    {"jigs", jigs}});
    session.Out().Out(JsonText({{"summary", summary}}));
    return;
  }
  session.Out().Out(TriesText(tally.All(), true) +
                    (notLogged ? ", " + std::to_string(notLogged) + " not logged" : std::string()));
  if (drivers == 0) {
    session.Out().Out("Yield: no driver was tried");
  } else {
    char line[160];
    std::snprintf(line, sizeof line, "Yield: first pass %.1f %% (%zu of %s), final %.1f %% (%zu of %zu)",
                  Percent(tally.FirstPass(), drivers), tally.FirstPass(), Plural(drivers, "driver", "drivers").c_str(),
                  Percent(tally.Passed(), drivers), tally.Passed(), drivers);
    session.Out().Out(line);
  }
  for (std::size_t i = 0; i < outcome.jigs.size(); ++i) {
    const auto& jig = outcome.jigs[i];
    session.Out().Out("jig " + jigNames[i] + ": " + Plural(jig.seconds.size(), "driver", "drivers") +
                      (jig.seconds.empty() ? ""
                                           : ", median " + Seconds(Median(jig.seconds)) + " per driver; " +
                                                 TriesText(tally.Jig(i), false)) +
                      (jig.error.empty() ? "" : "; " + Stopped(jig)));
  }
}

}  // namespace

int Line(Session& session) {
  if (!ArgCount(session, 1, "line RECIPE.cfg --log FILE [--address ADDR | --first-address ADDR] [--count N]"))
    return kUsage;
  const Options& options = session.Opts();
  if (!options.ledger.empty() && options.lineName.empty())
    return UsageError(session, "line --ledger needs --line NAME: the line whose serials and addresses the stations share");
  if (options.ledger.empty() && !options.lineName.empty())
    return UsageError(session, "line --line NAME names the line in a ledger: give --ledger URL too");
  if (options.log.empty())
    return UsageError(session, "line needs --log FILE: the record of every driver, read again at the next start so "
                               "a driver is never programmed twice");
  // every cell of the log reads in a spreadsheet as it was given: the defaults of station
  // and operator are held to what the options take, and so is the recipe's name
  const std::string station = options.station.value_or(HostName());
  const std::string operatorName = options.operatorName.value_or(UserName(::getuid()));
  const std::string& recipeFile = options.args[0];
  for (const auto& [option, value, given, source] :
       {std::tuple{"--station", station, options.station.has_value(), "the host name"},
        std::tuple{"--operator", operatorName, options.operatorName.has_value(), "the user name"}})
    if (const std::string refusal = NameRefusal(value); !given && !refusal.empty())
      return UsageError(session, std::string(option) + " NAME is needed: its default, " + source + ", is refused, as " +
                                     option + " " + refusal);
  if (const std::string refusal = files::LineLogTextRefusal(recipeFile); !refusal.empty())
    return UsageError(session, "the recipe's file name goes into the log, which takes UTF-8 without control "
                               "characters (line breaks, tabs): " + refusal);
  LineSetUp setUp;
  if (const int status = PrepareLine(session, recipeFile, setUp); status != kOk) return status;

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
  // said at every start: nothing but the operator's check settles such a driver
  for (const files::UnfinishedDriver& driver : history.unfinished) {
    const std::string where = HexAddresses({driver.addresses.rbegin(), driver.addresses.rend()});
    session.Out().Error(options.log + ": driver " + driver.serial + " on jig " + driver.jig + " was claimed at " +
                        driver.time + " but has no verdict: check it (it may hold the recipe" +
                        (where.empty() ? "" : ", at " + where) + ")");
  }
  // with --ledger the database decides what the log's history decides without it; the log
  // is written all the same
  std::unique_ptr<LineLedger> ledgerKept;
  if (!options.ledger.empty()) {
    auto shared = std::make_unique<PgLineLedger>(setUp.addressing, options.lineName, station);
    if (const std::string error = shared->Connect(options.ledger); !error.empty()) {
      session.Out().Error(error + "; the line did not start");
      return kFailed;
    }
    shared->AllowRetests(static_cast<std::size_t>(options.retests.value_or(0)));
    std::string error;
    for (const LedgerUnfinished& driver : shared->Unfinished(error)) {
      const std::string where = HexAddresses(driver.addresses);
      session.Out().Error("the ledger: driver " + driver.serial + (driver.jig.empty() ? "" : " on jig " + driver.jig) +
                          " was claimed by station " + station + " at " + driver.time +
                          " but has no verdict: check it (it may hold the recipe" +
                          (where.empty() ? "" : ", at " + where) + ")");
    }
    if (!error.empty()) {
      session.Out().Error(error + "; the line did not start");
      return kFailed;
    }
    ledgerKept = std::move(shared);
  } else {
    auto own = std::make_unique<MemoryLineLedger>(setUp.addressing, history.serials, history.givenAddresses);
    own->AllowRetests(static_cast<std::size_t>(options.retests.value_or(0)), history.tries);
    ledgerKept = std::move(own);
  }
  LineLedger& ledger = *ledgerKept;
  std::vector<ViakitHandle> jigs;
  if (const int status = session.ChooseModules(jigs); status != kOk) return status;
  // the modules are this run's: only now is a new log made, or a header or line end written
  if (const std::string error = log.Begin(history); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  std::vector<std::string> jigNames;
  for (std::size_t i = 0; i < jigs.size(); ++i) jigNames.push_back(JigName(jigs[i], i));

  std::string names;
  for (const auto& name : jigNames) names += (names.empty() ? "" : ", ") + name;
  session.Out().Error("line: " + std::to_string(jigs.size()) + (jigs.size() == 1 ? " jig (" : " jigs (") + names +
                      "), recipe " + setUp.plan.recipeHash + ", drivers expected at " +
                      DeviceListText(setUp.plan.factoryAddress7) + ", " +
                      (options.ledger.empty() ? std::to_string(history.serials.size()) + " serials in the log"
                                              : "line " + options.lineName + " in the ledger at " +
                                                    static_cast<PgLineLedger&>(ledger).Server()) +
                      "; Ctrl+C ends the run once the drivers on the jigs are done");

  InterruptGuard guard;
  std::size_t notLogged = 0;
  LineTally tally(jigs.size());
  // a claim row goes into the log before the recipe's writes and store go to a driver, and
  // before its address change: a run that ends before the driver's verdict leaves the
  // driver seen and the address it may hold given. A claim the log did not take stops the
  // line once its driver's verdict is in.
  std::map<ViakitHandle, std::string> jigOf;
  for (std::size_t i = 0; i < jigs.size(); ++i) jigOf[jigs[i]] = jigNames[i];
  std::mutex claimMutex;
  std::string claimError;  // under claimMutex
  setUp.plan.claim = [&](const UnitClaim& claim) {
    const files::LineLogRow row{NowIso8601(),  station,       operatorName, jigOf.at(claim.jig),
                                claim.serial,  claim.firmware, setUp.plan.recipeHash, claim.address7,
                                false,         claim.move ? files::kClaimBeforeMove : files::kClaimBeforeStore,
                                0,             recipeFile,     QUADREL_VERSION, true};
    std::string error = log.Append(row);
    const bool inLog = error.empty();
    if (inLog) error = ledger.Record(claim.serial, row.jig, claim.move, claim.address7);
    const std::lock_guard lock(claimMutex);
    if (!error.empty() && claimError.empty())
      claimError = error + ": the claim of " + claim.serial + " on jig " + row.jig + " is not in the " +
                   (inLog ? "ledger" : "log") + "; the line stopped";
    return error;
  };
  const auto onUnit = [&](const LineUnit& unit) {
    tally.Add(unit.jig, unit.result);
    files::LineLogRow row{NowIso8601(),         station, operatorName, jigNames[unit.jig], unit.result.serial,
                          unit.result.firmware, setUp.plan.recipeHash, unit.result.address7, unit.result.Passed(),
                          Reason(unit.result),  unit.seconds, recipeFile, QUADREL_VERSION, false};
    std::string error = log.Append(row);
    PrintUnit(session, row, unit.result, error.empty());
    if (error.empty() && !unit.ledgerError.empty()) {
      // the log holds it: the operator enters it by hand, or checks the driver
      const std::string driver = row.serial.empty() ? "a driver" : "driver " + row.serial;
      session.Out().Error("the verdict of " + driver + " on jig " + row.jig + " (" + (row.passed ? "PASS" : "FAIL") +
                          ") is in " + options.log + " but not in the ledger");
      return unit.ledgerError + "; the line stopped before its next driver";
    }
    if (error.empty()) {
      const std::lock_guard lock(claimMutex);
      return claimError;
    }
    ++notLogged;
    const std::string driver = row.serial.empty() ? "a driver" : row.serial;
    return error + ": " + driver + " on jig " + row.jig + " was worked on but is not in the log; the line stopped";
  };
  const auto onJigStopped = [&](std::size_t jig, const JigOutcome& outcome) {
    session.Out().Error("jig " + jigNames[jig] + " " + Stopped(outcome) +
                        (outcome.failuresInARow ? "" : "; put no more drivers on it"));
  };
  // a jig left waiting is told on the operator's screen, and again at each further interval
  LineWaiting waiting;
  waiting.stallMs = static_cast<unsigned>(options.stallAfter.value_or(60)) * 1000;
  waiting.onWaiting = [&](std::size_t jig, const JigWait& wait, unsigned seconds) {
    std::string where;
    for (const int address7 : wait.addresses) where += (where.empty() ? "" : " or ") + DeviceListText(address7);
    const std::string waited = std::to_string(seconds) + " s";
    session.Out().Error("jig " + jigNames[jig] + ": " +
                        (wait.arrival ? "no driver has come to " + where + " for " + waited
                                      : (wait.serial.empty() ? std::string("the driver") : wait.serial) +
                                            " has not been taken off for " + waited + "; it answers at " + where));
  };
  std::optional<std::size_t> count;
  if (options.count) count = static_cast<std::size_t>(*options.count);
  const LineOutcome outcome =
      RunLine(jigs, setUp.plan, ledger, InterruptGuard::Interrupted(), count, onUnit, onJigStopped, waiting);

  int status = kOk;
  if (!outcome.stopReason.empty()) {
    session.Out().Error(outcome.stopReason);
    status = kFailed;
  }
  for (const auto& jig : outcome.jigs)
    if (!jig.error.empty()) status = kFailed;
  PrintSummary(session, outcome, tally, jigNames, notLogged);
  if (!tally.AllPassed()) status = kFailed;
  return status;
}

}  // namespace qdr::cli

namespace qdr::cli {

int Ledger(Session& session) {
  const Options& options = session.Opts();
  if (options.args.size() != 2 || options.args[0] != "init")
    return UsageError(session, "usage: quadrelctl ledger init URL (a postgresql:// URL or a libpq key=value list)");
  std::string done;
  if (const std::string error = InitLedger(options.args[1], done); !error.empty()) {
    session.Out().Error(error);
    return kFailed;
  }
  session.Out().Out(done);
  return kOk;
}

}  // namespace qdr::cli
