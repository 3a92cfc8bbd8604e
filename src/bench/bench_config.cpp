/*
 * Tells which driver registers a bench may set, which of those are words, and which USB interfaces
 * a module presents; the word registers are a subset of the settable ones.
 */
#include "bench/bench_config.h"

#include "kit/products.h"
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

std::vector<int> UsbInterfacesOf(const ModuleConfig& module) {
  if (!module.usbInterfaces.empty()) return module.usbInterfaces;
  const auto product = FindProduct(module.product);
  // pipe N is the N-th interface of a module whose interfaces start at 0
  std::vector<int> numbers;
  // An unknown product counts as pipe 1 and gets {0}; pipe 2 gives {0, 1}.
  for (int i = 0; i < (product ? product->i2cPipe : 1); ++i) numbers.push_back(i);
  return numbers;
}

}  // namespace qdr::sim
