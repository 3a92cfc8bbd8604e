// quadrelctl on its real hidapi/libusb path against emulated modules that fail as real ones
// do: pulled out in the middle of a save, mute, a node the user may not open, an interface
// another driver holds; and modules of every shape: two at once, 8- and 64-byte reports,
// product 1504 with interfaces numbered from 0 and from 1, a module without a serial.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "usb_runner.h"

namespace qdr::test {
namespace {

std::string OneModule(const std::string& product, const std::string& extra = "", const std::string& timeouts = "instant") {
  return R"({ "timeouts": ")" + timeouts + R"(", "interfaces": [ { "product": ")" + product + "\"" + extra +
         R"(, "devices": [ { "address": "0x20" } ] } ] })";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UsbFaults : public UsbTest {
 protected:
  // Runs quadrelctl args on the emulated modules of bench text, with emulator options.
  Timed Run(const std::string& bench, std::vector<std::string> args, std::vector<std::string> options = {}) {
    const std::string file = folder_ + "/bench.json";
    WriteText(file, bench + "\n");
    UsbRun how{folder_};
    how.emulator = {"--bench", file};
    how.emulator.insert(how.emulator.end(), options.begin(), options.end());
    return RunIn(how, args);
  }

  // A save through the fault that faultAt(N) adds to the module, for N at positions(total)
  // of the total reports of a clean save: it never claims what did not happen, the file it
  // would replace stays byte for byte, and nothing hangs.
  void SaveThroughFaults(const std::string& timeouts,
                         const std::function<std::vector<std::size_t>(std::size_t total)>& positions,
                         const std::function<std::string(std::size_t at)>& faultAt) {
    const std::string& folder = folder_;
    // a save keeps the lines of the file it replaces that are not its keys
    const std::string old = "[setup]\r\nmode_0=1\r\n; kept as it was\r\n";
    WriteText(folder + "/clean.cfg", old);
    const Timed clean = Run(OneModule("0x1501"), {"--trace", "save", "clean.cfg"});
    ASSERT_EQ(clean.result.status, 0) << clean.result.err;
    const std::string saved = ReadOrEmpty(folder + "/clean.cfg");
    const std::size_t total = Reports(clean.result.err).size();
    ASSERT_GT(total, 60u);
    for (const std::size_t at : positions(total)) {
      SCOPED_TRACE(faultAt(at) + " of " + std::to_string(total) + " reports");
      WriteText(folder + "/out.cfg", old);
      const Timed run = Run(OneModule("0x1501", faultAt(at), timeouts), {"--trace", "save", "out.cfg"});
      const std::string now = ReadOrEmpty(folder + "/out.cfg");
      EXPECT_LT(run.seconds, 20.0);
      if (run.result.status == 0) {
        EXPECT_EQ(now, saved) << "exit 0, so the file must be the driver's configuration\n" << run.result.out;
      } else {
        EXPECT_EQ(now, old) << "the save failed, so the file must be left as it was\n" << Messages(run.result.err);
        EXPECT_NE(Messages(run.result.err), "") << "a failure says why";
      }
    }
  }
};

// The module pulled out at report N, for N across the whole exchange.
TEST_F(UsbFaults, UnpluggedDuringSave) {
  SaveThroughFaults(
      "instant",
      [](std::size_t total) {
        std::set<std::size_t> positions = {1, 2, 3, 4, total - 2, total - 1, total};
        for (std::size_t step = 1; step < 10; ++step) positions.insert(total * step / 10);
        return std::vector<std::size_t>(positions.begin(), positions.end());
      },
      [](std::size_t at) { return R"(, "unplug_after": )" + std::to_string(at); });
}

// The replies to report N come 1.5 s late, past their request's time-out, for N at a probe
// of the scan and across the read-out after it: they are never read as another request's.
TEST_F(UsbFaults, LateRepliesDuringSave) {
  SaveThroughFaults(
      "real",
      [](std::size_t total) {
        std::vector<std::size_t> positions = {3};
        for (std::size_t at = total - 43; at < total; at += 6) positions.push_back(at);
        return positions;
      },
      [](std::size_t at) { return R"(, "late_reply_to": )" + std::to_string(at) + R"(, "late_reply_ms": 1500)"; });
}

// A mute module: the reads wait the module's real time-out, once, and the command fails.
TEST_F(UsbFaults, MuteModule) {
  const Timed run = Run(OneModule("0x1501", R"(, "mute_after": 6)", "real"), {"save", "out.cfg"});
  EXPECT_EQ(run.result.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/out.cfg"));
  EXPECT_GE(run.seconds, 3.0) << "three probes, each waiting the module's time-out";
  EXPECT_LT(run.seconds, 20.0);
  EXPECT_EQ(run.result.err,
            "quadrelctl: the interface module stopped answering during the scan; it was stopped after 3 probes "
            "without a reply\n");
}

// Another user, whom the node's mode keeps out: the doctor names the node, its owner and
// mode and the fix; interfaces fails with the udev rule's message.
TEST_F(UsbFaults, NodeTheUserMayNotOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the client as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  const std::string file = folder_ + "/bench.json";
  WriteText(file, OneModule("0x1501") + "\n");
  UsbRun how{folder_};
  how.emulator = {"--bench", file, "--node-mode", "0600"};
  how.prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

  const Timed doctor = RunIn(how, {"doctor"});
  EXPECT_EQ(doctor.result.status, 1);
  EXPECT_TRUE(Contains(doctor.result.out, "/dev/bus/usb/001/002"));
  EXPECT_TRUE(Contains(doctor.result.out, "owner root"));
  EXPECT_TRUE(Contains(doctor.result.out, "mode 0600"));
  EXPECT_TRUE(Contains(doctor.result.out, "quadrelctl doctor --setup F055"));

  how.tag = "interfaces";
  const Timed interfaces = RunIn(how, {"interfaces"});
  EXPECT_EQ(interfaces.result.status, 1);
  // the serial string cannot be read without opening the node, so the module is named by its port
  EXPECT_EQ(interfaces.result.err,
            "quadrelctl: No Viaport found: Viaport module 1501 at USB 1-1 at /dev/bus/usb/001/002: permission "
            "denied: the udev rule for vendor id F055 is not installed or not applied yet. 'quadrelctl doctor "
            "--setup F055' prints it and the commands that install it; then replug the module.\n");
}

// An interface another program has claimed, and one a kernel driver holds and will not
// let go: a clear message, a failure, no hang.
TEST_F(UsbFaults, AnInterfaceHeldElsewhereIsNamedWithWhatMayHoldIt) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--claim-busy"}, std::vector<std::string>{"--kernel-driver", "usbhid"}}) {
    SCOPED_TRACE(options.front());
    const Timed run = Run(OneModule("0x1501"), {"scan"}, options);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_LT(run.seconds, 20.0);
    // the USB HID library gives no reason of its own: the message names the causes that remain
    EXPECT_EQ(run.result.err,
              "quadrelctl: No Viaport found: Viaport module 1501 SN 00001234: interface 0 (1-1:1.0) could not be "
              "opened: another program holds it, a kernel driver holds it and would not let go, or the module was "
              "unplugged\n");
  }
}

TEST_F(UsbFaults, TwoModulesAtOnce) {
  const std::string bench = R"({ "timeouts": "instant", "interfaces": [
      { "product": "0x1501", "serial": "00000007", "devices": [ { "address": "0x20" } ] },
      { "product": "0x1503", "serial": "00000009", "devices": [ { "address": "0x31" } ] } ] })";
  const Timed list = Run(bench, {"interfaces"});
  EXPECT_EQ(list.result.status, 0) << list.result.err;
  EXPECT_EQ(list.result.out, "1: Viaport-A SN: 00000007\n2: Viaport-C SN: 00000009\n");
  const Timed first = Run(bench, {"--interface", "1", "scan"});
  EXPECT_EQ(first.result.out, "20 (8bit: 40)\n") << first.result.err;
  const Timed second = Run(bench, {"--interface", "2", "scan"});
  EXPECT_EQ(second.result.out, "31 (8bit: 62)\n") << second.result.err;
  const Timed doctor = Run(bench, {"doctor"});
  EXPECT_TRUE(Contains(doctor.result.out, "2 modules usable")) << doctor.result.out;
}

