/*
 * Makes one driver blink between full and zero output and puts it back. Its control register and
 * levels are read first, and nothing is written unless both reads succeed. From the first write
 * on, every path runs through the restore and the read-back that decides whether the driver is as
 * it was.
 */
#include "operations/identify.h"

#include "kit/kit_backend.h"
#include "operations/levels.h"
#include "operations/operation_status.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"
#include "protocol/transfer.h"

namespace qdr {
namespace {

// The four levels, each write as the driver took it, as far as the module tells.
TransferStatus WriteLevels(ViakitHandle handle, std::uint8_t address8, const std::array<std::uint16_t, 4>& levels) {
  // A failed channel does not keep the later ones from being written, which matters when the
  // levels are put back.
  FirstFailure failure;
  for (std::size_t channel = 0; channel < levels.size(); ++channel)
    failure.Note(TakenByDriver(
        handle, WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel), levels[channel])));
  return failure.Status();
}

// Waits one phase in steps, asking keepGoing after each; false when it said stop.
bool WaitPhase(const std::function<bool()>& keepGoing) {
  // With 250 ms phases and 50 ms steps this makes five pauses, so a stop takes effect within about
  // one step.
  for (unsigned waited = 0; waited < kIdentifyPhaseMs; waited += kIdentifyStepMs) {
    kit::Pause(kIdentifyStepMs);
    // An empty keepGoing counts as a yes.
    if (keepGoing && !keepGoing()) return false;
  }
  return true;
}

}  // namespace

IdentifyResult IdentifyDriver(ViakitHandle handle, std::uint8_t address8, int seconds,
                              const std::function<bool()>& keepGoing) {
  IdentifyResult result;
  std::uint8_t control = 0;
  result.status = ReadRegister(handle, address8, reg::kControl, control);
  if (result.status != TransferDone) return result;
  const LevelsRead levels = ReadLevels(handle, address8);
  result.status = levels.status;
  if (result.status != TransferDone) return result;
  result.control = control;
  // Safe to dereference: ReadLevels reports TransferDone only when it has filled all four
  // channels.
  result.levels = std::array<std::uint16_t, 4>{*levels.levels[0], *levels.levels[1], *levels.levels[2], *levels.levels[3]};

  FirstFailure failure;
  failure.Note(TakenByDriver(handle, WriteRegister(handle, address8, reg::kControl, reg::kModeI2c | reg::kChannelBits)));
  // Four phases a second: 3 seconds give 12. Zero or fewer seconds give no phase, but the mode is
  // still switched and restored.
  const int phases = seconds * 1000 / static_cast<int>(kIdentifyPhaseMs);
  for (int phase = 0; phase < phases && failure.Status() == TransferDone; ++phase) {
    const std::uint16_t level = phase % 2 == 0 ? reg::kMaxLevel : reg::kMinLevel;
    failure.Note(WriteLevels(handle, address8, {level, level, level, level}));
    if (!WaitPhase(keepGoing)) {
      result.stopped = true;
      break;
    }
  }
  result.status = failure.Status();

  // Counted apart from the showing, so an earlier failure neither skips the restore nor hides its
  // outcome.
  FirstFailure restore;
  restore.Note(WriteLevels(handle, address8, *result.levels));
  // register 0x0B as it was read, all its bits: put back exactly, not as the window keeps it
  restore.Note(WriteRegister(handle, address8, reg::kControl, control));
  std::uint8_t controlNow = 0;
  restore.Note(ReadRegister(handle, address8, reg::kControl, controlNow));
  const LevelsRead levelsNow = ReadLevels(handle, address8);
  restore.Note(levelsNow.status);
  result.restoreStatus = restore.Status();
  result.restored = result.restoreStatus == TransferDone && controlNow == control &&
                    levelsNow.levels == levels.levels;
  return result;
}

}  // namespace qdr
