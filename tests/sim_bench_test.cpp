// The simulated driver and module as later commands rely on them: store and reset, the
// general call, the channel test, the sequence transfer, faults and time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "bench_fixture.h"
#include "read_text.h"
#include "common/atomic_file.h"
#include "bench/bench_file.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

// The driver has working registers and a stored copy. The store command copies 0x1F with the level
// still at 0; the later 0x23 and 0x123 exist only in the working set, so a reset, and likewise a
// power cycle, brings back 0x1F and 0.
TEST_F(BenchTest, StoreKeepsAndResetRestores) {
  ViakitHandle handle = StartWith(0x1501);
  auto& driver = Driver(0x20);
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x1F), TransferDone);
  EXPECT_EQ(WriteCommand(handle, 0x40, reg::kStoreCommand), TransferDone);
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x23), TransferDone);
  EXPECT_EQ(WriteRegisterWord(handle, 0x40, reg::kLevel1, 0x123), TransferDone);
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x23);

  EXPECT_EQ(WriteCommand(handle, 0x40, reg::kResetCommand), TransferDone);
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x1F);
  EXPECT_EQ(ReadRegisterWord(handle, 0x40, reg::kLevel1), 0);

  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x05), TransferDone);
  bench_->PowerCycle();
  // Read through the reference taken before the power cycle, which therefore has to change the
  // driver in place and not replace it.
  EXPECT_EQ(driver.State().registers[reg::kControl], 0x1F);
}

TEST_F(BenchTest, CurrentsChangeOnlyAfterBit7OfTheControlRegister) {
  ViakitHandle handle = StartWith(0x1501);
  auto& registers = Driver(0x20).State().registers;
  registers[reg::kControl] = 0x03;
  EXPECT_EQ(WriteChannelCurrents(handle, 0x40, {100, 100, 100, 100}), TransferDone);
  // TransferDone only says that the exchange went through. With bit 7 clear the driver ignores the
  // currents without any sign of it, so the register has to be looked at.
  EXPECT_EQ(registers[reg::kCurrent1], 0);

  // Sets bit 7 on top of the value passed, 0x03 becoming 0x83. The next currents write clears it
  // again, so every change of currents needs its own unlock just before it.
  EXPECT_EQ(WriteControlBit7(handle, 0x40, 0x03), TransferDone);
  EXPECT_EQ(registers[reg::kControl], 0x83);
  EXPECT_EQ(WriteChannelCurrents(handle, 0x40, {20, 40, 60, 80}), TransferDone);
  EXPECT_EQ(registers[reg::kCurrent1], 20);
  EXPECT_EQ(registers[reg::kCurrent1 + 3], 80);
  EXPECT_EQ(registers[reg::kControl], 0x03) << "the lock closes after the currents";
}

// Address 0x00 is the I2C general call, taken by all drivers on the bus. Elsewhere the calls use
// the 7-bit address shifted left, with the lowest bit set for reading: driver 0x20 is written at
// 0x40 and probed at 0x41.
TEST_F(BenchTest, GeneralCallReachesEveryDriver) {
  ViakitHandle handle = StartWith(0x1501, {0x20, 0x3C});
  Driver(0x20).State().registers[reg::kControl] = 0x01;
  EXPECT_EQ(BroadcastMode(handle, reg::kModeDali), TransferDone);
  EXPECT_EQ(Driver(0x20).State().registers[reg::kControl], 0x2F);
  EXPECT_EQ(Driver(0x3C).State().registers[reg::kControl], 0x2F);

  ClearLog();
  // A new address sent by general call moves both drivers to 0x11, so 0x41 falls silent and 0x23,
  // which is 0x11 shifted left plus the read bit, answers. To move one driver alone, its own
  // address must be used.
  EXPECT_EQ(WriteRegister(handle, 0x00, reg::kNewAddress, 0x11), TransferDone);
  EXPECT_EQ(Written(), Text{"> p1 02 C3 00 04 11 00 00 00"});
  EXPECT_EQ(ProbeAddress(handle, 0x41), 0);
  EXPECT_EQ(ProbeAddress(handle, 0x23), 1);
  EXPECT_NE(bench_->Driver(0, 0x11), nullptr);
}

