#include "operations/line_unit.h"

#include <cstdio>

#include "files/line_log.h"
#include "kit/kit_backend.h"
#include "operations/address_change.h"
#include "operations/apply_settings.h"
#include "operations/bus_scan.h"
#include "operations/kept_check.h"
#include "operations/maintenance.h"
#include "operations/operation_status.h"
#include "operations/read_out.h"
#include "operations/settings_rows.h"
#include "operations/store.h"
#include "protocol/channel_test.h"
#include "protocol/device_identity.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/report_layout.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

constexpr unsigned kJigPauseMs = 100;  // between probes of a jig waiting for a driver
// probes in a row the module does not carry through before the jig counts it as gone: one
// lost reply is not yet a module unplugged
constexpr int kModuleFailures = 3;

std::uint8_t Address8(int address7) { return static_cast<std::uint8_t>(address7 * 2); }

// "channel 2 is Open, expected OK; ..." for the channels that differ from expected; "" when none
std::string TestMismatch(std::uint8_t result, const files::ExpectedTest& expected) {
  std::string text;
  for (int channel = 1; channel <= reg::kChannelCount; ++channel) {
    const files::ExpectedChannel want = expected[static_cast<std::size_t>(channel - 1)];
    const std::string got = ChannelTestState(result, channel);
    if (want == files::ExpectedChannel::Any || got == files::ExpectedChannelText(want)) continue;
    text += (text.empty() ? "" : "; ") + ("channel " + std::to_string(channel) + " is " + got + ", expected " +
                                          files::ExpectedChannelText(want));
  }
  return text;
}

UnitResult& Fail(UnitResult& result, UnitStep step, std::string reason) {
  result.failedStep = step;
  result.reason = std::move(reason);
  return result;
}

// The information block at address7; the status, and with TransferDone a block that holds
// serial and firmware (else reason says what it lacks).
TransferStatus ReadIdentity(ViakitHandle handle, int address7, InfoBlock& block, std::string& reason) {
  std::size_t length = 0;
  const TransferStatus status = ReadInfoBlock(handle, Address8(address7), block, &length);
  if (status != TransferDone) {
    reason = FailureText(status, address7);
    return status;
  }
  if (length < kIdentityBlockLength) {
    reason = "the information block holds " + std::to_string(length) + " bytes; a serial and firmware need " +
             std::to_string(kIdentityBlockLength);
    return TransferNoAnswer;
  }
  return TransferDone;
}

// The claim kept before the driver is changed: "" to go on, else why it was not.
std::string Claim(ViakitHandle handle, const LinePlan& plan, const UnitResult& result, bool move, int address7) {
  if (!plan.claim) return {};
  const std::string error = plan.claim({handle, result.serial, result.firmware, move, address7});
  return error.empty() ? error : "the claim was not kept, so nothing was sent: " + error;
}

// The address step of a driver that passed everything else.
UnitResult& MoveToAddress(ViakitHandle handle, LineLedger& ledger, int factory7, UnitResult& result,
                          const LinePlan& plan) {
  const std::optional<int> target = ledger.TakeAddress();
  if (!target) {
    const std::string fault = ledger.Fault();
    return Fail(result, UnitStep::Address, fault.empty() ? "every address up to 7F is given" : fault);
  }
  if (*target == factory7) return result;
  const auto fail = [&](std::string reason) -> UnitResult& {
    ledger.GiveBack(*target);
    return Fail(result, UnitStep::Address, std::move(reason));
  };
  // the address change goes to every driver on the bus: it is sent only while the driver
  // under test is the only one answering
  const StrayDriver stray = FindStrayDriver(handle, factory7);
  if (stray.moduleFailed)
    return fail("the check that no other driver is on the bus got no clear answer at " +
                DeviceListText(stray.unclear7) + ", so nothing was moved");
  if (stray.Found()) {
    result.jigFault = stray.Text() + " besides the driver under test; the address change would move it too";
    return fail(stray.Text() + "; the address change would move it too, so nothing was moved");
  }
  if (std::string why = Claim(handle, plan, result, true, *target); !why.empty()) return fail(why);
  // until the driver is heard at the target it may be at either address
  result.whereAbouts.push_back(*target);
  const AddressChangeResult change = ChangeAddress(handle, factory7, *target);
  // The address goes back only when the driver was seen not to have moved: still at the
  // factory address with its serial, and nobody at the new one. In every other case it
  // may sit there, and the address stays taken.
  const auto unsure = [&](const std::string& why) -> UnitResult& {
    result.address7 = *target;  // the row keeps the address it may hold given, in later runs too
    return Fail(result, UnitStep::Address,
                why + "; the driver may be at " + DeviceListText(factory7) + " or at " + DeviceListText(*target) +
                    ", so " + DeviceListText(*target) + files::kAddressStaysTaken + result.serial);
  };
  InfoBlock block{};
  std::string reason;
  if (change.outcome == AddressChangeOutcome::NotMoved) {
    if (ReadIdentity(handle, factory7, block, reason) == TransferDone && SerialText(block) == result.serial)
      return fail("it did not take " + DeviceListText(*target) + ": " +
                  FailureText(change.status == TransferDone ? TransferNoAnswer : change.status, *target));
    return unsure("it did not answer at " + DeviceListText(*target) + " after the address change, and its serial " +
                  "could not be read at " + DeviceListText(factory7) + (reason.empty() ? "" : ": " + reason));
  }
  if (change.outcome == AddressChangeOutcome::Unknown)
    return unsure("the address change went out, and where the driver is could not be told (" +
                  std::string(change.atNew == TransferDone ? "a driver answers at both addresses"
                              : ModuleFailed(change.atNew) || ModuleFailed(change.atOld)
                                  ? "the interface module stopped answering"
                                  : "no driver answers at either address") +
                  ")");
  if (ReadIdentity(handle, *target, block, reason) != TransferDone) return unsure(reason);
  if (SerialText(block) != result.serial)
    return unsure("the driver at " + DeviceListText(*target) + " gives serial " + SerialText(block));
  result.address7 = *target;
  result.whereAbouts = {*target};
  return result;
}

}  // namespace

