/*
 * Builds a umockdev testbed in which each module of the bench appears as a USB device. The
 * constructor adds the devices in bench order and stops at the first failure, whose reason stays
 * in error_. AddDevice makes the sysfs entry first, then the node file, then the ioctl handler
 * that passes requests to an EmulatedModule. The modules share one lock, and an unplug is handed
 * to the main loop instead of being carried out on the thread that noticed it. Teardown silences
 * the modules before the testbed and its handlers are released.
 */
#include "emulated_bus.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/bench_config.h"
#include "bench/sim_backend.h"
#include "emulator_options.h"

namespace qdr::usbemu {
namespace {

constexpr unsigned kBus = 1;
constexpr unsigned kFirstDeviceNumber = 2;  // 1 is the root hub's
// The character device major that Linux gives to usbfs nodes.
constexpr unsigned kUsbDeviceMajor = 189;

// The format must hold exactly one conversion for an unsigned value; text beyond 31 characters is
// cut.
std::string Format(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct Removal {
  UMockdevTestbed* testbed;
  std::string syspath;
};

}  // namespace

EmulatedBus::EmulatedBus(sim::SimBackend& bench, std::uint16_t vendorId, std::optional<mode_t> nodeMode,
                         DeviceFaults faults) {
  testbed_ = umockdev_testbed_new();
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  root_ = root;
  g_free(root);
  auto& modules = bench.Modules();
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (!AddDevice(i, *modules[i], vendorId, nodeMode, faults)) return;
  if (nodeMode) {
    // a client of another user reads sysfs, connects to the sockets and finds the nodes
    std::error_code ignored;
    // World-writable with the sticky bit, as for /tmp.
    std::filesystem::permissions(root_, static_cast<std::filesystem::perms>(01777), ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ + "/ioctl", ignored)) {
      if (entry.is_socket(ignored))
        std::filesystem::permissions(entry.path(), static_cast<std::filesystem::perms>(0666), ignored);
    }
  }
}

EmulatedBus::~EmulatedBus() {
  // Each module's destructor calls its Shutdown again, which takes lock_; that works because lock_
  // is declared before devices_ and so is destroyed after it.
  Shutdown();
  // the testbed's worker may still hold a handler for a moment; the handlers outlive it
  if (testbed_ != nullptr) g_object_unref(testbed_);
  for (auto& device : devices_) g_object_unref(device.handler);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);  // in case umockdev left anything
}

void EmulatedBus::Shutdown() {
  for (auto& device : devices_) device.module->Shutdown();
}