// On I2C a low bit wins over a high one, so a shared read gives the AND of both registers: 0x3C
// and 0x0F give 0x0C, a value neither driver holds. The registers are set first, while each driver
// can still be found by its own address.
TEST_F(BenchTest, DriversSharingAnAddressAnswerTogether) {
  ViakitHandle handle = StartWith(0x1501, {0x20, 0x21});
  Driver(0x20).State().registers[reg::kControl] = 0x3C;
  Driver(0x21).State().registers[reg::kControl] = 0x0F;
  EXPECT_EQ(WriteRegister(handle, 0x00, reg::kNewAddress, 0x20), TransferDone);
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x0C);
}

TEST_F(BenchTest, ChannelTestFillsTheResultRegister) {
  ViakitHandle handle = StartWith(0x1501);
  Driver(0x20).State().testResult = 0xE4;
  // The result is prepared in the driver but reads as 0 until the start bit is written to the
  // options register; the start bit then stays set there.
  EXPECT_EQ(ReadTestResult(handle, 0x40), 0x00);
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kOptions, reg::kTestStart), TransferDone);
  EXPECT_EQ(ReadTestResult(handle, 0x40), 0xE4);
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kOptions), 0x80) << "nothing restores the options";
}

// The driver's side of a sequence upload, driven report by report.
class SequenceTransfer : public BenchTest {
 protected:
  void SetUp() override { handle_ = StartWith(0x1501); }
  // Sends one data request without a status read after it. The length byte is 0xC2 plus count,
  // 0xC6 for four bytes; the four bytes ahead of the data leave room for at most four in an
  // eight-byte report.
  void Piece(std::uint8_t first, std::size_t count) {
    Report report(handle_);
    report.bytes[0] = 0x02;
    report.bytes[1] = static_cast<std::uint8_t>(0xC2 + count);
    report.bytes[2] = 0x40;
    report.bytes[3] = reg::kSequenceData;
    for (std::size_t i = 0; i < count; ++i) report.bytes[4 + i] = static_cast<std::uint8_t>(first + i);
    // A fatal assertion only leaves this helper, not the test, so Upload goes on with the next
    // piece after a failure.
    ASSERT_EQ(Exchange(handle_, report), TransferDone);
  }
  // Exchange puts the reply into the same report, so what is returned is the driver's answer and
  // not the request. EXPECT is used because a fatal assertion cannot stand in a function that
  // returns a value.
  Report Status() {
    Report report(handle_);
    report.bytes[0] = 0x03;
    report.bytes[1] = 0x02;
    report.bytes[2] = 0x41;
    EXPECT_EQ(Exchange(handle_, report), TransferDone);
    return report;
  }
  void Upload(std::size_t bytes) {
    EXPECT_EQ(WriteRegister(handle_, 0x40, reg::kOptions, reg::kUploadOpen), TransferDone);
    // For 255 bytes the last round starts at 252 and sends the three that are left. Each byte's
    // value is its index, which never exceeds 254 here and so fits.
    for (std::size_t sent = 0; sent < bytes; sent += 4)
      Piece(static_cast<std::uint8_t>(sent), std::min<std::size_t>(4, bytes - sent));
    EXPECT_EQ(WriteRegister(handle_, 0x40, reg::kOptions, reg::kUploadClose), TransferDone);
  }
  ViakitHandle handle_ = nullptr;
};

TEST_F(SequenceTransfer, AWholeTransferBecomesTheSequence) {
  Upload(255);
  const auto& state = Driver(0x20).State();
  EXPECT_EQ(state.sequence[0], 0);
  EXPECT_EQ(state.sequence[5], 5);
  EXPECT_EQ(state.sequence[254], 254);
  EXPECT_EQ(state.registers[reg::kOptions], 0x00);
}

// The driver checks both the length and its own error when the close comes: 200 bytes are too few,
// and 255 with an error set are refused as well. Index 5 is examined because byte 0 would be 0 in
// the old and the new sequence alike.
TEST_F(SequenceTransfer, AShortTransferOrADeviceErrorKeepsTheOldSequence) {
  Upload(200);
  EXPECT_EQ(Driver(0x20).State().sequence[5], 0);
  Driver(0x20).State().transferError = 2;
  Upload(255);
  EXPECT_EQ(Driver(0x20).State().sequence[5], 0);
}

