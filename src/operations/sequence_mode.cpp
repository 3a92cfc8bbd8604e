#include "operations/sequence_mode.h"

#include "operations/operation_status.h"
#include "protocol/register_commands.h"
#include "protocol/sequence_upload.h"

namespace qdr {

TransferStatus StopOutput(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl) {
  FirstFailure failure;
  failure.Note(WriteRegister(handle, address8, reg::kControl,
                             static_cast<std::uint8_t>(savedControl & reg::kChannelBits)));
  for (int channel = 0; channel < reg::kChannelCount; ++channel)
    failure.Note(WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel),
                                   reg::kMinLevel));
  return failure.Status();
}

TransferStatus ResumeSequenceMode(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl) {
  return WriteRegister(handle, address8, reg::kControl,
                       static_cast<std::uint8_t>((savedControl & reg::kChannelBits) | reg::kModeSequence));
}

TransferStatus UploadAndResume(ViakitHandle handle, std::uint8_t address8,
                               const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                               std::uint8_t savedControl,
                               const std::function<void(int piecesDone)>& progress) {
  FirstFailure failure;
  failure.Note(UploadSequence(handle, address8, sequence, progress));
  failure.Note(ResumeSequenceMode(handle, address8, savedControl));
  ConfirmUnlessFailed(handle, address8, failure);
  return failure.Status();
}

}  // namespace qdr
