#pragma once
// A umockdev testbed holding one emulated USB device per module of an open bench: sysfs
// entries with the USB descriptors, a usbfs node per device, and each node's ioctls
// answered by an EmulatedModule. Creating it sets UMOCKDEV_DIR for the children started
// under umockdev-wrapper; destroying it removes its folder.
#include <sys/types.h>
#include <umockdev.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulated_module.h"

namespace qdr::sim {
class SimBackend;
}

namespace qdr::usbemu {

class EmulatedBus {
 public:
  // nodeMode given: the nodes get that mode, and the testbed folder and ioctl sockets are
  // opened to every user, so a client of another user meets only the nodes' modes.
  EmulatedBus(sim::SimBackend& bench, std::uint16_t vendorId, std::optional<mode_t> nodeMode, DeviceFaults faults);
  ~EmulatedBus();
  EmulatedBus(const EmulatedBus&) = delete;
  EmulatedBus& operator=(const EmulatedBus&) = delete;

  // "" when every device was made, else why not.
  const std::string& Error() const { return error_; }

  // Stops answering: the client has gone; the bench may then be closed.
  void Shutdown();

 private:
  struct Device {
    std::unique_ptr<EmulatedModule> module;
    UMockdevIoctlBase* handler = nullptr;
    std::string syspath;
    std::string node;
  };
  [[nodiscard]] bool AddDevice(std::size_t index, sim::SimModule& module, std::uint16_t vendorId,
                               std::optional<mode_t> nodeMode, const DeviceFaults& faults);
  static gboolean RemoveDevice(gpointer removal);

  UMockdevTestbed* testbed_ = nullptr;
  std::string root_;
  std::mutex lock_;  // the devices' state: umockdev's worker thread, and this one at the end
  std::vector<Device> devices_;
  std::string error_;
};

}  // namespace qdr::usbemu
