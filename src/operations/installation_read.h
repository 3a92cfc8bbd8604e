#pragma once
// The installation as a table of it shows it: every driver of every module read as a
// snapshot reads it. Unlike a snapshot, a driver whose read fails does not end the read:
// it is kept with the reason and the next one is read, so every other driver still shows.
// A module that stops answering ends the read.
#include <cstddef>
#include <vector>

#include "operations/snapshot.h"

namespace qdr {

struct UnreadDriver {
  std::size_t module = 0;  // index into the modules read
  int address7 = 0;
  TransferStatus status = TransferDone;  // why its read failed
};

struct InstallationRead {
  InstallationSnapshot snapshot;     // every driver read in full; taken stays empty
  std::vector<UnreadDriver> unread;  // the drivers found whose read failed, in bus order
  BusReadResult bus;                 // how the read ended: a module lost, a stop

  // Whether the snapshot holds every driver that answered: nothing unread, nothing cut short.
  [[nodiscard]] bool Complete() const { return bus.Ok() && unread.empty(); }
};

// Reads every module (ReadBus's set-up, scan and switch-off); step hears each probe,
// goOn is asked before each probe and each driver.
[[nodiscard]] InstallationRead ReadInstallation(const std::vector<ViakitHandle>& modules, const BusScanStep& step = {},
                                                const GoOn& goOn = {});

}  // namespace qdr
