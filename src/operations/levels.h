#pragma once
// The four output levels, read back from the driver.
#include <array>
#include <cstdint>
#include <optional>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

struct LevelsRead {
  TransferStatus status = TransferDone;  // the read that failed or brought no answer
  std::array<std::optional<std::uint16_t>, 4> levels;  // channels 1..4; empty: not read
};

// Reads registers 0x06..0x09 in channel order, each as two bytes, low first, not masked.
// Stops at the first read that fails or brings no answer: that channel and the ones after
// it stay empty, for a front end that keeps what it showed rather than a 0 nobody read.
LevelsRead ReadLevels(ViakitHandle handle, std::uint8_t address8);

}  // namespace qdr
