// The currents' write on the simulated bench, report by report: the control write with
// bit 7, the currents, and the control byte put back when the currents did not get through.
#include "operations/write_currents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bench_fixture.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

const std::string kUnlock = "> p1 02 C3 40 0B 8F 00 00 00";
const std::string kCurrents = "> p1 02 C6 40 02 10 64 C8 28";
const std::string kPutBack = "> p1 02 C3 40 0B 0F 00 00 00";
const std::string kProbe = "> p1 03 02 41 00 00 00 00 00";

struct FaultCase {
  const char* name;
  unsigned muteAfter;        // the module's report from which it goes mute; 0 never
  unsigned unplugAfter;      // the module's report from which it is unplugged; 0 never
  unsigned lateReplyTo;      // the module's report whose reply comes after the time-out; 0 none
  unsigned driverGoneAfter;  // the module's report from which the driver is off the bus; 0 never
  Text written;
  TransferStatus status;
  ControlBit7 bit7;
  std::uint16_t control;  // register 0x0B afterwards
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// Reports after the switch report (1): the control write 2 and its reply 3, the currents 4
// and 5, then the probe or the put-back.
const std::string kReadPointer = "> p1 02 C2 40 0B 00 00 00 00";
const FaultCase kCases[] = {
    {"NothingFails", 0, 0, 0, 0, {kUnlock, kCurrents, kProbe}, TransferDone, ControlBit7::Clear, 0x0F},
    // the currents may have reached the driver (which clears bit 7) or not: nothing tells
    {"ModuleMuteAtTheCurrents", 4, 0, 0, 0, {kUnlock, kCurrents, kPutBack, kReadPointer}, TransferReplyFailed,
     ControlBit7::Unknown, 0x8F},
    {"ModuleUnpluggedAtTheCurrents", 0, 4, 0, 0,
     {kUnlock, kCurrents + " failed", kPutBack + " failed", kReadPointer + " failed"}, TransferRequestFailed,
     ControlBit7::Set, 0x8F},
    {"CurrentsReplyLate", 0, 0, 4, 0, {kUnlock, kCurrents, kPutBack}, TransferReplyFailed, ControlBit7::Clear, 0x0F},
    // the control write may have arrived: it is put back, and nothing tells whether it was needed
    {"ModuleMuteAtTheControl", 2, 0, 0, 0, {kUnlock, kCurrents, kPutBack, kReadPointer}, TransferReplyFailed,
     ControlBit7::Unknown, 0x00},
    // the writes went through the module, but the driver left after the control: the
    // currents were not taken, and it keeps bit 7
    {"DriverGoneAfterTheControl", 0, 0, 0, 4, {kUnlock, kCurrents, kPutBack, kReadPointer}, TransferNoAnswer,
     ControlBit7::Set, 0x8F},
};

class WriteCurrentsTest : public BenchTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WriteCurrentsTest, PutsTheControlByteBackWhenTheCurrentsFail) {
  const FaultCase& c = GetParam();
  sim::DriverState driver = MakeDriver(0x20);
  driver.unplugAfter = c.driverGoneAfter;
  sim::ModuleConfig module = MakeModule(0x1501, {driver});
  module.muteAfter = c.muteAfter;
  module.unplugAfter = c.unplugAfter;
  module.lateReplyTo = c.lateReplyTo;
  module.lateReplyMs = 1500;  // past the 1000 ms a request waits for its reply
  ViakitHandle handle = Start({module});
  SetI2cMode(handle, 1);
  ClearLog();

  ControlBit7 bit7 = ControlBit7::Unknown;
  EXPECT_EQ(WriteCurrents(handle, 0x40, 0x0F, {16, 100, 200, 40}, &bit7), c.status);
  EXPECT_EQ(bit7, c.bit7);
  EXPECT_EQ(Written(), c.written);
  EXPECT_EQ(Driver(0x20).State().registers[0x0B], c.control);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteCurrentsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qdr::test
