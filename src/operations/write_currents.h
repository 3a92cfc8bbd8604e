#pragma once
// Writing the four channel currents: the driver takes new currents only right after a
// control write with bit 7 set, so the pair always goes together.
#include <cstdint>

#include "kit/viakit.h"
#include "protocol/register_commands.h"

namespace qdr {

// The most exchanges WriteCurrents makes, the control byte put back included.
inline constexpr unsigned kWriteCurrentsExchanges = 5;

// Writes control (the window's copy of register 0x0B) with bit 7 set, then the four codes
// into registers 0x02..0x05 in one request - both are sent whatever the first gave - and
// probes that the driver is still there. The driver runs with the new currents until it is
// reset or loses power, unless they are stored. Returns TransferDone when both writes went
// through and the driver answered the probe, else the first failure.
//
// When the control write went through and the currents' did not, the driver may still hold
// bit 7: control goes back into register 0x0B without it before the function returns (no
// probe follows). controlLeftWithBit7, when given, is set to whether that write back was
// needed and failed, so register 0x0B may still have bit 7 set; false in every other case.
TransferStatus WriteCurrents(ViakitHandle handle, std::uint8_t address8, std::uint8_t control,
                             const ChannelCodes& codes, bool* controlLeftWithBit7 = nullptr);

}  // namespace qdr