bool EmulatedBus::AddDevice(std::size_t index, sim::SimModule& module, std::uint16_t vendorId,
                            std::optional<mode_t> nodeMode, const DeviceFaults& faults) {
  // Index 0 becomes device 2 and index 125 becomes 127, the highest address USB allows, so 126
  // modules fit.
  const unsigned number = kFirstDeviceNumber + static_cast<unsigned>(index);
  if (number > 127) {
    error_ = "the bench has more modules than one USB bus holds";
    return false;
  }
  ModuleIdentity identity;
  identity.vendorId = vendorId;
  identity.productId = module.Product();
  identity.serial = module.Serial();
  identity.reportSize = module.ReportSize();
  identity.hidInterfaces = sim::UsbInterfacesOf(module.Snapshot());
  const auto descriptors = DeviceAndConfiguration(identity);

  const std::string name = "1-" + std::to_string(index + 1);
  const std::string node = Format("/dev/bus/usb/%03u", kBus) + Format("/%03u", number);
  // Each bus owns 128 minors: bus 1, device 2 gives 0 * 128 + 2 - 1 = 1.
  const unsigned minor = (kBus - 1) * 128 + number - 1;
  const std::string vendor = Format("%04x", vendorId);
  const std::string product = Format("%04x", identity.productId);
  const std::string manufacturerText = ManufacturerText();
  const std::string productText = ProductText(identity.productId);
  const std::string dev = std::to_string(kUsbDeviceMajor) + ":" + std::to_string(minor);
  // Names and values alternate. bNumInterfaces is the last listed interface number plus one, so
  // interfaces 1 and 2 give " 3", padded to two places.
  std::vector<std::string> attributes = {
      "idVendor", vendor, "idProduct", product, "bcdDevice", "0100",
      "busnum", std::to_string(kBus), "devnum", std::to_string(number), "speed", "12",
      "bConfigurationValue", "1", "bNumConfigurations", "1",
      "bNumInterfaces", Format("%2u", static_cast<unsigned>(identity.hidInterfaces.empty() ? 0 : identity.hidInterfaces.back() + 1)),
      "manufacturer", manufacturerText, "product", productText, "dev", dev};
  if (!identity.serial.empty()) attributes.insert(attributes.end(), {"serial", identity.serial});
  const std::vector<std::string> properties = {
      "DEVTYPE", "usb_device", "DEVNAME", node, "BUSNUM", Format("%03u", kBus), "DEVNUM", Format("%03u", number),
      "PRODUCT", Format("%x", vendorId) + "/" + Format("%x", identity.productId) + "/100",
      "MAJOR", std::to_string(kUsbDeviceMajor), "MINOR", std::to_string(minor)};
  // The list only borrows the strings' memory, so the vector passed in must stay alive and
  // unchanged until umockdev has read it; the null pointer ends the list.
  auto pointers = [](const std::vector<std::string>& texts) {
    std::vector<gchar*> list;
    for (const auto& text : texts) list.push_back(const_cast<gchar*>(text.c_str()));
    list.push_back(nullptr);
    return list;
  };
  auto attributeList = pointers(attributes);
  auto propertyList = pointers(properties);
  gchar* syspath = umockdev_testbed_add_devicev(testbed_, "usb", name.c_str(), nullptr, attributeList.data(),
                                                propertyList.data());
  if (syspath == nullptr) {
    error_ = "umockdev could not add the device of module " + std::to_string(index + 1);
    return false;
  }
  Device device;
  device.syspath = syspath;
  device.node = node;
  g_free(syspath);
  std::vector<guint8> bytes(descriptors.begin(), descriptors.end());
  umockdev_testbed_set_attribute_binary(testbed_, device.syspath.c_str(), "descriptors", bytes.data(),
                                        static_cast<gint>(bytes.size()));

  // usbfs gives the same descriptors when the node is read
  const std::string file = root_ + node;
  std::error_code failed;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), failed);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(descriptors.data()), static_cast<std::streamsize>(descriptors.size()));
  // Closed before the check below, so that a failed flush also shows in the stream's state.
  out.close();
  if (failed || !out || ::chmod(file.c_str(), nodeMode.value_or(kDefaultNodeMode)) != 0) {
    error_ = file + ": the device node could not be made: " + (failed ? failed.message() : std::strerror(errno));
    return false;
  }

  // Held by pointer, so the address given to the signal stays valid when the Device is moved into
  // devices_ and when that vector grows.
  device.module = std::make_unique<EmulatedModule>(module, identity, faults, lock_);
  device.handler = umockdev_ioctl_base_new();
  g_signal_connect(device.handler, "handle-ioctl", G_CALLBACK(&EmulatedModule::OnIoctl), device.module.get());
  GError* error = nullptr;
  if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), device.handler, &error)) {
    error_ = node + ": umockdev could not attach the ioctl handler: " + (error ? error->message : "no reason given");
    if (error) g_error_free(error);
    // The device is not in devices_ yet, so the destructor would not release this handler.
    g_object_unref(device.handler);
    return false;
  }
  // the testbed is used from umockdev's worker thread: its removal runs on this one
  device.module->OnUnplug([testbed = testbed_, path = device.syspath] {
    // The callback gets its own copy of the path, and RemoveDevice frees it.
    g_idle_add(&EmulatedBus::RemoveDevice, new Removal{testbed, path});
  });
  devices_.push_back(std::move(device));
  return true;
}

gboolean EmulatedBus::RemoveDevice(gpointer data) {
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  umockdev_testbed_remove_device(removal->testbed, removal->syspath.c_str());
  return G_SOURCE_REMOVE;
}

}  // namespace qdr::usbemu
