/*
 * Answers the usbfs ioctls of one emulated USB device and carries reports between the client and a
 * simulated module. OnIoctl takes the shared lock and Handle picks the method for the request. A
 * submitted URB is either finished at once or, for IN endpoints, parked in pendingIn_ until Pump
 * finds a reply for it. Finish puts results in a queue per client, and Deliver hands them to a
 * reaper, which may itself be parked in reapers_. Unplug ends pending work with errors the client
 * can still collect, while Shutdown drops everything unanswered.
 */
#include "emulated_module.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "kit/products.h"
#include "usbfs_names.h"

namespace qdr::usbemu {
namespace {

// These flags tell libusb what it may rely on. Reaping after a disconnect is kept by Handle, which
// still lets the two reap requests through once the module is unplugged.
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
constexpr int kUsbSpeedFull = 2;  // enum usb_device_speed

// control requests (setup packet: type, request, value, index, length)
constexpr std::uint8_t kGetStatus = 0x00;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kGetConfiguration = 0x08;
constexpr std::uint8_t kSetConfiguration = 0x09;
// Has the same value as kSetConfiguration; ControlRequest tells them apart by the request type.
constexpr std::uint8_t kHidSetReport = 0x09;
constexpr std::uint8_t kHidSetIdle = 0x0A;
// In a request type, bit 7 set means device to host, bits 5 and 6 give standard (0) or class (1),
// and the low bits name the recipient: 0 the device, 1 an interface. So 0x21 is a class request
// from the host to an interface.
constexpr std::uint8_t kStandardToDevice = 0x80;
constexpr std::uint8_t kStandardToInterface = 0x81;
constexpr std::uint8_t kClassFromHostToInterface = 0x21;

// The client's memory behind the ioctl argument; null when the pointer is null.
UMockdevIoctlData* Resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
  GError* error = nullptr;
  // The result is a reference of its own, which the caller must drop with g_object_unref.
  UMockdevIoctlData* resolved = umockdev_ioctl_data_resolve(data, offset, length, &error);
  if (error != nullptr) {
    std::fprintf(stderr, "quadrel-usb-emulator: client memory not readable: %s\n", error->message);
    g_error_free(error);
    return nullptr;
  }
  return resolved;
}

// USB words are little-endian: the bytes 34 12 give 0x1234.
std::uint16_t Word(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

EmulatedModule::EmulatedModule(sim::SimModule& module, ModuleIdentity identity, DeviceFaults faults,
                               std::mutex& lock)
    : module_(module), identity_(std::move(identity)), faults_(std::move(faults)), lock_(lock) {
  // PipeOf and HasInterface read the lowest and highest number from the two ends of this list, so
  // it must be sorted before either is called.
  std::sort(identity_.hidInterfaces.begin(), identity_.hidInterfaces.end());
  // Finds the one interface whose transfers reach the simulated module. For a product that is not
  // found, or without a matching pipe, i2cInterface_ keeps its initial value.
  if (const auto product = FindProduct(identity_.productId)) {
    for (const int number : identity_.hidInterfaces)
      if (PipeOf(number) == product->i2cPipe) i2cInterface_ = number;
  }
}

EmulatedModule::~EmulatedModule() { Shutdown(); }

// Interfaces numbered from 1 carry pipe N on interface N; otherwise pipe N is the N-th
// interface in number order (the configurator counts pipes from 1).
int EmulatedModule::PipeOf(int interface) const {
  // With interfaces {1, 2}, interface 2 is pipe 2; with {0, 1}, interface 1 stands second and is
  // pipe 2 as well. The result 0 means no pipe.
  const auto& numbers = identity_.hidInterfaces;
  if (numbers.empty()) return 0;
  if (numbers.front() == 1) return interface;
  const auto at = std::find(numbers.begin(), numbers.end(), interface);
  return at == numbers.end() ? 0 : static_cast<int>(at - numbers.begin()) + 1;
}

// Endpoints are numbered by an interface's place in the sorted list, not by its interface number.
// Returns -1 for an endpoint that belongs to none.
int EmulatedModule::InterfaceOfEndpoint(std::uint8_t endpoint) const {
  for (std::size_t slot = 0; slot < identity_.hidInterfaces.size(); ++slot)
    if (endpoint == InEndpoint(slot) || endpoint == OutEndpoint(slot)) return identity_.hidInterfaces[slot];
  return -1;
}

// Numbers below the highest count even when they are not HID interfaces: with {1, 2}, interface 0
// can be claimed too. This matches the bNumInterfaces value the bus puts in sysfs when its list is
// in ascending order.
bool EmulatedModule::HasInterface(int number) const {
  const int highest = identity_.hidInterfaces.empty() ? -1 : identity_.hidInterfaces.back();
  return number >= 0 && number <= highest;
}

gboolean EmulatedModule::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  auto* module = static_cast<EmulatedModule*>(self);
  // One lock serves all devices of the bus, and it stays held through everything Handle calls.
  // Nothing below may take it again, since std::mutex is not recursive.
  const std::lock_guard hold(module->lock_);
  if (module->shutDown_) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return TRUE;
  }
  // Taken at the first ioctl so that the timer of Pump later runs in the context of the thread
  // that handles the ioctls. Shutdown gives the reference back.
  if (module->context_ == nullptr) module->context_ = g_main_context_ref_thread_default();
  module->Handle(client);
  return TRUE;
}

