// The window on its real USB path: started with no options against an emulated module, it
// connects, scans and reads the driver out by itself, sending the same reports as on the
// simulated bench of the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "usb_runner.h"

namespace qdr::test {
namespace {

constexpr const char* kBench =
    R"({ "timeouts": "instant", "interfaces": [ { "product": "0x1501", "devices": [
         { "address": "0x20", "registers": { "0x0B": "0x4F", "0x02": "0x64", "0x0D": "0x12C" } } ] } ] })";

class UsbWindow : public UsbTest {
 protected:
  // The window on bench copy name, under the emulator or on --simulate, until its picture is taken.
  Timed Start(const std::string& name, bool usb) {
    const std::string bench = folder_ + "/" + name + ".json";
    WriteText(bench, std::string(kBench) + "\n");
    UsbRun how{folder_, name};
    how.program = QUADREL_CONFIGURATOR_PATH;
    how.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"LANGUAGE", "en"}};
    std::vector<std::string> args = {"--trace", "--screenshot", folder_ + "/" + name + ".png"};
    if (usb) how.emulator = {"--bench", bench};
    else args.insert(args.begin(), "--simulate=" + bench);
    return RunIn(how, args);
  }
};

TEST_F(UsbWindow, StartsConnectsAndReadsTheDriverAsOnTheSimulatedBench) {
  const Timed simulated = Start("simulated", false);
  const Timed usb = Start("usb", true);
  ASSERT_EQ(simulated.result.status, 0) << simulated.result.err;
  ASSERT_EQ(usb.result.status, 0) << usb.result.err;
  const std::vector<std::string> reports = Reports(usb.result.err);
  EXPECT_GT(reports.size(), 250u) << "the scan of the bus and the read-out";
  EXPECT_EQ(reports, Reports(simulated.result.err));
  std::string messages = Messages(simulated.result.err);
  messages.replace(messages.find("simulated.png"), 13, "usb.png");
  EXPECT_EQ(Messages(usb.result.err), messages) << "no message box on either path";
  EXPECT_GT(std::filesystem::file_size(folder_ + "/usb.png"), 0u);
  if (const char* keep = std::getenv("QUADREL_KEEP_PICTURE")) std::filesystem::copy_file(folder_ + "/usb.png", keep);
  EXPECT_EQ(ReadOrEmpty(folder_ + "/usb.json"), ReadOrEmpty(folder_ + "/simulated.json"))
      << "the driver is left as on the simulated bench";
}

}  // namespace
}  // namespace qdr::test
