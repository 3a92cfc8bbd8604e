#pragma once
// The few calls of the USB HID library the real-module backend needs, behind a class so
// the backend can be tested without hardware. MakeHidapiLibrary() gives the real one;
// tests supply their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdr::hid {

// An open HID interface as the library knows it. Opaque: only the library that handed it
// out may use it, and only until it is closed.
using DeviceRef = void*;

// Who owns a device node and what its permission bits allow.
struct NodeStatus {
  unsigned mode = 0;  // the permission bits, 0664
  std::string owner;  // the user's name, else the number
  std::string group;  // the group's name, else the number
};

// One enumerated HID interface. A module with several interfaces shows up as several.
struct DeviceEntry {
  std::string path;  // what OpenPath takes
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::wstring serial;       // empty when the device reports none
  int interfaceNumber = -1;  // the USB interface number; -1 when unknown
};

class HidLibrary {
 public:
  virtual ~HidLibrary() = default;

  // Starts the library. Returns 0 on success, -1 on error (Error(nullptr) says why).
  virtual int Init() = 0;

  // Frees what Init set up. Call it once every device is closed.
  virtual void Exit() = 0;

  // The attached HID interfaces of vendorId. May also hold entries of other vendors
  // (callers filter); empty when none is attached or on error.
  virtual std::vector<DeviceEntry> Enumerate(std::uint16_t vendorId) = 0;

  // Opens the interface at path (from Enumerate). Returns the device, or null on error
  // (Error(nullptr) says why).
  virtual DeviceRef OpenPath(const std::string& path) = 0;

  // Writes one report, byte 0 being its report id, as it stands. Returns the number of
  // bytes written, or -1 on error (Error(device) says why).
  virtual int Write(DeviceRef device, const std::uint8_t* data, std::size_t length) = 0;

  // Reads one report into data, waiting up to milliseconds. Returns the number of bytes
  // read, 0 when the time passed with nothing to read, -1 on error (Error(device) says why).
  virtual int ReadTimeout(DeviceRef device, std::uint8_t* data, std::size_t length,
                          int milliseconds) = 0;

  // Closes device; it must not be used afterwards.
  virtual void Close(DeviceRef device) = 0;

  // The text of the last error on device, or of the last Init / OpenPath error for null.
  // Empty when the library has none to give.
  virtual std::wstring Error(DeviceRef device) = 0;

  // Whether this process may read and write the device node devNode. Returns true when
  // it may; otherwise false with err set to the errno of the check (EACCES: no permission).
  virtual bool CanAccess(const std::string& devNode, int& err) = 0;

  // Owner, group and permission bits of the device node devNode. Returns true and sets
  // status; false with err set to the errno of stat when devNode cannot be looked at.
  virtual bool StatNode(const std::string& devNode, NodeStatus& status, int& err) = 0;

  // The first line of the text file at file, without its line end; empty when it cannot
  // be read. Used for the device number of a USB device in sysfs.
  virtual std::string ReadTextFile(const std::string& file) = 0;
};

// The library over hidapi's libusb flavour.
std::unique_ptr<HidLibrary> MakeHidapiLibrary();

}  // namespace qdr::hid