// Every path has to complete the client, or its ioctl call stays blocked. The one deliberate delay
// is a waiting reap, which ReapUrb parks.
void EmulatedModule::Handle(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  // a reaper collects what completed before the module was pulled out; everything else fails
  if (unplugged_ && request != USBDEVFS_REAPURB && request != USBDEVFS_REAPURBNDELAY) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return;
  }
  switch (request) {
    case USBDEVFS_SUBMITURB: SubmitUrb(client, arg); return;
    case USBDEVFS_REAPURB: ReapUrb(client, arg, true); return;
    case USBDEVFS_REAPURBNDELAY: ReapUrb(client, arg, false); return;
    case USBDEVFS_DISCARDURB: DiscardUrb(client, arg); return;
    case USBDEVFS_CONTROL: Control(client, arg); return;
    case USBDEVFS_CLAIMINTERFACE: Claim(client, arg, false); return;
    case USBDEVFS_DISCONNECT_CLAIM: Claim(client, arg, true); return;
    case USBDEVFS_RELEASEINTERFACE: Release(client, arg); return;
    case USBDEVFS_GETDRIVER: GetDriver(client, arg); return;
    case USBDEVFS_IOCTL: DriverIoctl(client, arg); return;
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* data = Resolve(arg, 0, sizeof(std::uint32_t));
      if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
      std::memcpy(data->data, &kCapabilities, sizeof kCapabilities);
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(data);
      return;
    }
    case USBDEVFS_CONNECTINFO: {
      UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_connectinfo));
      if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
      auto* info = reinterpret_cast<usbdevfs_connectinfo*>(data->data);
      info->devnum = 0;  // not asked by libusb while sysfs gives the address
      info->slow = 0;
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(data);
      return;
    }
    case USBDEVFS_GET_SPEED: umockdev_ioctl_client_complete(client, kUsbSpeedFull, 0); return;
    case USBDEVFS_SETCONFIGURATION: {
      UMockdevIoctlData* data = Resolve(arg, 0, sizeof(int));
      if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
      int value = 0;
      std::memcpy(&value, data->data, sizeof value);
      g_object_unref(data);
      // The device has the single configuration 1; -1 is how usbfs asks for the unconfigured
      // state. Both succeed without changing anything.
      umockdev_ioctl_client_complete(client, value == 1 || value == -1 ? 0 : -1, value == 1 || value == -1 ? 0 : EINVAL);
      return;
    }
    case USBDEVFS_SETINTERFACE: {
      UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_setinterface));
      if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
      const auto* set = reinterpret_cast<const usbdevfs_setinterface*>(data->data);
      // No interface has alternate settings, so only setting 0 can be selected.
      const bool known = HasInterface(static_cast<int>(set->interface)) && set->altsetting == 0;
      g_object_unref(data);
      umockdev_ioctl_client_complete(client, known ? 0 : -1, known ? 0 : EINVAL);
      return;
    }
    // No endpoint is ever left halted and there is no state to reset, so success is enough.
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    default:
      // a libusb or hidapi that asks more than this emulator knows must fail loudly
      std::fprintf(stderr, "quadrel-usb-emulator: unknown ioctl 0x%08lX (%s) on %s: answered ENOTTY\n", request,
                   UsbfsRequestName(request), umockdev_ioctl_client_get_devnode(client));
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
      return;
  }
}