// Two modules of one serial are told apart by their ports, in the list and in their locks.
TEST_F(UsbFaults, TwoModulesOfOneSerial) {
  const std::string bench = R"({ "timeouts": "instant", "interfaces": [
      { "product": "0x1501", "serial": "00001234", "devices": [ { "address": "0x20" } ] },
      { "product": "0x1501", "serial": "00001234", "devices": [ { "address": "0x31" } ] } ] })";
  const Timed list = Run(bench, {"interfaces"});
  EXPECT_EQ(list.result.status, 0) << list.result.err;
  EXPECT_EQ(list.result.out, "1: Viaport-A SN: 00001234 at USB 1-1\n2: Viaport-A SN: 00001234 at USB 1-2\n");
  const std::string locks = folder_ + "/quadrel-configurator/";
  EXPECT_TRUE(std::filesystem::exists(locks + "viaport-1501-00001234-1_2D1.lock"));
  EXPECT_TRUE(std::filesystem::exists(locks + "viaport-1501-00001234-1_2D2.lock"));
  const Timed json = Run(bench, {"--json", "interfaces"});
  EXPECT_TRUE(Contains(json.result.out, R"("location":"USB 1-2","product_id":5377,"serial":"00001234")"))
      << json.result.out;
}

// An 8-byte product: one interface, its I2C reports on pipe 1.
TEST_F(UsbFaults, EightByteProduct) {
  const Timed doctor = Run(OneModule("0x1500"), {"doctor"});
  EXPECT_TRUE(Contains(doctor.result.out, "interface 0 (1-1:1.0): 8-byte reports, opens")) << doctor.result.out;
  EXPECT_TRUE(Contains(doctor.result.out, "pipe 1 -> interface 0")) << doctor.result.out;
  const Timed scan = Run(OneModule("0x1500"), {"--trace", "scan"});
  EXPECT_EQ(scan.result.status, 0) << scan.result.err;
  EXPECT_EQ(scan.result.out, "20 (8bit: 40)\n");
  EXPECT_TRUE(Contains(scan.result.err, "> p1 03 02 41 00 00 00 00 00\n"));
}

