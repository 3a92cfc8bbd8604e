#pragma once
// A scripted HID library: the tests say what it enumerates and how each call goes, and
// read back what the backend or the doctor did with it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/hid/hid_library.h"

namespace qdr::hid {

// What the scripted library was told to do and what it saw. Shared with the test, since
// the backend owns the library.
struct Script {
  std::vector<DeviceEntry> entries;
  int initResult = 0;
  std::set<std::string> failOpen;       // paths whose open fails
  std::map<std::string, int> noAccess;  // device node -> errno of the access check
  std::map<std::string, std::string> files;
  std::map<std::string, NodeStatus> nodes;  // device node -> what stat gives; missing: ENOENT
  std::optional<int> writeResult;  // unset: the whole report is written
  std::optional<int> readResult;   // unset: reply is read in full
  std::vector<std::uint8_t> reply;
  // reports that arrived unasked (late replies): read first, and the only ones a read that
  // does not wait gets
  std::deque<std::vector<std::uint8_t>> waiting;
  // path -> how often its device was unplugged and plugged in again: a handle opened
  // before fails every write and read, as a handle on a device that left does
  std::map<std::string, int> replugged;

  int initCalls = 0;
  int exitCalls = 0;
  std::vector<std::string> opened;
  std::vector<std::string> closed;
  std::map<std::string, std::vector<std::uint8_t>> written;  // path -> last report
  std::string readPath;
  int readTimeout = -1;
};

class FakeHid final : public HidLibrary {
 public:
  explicit FakeHid(std::shared_ptr<Script> script) : s_(std::move(script)) {}

  int Init() override {
    ++s_->initCalls;
    return s_->initResult;
  }
  void Exit() override { ++s_->exitCalls; }
  std::vector<DeviceEntry> Enumerate(std::uint16_t) override { return s_->entries; }
  DeviceRef OpenPath(const std::string& path) override {
    if (s_->failOpen.count(path)) return nullptr;
    s_->opened.push_back(path);
    devices_.push_back(std::make_unique<Device>(Device{path, s_->replugged[path]}));
    return devices_.back().get();
  }
  int Write(DeviceRef device, const std::uint8_t* data, std::size_t length) override {
    if (Gone(device)) return -1;
    s_->written[Path(device)].assign(data, data + length);
    return s_->writeResult.value_or(static_cast<int>(length));
  }
  int ReadTimeout(DeviceRef device, std::uint8_t* data, std::size_t length,
                  int milliseconds) override {
    if (Gone(device)) return -1;
    if (!s_->waiting.empty()) {
      const std::size_t n = std::min(length, s_->waiting.front().size());
      std::copy_n(s_->waiting.front().begin(), n, data);
      s_->waiting.pop_front();
      return static_cast<int>(n);
    }
    if (milliseconds == 0) return 0;
    s_->readPath = Path(device);
    s_->readTimeout = milliseconds;
    if (s_->readResult) return *s_->readResult;
    const std::size_t n = std::min(length, s_->reply.size());
    std::copy_n(s_->reply.begin(), n, data);
    return static_cast<int>(n);
  }
  void Close(DeviceRef device) override { s_->closed.push_back(Path(device)); }
  std::wstring Error(DeviceRef device) override {
    return device == nullptr ? L"open failed: busy" : L"transfer failed: pipe error";
  }
  bool CanAccess(const std::string& node, int& err) override {
    const auto it = s_->noAccess.find(node);
    if (it == s_->noAccess.end()) return true;
    err = it->second;
    return false;
  }
  bool StatNode(const std::string& node, NodeStatus& status, int& err) override {
    const auto it = s_->nodes.find(node);
    if (it == s_->nodes.end()) {
      err = ENOENT;
      return false;
    }
    status = it->second;
    return true;
  }
  std::string ReadTextFile(const std::string& file) override {
    const auto it = s_->files.find(file);
    return it == s_->files.end() ? std::string() : it->second;
  }

 private:
  struct Device {
    std::string path;
    int plug = 0;  // the device's replug count when it was opened
  };
  static const std::string& Path(DeviceRef device) { return static_cast<Device*>(device)->path; }
  bool Gone(DeviceRef device) const {
    const auto* opened = static_cast<Device*>(device);
    return s_->replugged[opened->path] != opened->plug;
  }
  std::shared_ptr<Script> s_;
  std::vector<std::unique_ptr<Device>> devices_;
};

inline DeviceEntry Entry(std::string path, std::uint16_t product, std::wstring serial, int iface,
                  std::uint16_t vendor = 0x1234) {
  return DeviceEntry{std::move(path), vendor, product, std::move(serial), iface};
}

}  // namespace qdr::hid