// The entry holds references to the client, the URB and its buffer from here on. Each early return
// must drop them with Release; the other paths pass the entry on to Finish or pendingIn_. Errors
// found before the submission is accepted are returned by the ioctl itself, later ones arrive in
// the URB's status.
void EmulatedModule::SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_urb));
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
  Urb entry;
  entry.client = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
  entry.urb = data;
  if (urb->buffer_length < 0) {
    Release(entry);
    return umockdev_ioctl_client_complete(client, -1, EINVAL);
  }
  if (urb->buffer_length > 0) {
    // Follows the buffer pointer inside the client's URB, so data points to the memory that
    // transfers read and fill.
    entry.buffer = Resolve(data, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(urb->buffer_length));
    if (entry.buffer == nullptr) {
      Release(entry);
      return umockdev_ioctl_client_complete(client, -1, EFAULT);
    }
  }
  auto* bytes = entry.buffer != nullptr ? entry.buffer->data : nullptr;

  if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
    // A control URB's buffer starts with the 8-byte setup packet, and the data stage follows it.
    if (urb->buffer_length < 8) {
      Release(entry);
      return umockdev_ioctl_client_complete(client, -1, EINVAL);
    }
    // The wLength field of the setup packet must fit behind those 8 bytes: a buffer of 72 bytes
    // allows up to 64.
    const int wanted = Word(bytes + 6);
    if (wanted > urb->buffer_length - 8) {
      Release(entry);
      return umockdev_ioctl_client_complete(client, -1, EINVAL);
    }
    // The submission succeeds even when the request stalls; the error then travels in the URB's
    // status. The actual length counts the data stage only, without the setup bytes.
    const int result = ControlRequest(bytes, bytes + 8);
    umockdev_ioctl_client_complete(client, 0, 0);
    Finish(std::move(entry), result < 0 ? result : 0, result < 0 ? 0 : result);
    return;
  }
  if (urb->type != USBDEVFS_URB_TYPE_INTERRUPT && urb->type != USBDEVFS_URB_TYPE_BULK) {
    Release(entry);
    return umockdev_ioctl_client_complete(client, -1, EINVAL);
  }
  entry.interface = InterfaceOfEndpoint(urb->endpoint);
  if (entry.interface < 0) {
    Release(entry);
    return umockdev_ioctl_client_complete(client, -1, ENOENT);
  }
  umockdev_ioctl_client_complete(client, 0, 0);
  // Bit 7 of the address marks an IN endpoint. The URB waits in pendingIn_, and Pump may fill it
  // at once if a reply is already there.
  if ((urb->endpoint & 0x80) != 0) {
    pendingIn_.push_back(std::move(entry));
    Pump();
    return;
  }
  // an OUT transfer elsewhere than on the I2C interface goes to a function of the module
  // that is not emulated: taken whole, never answered
  const int length = urb->buffer_length;
  if (entry.interface != i2cInterface_) {
    Finish(std::move(entry), 0, length);
    return;
  }
  const int taken = module_.Write(PipeOf(entry.interface), bytes, length);
  if (module_.IsUnplugged()) {
    // Finished before Unplug, so that this URB is already in the queue when Unplug answers the
    // parked reapers.
    Finish(std::move(entry), -ESHUTDOWN, 0);
    Unplug();
    return;
  }
  // a report the module does not take (refuse_report, or not of its size) stalls this one
  // transfer, so hidapi's write fails at once; the endpoint is not left halted
  Finish(std::move(entry), taken < 0 ? -EPIPE : 0, taken < 0 ? 0 : length);
  // The write may have produced a reply for a pending IN URB, and a parked reaper may be waiting
  // for the URB just finished.
  Pump();
}

