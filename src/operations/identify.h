#pragma once
// Making a driver show itself: its four outputs go full and off twice a second, then it is
// put back as it was. Only that driver is written to, and only its volatile registers: the
// store command is never sent, so a power cut during it leaves the driver's lasting settings.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "kit/viakit.h"
#include "protocol/transfer_status.h"

namespace qdr {

// Full, then off, each this long.
inline constexpr unsigned kIdentifyPhaseMs = 250;
// The longest the front end waits to be asked whether to go on.
inline constexpr unsigned kIdentifyStepMs = 50;

struct IdentifyResult {
  // the driver as it was: register 0x0B and the four levels; empty when the first reads failed
  std::optional<std::uint8_t> control;
  std::optional<std::array<std::uint16_t, 4>> levels;
  TransferStatus status = TransferDone;         // the first failure while it showed itself
  TransferStatus restoreStatus = TransferDone;  // putting it back and reading it back
  bool restored = false;  // it reads back as it was
  bool stopped = false;   // the front end ended it early

  [[nodiscard]] bool Ok() const { return status == TransferDone && restored; }
};

// Reads register 0x0B and the levels 0x06..0x09 of the driver at address8; when either
// read fails nothing is written. Then switches the driver to the I2C mode with all four
// channels on and sets all four levels to 4095 and to 0 in turn, kIdentifyPhaseMs each,
// for seconds. keepGoing is asked at least every kIdentifyStepMs; false ends the showing
// early, and so does the first write the driver did not take (TakenByDriver). Last, also after a failed write or an early end, writes the levels and register
// 0x0B back as read (levels first, so a driver going back to DMX or DALI does so with its
// own levels) and reads them back: restored says whether they read as they were.
[[nodiscard]] IdentifyResult IdentifyDriver(ViakitHandle handle, std::uint8_t address8, int seconds,
                                            const std::function<bool()>& keepGoing);

}  // namespace qdr
