#include "kit/hid/module_ownership.h"

#include <cstdio>

#include "common/user_folders.h"
#include "kit/hid/hid_text.h"

namespace qdr::hid {

std::string LockFileName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath) {
  const std::string key = serial.empty() ? devicePath : ToUtf8(serial);
  std::string name = "viaport-" + Hex4(productId) + "-";
  for (const char c : key) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      name += escaped;
    }
  }
  return name + ".lock";
}

std::string TakeOwnership(kit::ModuleLock& lock, std::uint16_t productId, const std::wstring& serial,
                          const std::string& devicePath) {
  const std::string folder = RuntimeFolder();
  if (std::string failure = MakeFolders(folder); !failure.empty()) return failure;
  return lock.Take(folder + "/" + LockFileName(productId, serial, devicePath), ModuleName(productId, serial, devicePath), true);
}

}  // namespace qdr::hid
