/*
 * Reads the four level registers in channel order, one word each.
 */
#include "operations/levels.h"

#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr {

LevelsRead ReadLevels(ViakitHandle handle, std::uint8_t address8) {
  LevelsRead result;
  for (std::size_t channel = 0; channel < result.levels.size(); ++channel) {
    std::uint16_t value = 0;
    result.status = ReadRegisterWord(handle, address8, static_cast<std::uint8_t>(reg::kLevel1 + channel), value);
    // Channels before the failure keep their values, the rest stay empty; TransferDone therefore
    // means all four are set.
    if (result.status != TransferDone) break;
    result.levels[channel] = value;
  }
  return result;
}

}  // namespace qdr
