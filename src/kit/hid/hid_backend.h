#pragma once
// The interface kit over real Viaport modules on USB, through a HidLibrary.
//
// A module is one USB device; its HID interfaces carry its pipes as pipe_rule.h says: the
// settings file's map for its product, else pipe N is interface N when its HID interfaces
// start at 1, else pipe N is its N-th HID interface in number order (interfaces {0, 1}:
// pipe 1 -> 0, pipe 2 -> 1). Every interface of a module is opened at Open, so a missing
// udev rule shows up (in LastError and on the debug channel) before anything is written.
// A module is listed when at least one of its interfaces opened; a pipe whose interface
// could not be opened, or that the module lacks, acts as a pipe that does not exist.
//
// The vendor id and the pipe maps come from the kit's settings (kit_settings.h), read
// anew at every Open, so a settings file written while the window runs counts at its next
// connect.
//
// Reports go through as they stand: byte 0 is the report id, nothing is added or removed.
//
// The process owns each module it lists until Close (module_ownership.h): another process
// waits for it (module_lock.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/hid/hid_library.h"
#include "kit/hid/kit_settings.h"
#include "kit/hid/pipe_rule.h"
#include "kit/kit_backend.h"
#include "kit/module_lock.h"

namespace qdr::hid {

class HidBackend final : public kit::Backend {
 public:
  static constexpr unsigned kDefaultTimeoutMs = 1000;

  // Gives the kit's settings; called at every Open.
  using SettingsSource = std::function<KitSettings()>;

  // library: the HID calls to use. settings: where the vendor id and the pipe maps come
  // from. Settings without a vendor id or with faults are not an error here: Open then
  // finds nothing and LastError says why.
  HidBackend(std::unique_ptr<HidLibrary> library, SettingsSource settings);
  // The same with settings that never change.
  HidBackend(std::unique_ptr<HidLibrary> library, KitSettings settings);

  // Closes whatever is still open.
  ~HidBackend() override;

  HidBackend(const HidBackend&) = delete;
  HidBackend& operator=(const HidBackend&) = delete;

  // Starts the HID library (once until Close), lists the attached modules of the vendor
  // id whose product id is a known Viaport, and opens all their interfaces. Modules come
  // in the order of (product id, serial number, USB device path).
  // Returns the number of modules listed. 0 when the settings give no vendor id
  // (LastError: KitSettings::MissingText()) or have faults (LastError: every fault, each
  // naming its file, line and key, or VIAKIT_VENDOR_ID; modules still open from an
  // earlier Open are then closed), the library did not start, or none is attached;
  // LastError then says why. Interfaces that
  // could not be opened (for lack of permission above all) are named in LastError even
  // when other modules were listed. Every LastError text also goes to the debug channel.
  // Opening again while open keeps the modules still attached at the same USB path with the
  // same product id and serial, with their handles, time-outs and ownership, and opens
  // their interfaces anew (the module may have been unplugged and plugged in again since).
  // A module of another serial in a listed one's port is another module: the one before
  // is closed and its ownership given up, the new one is owned anew.
  // When another process owns a module (still after waiting for it), nothing is listed:
  // 0, InUse and LastError naming the module and the process.
  unsigned Open() override;

  // Handle of module index (1 .. count), or null for an index out of range.
  ViakitHandle Handle(unsigned index) const override;

  // The module's USB product id, or 0 for a handle that is not a listed module.
  unsigned ProductId(ViakitHandle handle) const override;

  // The module's USB serial number, or empty for a handle that is not a listed module
  // (and for a module that reports none).
  std::wstring Serial(ViakitHandle handle) const override;

  // Where the module is plugged in ("USB 1-1.2"), or empty for a handle that is not a
  // listed module.
  std::string Location(ViakitHandle handle) const override;

  // Sets the read time-out of the module in milliseconds (kDefaultTimeoutMs until set).
  // Returns true, or false for a handle that is not a listed module.
  bool SetTimeout(ViakitHandle handle, unsigned milliseconds) override;

  // Writes one report of size bytes on pipe, after dropping the reports that wait to be
  // read on its interface (replies that came after their request's time-out).
  // Returns the number of bytes the library wrote (size on success). -1 when the handle
  // is not a listed module, the module has no open interface for pipe, buffer is
  // null, size is not the product's report size, or the write failed (its reason then
  // goes to the debug channel).
  int Write(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size) override;

  // Reads one report of up to size bytes from pipe, waiting up to the module's time-out.
  // Returns size when a full report arrived, the count when fewer bytes arrived, 0 on a
  // time-out, -1 when the handle is not a listed module, the module has no open interface
  // for pipe, buffer is null, size is not positive, or the read failed (its reason
  // then goes to the debug channel).
  int Read(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size) override;

  // Drops the reports waiting on pipe's interface now, each told on the debug channel;
  // how many. 0 for a handle that is not a listed module or a pipe it lacks.
  unsigned DropWaiting(ViakitHandle handle, int pipe) override;
  // How many reports were dropped on the module since it was listed.
  unsigned Dropped(ViakitHandle handle) const override;

  // Closes every interface, forgets every module (their handles become unknown) and
  // stops the HID library. Closing when nothing is open does nothing.
  void Close() override;

  // Why the last Open found nothing or could not open an interface; empty when all went
  // well. Several reasons are separated by line ends.
  std::string LastError() const override;
  Phrase InUse() const override { return inUse_; }

 private:
  struct Interface {
    int number = -1;
    std::string path;
    DeviceRef device = nullptr;
  };
  struct Module {
    std::string devicePath;  // the interfaces' path without their interface part
    std::uint16_t productId = 0;
    int reportSize = 0;
    std::wstring serial;
    unsigned timeoutMs = kDefaultTimeoutMs;
    std::vector<Interface> interfaces;  // the open ones
    PipeMap pipes;                      // pipe -> interface number
    kit::ModuleLock lock;               // this process's ownership
    unsigned dropped = 0;               // reports dropped unread
  };

  Module* Find(ViakitHandle handle) const;
  static Interface* FindInterface(Module& module, int number);
  static Interface* PipeInterface(Module& module, int pipe);
  std::unique_ptr<Module> TakeModule(const std::string& devicePath, std::uint16_t productId,
                                     const std::wstring& serial);
  void OpenInterfaces(Module& module, const std::vector<DeviceEntry>& entries,
                      std::vector<std::string>& problems);
  std::string OpenProblem(const Module& module, const DeviceEntry& entry);
  void CloseModule(Module& module);
  unsigned DropWaitingReports(Module& module, Interface& interface, int pipe);
  void Report(std::string reason);
  void ReportTransferError(const Module& module, const Interface& interface, int pipe, const char* what);

  std::unique_ptr<HidLibrary> library_;
  SettingsSource settingsSource_;
  KitSettings settings_;  // as the last Open read them
  bool started_ = false;  // Init succeeded and Exit is due
  std::vector<std::unique_ptr<Module>> modules_;
  std::string lastError_;
  Phrase inUse_;
};

// The backend for real modules: hidapi's libusb flavour and the settings of this process
// (ReadKitSettings(): VIAKIT_VENDOR_ID, the user's and the system's settings file).
std::unique_ptr<kit::Backend> MakeHidBackend();

}  // namespace qdr::hid