// Serves both control URBs and the synchronous ioctl. Returns the number of bytes placed in data,
// or a negative errno, where -EPIPE stands for a stall. The caller guarantees that data has room
// for wLength bytes.
int EmulatedModule::ControlRequest(const std::uint8_t* setup, std::uint8_t* data) {
  const std::uint8_t type = setup[0];
  const std::uint8_t request = setup[1];
  const std::uint16_t value = Word(setup + 2);
  const std::uint16_t index = Word(setup + 4);
  const std::uint16_t length = Word(setup + 6);
  auto answer = [&](const std::vector<std::uint8_t>& bytes) {
    // A host may ask for less than the whole: a request for 9 bytes of a longer descriptor gets
    // its first 9, and a request for 255 of an 18-byte one gets 18.
    const std::size_t count = std::min<std::size_t>(bytes.size(), length);
    std::copy_n(bytes.begin(), count, data);
    return static_cast<int>(count);
  };
  if (type == kStandardToDevice && request == kGetDescriptor) {
    // For GET_DESCRIPTOR, the high byte of value is the descriptor type (1 device, 2
    // configuration, 3 string) and the low byte its index.
    const auto kind = static_cast<std::uint8_t>(value >> 8);
    const auto which = static_cast<std::uint8_t>(value & 0xFF);
    if (kind == 0x01) return answer(DeviceDescriptor(identity_));
    if (kind == 0x02 && which == 0) return answer(ConfigurationDescriptor(identity_));
    if (kind == 0x03) {
      if (const auto text = StringDescriptor(identity_, which)) return answer(*text);
    }
    return -EPIPE;
  }
  // Type 0x22 is the HID report descriptor. It is asked of an interface, so index must name one of
  // the HID interfaces.
  if (type == kStandardToInterface && request == kGetDescriptor && (value >> 8) == 0x22) {
    if (std::find(identity_.hidInterfaces.begin(), identity_.hidInterfaces.end(), index) == identity_.hidInterfaces.end())
      return -EPIPE;
    return answer(ReportDescriptor(identity_.reportSize));
  }
  if (type == kStandardToDevice && request == kGetConfiguration) return answer({1});
  if (type == kStandardToDevice && request == kGetStatus) return answer({0, 0});
  if (type == 0x00 && request == kSetConfiguration) return value == 1 ? 0 : -EPIPE;
  if (type == kClassFromHostToInterface && request == kHidSetIdle) return 0;
  if (type == kClassFromHostToInterface && request == kHidSetReport) {
    // an output report by the control pipe reaches the module like one on the OUT endpoint
    if (index != i2cInterface_) return length;
    const int taken = module_.Write(PipeOf(index), data, length);
    if (module_.IsUnplugged()) {
      Unplug();
      return -ESHUTDOWN;
    }
    Pump();
    return taken < 0 ? -EPIPE : 0;
  }
  std::fprintf(stderr,
               "quadrel-usb-emulator: control request %02X %02X value %04X index %04X length %u not known: stalled\n",
               type, request, value, index, length);
  return -EPIPE;
}

void EmulatedModule::Control(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_ctrltransfer));
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  auto* transfer = reinterpret_cast<usbdevfs_ctrltransfer*>(data->data);
  // Rebuilds the setup packet as it would travel on the wire, low byte first, so that
  // ControlRequest needs only one form of input.
  std::uint8_t setup[8] = {transfer->bRequestType, transfer->bRequest,
                           static_cast<std::uint8_t>(transfer->wValue & 0xFF), static_cast<std::uint8_t>(transfer->wValue >> 8),
                           static_cast<std::uint8_t>(transfer->wIndex & 0xFF), static_cast<std::uint8_t>(transfer->wIndex >> 8),
                           static_cast<std::uint8_t>(transfer->wLength & 0xFF), static_cast<std::uint8_t>(transfer->wLength >> 8)};
  UMockdevIoctlData* buffer = nullptr;
  // Gives ControlRequest a valid pointer when there is no data stage.
  std::vector<std::uint8_t> none(8, 0);
  std::uint8_t* bytes = none.data();
  if (transfer->wLength > 0) {
    buffer = Resolve(data, offsetof(usbdevfs_ctrltransfer, data), transfer->wLength);
    if (buffer == nullptr) {
      g_object_unref(data);
      return umockdev_ioctl_client_complete(client, -1, EFAULT);
    }
    bytes = buffer->data;
  }
  const int result = ControlRequest(setup, bytes);
  // The ioctl returns the byte count directly, or -1 with a positive errno: -EPIPE from
  // ControlRequest becomes -1 and EPIPE.
  umockdev_ioctl_client_complete(client, result < 0 ? -1 : result, result < 0 ? -result : 0);
  if (buffer != nullptr) g_object_unref(buffer);
  g_object_unref(data);
}

