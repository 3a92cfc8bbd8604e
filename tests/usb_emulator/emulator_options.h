#pragma once
// The command line of quadrel-usb-emulator.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdr::usbemu {

// Not a maker's id: the emulated modules must never be taken for real ones.
inline constexpr std::uint16_t kDefaultVendorId = 0xF055;
inline constexpr mode_t kDefaultNodeMode = 0664;  // as the kernel makes usbfs nodes

struct EmulatorOptions {
  std::string bench;  // empty: the default bench, as quadrelctl --sim uses it
  std::uint16_t vendorId = kDefaultVendorId;
  std::optional<mode_t> nodeMode;  // given: also lets another user reach the testbed
  bool claimBusy = false;
  std::string kernelDriver;
  std::vector<std::string> command;  // what runs on the emulated modules
};

// Returns true and fills out; false with error naming the argument that was wrong.
[[nodiscard]] bool ParseEmulatorOptions(const std::vector<std::string>& args, EmulatorOptions& out,
                                        std::string& error);

inline constexpr const char* kEmulatorUsage =
    "usage: quadrel-usb-emulator [--bench FILE] [--vendor-id HEX] [--node-mode OCTAL] [--claim-busy]\n"
    "                            [--kernel-driver NAME] -- COMMAND [ARGS...]\n";

}  // namespace qdr::usbemu
