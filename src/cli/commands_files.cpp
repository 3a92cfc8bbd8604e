// Commands that carry files to the driver: a sequence upload, a configuration applied.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "cli/sequence_reading.h"
#include "files/configuration_check.h"
#include "files/sequence_file.h"
#include "protocol/device_identity.h"
#include "operations/apply_settings.h"
#include "operations/kept_check.h"
#include "operations/operation_status.h"
#include "operations/read_out.h"
#include "operations/sequence_mode.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr::cli {
namespace {

constexpr const char* kUploadQuestion = "Existing sequence will be overwritten.\nDo you want to continue?";
constexpr const char* kApplyQuestion = "All existing data will be overwritten.\nDo you want to continue?";

struct Difference {
  std::uint8_t reg;
  int written;
  int read;
};

// the registers that read back otherwise than they were written
std::vector<Difference> Compare(const DeviceSettings& written, const DeviceSettings& read, bool hasChannelConfig) {
  std::vector<Difference> differences;
  auto check = [&](std::uint8_t reg, int value, int readBack) {
    if (value != readBack) differences.push_back({reg, value, readBack});
  };
  for (std::size_t i = 0; i < written.currents.size(); ++i)
    check(static_cast<std::uint8_t>(reg::kCurrent1 + i), written.currents[i], read.currents[i]);
  for (std::size_t i = 0; i < written.levels.size(); ++i)
    check(static_cast<std::uint8_t>(reg::kLevel1 + i), written.levels[i] & reg::kWordMask, read.levels[i]);
  check(reg::kControl, written.control, read.control);
  check(reg::kOptions, written.options, read.options);
  check(reg::kDmxStartSlot, written.startSlot & reg::kWordMask, read.startSlot);
  if (hasChannelConfig) check(reg::kChannelConfig, written.channelConfig, read.channelConfig);
  return differences;
}

std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

struct DriverResult {
  int address7 = 0;
  std::string serial;
  bool ok = false;
  std::vector<Difference> differences;
  // an interrupt came first: nothing was written into it
  bool notWritten = false;
  // a third interrupt gave up its writes: it may be half-written
  bool abandoned = false;
  // with --verify-store: the settings that read otherwise after the reset, and why the
  // check did not go through
  std::vector<SettingDifference> afterReset;
  std::string failure;
};

// What was checked of a driver that took the configuration: "stored and read back"
std::string CheckedText(const Options& options) {
  if (options.verify && options.verifyStore) return "stored, read back and kept after a reset";
  if (options.verifyStore) return "stored and kept after a reset";
  return options.verify ? "stored and read back" : "stored";
}

DriverResult ApplyTo(Session& session, int address7, const DeviceSettings& settings) {
  DriverResult result;
  result.address7 = address7;
  const std::uint8_t address8 = Address8(address7);
  // the driver's own channel configuration goes back into register 0x11, as the window's
  // store writes what its list and DALI page show for the selected driver
  const ApplyResult applied = ApplySettings(session.Handle(), address8, settings);
  result.serial = applied.block ? SerialText(*applied.block) : "";
  result.ok = applied.status == TransferDone;
  if (result.ok && session.Opts().verify) {
    DeviceReadOut device;
    if (ReadOut(session.Handle(), address8, device, false).Ok())
      result.differences = Compare(applied.written, *device.Settings(), device.channelConfig.has_value());
    else
      result.ok = false;
  }
  if (result.ok && result.differences.empty() && session.Opts().verifyStore) {
    const KeptCheck kept = CheckKeptAfterReset(session.Handle(), address8, applied.written);
    if (kept.status != TransferDone) {
      result.ok = false;
      result.failure = "stored, but the check after a reset did not go through: " + FailureText(kept.status, address7);
    }
    result.afterReset = kept.differences;
    if (!result.afterReset.empty()) result.failure = "not kept after a reset: " + KeptDifferenceText(result.afterReset);
  }
  return result;
}

}  // namespace

int Upload(Session& session) {
  if (!ArgCount(session, 1, "upload FILE [--allow-empty]")) return kUsage;
  const std::string& file = session.Opts().args[0];
  files::SequenceData sequence{};
  files::SequenceReading reading;
  Phrase error;
  if (!files::ReadSequenceFile(file, sequence, reading, error)) {
    session.Out().Error(error.English());
    return kFailed;
  }
  // a file of nothing readable (empty, NUL bytes, some other text) would upload zeros
  if (const std::string refusal = SequenceRefusalText(file, reading); !refusal.empty() && !session.Opts().allowEmpty) {
    session.Out().Error(refusal);
    return kFailed;
  }
  session.Out().Error(SequenceReadText(file, reading));
  if (const std::string bent = SequenceBentText(file, reading); !bent.empty()) session.Out().Error(bent);
  if (const int status = Confirmed(session, kUploadQuestion); status != kOk) return status;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  ViakitHandle handle = session.Handle();
  const std::uint8_t address8 = Address8(address7);

  // loading a sequence stops the output (I2C mode with the driver's own channel enables,
  // all four levels at 0); the upload then puts the driver back into sequence mode. The
  // driver's register 0x0B stands for the window's copy of it.
  InterruptGuard guard;
  UploadResult result;
  {
    const DriverUnit unit(guard, DriverText(address7), 1 + kStopOutputExchanges + kUploadExchanges);
    std::uint8_t control = 0;
    if (const int read = ReadControl(session, address7, control); read != kOk) return AfterUnit(session, address7, read);
    // a driver whose output did not stop as told is not uploaded to: it would be left
    // otherwise than the upload says
    if (const TransferStatus stopped = StopOutput(handle, address8, control); stopped != TransferDone) {
      session.Out().Error("the output could not be stopped before the upload: " + FailureText(stopped, address7) +
                          "; no sequence was sent, and the driver may be left in I2C mode");
      return AfterUnit(session, address7, kFailed);
    }
    result = UploadAndResume(handle, address8, sequence, control, [&](int pieces) {
      session.Out().Progress("Uploading the sequence", pieces, 64);
    });
    session.Out().EndProgress();
  }
  if (InterruptGuard::Abandoned()) return kFailed;
  if (result.status != TransferDone) {
    session.Out().Error("Errur during write operation.");
    return AfterUnit(session, address7, session.Check(result.status, address7));
  }
  // every exchange went through, but the driver reported errors or the close did not go through
  if (!result.Stored()) {
    session.Out().Error(UploadWarning(result).English());
    return AfterUnit(session, address7, kFailed);
  }
  session.Out().Out("Sequence overwritten.");
  return AfterUnit(session, address7, kOk);
}

