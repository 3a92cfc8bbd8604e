#pragma once
// A snapshot of an installation: every module the kit found, and on each every driver with
// its address, serial, firmware and the settings the read-out reads. Taking one only reads.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/viakit.h"
#include "operations/device_settings.h"
#include "operations/read_bus.h"

namespace qdr {

struct SnapshotDriver {
  int address7 = 0;
  std::string serial;    // eight hex digits, as the window shows it
  std::string firmware;  // the four version digits, "1100" for revision 1.1.0.0
  DeviceSettings settings;
  bool hasChannelConfig = false;  // register 0x11 was read (firmware 1100 and later)

  bool operator==(const SnapshotDriver&) const = default;
};

struct SnapshotModule {
  std::string serial;  // the module's serial number
  std::uint16_t productId = 0;
  std::vector<SnapshotDriver> drivers;  // in address order

  bool operator==(const SnapshotModule&) const = default;
};

struct InstallationSnapshot {
  std::string taken;  // when, ISO 8601 in UTC; empty for a snapshot of the bus as it is now
  std::vector<SnapshotModule> modules;

  bool operator==(const InstallationSnapshot&) const = default;
};

// The snapshot's driver with that serial, or null.
[[nodiscard]] const SnapshotDriver* FindDriver(const InstallationSnapshot& snapshot, const std::string& serial);

// The snapshot's entry for a driver read out in full (block and every register its
// firmware has).
[[nodiscard]] SnapshotDriver SnapshotOf(int address7, const DeviceReadOut& readOut);

struct SnapshotResult : BusReadResult {
  InstallationSnapshot snapshot;  // complete only when Ok()
};

// Reads the whole bus of every module (ReadBus) into a snapshot; taken stays empty.
[[nodiscard]] SnapshotResult TakeSnapshot(const std::vector<ViakitHandle>& modules, const BusScanStep& step = {});

}  // namespace qdr