// Finished URBs come first, even after an unplug; only when none is left does the client get
// ENODEV. Otherwise a non-waiting reap gets EAGAIN, and a waiting one is parked with its own
// reference to the client until Pump, Unplug or Shutdown takes it out.
void EmulatedModule::ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait) {
  Pump();
  if (Deliver(client, arg)) return;
  if (unplugged_) return umockdev_ioctl_client_complete(client, -1, ENODEV);
  if (!wait) return umockdev_ioctl_client_complete(client, -1, EAGAIN);
  reapers_.emplace_back(static_cast<UMockdevIoctlClient*>(g_object_ref(client)), arg);
}

// Each client sees only its own finished URBs, oldest first. Returns false only when there is none
// and the client is still unanswered; true means the ioctl was completed, also when it failed with
// EFAULT.
bool EmulatedModule::Deliver(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto& queue = done_[client];
  if (queue.empty()) return false;
  Urb urb = std::move(queue.front());
  queue.pop_front();
  UMockdevIoctlData* where = Resolve(arg, 0, sizeof(void*));
  if (where == nullptr) {
    Release(urb);
    umockdev_ioctl_client_complete(client, -1, EFAULT);
    return true;
  }
  umockdev_ioctl_data_set_ptr(where, 0, urb.urb);  // the client gets its own URB's address back
  umockdev_ioctl_client_complete(client, 0, 0);
  g_object_unref(where);
  Release(urb);
  return true;
}

void EmulatedModule::DiscardUrb(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  // The argument of this ioctl is the URB's address itself, so it is compared with client_addr and
  // not followed.
  gulong address = 0;
  std::memcpy(&address, arg->data, sizeof address);
  for (auto at = pendingIn_.begin(); at != pendingIn_.end(); ++at) {
    if (at->client != client || at->urb->client_addr != address) continue;
    Urb urb = std::move(*at);
    pendingIn_.erase(at);
    umockdev_ioctl_client_complete(client, 0, 0);
    // A discarded URB is not gone: it joins the finished ones with status -ENOENT, as the kernel
    // reports it, and the client still has to reap it.
    Finish(std::move(urb), -ENOENT, 0);
    return;
  }
  umockdev_ioctl_client_complete(client, -1, EINVAL);  // done already: the client reaps it
}

// The owner may claim again with success, while another client gets EBUSY. With a kernel driver
// configured, a plain claim gives EBUSY and a claim with detach EPERM; with claimBusy alone, both
// give EBUSY.
void EmulatedModule::Claim(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool detachFirst) {
  const std::size_t size = detachFirst ? sizeof(usbdevfs_disconnect_claim) : sizeof(unsigned int);
  UMockdevIoctlData* data = Resolve(arg, 0, size);
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  unsigned int number = 0;
  // Both argument types begin with the interface number, so one copy serves the two requests.
  std::memcpy(&number, data->data, sizeof number);
  g_object_unref(data);
  const int interface = static_cast<int>(number);
  if (!HasInterface(interface)) return umockdev_ioctl_client_complete(client, -1, ENOENT);
  const auto owner = claims_.find(interface);
  if (owner != claims_.end()) {
    const bool mine = owner->second == client;
    return umockdev_ioctl_client_complete(client, mine ? 0 : -1, mine ? 0 : EBUSY);
  }
  // a bound kernel driver holds the interface, and its detach is refused
  if (faults_.claimBusy || !faults_.kernelDriver.empty())
    return umockdev_ioctl_client_complete(client, -1, detachFirst && !faults_.kernelDriver.empty() ? EPERM : EBUSY);
  claims_[interface] = client;
  umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedModule::Release(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = Resolve(arg, 0, sizeof(unsigned int));
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  unsigned int number = 0;
  std::memcpy(&number, data->data, sizeof number);
  g_object_unref(data);
  const auto owner = claims_.find(static_cast<int>(number));
  // Only the client that holds the claim can give it up.
  if (owner == claims_.end() || owner->second != client) return umockdev_ioctl_client_complete(client, -1, EINVAL);
  claims_.erase(owner);
  umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedModule::GetDriver(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_getdriver));
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  auto* driver = reinterpret_cast<usbdevfs_getdriver*>(data->data);
  const int interface = static_cast<int>(driver->interface);
  std::string name;
  // A claimed interface reports usbfs as its driver, whoever claimed it. A free one reports the
  // configured kernel driver, and if there is none the answer is ENODATA; an interface outside the
  // device's range gives EINVAL.
  if (claims_.count(interface) != 0) name = "usbfs";
  else if (HasInterface(interface)) name = faults_.kernelDriver;
  if (name.empty()) {
    g_object_unref(data);
    return umockdev_ioctl_client_complete(client, -1, HasInterface(interface) ? ENODATA : EINVAL);
  }
  std::memset(driver->driver, 0, sizeof driver->driver);
  // One byte less than the field at most, so the zeros written above always end the name.
  std::memcpy(driver->driver, name.data(), std::min(name.size(), sizeof driver->driver - 1));
  umockdev_ioctl_client_complete(client, 0, 0);
  g_object_unref(data);
}