// Product 1504 carries its I2C reports on pipe 2, whichever number its interfaces start at.
TEST_F(UsbFaults, PipeRuleOfProduct1504) {
  struct Shape {
    const char* interfaces;
    const char* pipes;
    const char* why;
  };
  for (const Shape& shape :
       {Shape{"[0, 1]", "pipe 1 -> interface 0, pipe 2 -> interface 1", "start at 0"},
        Shape{"[1, 2]", "pipe 1 -> interface 1, pipe 2 -> interface 2", "start at 1, so pipe N is interface N"}}) {
    SCOPED_TRACE(shape.interfaces);
    const std::string bench = OneModule("0x1504", std::string(R"(, "usb_interfaces": )") + shape.interfaces);
    const Timed doctor = Run(bench, {"doctor"});
    EXPECT_TRUE(Contains(doctor.result.out, shape.pipes)) << doctor.result.out << doctor.result.err;
    EXPECT_TRUE(Contains(doctor.result.out, shape.why)) << doctor.result.out;
    EXPECT_TRUE(Contains(doctor.result.out, "its I2C reports go on pipe 2")) << doctor.result.out;
    const Timed scan = Run(bench, {"--trace", "scan"});
    EXPECT_EQ(scan.result.status, 0) << scan.result.err;
    EXPECT_EQ(scan.result.out, "20 (8bit: 40)\n");
    EXPECT_TRUE(Contains(scan.result.err, "\n< p2 03 ")) << "replies come on pipe 2";
  }
}

// A module whose serial string is empty is named by where it sits on USB, and works.
TEST_F(UsbFaults, ModuleWithoutSerial) {
  const std::string bench = OneModule("0x1501", R"(, "serial": "")");
  const Timed list = Run(bench, {"interfaces"});
  EXPECT_EQ(list.result.status, 0) << list.result.err;
  EXPECT_EQ(list.result.out, "1: Viaport-A at USB 1-1\n");
  const Timed json = Run(bench, {"--json", "interfaces"});
  EXPECT_TRUE(Contains(json.result.out, R"("location":"USB 1-1")")) << json.result.out;
  const Timed doctor = Run(bench, {"doctor"});
  EXPECT_TRUE(Contains(doctor.result.out,
                       "  module 1: Viaport-A at USB 1-1 (product 1501), USB device 1-1\n"
                       "    it reports no serial number, so it is named by the USB port it is plugged into: "
                       "plugged into another port it counts as another module\n"))
      << doctor.result.out;
  const Timed scan = Run(bench, {"scan"});
  EXPECT_EQ(scan.result.status, 0) << scan.result.err;
  EXPECT_EQ(scan.result.out, "20 (8bit: 40)\n");
}

}  // namespace
}  // namespace qdr::test
