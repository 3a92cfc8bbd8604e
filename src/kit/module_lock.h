#pragma once
// One owner per interface module. Two processes on one module would interleave their
// reports and take each other's replies; two processes on one simulated bench would each
// write the bench back over the other's changes. So the kit holds an advisory lock on a
// file that stands for the module, from its open to its close: the bench file itself for
// the simulated bench, a lock file per module in the runtime folder for real modules.
//
// The lock is a POSIX record lock, so that another process can learn who holds it. Such a
// lock belongs to the process and ends when the process closes any descriptor of the file:
// whoever holds it reads the locked file through Fd() only.
#include <string>

#include "common/phrase.h"

namespace qdr::kit {

// How long a second process waits for a module before it gives up.
inline constexpr unsigned kModuleWaitMs = 2000;

class ModuleLock {
 public:
  ModuleLock() = default;
  ~ModuleLock() { Release(); }
  ModuleLock(ModuleLock&& other) noexcept;
  ModuleLock& operator=(ModuleLock&& other) noexcept;
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;

  // Takes the lock on the file at path, waiting up to kModuleWaitMs while another process
  // holds it. what names the module in messages ("the simulated bench /x/bench.json").
  // create makes a missing file (mode 0600) for a lock file of its own; without it the
  // file must exist. A file the process may only read is locked for reading: it cannot be
  // changed anyway. A file replaced (renamed over) by the previous owner is locked anew.
  //
  // Returns "" once the lock is held. Otherwise returns the reason and holds nothing:
  // InUse().English(), or the system's reason naming path.
  [[nodiscard]] std::string Take(const std::string& path, const Phrase& what, bool create);

  bool Held() const { return fd_ >= 0; }
  // Why the last Take gave up because another process held the lock: "<what> is in use by
  // process 4711 (quadrelctl); waited 2 s for it" (without the name when the process cannot
  // be seen, "by another process" when not even its number). Empty when it did not.
  const Phrase& InUse() const { return inUse_; }
  bool OwnedElsewhere() const { return !inUse_.Empty(); }
  // The locked file, open for reading (and for writing when it was locked for writing).
  int Fd() const { return fd_; }

  // Lets go of the lock; nothing when none is held.
  void Release();

 private:
  int fd_ = -1;
  Phrase inUse_;
};

}  // namespace qdr::kit