// USBDEVFS_IOCTL carries the driver commands: DISCONNECT detaches the kernel driver
// (refused while one is bound: the point of --kernel-driver), CONNECT binds it again.
void EmulatedModule::DriverIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = Resolve(arg, 0, sizeof(usbdevfs_ioctl));
  if (data == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  const auto* command = reinterpret_cast<const usbdevfs_ioctl*>(data->data);
  // The field is a signed int. Going through unsigned int keeps a code with the top bit set from
  // being sign-extended into a different unsigned long.
  const unsigned long code = static_cast<unsigned int>(command->ioctl_code);
  g_object_unref(data);
  if (code == USBDEVFS_DISCONNECT)
    return umockdev_ioctl_client_complete(client, -1, faults_.kernelDriver.empty() ? ENODATA : EPERM);
  if (code == USBDEVFS_CONNECT) return umockdev_ioctl_client_complete(client, -1, ENODATA);
  std::fprintf(stderr, "quadrel-usb-emulator: unknown driver command 0x%08lX (%s) in USBDEVFS_IOCTL: answered ENOTTY\n",
               code, UsbfsRequestName(code));
  umockdev_ioctl_client_complete(client, -1, ENOTTY);
}

// Writes the result into the client's URB and queues the entry for its client. It wakes no reaper:
// that is left to Pump, Unplug or the client's next reap.
void EmulatedModule::Finish(Urb urb, int status, int actualLength) {
  auto* fields = reinterpret_cast<usbdevfs_urb*>(urb.urb->data);
  fields->status = status;
  fields->actual_length = actualLength;
  done_[urb.client].push_back(std::move(urb));
}

// Moves work forward in three steps: pairs replies with pending IN URBs, arms a timer if a reply
// is due later, then answers the parked reapers. The reapers come last so that they see what the
// first step finished.
void EmulatedModule::Pump() {
  if (unplugged_ || shutDown_) return;
  for (auto at = pendingIn_.begin(); at != pendingIn_.end();) {
    if (!umockdev_ioctl_client_get_connected(at->client)) {  // its fd is closed: nobody reaps it
      Release(*at);
      at = pendingIn_.erase(at);
      continue;
    }
    // Other interfaces never get data here; their URBs stay until they are discarded, the client
    // disconnects, or the module is unplugged or shut down.
    if (at->interface != i2cInterface_) {
      ++at;
      continue;
    }
    const auto reply = module_.TakeReply(PipeOf(at->interface));
    if (module_.IsUnplugged()) {
      // Unplug empties pendingIn_, which invalidates the iterator, and has already answered the
      // reapers, so the loop must not go on.
      Unplug();
      return;
    }
    // Without a reply for the oldest waiting URB, the later ones get none either, which keeps
    // replies in the order of submission.
    if (!reply) break;
    auto* urb = reinterpret_cast<usbdevfs_urb*>(at->urb->data);
    // The shorter side decides: an 8-byte reply in a 64-byte buffer reports 8, and a reply longer
    // than the buffer is cut.
    const int length = std::min(static_cast<int>(reply->size()), urb->buffer_length);
    if (length > 0) std::copy_n(reply->begin(), length, at->buffer->data);
    Urb entry = std::move(*at);
    at = pendingIn_.erase(at);
    Finish(std::move(entry), 0, length);
  }
  // a reply held back is moved at its time even when no reaper asks
  const bool waiting = std::any_of(pendingIn_.begin(), pendingIn_.end(),
                                   [&](const Urb& urb) { return urb.interface == i2cInterface_; });
  // At most one timer is armed at a time. OnTimer clears it and calls Pump again, which arms the
  // next if one is still needed.
  if (waiting && timer_ == nullptr && context_ != nullptr) {
    if (const auto at = module_.NextReplyAt()) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*at - std::chrono::steady_clock::now());
      // The cast above drops fractions, so one millisecond is added to avoid waking early: 2.7 ms
      // left becomes 2 + 1 = 3. A time already past gives 1.
      timer_ = g_timeout_source_new(static_cast<guint>(std::max<long long>(0, wait.count()) + 1));
      g_source_set_callback(timer_, &EmulatedModule::OnTimer, this, nullptr);
      g_source_attach(timer_, context_);
    }
  }
  for (auto at = reapers_.begin(); at != reapers_.end();) {
    if (!Deliver(at->first, at->second)) {
      ++at;
      continue;
    }
    // Drops the reference ReapUrb took when it parked this client.
    g_object_unref(at->first);
    at = reapers_.erase(at);
  }
}

