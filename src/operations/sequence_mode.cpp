/*
 * Takes the driver out of sequence mode before a new sequence is loaded, and puts it back after
 * the upload. StopOutput and ResumeSequenceMode both build the control register from the same
 * saved copy, so the channel enables survive the round trip. UploadAndResume joins the upload, the
 * return to sequence mode and a probe into one result. UploadWarning words the doubts that such a
 * result can carry even with status TransferDone.
 */
#include "operations/sequence_mode.h"

#include <algorithm>
#include <utility>

#include "operations/operation_status.h"
#include "protocol/register_commands.h"
#include "protocol/sequence_upload.h"

namespace qdr {

TransferStatus StopOutput(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl) {
  FirstFailure failure;
  // The mask drops the mode bits and keeps the channel enables; a mode left in savedControl must
  // not get through.
  failure.Note(WriteRegister(handle, address8, reg::kControl,
                             static_cast<std::uint8_t>(savedControl & reg::kChannelBits)));
  // The level registers follow one another, so channel 0 to 3 gives 0x06 to 0x09.
  for (int channel = 0; channel < reg::kChannelCount; ++channel)
    failure.Note(WriteRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel),
                                   reg::kMinLevel));
  return failure.Status();
}

TransferStatus ResumeSequenceMode(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl) {
  return WriteRegister(handle, address8, reg::kControl,
                       static_cast<std::uint8_t>((savedControl & reg::kChannelBits) | reg::kModeSequence));
}

UploadResult UploadAndResume(ViakitHandle handle, std::uint8_t address8,
                             const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                             std::uint8_t savedControl,
                             const std::function<void(int piecesDone)>& progress) {
  UploadOutcome outcome;
  FirstFailure failure;
  // Noted first, so the upload's failure wins over a later one. The resume runs even then, or the
  // driver would be left out of sequence mode.
  failure.Note(UploadSequence(handle, address8, sequence, progress, &outcome));
  failure.Note(ResumeSequenceMode(handle, address8, savedControl));
  ConfirmUnlessFailed(handle, address8, failure);
  return {failure.Status(), std::move(outcome.deviceErrors), outcome.closeFailed};
}

// Looks at device errors and the close alone. A failed status gives no warning here, so an empty
// phrase does not mean the sequence was stored.
Phrase UploadWarning(const UploadResult& result) {
  // each code once, in the order it first came, with how often it came
  std::vector<std::pair<std::uint8_t, int>> counts;
  // Codes 3, 1, 3 give the pairs (3, 2) and (1, 1): a repeat raises the count and keeps its first
  // place, which a sorted map would lose.
  for (const auto code : result.deviceErrors) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == code; });
    if (it == counts.end())
      counts.emplace_back(code, 1);
    else
      ++it->second;
  }
  std::vector<Phrase> errors;
  for (const auto& [code, count] : counts) {
    // Null for a code without a name; the number is shown instead.
    const char* name = TransferErrorText(code);
    const Phrase named = name != nullptr ? Phrase{name, {}}
                                         : Phrase{QDR_TRANSLATE_NOOP("core", "code %1"), {std::to_string(code)}};
    errors.push_back(count == 1 ? Phrase{QDR_TRANSLATE_NOOP("core", "%1 (once)"), {named}}
                                : Phrase{QDR_TRANSLATE_NOOP("core", "%1 (%2 times)"), {named, std::to_string(count)}});
  }
  // Both troubles together are tested first, since either single test below would drop the other
  // one.
  if (!errors.empty() && result.closeFailed)
    return {QDR_TRANSLATE_NOOP("core",
                               "The Quadrel reported transfer errors: %1, and the transfer's closing command did not "
                               "go through. The new sequence may not have been stored."),
            {ListPhrase(errors)}};
  if (!errors.empty())
    return {QDR_TRANSLATE_NOOP("core",
                               "The Quadrel reported transfer errors: %1. The new sequence may not have been stored."),
            {ListPhrase(errors)}};
  if (result.closeFailed)
    return {QDR_TRANSLATE_NOOP("core",
                               "The transfer's closing command did not go through. The new sequence may not have "
                               "been stored."),
            {}};
  return {};
}

}  // namespace qdr
