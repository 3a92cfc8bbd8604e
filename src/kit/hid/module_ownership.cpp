#include "kit/hid/module_ownership.h"

#include <cstdio>

#include "common/user_folders.h"
#include "kit/hid/hid_text.h"

namespace qdr::hid {

namespace {

// text with every character but letters and digits written as "_XX": no name made of it
// leaves the folder, and "-" stays free to separate the parts
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      escaped += c;
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      escaped += code;
    }
  }
  return escaped;
}

}  // namespace

std::string LockFileName(std::uint16_t productId, const std::wstring& serial, const std::string& devicePath) {
  std::string name = "viaport-" + Hex4(productId) + "-";
  if (!serial.empty()) name += Escaped(ToUtf8(serial)) + "-";
  return name + Escaped(devicePath) + ".lock";
}

std::string TakeOwnership(kit::ModuleLock& lock, std::uint16_t productId, const std::wstring& serial,
                          const std::string& devicePath) {
  const std::string folder = RuntimeFolder();
  if (std::string failure = MakeFolders(folder); !failure.empty()) return failure;
  return lock.Take(folder + "/" + LockFileName(productId, serial, devicePath), ModuleName(productId, serial, devicePath), true);
}

}  // namespace qdr::hid