gboolean EmulatedModule::OnTimer(gpointer self) {
  auto* module = static_cast<EmulatedModule*>(self);
  const std::lock_guard hold(module->lock_);
  // Shutdown may have run while this callback waited for the lock. It has then released timer_ and
  // set it to null, so this check must come before the unref.
  if (module->shutDown_) return G_SOURCE_REMOVE;
  g_source_unref(module->timer_);
  // Cleared before Pump, which arms a new timer only when none is set.
  module->timer_ = nullptr;
  module->Pump();
  return G_SOURCE_REMOVE;
}

// The module is pulled out: what is pending ends as the kernel ends it, and the node goes.
void EmulatedModule::Unplug() {
  if (unplugged_) return;
  unplugged_ = true;
  // Pending URBs end with -ESHUTDOWN and move to the finished queues first, so that the reapers
  // below can already collect them.
  while (!pendingIn_.empty()) {
    Urb urb = std::move(pendingIn_.front());
    pendingIn_.pop_front();
    Finish(std::move(urb), -ESHUTDOWN, 0);
  }
  for (auto& [client, arg] : reapers_) {
    // Each parked reaper receives one finished URB of its client, or ENODEV if none is left. The
    // remaining URBs stay in done_ for later reaps.
    if (!Deliver(client, arg)) umockdev_ioctl_client_complete(client, -1, ENODEV);
    g_object_unref(client);
  }
  reapers_.clear();
  claims_.clear();
  // Called with the lock held, so the callback must not enter the module again. The bus only
  // schedules the removal of the device here.
  if (onUnplug_) onUnplug_();
}

// Drops whichever references the entry holds; fields may still be null when a submission failed
// halfway. Emptying the entry makes a second call on it harmless.
void EmulatedModule::Release(Urb& urb) {
  if (urb.buffer != nullptr) g_object_unref(urb.buffer);
  if (urb.urb != nullptr) g_object_unref(urb.urb);
  if (urb.client != nullptr) g_object_unref(urb.client);
  urb = Urb{};
}

// Runs once, however often it is called. Waiting for the lock lets a request in progress end
// first, and later ones get ENODEV from OnIoctl. Parked reapers are let go without an answer, so
// this is meant for when the client has gone.
void EmulatedModule::Shutdown() {
  const std::lock_guard hold(lock_);
  if (shutDown_) return;
  shutDown_ = true;
  if (timer_ != nullptr) {
    // Destroying the source detaches it from its context; the unref then drops the reference kept
    // since its creation.
    g_source_destroy(timer_);
    g_source_unref(timer_);
    timer_ = nullptr;
  }
  for (auto& urb : pendingIn_) Release(urb);
  pendingIn_.clear();
  for (auto& [client, queue] : done_)
    for (auto& urb : queue) Release(urb);
  done_.clear();
  for (auto& [client, arg] : reapers_) g_object_unref(client);
  reapers_.clear();
  if (context_ != nullptr) {
    g_main_context_unref(context_);
    context_ = nullptr;
  }
}

}  // namespace qdr::usbemu
