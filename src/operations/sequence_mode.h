#pragma once
// What the sequence page does to the driver around an upload: loading a sequence stops
// the driver's output, and writing it puts the driver back into sequence mode.
#include <array>
#include <cstdint>
#include <functional>

#include "kit/viakit.h"
#include "protocol/register_map.h"
#include "protocol/transfer_status.h"

namespace qdr {

// Stops the output while a new sequence is loaded: register 0x0B takes the I2C mode with
// the channel enables of savedControl (the window's copy of 0x0B before it switched to the
// sequence tab), then the four levels 0x06..0x09 go to 0. Every write is attempted;
// returns the first failure, else TransferDone.
TransferStatus StopOutput(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl);

// Register 0x0B back to the sequence mode with the channel enables of savedControl: the
// driver starts its stored sequence by itself.
TransferStatus ResumeSequenceMode(ViakitHandle handle, std::uint8_t address8, std::uint8_t savedControl);

// Uploads sequence (see sequence_upload.h; progress hears the pieces done), then resumes
// the sequence mode whatever the upload gave, then probes that the driver is still there.
// Returns the upload's failure first, else the first later one, else TransferDone.
TransferStatus UploadAndResume(ViakitHandle handle, std::uint8_t address8,
                               const std::array<std::uint8_t, reg::kSequenceLength>& sequence,
                               std::uint8_t savedControl,
                               const std::function<void(int piecesDone)>& progress = {});

}  // namespace qdr