std::string RecipeHash(const DeviceSettings& settings, const files::ExpectedTest& expected) {
  std::string text = "control=" + std::to_string(settings.control);
  for (const auto current : settings.currents) text += ";current=" + std::to_string(current);
  for (const int level : settings.levels) text += ";level=" + std::to_string(level);
  text += ";options=" + std::to_string(settings.options) + ";start_slot=" + std::to_string(settings.startSlot) +
          ";channel_test=" + files::ExpectedTestText(expected);
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a, 64 bits
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(hash));
  return digits;
}

std::string UnitReason(const UnitResult& result) {
  if (result.Passed()) return {};
  return std::string(UnitStepName(*result.failedStep)) + ": " + result.reason;
}

const char* UnitStepName(UnitStep step) {
  switch (step) {
    case UnitStep::Identity: return "identity";
    case UnitStep::Duplicate: return "duplicate";
    case UnitStep::Recipe: return "recipe";
    case UnitStep::Store: return "store";
    case UnitStep::ChannelTest: return "channel test";
    case UnitStep::Verify: return "verify";
    case UnitStep::Address: return "address";
  }
  return "";
}

UnitResult ProgramUnit(ViakitHandle handle, const LinePlan& plan, LineLedger& ledger) {
  UnitResult result;
  const int factory7 = plan.factoryAddress7;
  const std::uint8_t factory8 = Address8(factory7);
  result.address7 = factory7;
  result.whereAbouts = {factory7};

  InfoBlock block{};
  std::string reason;
  const StrayWatch watch(handle);
  if (ReadIdentity(handle, factory7, block, reason) != TransferDone) return Fail(result, UnitStep::Identity, reason);
  result.serial = SerialText(block);
  result.firmware = RevisionText(block);
  const LineLedger::Claim claim = ledger.ClaimDriver(result.serial);
  if (!claim.error.empty()) return Fail(result, UnitStep::Identity, claim.error + "; nothing was written");
  if (claim.overAllowance)
    return Fail(result, UnitStep::Duplicate,
                "serial " + result.serial + " failed " + std::to_string(claim.failedTries) + " times already, --retests " +
                    std::to_string(claim.retests) + "; nothing was written");
  if (!claim.taken)
    return Fail(result, UnitStep::Duplicate, "serial " + result.serial + " was seen before; nothing was written");
  result.retest = claim.failedTries;
  result.lastFailure = claim.lastFailure;

  DeviceSettings settings = plan.settings;
  const int firmware = FirmwareNumber(block);
  std::optional<std::uint8_t> channelConfig;
  if (firmware >= kChannelConfigFirmware) {
    std::uint8_t config = 0;
    const TransferStatus status = ReadChannelConfig(handle, factory8, config);
    if (status != TransferDone) {
      ledger.ReleaseSerial(result.serial);  // nothing was written: it may come again
      return Fail(result, UnitStep::Identity, FailureText(status, factory7));
    }
    channelConfig = config;
  }
  settings.channelConfig = ChannelConfigOfDriver(firmware, channelConfig);
  // what was read may be a late or doubled reply's: nothing is written on it
  if (!watch.Clean()) {
    ledger.ReleaseSerial(result.serial);
    return Fail(result, UnitStep::Identity, FailureText(TransferReplyStray, factory7));
  }

  // the log keeps the claim before anything goes to the driver: a run that ends from here on
  // leaves its serial seen
  if (std::string why = Claim(handle, plan, result, false, factory7); !why.empty()) {
    ledger.ReleaseSerial(result.serial);
    return Fail(result, UnitStep::Recipe, why);
  }
  const ConfirmedStore stored = WriteAndStore(handle, factory8, settings);
  if (stored.status != TransferDone) {
    // without the store command the driver keeps nothing of the recipe: it may come again
    if (!stored.storeSent) ledger.ReleaseSerial(result.serial);
    return Fail(result, stored.storeSent ? UnitStep::Store : UnitStep::Recipe, FailureText(stored.status, factory7));
  }

  std::uint8_t test = 0;
  const TransferStatus tested = RunChannelTest(handle, factory8, test);
  if (tested != TransferDone) return Fail(result, UnitStep::ChannelTest, FailureText(tested, factory7));
  if (std::string mismatch = TestMismatch(test, plan.expected); !mismatch.empty())
    return Fail(result, UnitStep::ChannelTest, mismatch);

  // the reset puts the driver back on what it stored (and undoes the test's write into
  // register 0x0C): the read-out then shows what it keeps
  const KeptCheck kept = CheckKeptAfterReset(handle, factory8, settings);
  if (kept.status != TransferDone) return Fail(result, UnitStep::Verify, FailureText(kept.status, factory7));
  if (SerialText(*kept.readBack.block) != result.serial)
    return Fail(result, UnitStep::Verify, "the driver now gives serial " + SerialText(*kept.readBack.block));
  if (!kept.differences.empty())
    return Fail(result, UnitStep::Verify, "after a reset " + KeptDifferenceText(kept.differences));

  if (!ledger.Addresses()) return result;
  return MoveToAddress(handle, ledger, factory7, result, plan);
}

