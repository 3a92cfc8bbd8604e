#pragma once
// Writing the four channel currents: the driver takes new currents only right after a
// control write with bit 7 set, so the pair always goes together.
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/register_commands.h"

namespace qdr {

// The most exchanges WriteCurrents makes, the control byte put back included.
inline constexpr unsigned kWriteCurrentsExchanges = 5;

// What is known of bit 7 of register 0x0B once WriteCurrents returns: the driver takes the
// next write to its currents while it is set.
enum class ControlBit7 {
  Clear,    // never set, cleared by the currents, or put back
  Set,      // set, and neither the currents nor the put-back reached the driver
  Unknown,  // a write whose reply was lost may have set it or cleared it, and no read told
};

// Writes control (the window's copy of register 0x0B) with bit 7 set, then the four codes
// into registers 0x02..0x05 in one request - both are sent whatever the first gave - and
// probes that the driver is still there. The driver runs with the new currents until it is
// reset or loses power, unless they are stored. Returns TransferDone when both writes went
// through and the driver answered the probe, else the first failure.
//
// When the control write may have gone through and the currents' did not (or may not), the
// driver may still hold bit 7: control goes back into register 0x0B without it before the
// function returns (no probe follows), and when that too fails, register 0x0B is read to
// find out. bit7, when given, receives what is known of it.
TransferStatus WriteCurrents(ViakitHandle handle, std::uint8_t address8, std::uint8_t control,
                             const ChannelCodes& codes, ControlBit7* bit7 = nullptr);

}  // namespace qdr
