/*
 * Tells which driver registers are settable and which 12-bit; every 12-bit one is also settable.
 */
#include "kit/sim/bench_config.h"

namespace qdr::sim {

bool IsSettableRegister(std::size_t reg) {
  return (reg >= 0x02 && reg <= 0x09) || reg == 0x0B || reg == 0x0C || reg == 0x0D ||
         reg == 0x11;
}

bool IsWordRegister(std::size_t reg) {
  return (reg >= 0x06 && reg <= 0x09) || reg == 0x0D;
}

}  // namespace qdr::sim
