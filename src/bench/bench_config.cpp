#include "bench/bench_config.h"

#include "protocol/register_map.h"

namespace qdr::sim {

namespace {
bool IsLevel(std::size_t reg) { return reg >= reg::kLevel1 && reg < reg::kLevel1 + reg::kChannelCount; }
}  // namespace

bool IsSettableRegister(std::size_t reg) {
  const bool current = reg >= reg::kCurrent1 && reg < reg::kCurrent1 + reg::kChannelCount;
  return current || IsLevel(reg) || reg == reg::kControl || reg == reg::kOptions ||
         reg == reg::kDmxStartSlot || reg == reg::kChannelConfig;
}

bool IsWordRegister(std::size_t reg) { return IsLevel(reg) || reg == reg::kDmxStartSlot; }

}  // namespace qdr::sim