int Apply(Session& session) {
  if (!ArgCount(session, 1, "apply FILE [--all] [--verify] [--verify-store] [--strict]")) return kUsage;
  const std::string& file = session.Opts().args[0];
  DeviceSettings settings;
  if (const int status = LoadDriverSettings(session, file, settings); status != kOk) return status;
  if (const int status = Confirmed(session, kApplyQuestion); status != kOk) return status;

  std::vector<int> targets;
  if (session.Opts().all) {
    if (const int status = session.Start(); status != kOk) return status;
    if (const int status = session.Scan(targets); status != kOk) return status;
    if (targets.empty()) {
      session.Out().Error("No Quadrel found on I2C-Bus.");
      return kFailed;
    }
  } else {
    int address7 = 0;
    if (const int status = StartOnDevice(session, address7); status != kOk) return status;
    targets.push_back(address7);
  }

  // an interrupt lets the driver in progress finish its writes, its store and its check,
  // and starts no further one
  std::vector<DriverResult> results;
  {
    InterruptGuard guard;
    const unsigned exchanges = kApplyExchanges + (session.Opts().verify ? kReadOutExchanges : 0) +
                               (session.Opts().verifyStore ? kKeptCheckExchanges : 0);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (InterruptGuard::Interrupted()) {  // also after an abandon, which a signal began
        DriverResult skipped;
        skipped.address7 = targets[i];
        skipped.notWritten = true;
        results.push_back(skipped);
        continue;
      }
      if (targets.size() > 1) session.Out().Progress("Applying", static_cast<int>(i + 1), static_cast<int>(targets.size()));
      const DriverUnit unit(guard, DriverText(targets[i]), exchanges);
      results.push_back(ApplyTo(session, targets[i], settings));
      results.back().abandoned = InterruptGuard::Abandoned();
    }
    session.Out().EndProgress();
  }

  bool allOk = true;
  UnitSummary summary;
  nlohmann::json devices = nlohmann::json::array();
  for (const auto& result : results) {
    const bool ok = result.ok && result.differences.empty() && result.afterReset.empty();
    allOk = allOk && ok;
    summary.Add(result.notWritten ? UnitSummary::NotWritten : result.abandoned ? UnitSummary::Abandoned
                : ok                ? UnitSummary::Done
                                    : UnitSummary::Failed,
                DeviceListText(result.address7));
    const char* state = result.notWritten ? "not written" : result.abandoned ? "abandoned" : ok ? "ok" : "failed";
    if (session.Opts().json) {
      nlohmann::json differences = nlohmann::json::array();
      for (const auto& d : result.differences)
        differences.push_back({{"register", Hex(d.reg)}, {"written", d.written}, {"read", d.read}});
      nlohmann::json afterReset = nlohmann::json::array();
      for (const auto& d : result.afterReset)
        afterReset.push_back({{"name", d.name}, {"expected", d.expected}, {"read", d.actual}});
      devices.push_back({{"address", result.address7},
                         {"serial", result.serial},
                         {"ok", ok},
                         {"result", state},
                         {"checked", ok ? nlohmann::json(CheckedText(session.Opts())) : nlohmann::json()},
                         {"differences", differences},
                         {"after_reset", afterReset}});
      continue;
    }
    std::string line = DeviceListText(result.address7) + "  " +
                       (result.serial.empty() ? std::string("--------") : result.serial) + "  " + state;
    if (result.abandoned) line += ": may be half-written";
    if (ok) line += ": " + CheckedText(session.Opts());
    if (!result.failure.empty()) line += ": " + result.failure;
    session.Out().Out(line);
    for (const auto& d : result.differences)
      session.Out().Out("  register " + Hex(d.reg) + " reads " + std::to_string(d.read) +
                        ", written " + std::to_string(d.written));
  }
  const bool interrupted = InterruptGuard::Interrupted();
  if (session.Opts().json)
    session.Out().Out(JsonText(nlohmann::json{{"file", file}, {"interrupted", interrupted}, {"devices", devices}}));
  if (interrupted) {
    session.Out().Error("interrupted; " + summary.Text());
    return kFailed;
  }
  const bool forgotten =
      std::any_of(results.begin(), results.end(), [](const DriverResult& r) { return !r.afterReset.empty(); });
  if (!allOk)
    session.Out().Error(forgotten ? "not every Quadrel kept the configuration" : "the configuration did not reach every Quadrel");
  return allOk ? kOk : kFailed;
}

}  // namespace qdr::cli
