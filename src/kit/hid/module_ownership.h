#pragma once
// Which process owns a real module: a lock file per module in the runtime folder
// (RuntimeFolder(), "viaport-1501-00001234-1_2D1_2E2.lock": product, serial and USB port
// path), held from the kit's open to its close (see kit/module_lock.h). Two modules with
// one serial sit at two ports and so never share a lock file; a process record lock ends
// when the process closes any descriptor of its file, and a shared file would let the
// close of one module end the other's ownership.
#include <cstdint>
#include <string>

#include "kit/module_lock.h"

namespace qdr::hid {

// The lock file's name for the module: its product id, its serial (when it reports one)
// and its USB device path, each separated by "-", every character of the serial and the
// path but letters and digits written as "_XX", so no name leaves the folder and no two
// modules share one.
std::string LockFileName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath);

// Makes the process the module's owner through lock, creating the runtime folder when
// needed and waiting up to kit::kModuleWaitMs for another owner.
// Returns "" once owned; otherwise the reason (lock.OwnedElsewhere() tells a module in
// another process's hands apart): "Viaport module 1501 SN 00001234 is in use by process
// 4711 (quadrelctl); waited 2 s for it", or why the folder or file could not be made.
[[nodiscard]] std::string TakeOwnership(kit::ModuleLock& lock, std::uint16_t productId,
                                        const std::wstring& serial, const std::string& devicePath);

}  // namespace qdr::hid