TEST_F(SequenceTransfer, StatusReadAnswersTheErrorCode) {
  Piece(0, 4);
  // In the reply, byte 1 is the number of data bytes, byte 2 is 1 for a good transfer and 0 for an
  // error, and byte 3 then holds the code.
  EXPECT_EQ(Status().bytes[2], 1);
  Driver(0x20).State().transferError = 8;
  const Report status = Status();
  EXPECT_EQ(status.bytes[1], 2);
  EXPECT_EQ(status.bytes[2], 0);
  EXPECT_EQ(status.bytes[3], 8);
}

TEST_F(BenchTest, UnpluggedAndMuteModulesCountReportsFromTheOpen) {
  sim::ModuleConfig unplugged = MakeModule(0x1501, {MakeDriver(0x20)});
  // Reports in both directions count. The switch is 1 and the first probe 2 and 3, so the second
  // probe's request is the first to fail.
  unplugged.unplugAfter = 4;
  ViakitHandle handle = Start({unplugged});
  SetI2cMode(handle, 1);                                     // report 1
  EXPECT_EQ(ProbeAddress(handle, 0x41), 1);                  // reports 2 and 3
  EXPECT_EQ(ProbeAddress(handle, 0x41), 0);                  // report 4 fails
  EXPECT_EQ(Lines().back(), "> p1 03 02 41 00 00 00 00 00 failed");

  sim::ModuleConfig mute = MakeModule(0x1501, {MakeDriver(0x20)});
  mute.muteAfter = 4;  // the switch report, then one whole exchange
  handle = Start({mute});
  SetI2cMode(handle, 1);
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x10), TransferDone);
  // The module still accepts the request, so the write succeeds and only the reply is missing:
  // TransferReplyFailed, where an unplugged module would give TransferRequestFailed.
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x20), TransferReplyFailed);
  EXPECT_EQ(Lines().back(), "< p1 timeout");
  EXPECT_EQ(Driver(0x20).State().registers[reg::kControl], 0x10) << "a mute module drops requests";
}

TEST_F(BenchTest, WrongPipeOrSizeIsRefusedByTheModule) {
  ViakitHandle handle = StartWith(0x1504);
  std::array<std::uint8_t, 64> report{0x03, 0x02, 0x41};
  EXPECT_EQ(ViakitWrite(handle, 1, report.data(), 64), -1);
  EXPECT_EQ(ViakitWrite(handle, 2, report.data(), 8), -1);
  EXPECT_EQ(ViakitWrite(handle, 2, report.data(), 64), 64);
  // The two refused writes leave no reply behind; this one answers the accepted probe. The array
  // must hold a full report, since the read fills all 64 bytes.
  EXPECT_EQ(ViakitRead(handle, 2, report.data(), 64), 64);
}

