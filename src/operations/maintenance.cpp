/*
 * Sends the reset, the channel test and the mode broadcast, and finds out which drivers took a
 * broadcast. Sequences that carry on after a failure note their statuses in a FirstFailure, so a
 * later success cannot hide an early error. The checked broadcast keeps a fixed order of scan,
 * broadcast and reads: the scan gives the addresses to ask again, and only a read made after the
 * broadcast can show its effect. Silent and OutOfMode then compare the address lists this leaves
 * in the result.
 */
#include "operations/maintenance.h"

#include <algorithm>

#include "kit/kit_backend.h"
#include "operations/levels.h"
#include "operations/operation_status.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr {
namespace {
constexpr unsigned kTestPauseMs = 100;
}  // namespace

// The read-out runs even when the reset failed, and a failure of its own then wins over the
// reset's. A status other than TransferDone can therefore come with a complete out: the reset
// failed and the read-out went well.
ReadOutResult ResetAndReadOut(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                              const ReadOutProgress& progress) {
  const TransferStatus reset = WriteCommand(handle, address8, reg::kResetCommand);
  ReadOutResult result = ReadOut(handle, address8, out, true, progress);
  if (result.status == TransferDone) result.status = reset;
  return result;
}

// The result register is read even when the start write failed, so result may be set while the
// returned status is that failure. Look at the status before using result.
TransferStatus RunChannelTest(ViakitHandle handle, std::uint8_t address8, std::uint8_t& result) {
  FirstFailure failure;
  failure.Note(WriteRegister(handle, address8, reg::kOptions, reg::kTestStart));
  kit::Pause(kTestPauseMs);
  std::uint8_t value = 0;
  const TransferStatus read = ReadTestResult(handle, address8, value);
  if (read == TransferDone) result = value;
  failure.Note(read);
  return failure.Status();
}

BroadcastResult BroadcastModeKeepingSelected(ViakitHandle handle, std::uint8_t modeBits,
                                             const std::optional<SelectedDriver>& selected) {
  FirstFailure failure;
  const TransferStatus broadcast = BroadcastMode(handle, modeBits);
  failure.Note(broadcast);
  BroadcastResult result;
  result.sent = broadcast == TransferDone;
  result.mayHaveGone = OutcomeUnknown(broadcast);
  if (selected) {
    // The broadcast turned all four channels on; the enables from the caller's copy of the
    // register put the selected driver's own choice back, so a stale copy would switch the wrong
    // channels.
    const auto control = static_cast<std::uint8_t>((selected->control & reg::kChannelBits) | modeBits);
    failure.Note(WriteRegister(handle, selected->address8, reg::kControl, control));
    if (modeBits == reg::kModeI2c) {
      const LevelsRead read = ReadLevels(handle, selected->address8);
      if (read.status == TransferDone) {
        std::array<std::uint16_t, 4> levels{};
        for (std::size_t channel = 0; channel < levels.size(); ++channel) levels[channel] = *read.levels[channel];
        result.levels = levels;
      }
      failure.Note(read.status);
    } else {
      // No levels are read for these modes, so a probe stands in for them; after a failed
      // broadcast or write it is skipped and the earlier status stands.
      ConfirmUnlessFailed(handle, selected->address8, failure);
    }
  }
  result.status = failure.Status();
  return result;
}

// Addresses in before.unclear are not counted: no driver was found there, so none can have gone
// silent.
std::vector<int> CheckedBroadcast::Silent() const {
  std::vector<int> silent;
  for (const int address7 : before.found)
    if (std::find(answering.begin(), answering.end(), address7) == answering.end()) silent.push_back(address7);
  return silent;
}

std::vector<int> CheckedBroadcast::OutOfMode() const {
  std::vector<int> out;
  for (const int address7 : answering)
    if (std::find(inMode.begin(), inMode.end(), address7) == inMode.end()) out.push_back(address7);
  return out;
}

namespace {

// Register 0x0B of the driver at address7, asked up to three times, 10 ms apart, while
// nobody answers or the reply answers another request.
TransferStatus ReadControlAfterBroadcast(ViakitHandle handle, int address7, std::uint8_t& control) {
  constexpr int kTries = 3;
  constexpr unsigned kPauseMs = 10;
  for (int attempt = 1;; ++attempt) {
    const TransferStatus status = ReadRegister(handle, static_cast<std::uint8_t>(address7 * 2), reg::kControl, control);
    // Any other status ends the tries at once, a module failure included. Three tries cost two
    // pauses, 20 ms in all.
    if (status != TransferNoAnswer && status != TransferReplyStray) return status;
    if (attempt == kTries) return status;
    kit::Pause(kPauseMs);
  }
}

}  // namespace

CheckedBroadcast BroadcastModeAndCheck(ViakitHandle handle, std::uint8_t modeBits,
                                       const std::optional<SelectedDriver>& selected,
                                       const std::function<bool(int address7, bool found)>& scanStep) {
  CheckedBroadcast result;
  result.before = ScanBus(handle, [&](int address7, bool found) { return !scanStep || scanStep(address7, found); });
  // status is still TransferDone here, so a caller tells this case by before.moduleStopped or
  // before.stopped.
  if (result.before.moduleStopped || result.before.stopped) return result;
  result.broadcast = BroadcastModeKeepingSelected(handle, modeBits, selected);
  result.status = result.broadcast.status;
  // a broadcast the module did not take changed nothing; one whose reply was lost may
  // have: the reads below find out
  if (!result.broadcast.sent && !result.broadcast.mayHaveGone) return result;
  if (result.broadcast.sent && result.status != TransferDone) return result;  // the selected driver failed
  // After a lost reply the broadcast's failure is dropped here, and the reads below decide the
  // status.
  result.status = TransferDone;
  // the selected driver answered its own check just now
  const int selected7 = selected ? selected->address8 >> 1 : 0;
  if (selected && result.broadcast.sent) {
    result.answering.push_back(selected7);
    result.inMode.push_back(selected7);
  }
  std::vector<int> asked = result.before.found;
  asked.insert(asked.end(), result.before.unclear.begin(), result.before.unclear.end());
  std::sort(asked.begin(), asked.end());
  for (const int address7 : asked) {
    // It is in the lists already and would appear twice; after a lost reply it is not, and is read
    // like the others.
    if (address7 == selected7 && result.broadcast.sent) continue;
    std::uint8_t control = 0;
    const TransferStatus status = ReadControlAfterBroadcast(handle, address7, control);
    if (status == TransferDone) {
      result.answering.push_back(address7);
      // Only the mode bits are compared, since the selected driver's channel enables may differ
      // from the broadcast's.
      if ((control & reg::kModeBits) == modeBits) result.inMode.push_back(address7);
    }
    // A driver that stays silent is just left out of answering, with status unchanged; only a
    // module failure ends the reads.
    if (ModuleFailed(status)) {
      result.status = status;
      break;
    }
  }
  // The selected driver went in first: with 0x25 selected and 0x20 also answering, the list is
  // 0x25, 0x20 until sorted.
  std::sort(result.answering.begin(), result.answering.end());
  std::sort(result.inMode.begin(), result.inMode.end());
  return result;
}

}  // namespace qdr
