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

ReadOutResult ResetAndReadOut(ViakitHandle handle, std::uint8_t address8, DeviceReadOut& out,
                              const ReadOutProgress& progress) {
  const TransferStatus reset = WriteCommand(handle, address8, reg::kResetCommand);
  ReadOutResult result = ReadOut(handle, address8, out, true, progress);
  if (result.status == TransferDone) result.status = reset;
  return result;
}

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
  failure.Note(BroadcastMode(handle, modeBits));
  BroadcastResult result;
  result.sent = failure.Status() == TransferDone;
  if (selected) {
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
      ConfirmUnlessFailed(handle, selected->address8, failure);
    }
  }
  result.status = failure.Status();
  return result;
}

std::vector<int> CheckedBroadcast::Silent() const {
  std::vector<int> silent;
  for (const int address7 : before.found)
    if (std::find(answering.begin(), answering.end(), address7) == answering.end()) silent.push_back(address7);
  return silent;
}

CheckedBroadcast BroadcastModeAndCheck(ViakitHandle handle, std::uint8_t modeBits,
                                       const std::optional<SelectedDriver>& selected,
                                       const std::function<bool(int address7, bool found)>& scanStep) {
  CheckedBroadcast result;
  result.before = ScanBus(handle, [&](int address7, bool found) { return !scanStep || scanStep(address7, found); });
  if (result.before.moduleStopped || result.before.stopped) return result;
  result.broadcast = BroadcastModeKeepingSelected(handle, modeBits, selected);
  result.status = result.broadcast.status;
  if (result.status != TransferDone) return result;
  // the selected driver answered its own check just now
  const int selected7 = selected ? selected->address8 >> 1 : 0;
  if (selected) result.answering.push_back(selected7);
  for (const int address7 : result.before.found) {
    if (address7 == selected7) continue;
    const TransferStatus status = ConfirmDriver(handle, static_cast<std::uint8_t>(address7 * 2));
    if (status == TransferDone) result.answering.push_back(address7);
    if (status != TransferDone && status != TransferNoAnswer) {
      result.status = status;
      break;
    }
  }
  std::sort(result.answering.begin(), result.answering.end());
  return result;
}

}  // namespace qdr