TEST_F(BenchTest, RealTimeOutsWaitTheTimeSet) {
  sim::BenchConfig config;
  // The bench is built by hand without instantTimeouts, so a read really waits. No request was
  // written, hence no reply can cut the wait short, and only a lower bound is checked because a
  // busy machine may take longer.
  config.modules = {MakeModule(0x1501, {MakeDriver(0x20)})};
  kit::UseBackend(std::make_unique<sim::SimBackend>(config));
  ViakitHandle handle = ViakitOpen();
  ASSERT_TRUE(ViakitSetTimeout(handle, 30));
  std::array<std::uint8_t, 8> buffer{};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ViakitRead(handle, 1, buffer.data(), 8), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(BenchFile, DriversKeepTheirStateBetweenRuns) {
  // mkdtemp writes the folder's real name over the X characters, so this must be a writable array.
  char folder[] = "/tmp/quadrel-bench-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/bench.json";
  ASSERT_EQ(sim::SaveBenchFile(path, sim::DefaultBench()), "");

  // Each run builds its bench anew from the file, so the file is all that links them. The first
  // leaves the driver at address 0x30 with 0x21 in the control register; the second finds it at
  // 0x60, which is 0x30 shifted left.
  for (int run = 0; run < 2; ++run) {
    std::string error;
    auto bench = sim::MakeSimulatedBench(path, error);
    ASSERT_NE(bench, nullptr) << error;
    kit::UseBackend(std::move(bench));
    ViakitHandle handle = ViakitOpen();
    SetI2cMode(handle, 1);
    if (run == 0) {
      EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x21), TransferDone);
      EXPECT_EQ(WriteRegister(handle, 0x00, reg::kNewAddress, 0x30), TransferDone);
    } else {
      EXPECT_EQ(ReadRegister(handle, 0x60, reg::kControl), 0x21) << "powered, so not reverted";
    }
    ViakitClose(handle);
  }
  sim::BenchConfig saved;
  std::string error;
  ASSERT_TRUE(sim::LoadBenchFile(path, saved, error)) << error;
  const auto& driver = saved.modules.at(0).drivers.at(0);
  EXPECT_EQ(driver.address, 0x30);
  EXPECT_EQ(driver.registers[reg::kControl], 0x21);
  // Working and stored registers are saved separately: 0x21 survives between runs, yet a reset
  // would still go back to 0x0F.
  EXPECT_EQ(driver.stored[reg::kControl], 0x0F) << "nothing was stored";

  // A file that cannot be used must give no bench, an error naming the file and the faulty entry,
  // and stay as it is, so that a user's typing mistake does not cost them the rest of the file.
  ASSERT_EQ(WriteFileAtomically(path, "{ \"interfaces\": [ { \"product\": 5 } ] }\n"), "");
  EXPECT_EQ(sim::MakeSimulatedBench(path, error), nullptr);
  EXPECT_NE(error.find(path + ": interfaces[0].product"), std::string::npos) << error;
  std::string content;
  ASSERT_TRUE(ReadWholeFile(path, qdr::test::kAnyFile, content, error));
  EXPECT_EQ(content, "{ \"interfaces\": [ { \"product\": 5 } ] }\n");
  kit::UseBackend(nullptr);
  std::filesystem::remove_all(folder);
}

TEST(KitDispatch, TraceLinesAndForeignHandles) {
  sim::BenchConfig config;
  config.instantTimeouts = true;
  config.modules = {MakeModule(0x1501, {MakeDriver(0x20)}), MakeModule(0x1503, {}, "00000002")};
  kit::UseBackend(std::make_unique<sim::SimBackend>(config));
  Text trace;
  kit::SetTraceSink([&](std::string_view line) { trace.emplace_back(line); });

  ViakitHandle first = ViakitOpen();
  ASSERT_EQ(ViakitGetDeviceCount(), 2u);
  EXPECT_EQ(ViakitGetDeviceHandle(1), first);
  ViakitHandle second = ViakitGetDeviceHandle(2);
  EXPECT_EQ(ViakitGetDeviceHandle(3), nullptr);
  EXPECT_EQ(ViakitGetProductId(second), 0x1503u);
  // Eight digits and the terminator need nine places.
  wchar_t serial[10];
  ASSERT_TRUE(ViakitGetSerialNumber(second, serial));
  EXPECT_EQ(std::wstring(serial), L"00000002");

  SetI2cMode(first, 1);
  std::array<std::uint8_t, 64> buffer{};
  // The mode switch has no reply, so this read finds nothing and is traced as a timeout.
  EXPECT_EQ(ViakitRead(first, 1, buffer.data(), 8), 0);
  EXPECT_EQ(trace, (Text{"> p1 01 01 00 00 00 00 00 00", "< p1 timeout"}));

  // The address of a plain int stands for a handle the kit never gave out. It must be turned down
  // by comparison, without being used as a module.
  int foreign = 0;
  EXPECT_EQ(ViakitWrite(&foreign, 1, buffer.data(), 8), -1);
  EXPECT_EQ(ViakitGetProductId(&foreign), 0u);
  ViakitClose(first);
  // Closing through the first handle closes the whole kit, the second module included.
  EXPECT_EQ(ViakitGetDeviceCount(), 0u);
  EXPECT_EQ(ViakitWrite(first, 1, buffer.data(), 8), -1) << "handles die with the close";
  // The sink refers to the local trace, so it is removed before the test ends.
  kit::SetTraceSink(nullptr);
  kit::UseBackend(nullptr);
}

}  // namespace
}  // namespace qdr::test
