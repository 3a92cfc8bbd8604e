/*
 * Collects the drivers that a bus read reports into one entry per module, and looks drivers up by
 * serial.
 */
#include "operations/snapshot.h"

#include "protocol/device_identity.h"
#include "protocol/interface_identity.h"

namespace qdr {

// Dereferences the block and the settings unchecked, so readOut must hold both.
SnapshotDriver SnapshotOf(int address7, const DeviceReadOut& readOut) {
  SnapshotDriver driver;
  driver.address7 = address7;
  driver.serial = SerialText(*readOut.block);
  driver.firmware = VersionDigits(*readOut.block);
  driver.settings = *readOut.Settings();
  driver.hasChannelConfig = readOut.channelConfig.has_value();
  return driver;
}

// The pointer leads into snapshot and lasts only as long as its lists stay unchanged.
const SnapshotDriver* FindDriver(const InstallationSnapshot& snapshot, const std::string& serial) {
  for (const auto& module : snapshot.modules)
    for (const auto& driver : module.drivers)
      if (driver.serial == serial) return &driver;
  return nullptr;
}

SnapshotResult TakeSnapshot(const std::vector<ViakitHandle>& modules, const BusScanStep& step) {
  SnapshotResult result;
  // The entries are made first, in handle order, because the callback below picks its module by
  // index.
  for (const ViakitHandle handle : modules)
    result.snapshot.modules.push_back(
        {InterfaceSerial(handle), static_cast<std::uint16_t>(ViakitGetProductId(handle)), {}});
  // Assigns the base part alone; the snapshot filled by the callback stays.
  static_cast<BusReadResult&>(result) =
      ReadBus(modules, step, [&](std::size_t index, ViakitHandle, int address7, const DeviceReadOut& readOut) {
        result.snapshot.modules[index].drivers.push_back(SnapshotOf(address7, readOut));
      });
  return result;
}

}  // namespace qdr
