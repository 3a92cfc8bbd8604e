#pragma once
// One bench module as a USB device behind usbfs: answers the ioctls libusb sends to its
// node (/dev/bus/usb/BBB/DDD) from the bench's model of the module. Interrupt OUT
// transfers on the module's I2C interface are reports written to it; an IN transfer there
// stays pending until the module has a reply; its other interfaces never answer.
//
// Every call comes from umockdev's worker thread (the ioctls and the late-reply timer)
// except Shutdown; all of them hold the lock given to the constructor.
#include <umockdev.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench/sim_module.h"
#include "usb_descriptors.h"

namespace qdr::usbemu {

struct DeviceFaults {
  bool claimBusy = false;    // CLAIMINTERFACE answers EBUSY
  std::string kernelDriver;  // a kernel driver bound to every interface, whose detach is refused
};

class EmulatedModule {
 public:
  EmulatedModule(sim::SimModule& module, ModuleIdentity identity, DeviceFaults faults, std::mutex& lock);
  ~EmulatedModule();
  EmulatedModule(const EmulatedModule&) = delete;
  EmulatedModule& operator=(const EmulatedModule&) = delete;

  const ModuleIdentity& Identity() const { return identity_; }

  // The handle-ioctl signal of the node's handler; always handles the request.
  static gboolean OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);

  // Called on the worker thread once the module is unplugged.
  void OnUnplug(std::function<void()> removed) { onUnplug_ = std::move(removed); }

  // The client has exited: drops pending transfers and the timer.
  void Shutdown();

 private:
  struct Urb {
    UMockdevIoctlClient* client = nullptr;  // referenced
    UMockdevIoctlData* urb = nullptr;       // referenced; the client's struct usbdevfs_urb
    UMockdevIoctlData* buffer = nullptr;    // referenced or null
    int interface = -1;
  };

  void Handle(UMockdevIoctlClient* client);
  void SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait);
  // Hands the client its oldest completed URB; false when it has none.
  bool Deliver(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void DiscardUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void Control(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  // Runs a control request; data is the data stage (wLength bytes). Returns the bytes of an
  // IN answer, or a negative errno (-EPIPE: stalled).
  int ControlRequest(const std::uint8_t* setup, std::uint8_t* data);
  void Claim(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool detachFirst);
  void Release(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void GetDriver(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void DriverIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg);

  // Moves replies the module has ready into pending IN transfers of its I2C interface and
  // completes the waiting reapers; arms the timer for a reply held back.
  void Pump();
  void Finish(Urb urb, int status, int actualLength);
  void Unplug();
  void Release(Urb& urb);
  static gboolean OnTimer(gpointer self);
  bool Unplugged() const { return unplugged_; }

  // the pipe of interface number, 0 when it carries none
  int PipeOf(int interface) const;
  int InterfaceOfEndpoint(std::uint8_t endpoint) const;
  bool HasInterface(int number) const;

  sim::SimModule& module_;
  ModuleIdentity identity_;
  DeviceFaults faults_;
  std::mutex& lock_;
  int i2cInterface_ = -1;
  std::deque<Urb> pendingIn_;  // IN transfers waiting for data, oldest first
  std::map<UMockdevIoctlClient*, std::deque<Urb>> done_;  // per client, in completion order
  std::vector<std::pair<UMockdevIoctlClient*, UMockdevIoctlData*>> reapers_;  // blocking REAPURB
  std::map<int, UMockdevIoctlClient*> claims_;  // interface -> client
  bool unplugged_ = false;
  bool shutDown_ = false;
  GSource* timer_ = nullptr;
  GMainContext* context_ = nullptr;  // the worker's, for the timer
  std::function<void()> onUnplug_;
};

}  // namespace qdr::usbemu
