#pragma once
// Whether a driver keeps what it was told to store: the soft reset puts it back on its
// stored copy, and a read-out then shows that copy. A driver that took the store command
// and answers after it may still have kept nothing; only the reset tells. The reset makes
// its outputs flicker.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "operations/read_out.h"
#include "operations/settings_rows.h"
#include "operations/store.h"

namespace qdr {

// What the reset showed.
struct KeptCheck {
  TransferStatus status = TransferDone;  // the reset command, else the read-out after it
  DeviceReadOut readBack;                // the driver after the reset, as far as it was read
  // the settings after the reset that differ from the ones it should keep
  std::vector<SettingDifference> differences;
  [[nodiscard]] bool Ok() const { return status == TransferDone && differences.empty(); }
};

// The most exchanges CheckKeptAfterReset makes.
inline constexpr unsigned kKeptCheckExchanges = 1 + kReadOutExchanges;

// The soft reset (0x80 into register 0x0E), then, with no pause, the read-out without the
// mode write-back, compared with expected as the driver keeps it (SettingsAsKept); the
// channel configuration only when the driver has one.
[[nodiscard]] KeptCheck CheckKeptAfterReset(ViakitHandle handle, std::uint8_t address8, const DeviceSettings& expected);

// "current 1 is 350 mA, expected 500 mA; level 2 is 0, expected 4095"
[[nodiscard]] std::string KeptDifferenceText(const std::vector<SettingDifference>& differences);

// The store of what the driver's registers hold, checked: the read-out (without the mode
// write-back) first, then the store command and its probe (StoreSettings without loaded
// settings), then CheckKeptAfterReset against what was read.
struct CheckedStore {
  TransferStatus status = TransferDone;  // the read-out before the store, else the store
  StoreOutcome store;
  KeptCheck kept;  // once the store went through
  [[nodiscard]] bool Ok() const { return status == TransferDone && kept.Ok(); }
};

// The most exchanges StoreAndCheckKept makes.
inline constexpr unsigned kCheckedStoreExchanges = kReadOutExchanges + kStoreExchanges + kKeptCheckExchanges;

[[nodiscard]] CheckedStore StoreAndCheckKept(ViakitHandle handle, std::uint8_t address8);

}  // namespace qdr
