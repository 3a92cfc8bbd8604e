#pragma once
// What the sequence page does to the driver around an upload: loading a sequence stops
// the driver's output, and writing it puts the driver back into sequence mode.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/phrase.h"
#include "kit/viakit.h"
#include "protocol/register_map.h"
#include "protocol/transfer_status.h"

namespace qdr {

// Stops the output while a new sequence is loaded: register 0x0B takes the I2C mode with
// the channel enables of savedControl (the window's copy of 0x0B before it switched to the
// sequence tab), then the four levels 0x06..0x09 go to 0. Every write is attempted;
// returns the first failure, else TransferDone.
TransferStatus StopOutput(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl);
inline constexpr unsigned kStopOutputExchanges = 5;  // the most StopOutput makes

// Register 0x0B back to the sequence mode with the channel enables of savedControl: the
// driver starts its stored sequence by itself.
TransferStatus ResumeSequenceMode(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl);

// What an upload with its resume gave.
struct UploadResult {
  // the upload's failure first, else the first later one, else TransferDone
  TransferStatus status = TransferDone;
  // the error codes the driver reported in its transfer-status replies, in order
  std::vector<std::uint8_t> deviceErrors;
  // the transfer's close was sent but did not go through
  bool closeFailed = false;

  // Every exchange went through and the driver took the sequence without complaint.
  [[nodiscard]] bool Stored() const { return status == TransferDone && deviceErrors.empty() && !closeFailed; }
};

// The most exchanges UploadAndResume makes, whatever the sequence.
inline constexpr unsigned kUploadExchanges = 140;

// Uploads sequence (see sequence_upload.h; progress hears the pieces done), then resumes
// the sequence mode whatever the upload gave, then probes that the driver is still there.
// A result with status TransferDone may still not be Stored(): say UploadWarning then.
UploadResult UploadAndResume(ViakitHandle handle, std::uint8_t address8,
                             const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                             std::uint8_t savedControl,
                             const std::function<void(int piecesDone)>& progress = {});

// Why the driver may not have stored the sequence, in two sentences for the user, no
// newline at the end:
//   "The Quadrel reported transfer errors: transfer disabled (64 times). The new sequence
//    may not have been stored."
//   "The transfer's closing command did not go through. The new sequence may not have been
//    stored."
//   both: "The Quadrel reported transfer errors: Error in header (once), code 3 (2 times),
//    and the transfer's closing command did not go through. The new sequence may not have
//    been stored."
// Codes in the order they first came; a code the driver does not name reads "code N".
// Empty when the result has neither (a failed exchange is worded by FailureText).
[[nodiscard]] Phrase UploadWarning(const UploadResult& result);

}  // namespace qdr
