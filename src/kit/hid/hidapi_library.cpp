// HidLibrary over hidapi's libusb flavour: each call hands straight through.
#include <grp.h>
#include <hidapi/hidapi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_folders.h"
#include "kit/hid/hid_library.h"

namespace qdr::hid {
namespace {

// Valid because OpenPath hands out a hid_device* as the DeviceRef. Null stays null, which Error
// needs for Init and OpenPath failures.
hid_device* Native(DeviceRef device) { return static_cast<hid_device*>(device); }

std::string GroupName(gid_t gid) {
  // getgrgid_r puts the strings of entry into this buffer, so gr_name is copied into the returned
  // string before the buffer goes. A failed lookup, a too small buffer included, falls back to the
  // number.
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(gid);
}

class HidapiLibrary final : public HidLibrary {
 public:
  int Init() override { return hid_init() == 0 ? 0 : -1; }

  void Exit() override { hid_exit(); }

  std::vector<DeviceEntry> Enumerate(std::uint16_t vendorId) override {
    std::vector<DeviceEntry> entries;
    // Product id 0 matches every product. A null list skips the loop, and freeing it does nothing.
    hid_device_info* const list = hid_enumerate(vendorId, 0);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
      DeviceEntry entry;
      entry.path = info->path != nullptr ? info->path : "";
      entry.vendorId = info->vendor_id;
      entry.productId = info->product_id;
      // A string must not be built from a null pointer; without a serial the entry keeps its empty
      // one.
      if (info->serial_number != nullptr) entry.serial = info->serial_number;
      entry.interfaceNumber = info->interface_number;
      entries.push_back(std::move(entry));
    }
    // The entries hold their own copies of path and serial by now, so the list can go.
    hid_free_enumeration(list);
    return entries;
  }

  DeviceRef OpenPath(const std::string& path) override { return hid_open_path(path.c_str()); }

  int Write(DeviceRef device, const std::uint8_t* data, std::size_t length) override {
    return hid_write(Native(device), data, length);
  }

  int ReadTimeout(DeviceRef device, std::uint8_t* data, std::size_t length,
                  int milliseconds) override {
    return hid_read_timeout(Native(device), data, length, milliseconds);
  }

  void Close(DeviceRef device) override { hid_close(Native(device)); }

  std::wstring Error(DeviceRef device) override {
    const wchar_t* const text = hid_error(Native(device));
    // the libusb flavour answers every call with a placeholder that gives no reason
    if (text == nullptr || std::wstring_view(text).find(L"not implemented") != std::wstring_view::npos) return {};
    return text;
  }

  bool CanAccess(const std::string& devNode, int& err) override {
    // access() checks with the real user and group ids, not the effective ones.
    if (access(devNode.c_str(), R_OK | W_OK) == 0) return true;
    err = errno;
    return false;
  }

  bool StatNode(const std::string& devNode, NodeStatus& status, int& err) override {
    struct stat info {};
    if (::stat(devNode.c_str(), &info) != 0) {
      // errno is saved at once, before another call can change it.
      err = errno;
      return false;
    }
    // Drops the file type bits: a character device's 020664 becomes 0664.
    status.mode = info.st_mode & 07777;
    status.owner = UserName(info.st_uid);
    status.group = GroupName(info.st_gid);
    return true;
  }

  std::string ReadTextFile(const std::string& file) override {
    std::ifstream in(file);
    std::string line;
    // getline also fails on an empty file, which gives the same empty result as one that cannot be
    // opened.
    if (!in || !std::getline(in, line)) return {};
    return line;
  }
};

}  // namespace

std::unique_ptr<HidLibrary> MakeHidapiLibrary() { return std::make_unique<HidapiLibrary>(); }

}  // namespace qdr::hid
