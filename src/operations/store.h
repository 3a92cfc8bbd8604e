#pragma once
// The permanent store: the driver keeps the contents of its registers as its lasting
// settings. After a configuration was loaded, the loaded values go into the registers
// first, in ten writes: control with bit 7, currents, the four levels, channel
// configuration, control, options, start slot.
#include <cstdint>
#include <optional>

#include "kit/viakit.h"
#include "operations/device_settings.h"

namespace qdr {

// The ten writes of a store after a load, in their order, each attempted whatever the ones
// before gave, after "Channel Mode: XX" on the debug output. Returns the first failure, else
// TransferDone. The store command is not sent.
TransferStatus WriteLoadedSettings(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& settings);

// With loaded settings: "Channel Mode: XX" (their channel configuration) on the debug
// output, then the ten writes in their order, each attempted whatever the ones before gave.
// Then the store command (0x72 into register 0x0E), and a probe that the driver is still
// there. Returns TransferDone when every exchange went through and the driver answered the
// probe, else the first failure.
TransferStatus StoreSettings(ViakitHandle handle, std::uint8_t address8,
                             const std::optional<DeviceSettings>& loaded);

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
