// Commands that act on the driver as a whole or on every driver of the bus.
#include "cli/commands.h"
#include "cli/interrupt_guard.h"
#include "bench/sim_backend.h"
#include "protocol/device_identity.h"
#include "operations/address_change.h"
#include "operations/operation_status.h"
#include "operations/bus_scan.h"
#include "operations/kept_check.h"
#include "operations/maintenance.h"
#include "operations/operation_status.h"
#include "operations/store.h"
#include "protocol/register_map.h"

namespace qdr::cli {
namespace {

// These fixed questions go to Confirmed before the store, the reset or the address change is sent.
// Broadcast builds its own question, since it has to name the mode.
constexpr const char* kStoreQuestion = "All existing data will be overwritten.\nDo you want to continue?";
constexpr const char* kResetQuestion = "Do you really want to reset the device?";
constexpr const char* kAddressQuestion = "Are you sure to change the device address?";

// Where the driver may be after an address change whose outcome the probes could not tell.
std::string AddressChangeUnknownText(const AddressChangeResult& change, int old7, int new7) {
  const std::string both = DeviceListText(old7) + " or " + DeviceListText(new7);
  std::string heard;
  // TransferDone from a probe means that a driver answered there. A module failure is tested
  // before the last branch, because silence at an address says nothing about the drivers once the
  // module itself has failed.
  if (change.atNew == TransferDone && change.atOld == TransferDone)
    heard = "a driver answers at both addresses";
  else if (ModuleFailed(change.atNew) || ModuleFailed(change.atOld))
    heard = "the interface module stopped answering";
  else
    heard = "no driver answers at either address";
  // change.status belongs to the change command itself, while atOld and atNew belong to the probes
  // after it, so the text joins two separate findings: how surely the command went out, and who
  // was heard afterwards.
  const std::string sent = change.status == TransferDone
                               ? "The address change went out"
                               : "The address change went out, but the interface module gave no clear reply";
  return sent + "; " + heard + ", so the Quadrel may now be at " + both + ". Scan the bus to see where it is.";
}

}  // namespace

// Asks first and opens the bus second, so a refused question leaves the driver untouched. The
// store then runs as one unit under the interrupt guard, and the result is judged in stages: the
// store itself, the reading after a reset, then the settings that differ. The last two stages
// exist only with --verify-store.
int Store(Session& session) {
  if (!ArgCount(session, 0, "store [--verify-store]")) return kUsage;
  if (const int status = Confirmed(session, kStoreQuestion); status != kOk) return status;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  const bool verifyStore = session.Opts().verifyStore;
  InterruptGuard guard;
  CheckedStore checked;
  bool storeWentOut = false;
  {
    // The braces end the unit as soon as the exchanges are over, before the result is looked at.
    // The exchange count has to match the branch taken below, so both depend on verifyStore.
    const DriverUnit unit(guard, DriverText(address7), verifyStore ? kCheckedStoreExchanges : kStoreExchanges);
    if (verifyStore) {
      checked = StoreAndCheckKept(session.Handle(), Address8(address7));
    } else {
      // The plain store fills in only checked.status. checked.kept keeps its default value, so it
      // must not be read on this path; the !verifyStore return further down sees to that.
      const StoreOutcome outcome = StoreSettings(session.Handle(), Address8(address7), std::nullopt);
      checked.status = outcome.status;
      storeWentOut = outcome.storeTaken;
    }
  }
  // An abandoned run leaves here, before checked is interpreted and without passing through
  // AfterUnit.
  if (InterruptGuard::Abandoned()) return kFailed;
  if (const int result = session.Check(checked.status, address7); result != kOk) {
    // a store command that reached the driver, or whose reply was lost, may have been carried out
    if (storeWentOut)
      session.Out().Error("the store command went out: the driver may have stored its settings or kept its old "
                          "ones; store again (--verify-store checks it after a reset)");
    // From here on each return goes through AfterUnit, which takes the result so far and gives the
    // command's exit code.
    return AfterUnit(session, address7, result);
  }
  if (!verifyStore) {
    session.Out().Out("Write to Quadrel successfully");
    session.Out().Out("The Quadrel at " + DeviceListText(address7) +
                      " took the store command and answers (not checked after a reset).");
    return AfterUnit(session, address7, kOk);
  }
  // checked.status covered the store, kept.status covers the reading after the reset. It must be
  // tested before the differences: an empty list proves that the settings were kept only if the
  // reading succeeded.
  if (checked.kept.status != TransferDone) {
    session.Out().Error("the store went through, but the check after a reset did not: " +
                        FailureText(checked.kept.status, address7));
    return AfterUnit(session, address7, kFailed);
  }
  if (!checked.kept.differences.empty()) {
    session.Out().Error(DriverText(address7) + " did not keep its settings: after a reset " +
                        KeptDifferenceText(checked.kept.differences));
    return AfterUnit(session, address7, kFailed);
  }
  session.Out().Out("Write to Quadrel successfully");
  session.Out().Out("The Quadrel at " + DeviceListText(address7) + " kept its settings after a reset.");
  return AfterUnit(session, address7, kOk);
}

// Asks, starts on the chosen driver and leaves the reset and the reading after it to
// ResetAndReadOut.
int Reset(Session& session) {
  if (!ArgCount(session, 0, "reset")) return kUsage;
  if (const int status = Confirmed(session, kResetQuestion); status != kOk) return status;
  int address7 = 0;
  if (const int status = StartOnDevice(session, address7); status != kOk) return status;
  // the window reads the driver again right after the reset, writing its mode back
  DeviceReadOut device;
  // Only the status decides the exit code. The values read into device are not printed and are
  // dropped on return.
  const ReadOutResult result = ResetAndReadOut(session.Handle(), Address8(address7), device);
  if (const int status = session.Check(result.status, address7); status != kOk) return status;
  session.Out().Out("Reset " + DeviceListText(address7) + "; it runs with its stored settings.");
  return kOk;
}

// Sends the mode to the whole bus and compares who answered before with who answers afterwards.
// The checks on the result run from "nothing was sent" through "sent, but the outcome is unclear"
// to "sent and confirmed", and each one relies on the earlier ones having returned.
int Broadcast(Session& session) {
  if (!ArgCount(session, 1, "broadcast i2c|dmx|dali|sequence")) return kUsage;
  std::uint8_t bits = 0;
  if (!ParseMode(session.Opts().args[0], bits))
    return UsageError(session, "broadcast: choose i2c, dmx, dali or sequence, not \"" +
                                   session.Opts().args[0] + "\"");
  const std::string question = std::string("Every Quadrel on the bus will switch to ") +
                               ModeText(bits) + " mode with all four channels on.\n"
                               "Do you want to continue?";
  if (const int status = Confirmed(session, question.c_str()); status != kOk) return status;
  // with a driver chosen, it is the window's selected driver: it keeps its own channel
  // enables after the broadcast, and "All to I2C" reads its levels back
  std::optional<SelectedDriver> selected;
  // Stays 0 when no driver was chosen, so it may be used in a message only where selected holds a
  // value.
  int address7 = 0;
  if (!session.Opts().device && session.Opts().deviceSerial.empty()) {
    if (const int status = session.Start(); status != kOk) return status;
  } else {
    if (const int status = StartOnDevice(session, address7); status != kOk) return status;
    // The control value has to be read before the broadcast, which turns all four channels on;
    // afterwards the driver's own channel enables could no longer be learned from it.
    std::uint8_t control = 0;
    if (const int status = ReadControl(session, address7, control); status != kOk) return status;
    selected = SelectedDriver{Address8(address7), control};
  }
  const CheckedBroadcast result = BroadcastModeAndCheck(session.Handle(), bits, selected, [&](int address, bool) {
    session.Out().Progress("Scanning the I2C bus", address, report::kLastAddress7);
    return true;
  });
  session.Out().EndProgress();
  const std::string command = std::string("All to ") + ModeText(bits);
  // Comes first because the broadcast was never tried in this case, so the fields about it have
  // nothing to report.
  if (result.before.moduleStopped) {
    session.Out().Error("the interface module stopped answering during the scan before the broadcast; it was stopped "
                        "after " + std::to_string(kModuleFailuresToStop) + " probes without a reply, and " + command +
                        " was not sent");
    return kFailed;
  }
  const auto list = [](const std::vector<int>& addresses) {
    std::string text;
    for (const int address : addresses) text += (text.empty() ? "" : ", ") + DeviceListText(address);
    return text;
  };
  // Neither sent nor possibly sent: the bus is as it was. With a chosen driver, a failure other
  // than TransferRequestFailed is reported against its address; the rest is put down to the
  // interface module.
  if (!result.broadcast.sent && !result.broadcast.mayHaveGone) {
    if (selected && result.broadcast.status != TransferRequestFailed) return session.Check(result.status, address7);
    session.Out().Error("the broadcast did not go through the interface module");
    return kFailed;
  }
  // The broadcast went out and the module still works, so what failed afterwards is reported
  // against the chosen driver.
  if (result.broadcast.sent && result.status != TransferDone && selected && !ModuleFailed(result.status))
    return session.Check(result.status, address7);
  // said before the count: the drivers read afterwards show what it did
  const std::string unclearReply =
      result.broadcast.mayHaveGone ? " (the interface module gave no clear reply to it)" : "";
  // Past the checks above, the broadcast was sent or may have been. mayHaveGone selects the
  // wording that admits the doubt; without it the command did go out and the failure came later.
  if (result.status != TransferDone) {
    session.Out().Error(result.broadcast.mayHaveGone
                            ? "the broadcast went out, but the interface module gave no reply: the drivers may have "
                              "switched to " + std::string(ModeText(bits)) + " mode; check with scan"
                            : command + " went out on the bus; then the interface module stopped answering");
    return kFailed;
  }
  if (!result.before.unclear.empty())
    session.Out().Error("note: " + IncompletePhrase(result.before.unclear).English() + " before the broadcast");
  // Silent drivers alone do not fail the command. If 0x20 and 0x21 answered before and only 0x20
  // does afterwards, 0x21 is named in a note, and the command still succeeds with a count of 1 if
  // 0x20 runs the mode.
  const std::vector<int> silent = result.Silent();
  if (result.answering.empty()) {
    session.Out().Error(command + " went out on the bus" + unclearReply + ", but no Quadrel answers afterwards; " +
                        (silent.empty() ? "none answered before it either" : list(silent) + " answered before it"));
    return kFailed;
  }
  if (!silent.empty())
    session.Out().Error("note: " + list(silent) + " answered before the broadcast but not afterwards");
  // Unlike a silent driver, one that answers in another mode fails the command, so the count below
  // covers only drivers found in the requested mode.
  if (const std::vector<int> out = result.OutOfMode(); !out.empty()) {
    session.Out().Error(list(out) + (out.size() == 1 ? " answers" : " answer") + " but does not run " +
                        ModeText(bits) + " mode after the broadcast" + unclearReply);
    return kFailed;
  }
  const std::size_t count = result.answering.size();
  session.Out().Out(command + " sent" + unclearReply + ". " + std::to_string(count) +
                    (count == 1 ? " driver answers." : " drivers answer."));
  return kOk;
}

// Scans first and goes on only with exactly one driver found, then changes its address as one
// guarded unit and reports by outcome: moved, not moved or unknown.
int SetAddress(Session& session) {
  if (!ArgCount(session, 1, "set-address NEW")) return kUsage;
  int newAddress = 0;
  if (!ParseAddress(session.Opts().args[0], newAddress))
    return UsageError(session, "set-address: NEW is a 7-bit address in hex, 1..7F, not \"" +
                                   session.Opts().args[0] + "\"");
  // The question comes only after the scan, so a session that cannot ask it is turned away here,
  // before the bus is started.
  if (session.Out().RefusesQuestions()) return kUsage;
  if (const int status = session.Start(); status != kOk) return status;
  // every driver on the bus takes the new address, so it is for one driver alone, on a
  // bus whose every other address was heard clearly
  std::vector<int> found;
  if (const int status = session.Scan(found, "; the address change goes to every driver on the bus, so nothing was sent");
      status != kOk)
    return status;
  if (found.empty()) {
    session.Out().Error("No Quadrel found on I2C-Bus.");
    return kFailed;
  }
  // With drivers at 0x20 and 0x21, a change to 0x30 would put both at 0x30, where they could no
  // longer be addressed apart.
  if (found.size() > 1) {
    session.Out().Error("Two or more devices found. Please only connect one device, search for devices and try again.");
    return kFailed;
  }
  // Nothing is asked or sent when the driver is already there, and this counts as success, so
  // repeating the command does no harm.
  if (found[0] == newAddress) {
    session.Out().Out("The Quadrel is already at " + DeviceListText(newAddress) + "; its address was left as it is.");
    return kOk;
  }
  // as in the window, the question comes once the one driver is known
  if (const int status = Confirmed(session, kAddressQuestion); status != kOk) return status;
  InterruptGuard guard;
  AddressChangeResult change;
  {
    const DriverUnit unit(guard, DriverText(found[0]), kAddressChangeExchanges);
    change = ChangeAddress(session.Handle(), found[0], newAddress);
  }
  if (InterruptGuard::Abandoned()) return kFailed;
  switch (change.outcome) {
    case AddressChangeOutcome::Moved:
      session.Out().Out("It was assigned a new I2C address.");
      session.Out().Out(DeviceListText(newAddress));
      return AfterUnit(session, found[0], kOk);
    case AddressChangeOutcome::NotMoved:
      // The change command itself succeeded here, yet the new address stayed silent, so that
      // detail is printed ahead of the general message.
      if (change.status == TransferDone)
        session.Out().Error("no Quadrel answers at " + DeviceListText(newAddress) + " after the change");
      session.Out().Error("An error ocured, please try again.");
      return AfterUnit(session, found[0], kFailed);
    case AddressChangeOutcome::Unknown: break;
  }
  // Reached only from the Unknown outcome, as the other two return inside the switch. It counts as
  // a failure because the driver's address is no longer certain.
  session.Out().Error(AddressChangeUnknownText(change, found[0], newAddress));
  return AfterUnit(session, found[0], kFailed);
}

// The --sim check comes before Start, so without it no session is opened, and the call to Bench()
// below relies on it.
int PowerCycle(Session& session) {
  if (!ArgCount(session, 0, "power-cycle")) return kUsage;
  if (!session.Opts().simulate)
    return UsageError(session, "power-cycle works on the simulated bench only (--sim)");
  if (const int status = session.Start(); status != kOk) return status;
  session.Bench()->PowerCycle();
  session.Out().Out("The drivers were switched off and on; they run with their stored settings.");
  return kOk;
}

}  // namespace qdr::cli
