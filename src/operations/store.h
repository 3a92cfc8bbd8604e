#pragma once
// The permanent store: the driver keeps the contents of its registers as its lasting
// settings. After a configuration was loaded, the loaded values go into the registers
// first, in ten writes: control with bit 7, currents, the four levels, channel
// configuration, control, options, start slot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/device_settings.h"

namespace qdr {

// What the writes of loaded settings did: the first failure, and the values whose writes
// went through, in words ("the mode and channel switches", "the currents", "the level of
// channel 1", ...), each once, in the order they were written.
struct SettingsWritten {
  TransferStatus status = TransferDone;
  std::vector<std::string> values;
};

// The ten writes of a store after a load, in their order, each attempted whatever the ones
// before gave, after "Channel Mode: XX" on the debug output. A write counts as gone through
// when the driver took it, as far as the module tells (TakenByDriver). The store command is
// not sent.
SettingsWritten WriteLoadedSettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings);

// What a permanent store did.
struct StoreOutcome {
  TransferStatus status = TransferDone;  // the first failure
  std::vector<std::string> written;      // the loaded values now in the driver's registers
  // The driver took the store command, or it went out and its reply was lost: it may have
  // stored or not.
  bool storeTaken = false;
  [[nodiscard]] bool Ok() const { return status == TransferDone; }
};

// The most exchanges StoreSettings makes without loaded settings: the store command and
// the probes after it.
inline constexpr unsigned kStoreExchanges = 4;

// With loaded settings: "Channel Mode: XX" (their channel configuration) on the debug
// output, then the ten writes in their order, each attempted whatever the ones before gave.
// Then the store command (0x72 into register 0x0E), and a probe that the driver is still
// there. Ok when every exchange went through and the driver answered the probe.
StoreOutcome StoreSettings(ViakitHandle handle, std::uint8_t address8, const std::optional<DeviceSettings>& loaded);

// The settings as a driver holds them once written: it keeps 12 bits of a level and of the
// start slot.
[[nodiscard]] DeviceSettings SettingsAsKept(const DeviceSettings& written);

// What a store that keeps nothing half-written did.
struct ConfirmedStore {
  TransferStatus status = TransferDone;  // the first failure
  bool storeSent = false;                // the store command went out
};

// The ten writes of a store after a load, then a probe; the store command only when every
// write went through the module and the driver still answers (a driver keeping half the
// old settings and half the new is worse than one keeping the old); then a closing probe.
[[nodiscard]] ConfirmedStore WriteAndStore(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings);

}  // namespace qdr
