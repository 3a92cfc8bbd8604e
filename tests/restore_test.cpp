// Writing a snapshot's settings back, preparing a replacement and making a driver show
// itself, as the bench's drivers see it: what reaches them when the bus is not what it
// was, when a driver leaves part-way, and when the front end stops early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_fixture.h"
#include "bench/sim_module.h"
#include "operations/identify.h"
#include "operations/restore.h"

namespace qdr::test {
namespace {

// written reports that carry data to a driver: neither switch reports, probes, pointer
// writes nor reads
std::vector<std::string> DataWrites(const std::vector<std::string>& written) {
  std::vector<std::string> writes;
  for (const auto& line : written)
    if (!(line.find(" 01 0") == 4 || line.find(" 03 ") == 4 || line.find(" 02 C2 ") == 4)) writes.push_back(line);
  return writes;
}

DeviceSettings Settings() { return {0x0F, {70, 70, 70, 70}, {1, 2, 3, 4}, 0x04, 0x40, 1}; }

class Restore : public BenchTest {};

TEST_F(Restore, NothingIsWrittenToADriverWithAnotherSerial) {
  const ViakitHandle handle = StartWith(0x1501);
  const RestoreResult result = WriteAndVerify(handle, 0x20, "87654321", Settings(), true);
  EXPECT_EQ(result.status, TransferDone);
  EXPECT_EQ(result.otherSerial, "12345678");
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(DataWrites(Written()).empty());
}

TEST_F(Restore, ADriverLeavingDuringTheWritesIsNotToldToStore) {
  const ViakitHandle handle = StartWith(0x1501);
  // gone after the block read (reports 2..9) and two writes: those still go through the
  // module, but the driver no longer answers the probe before the store
  Driver(0x20).State().unplugAfter = 14;
  const RestoreResult result = WriteAndVerify(handle, 0x20, "12345678", Settings(), true);
  EXPECT_EQ(result.status, TransferNoAnswer);
  EXPECT_EQ(DataWrites(Written()).size(), 10u);  // the ten writes, and no store command
  for (const auto& line : Written()) EXPECT_EQ(line.find("0E 72"), std::string::npos) << line;
}

TEST_F(Restore, ValuesOutsideWhatTheConfiguratorSendsAreRefused) {
  struct Case {
    DeviceSettings settings;
    std::string refusal;
    DeviceSettings holds = Settings();
  };
  DeviceSettings high = Settings();
  high.currents[2] = 255;
  DeviceSettings low = Settings();
  low.currents[0] = 0;
  DeviceSettings level = Settings();
  level.levels[3] = 4096;
  DeviceSettings slot = Settings();
  slot.startSlot = 5000;
  const Case cases[] = {
      {Settings(), ""},
      {high, "current 3 is 1275 mA; a restore sends 80 to 1000 mA only"},
      {low, "current 1 is 0 mA; a restore sends 80 to 1000 mA only"},
      {level, "level 4 is 4096; a level is 0 to 4095"},
      {slot, "start slot 5000 does not fit the register's 12 bits"},
      // a value the driver holds already changes nothing: a channel left at 0 mA
      {low, "", low},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsRefusal(c.settings, c.holds).English(), c.refusal);
}

TEST_F(Restore, AReplacementIsNotWrittenWhenTheBusChangedMeanwhile) {
  const ViakitHandle handle = StartWith(0x1501, {0x10});
  const ReplacementCandidate candidate = FindReplacement(handle);
  ASSERT_TRUE(candidate.Alone());
  ASSERT_TRUE(candidate.driver.has_value());
  // while the user was asked, a second driver joined the bus
  bench_->Modules()[0]->Drivers().emplace_back(MakeDriver(0x11, 0xABCDEF01));
  ClearLog();
  SnapshotDriver saved = *candidate.driver;
  saved.address7 = 0x30;
  saved.serial = "1234567A";
  saved.settings = Settings();
  const ReplacementResult result = InstallReplacement(handle, *candidate.driver, saved);
  EXPECT_TRUE(result.busChanged);
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(DataWrites(Written()).empty());
}

class Identify : public BenchTest {};

TEST_F(Identify, StoppedAtOnceTheDriverIsStillPutBack) {
  const ViakitHandle handle = StartWith(0x1501);
  Driver(0x20).State().registers[0x0B] = 0x25;
  Driver(0x20).State().registers[0x07] = 0x123;
  const auto before = Driver(0x20).State().registers;
  int asked = 0;
  const IdentifyResult result = IdentifyDriver(handle, 0x40, 10, [&] { return ++asked < 2; });
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(Driver(0x20).State().registers, before);
  const auto writes = DataWrites(Written());
  // I2C with all channels, full, then the levels and register 0x0B back
  ASSERT_EQ(writes.size(), 1u + 4u + 4u + 1u);
  EXPECT_EQ(writes[6].substr(0, 23), "> p1 02 C4 40 07 23 01 ");
  EXPECT_EQ(writes[9].substr(0, 20), "> p1 02 C3 40 0B 25 ");
}

TEST_F(Identify, ADriverThatLeavesIsReportedNotPutBack) {
  const ViakitHandle handle = StartWith(0x1501);
  Driver(0x20).State().unplugAfter = 30;  // after the reads and the first writes
  const IdentifyResult result = IdentifyDriver(handle, 0x40, 10, {});
  // its writes still went through the module; the read-back shows it is gone
  EXPECT_EQ(result.restoreStatus, TransferNoAnswer);
  EXPECT_FALSE(result.restored);
  EXPECT_FALSE(result.Ok());
}

TEST_F(Identify, ADriverThatDoesNotAnswerIsNotWrittenTo) {
  const ViakitHandle handle = StartWith(0x1501);
  const IdentifyResult result = IdentifyDriver(handle, 0x42, 10, {});
  EXPECT_EQ(result.status, TransferNoAnswer);
  EXPECT_FALSE(result.control.has_value());
  EXPECT_TRUE(DataWrites(Written()).empty());
}

}  // namespace
}  // namespace qdr::test