namespace {

// Probes the addresses about every 100 ms, writing nothing, until a round is answered
// (present) or two rounds in a row are not (!present). False when stop is set or the
// module did not carry three rounds in a row through (moduleFailed).
bool WaitOnJig(ViakitHandle handle, const std::vector<int>& addresses, bool present, const std::atomic<bool>& stop,
               bool& moduleFailed, const StallNotice& stall) {
  moduleFailed = false;
  int silentRounds = 0;
  int failures = 0;
  for (unsigned waitedMs = 0; !stop; waitedMs += kJigPauseMs) {
    if (stall.onStall && stall.stallMs > 0 && waitedMs > 0 && waitedMs % stall.stallMs == 0)
      stall.onStall(waitedMs / 1000);
    bool answered = false;
    bool failed = false;
    bool unclear = false;
    for (const int address7 : addresses) {
      switch (Probe(handle, static_cast<std::uint8_t>(Address8(address7) | report::kReadBit))) {
        case ProbeOutcome::Answered: answered = true; break;
        case ProbeOutcome::ModuleFailed: failed = true; break;
        case ProbeOutcome::NobodyThere: break;
        case ProbeOutcome::Unclear: unclear = true; break;
      }
    }
    if (present && answered) return true;
    failures = failed ? failures + 1 : 0;
    if (failures == kModuleFailures) {
      moduleFailed = true;
      return false;
    }
    // a round the module did not carry through, or that got a reply answering another
    // request, tells nothing of the driver
    silentRounds = answered || failed || unclear ? 0 : silentRounds + 1;
    if (!present && silentRounds == 2) return true;
    kit::Pause(kJigPauseMs);
  }
  return false;
}

}  // namespace

bool WaitForDriver(ViakitHandle handle, int address7, const std::atomic<bool>& stop, bool& moduleFailed,
                   const StallNotice& stall) {
  return WaitOnJig(handle, {address7}, true, stop, moduleFailed, stall);
}

bool WaitForRemoval(ViakitHandle handle, const std::vector<int>& addresses, const std::atomic<bool>& stop,
                    bool& moduleFailed, const StallNotice& stall) {
  return WaitOnJig(handle, addresses, false, stop, moduleFailed, stall);
}

std::string StrayDriver::Text() const {
  return "a driver answers at " + DeviceListText(address7) + (serial.empty() ? "" : " (serial " + serial + ")");
}

StrayDriver FindStrayDriver(ViakitHandle handle, int skip7) {
  StrayDriver stray;
  for (int address7 = 1; address7 <= report::kLastAddress7; ++address7) {
    if (address7 == skip7) continue;
    switch (ProbeAgainIfUnclear(handle, address7)) {
      case ProbeOutcome::NobodyThere: continue;
      case ProbeOutcome::ModuleFailed:
      case ProbeOutcome::Unclear:
        stray.moduleFailed = true;
        stray.unclear7 = address7;
        return stray;
      case ProbeOutcome::Answered: break;
    }
    stray.address7 = address7;
    InfoBlock block{};
    std::string reason;
    if (ReadIdentity(handle, address7, block, reason) == TransferDone) stray.serial = SerialText(block);
    return stray;
  }
  return stray;
}

}  // namespace qdr
