// A production line as the drivers on the bench's jigs see it: what one driver receives,
// how each fault a line meets ends, and two jigs at once sharing serials and addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "bench/sim_module.h"
#include "operations/line_run.h"
#include "operations/line_unit.h"
#include "files/line_log.h"

namespace qdr::test {
namespace {

// mode I2C, all channels on; 500/350/350/350 mA; levels; linear curve; start slot 300
DeviceSettings Recipe() { return {0x0F, {100, 70, 70, 70}, {4095, 2048, 0, 1}, 0, 0x40, 300}; }

LinePlan Plan() {
  LinePlan plan;
  plan.settings = Recipe();
  plan.factoryAddress7 = 0x20;
  plan.expected = files::DefaultExpectedTest(0x0F);
  plan.recipeHash = RecipeHash(plan.settings, plan.expected);
  return plan;
}

sim::LineDriver OnLine(std::uint32_t serial, std::uint8_t testResult = 0) {
  sim::LineDriver driver;
  driver.state = MakeDriver(0x20, serial);
  driver.state.registers[0x11] = 0x04;  // the driver's own channel configuration
  driver.state.stored = driver.state.registers;
  driver.state.testResult = testResult;
  return driver;
}

sim::ModuleConfig Jig(std::string serial, std::vector<sim::LineDriver> line) {
  sim::ModuleConfig module = MakeModule(0x1501, {}, std::move(serial));
  module.line = std::move(line);
  return module;
}

class LineUnitTest : public BenchTest {
 protected:
  // A module with one line driver on it, set up for I2C, the log cleared.
  ViakitHandle OneDriver(sim::LineDriver driver) {
    driver.arriveAfter = 0;
    const ViakitHandle handle = Start({Jig("00001234", {driver})});
    SetI2cMode(handle, 1);
    ClearLog();
    return handle;
  }
};

TEST_F(LineUnitTest, APassingDriverGetsTheRecipeStoredTestedReadBackAndItsAddress) {
  const ViakitHandle handle = OneDriver(OnLine(0x11111111));
  LineLedger ledger({std::nullopt, 0x21}, {}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  EXPECT_TRUE(result.Passed()) << result.reason;
  EXPECT_EQ(result.serial, "11111111");
  EXPECT_EQ(result.firmware, "1.1.0.0");
  EXPECT_EQ(result.address7, 0x21);
  EXPECT_EQ(result.whereAbouts, std::vector<int>{0x21});
  std::vector<std::string> data;
  for (const auto& line : Written())
    if (line.find(" 02 C") == 4 && line.substr(14, 2) != "00" && line.find(" 02 C2 ") != 4) data.push_back(line);
  EXPECT_EQ(data, (std::vector<std::string>{
                      "> p1 02 C3 40 0B 8F 00 00 00",  // control with bit 7: the currents follow
                      "> p1 02 C6 40 02 64 46 46 46",  // currents
                      "> p1 02 C4 40 06 FF 0F 00 00",  // levels
                      "> p1 02 C4 40 07 00 08 00 00",
                      "> p1 02 C4 40 08 00 00 00 00",
                      "> p1 02 C4 40 09 01 00 00 00",
                      "> p1 02 C3 40 11 04 00 00 00",  // its own channel configuration
                      "> p1 02 C3 40 0B 0F 00 00 00",
                      "> p1 02 C3 40 0C 40 00 00 00",
                      "> p1 02 C4 40 0D 2C 01 00 00",
                      "> p1 02 C3 40 0E 72 00 00 00",  // store
                      "> p1 02 C3 40 0C 80 00 00 00",  // channel test
                      "> p1 02 C3 40 0E 80 00 00 00",  // reset: back on what it stored
                      "> p1 02 C3 00 04 21 00 00 00",  // the address change
                  }));
  const sim::SimDriver* driver = bench_->Modules()[0]->Jig();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->State().address, 0x21);
  EXPECT_EQ(driver->State().stored[0x02], 100);
  EXPECT_EQ(driver->State().stored[0x0D], 300);
  EXPECT_EQ(driver->State().registers, driver->State().stored);
}

struct FaultCase {
  const char* name;
  sim::LineDriver driver;
  UnitStep step;
  std::string reason;
};

sim::LineDriver WithFault(sim::LineDriver driver, void (*fault)(sim::DriverState&)) {
  fault(driver.state);
  return driver;
}

TEST_F(LineUnitTest, EachFaultFailsAtItsStepWithItsReason) {
  const std::vector<FaultCase> cases = {
      {"channel 2 open", OnLine(0x22222222, 0x04), UnitStep::ChannelTest, "channel 2 is Open, expected OK"},
      {"mute during the store", WithFault(OnLine(0x33333333), [](sim::DriverState& s) { s.muteOnStore = true; }),
       UnitStep::Store, "the Quadrel at 20 (8bit: 40) did not answer"},
      {"does not keep the stored value",
       WithFault(OnLine(0x44444444), [](sim::DriverState& s) { s.forgetsStore = true; }), UnitStep::Verify,
       "after a reset channel 1 is off, expected on; channel 2 is off, expected on; channel 3 is off, expected on; "
       "channel 4 is off, expected on; current 1 is 0 mA, expected 500 mA; current 2 is 0 mA, expected 350 mA; "
       "current 3 is 0 mA, expected 350 mA; current 4 is 0 mA, expected 350 mA; level 1 is 0, expected 4095; "
       "level 2 is 0, expected 2048; level 4 is 0, expected 1; output type is logarithmic, expected linear; "
       "start slot is 0, expected 300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViakitHandle handle = OneDriver(c.driver);
    LineLedger ledger({std::nullopt, 0x21}, {}, {});
    const UnitResult result = ProgramUnit(handle, Plan(), ledger);
    ASSERT_TRUE(result.failedStep);
    EXPECT_EQ(*result.failedStep, c.step);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.address7, 0x20);  // not moved: the address goes to a driver that passed
    // the address it did not take goes to the next one
    EXPECT_EQ(ledger.TakeAddress(), 0x21);
    kit::UseBackend(nullptr);
  }
}

TEST_F(LineUnitTest, ASerialSeenBeforeGetsNothingWritten) {
  const ViakitHandle handle = OneDriver(OnLine(0x55555555));
  LineLedger ledger({std::nullopt, 0x21}, {"55555555"}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  ASSERT_TRUE(result.failedStep);
  EXPECT_EQ(*result.failedStep, UnitStep::Duplicate);
  EXPECT_EQ(result.reason, "serial 55555555 was seen before; nothing was written");
  for (const auto& line : Written()) EXPECT_TRUE(line.find(" 02 C2 ") == 4 || line.find(" 03 ") == 4) << line;
}

TEST_F(LineUnitTest, AnAddressAlreadyAnsweringIsNotSentTheAddressChange) {
  sim::ModuleConfig jig = Jig("00001234", {OnLine(0x66666666)});
  jig.line[0].arriveAfter = 0;
  jig.drivers = {MakeDriver(0x21, 0x77777777)};  // left over on the jig's bus
  const ViakitHandle handle = Start({jig});
  SetI2cMode(handle, 1);
  LineLedger ledger({std::nullopt, 0x21}, {}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  ASSERT_TRUE(result.failedStep);
  EXPECT_EQ(*result.failedStep, UnitStep::Address);
  EXPECT_EQ(result.reason, "a driver already answers at 21 (8bit: 42); a jig holds one driver at a time");
  for (const auto& line : Written()) EXPECT_NE(line.substr(0, 17), "> p1 02 C3 00 04 ") << line;
  EXPECT_EQ(bench_->Modules()[0]->Jig()->State().address, 0x20);
}

TEST_F(LineUnitTest, ADriverThatFailsBeforeTheStoreKeepsNothingAndMayComeAgain) {
  sim::LineDriver driver = OnLine(0x88888888);
  driver.state.unplugAfter = 16;  // off the bus part-way through the recipe's writes
  const ViakitHandle handle = OneDriver(driver);
  LineLedger ledger({std::nullopt, 0x21}, {}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  ASSERT_TRUE(result.failedStep);
  EXPECT_EQ(*result.failedStep, UnitStep::Recipe);
  EXPECT_EQ(result.reason, "the Quadrel at 20 (8bit: 40) did not answer");
  for (const auto& line : Written()) EXPECT_NE(line.substr(0, 20), "> p1 02 C3 40 0E 72 ") << line;
  EXPECT_TRUE(ledger.ClaimSerial("88888888"));
}

TEST(LineLogTest, WhatALogGivesToTheNextRun) {
  const std::string header = std::string(files::kLineLogHeader) + "\n";
  const std::string rows =
      "t,L1,ann,00001234,11111111,1.1.0.0,H,0x21,PASS,,0.2\n"
      "t,L1,ann,00001234,22222222,1.1.0.0,H,0x20,FAIL,\"identity: the Quadrel at 20 (8bit: 40) did not answer\",0.1\n"
      "t,L1,ann,00001234,33333333,1.1.0.0,H,0x20,FAIL,recipe: x,0.1\n"
      "t,L1,ann,00001234,44444444,1.1.0.0,H,0x20,FAIL,store: x,0.1\n"
      "t,L1,ann,00001234,55555555,1.1.0.0,H,0x23,PA\n"  // cut, then a line end from the next run
      "t,L1,ann,00001234,666";
  files::LineLogHistory history;
  std::string error;
  ASSERT_TRUE(files::ParseLineLog(header + rows, "log.csv", history, error)) << error;
  EXPECT_EQ(history.serials, (std::set<std::string>{"11111111", "44444444", "55555555"}));
  EXPECT_EQ(history.givenAddresses, (std::set<int>{0x21, 0x23}));
  EXPECT_EQ(history.cutRows, (std::vector<std::size_t>{6, 7}));
  EXPECT_EQ(history.partialSerials, std::vector<std::string>{"666"});
  EXPECT_TRUE(history.cutShort);
  // a row written whole reads back as written, quotes and all
  files::LineLogRow row{"t", "Line, \"1\"", "ann", "00001234", "77777777", "1.1.0.0", "H", 0x30, true, "", 1.5};
  ASSERT_TRUE(files::ParseLineLog(header + files::LineLogText(row), "log.csv", history, error)) << error;
  EXPECT_EQ(history.serials, std::set<std::string>{"77777777"});
  EXPECT_EQ(history.givenAddresses, std::set<int>{0x30});
  EXPECT_FALSE(history.cutShort);
  EXPECT_FALSE(files::ParseLineLog(header + "a,b,c,d,e,f,g,h,i,j,k,l\n", "log.csv", history, error));
  EXPECT_EQ(error, "log.csv: line 2 holds 12 fields; a line log row holds 11");
}

TEST(LineLedgerTest, AddressesCountUpPastThoseGivenAndComeBackWhenADriverFails) {
  LineLedger ledger({std::nullopt, 0x7D}, {}, {0x7E});
  EXPECT_EQ(ledger.TakeAddress(), 0x7D);
  EXPECT_EQ(ledger.TakeAddress(), 0x7F);
  EXPECT_EQ(ledger.TakeAddress(), std::nullopt);
  ledger.GiveBack(0x7D);
  EXPECT_EQ(ledger.TakeAddress(), 0x7D);
  LineLedger fixed({0x30, std::nullopt}, {}, {});
  EXPECT_EQ(fixed.TakeAddress(), 0x30);
  EXPECT_EQ(fixed.TakeAddress(), 0x30);
  EXPECT_TRUE(fixed.ClaimSerial("12345678"));
  EXPECT_FALSE(fixed.ClaimSerial("12345678"));
}

// Two jigs, six drivers each, with every fault a line meets.
TEST_F(LineUnitTest, TwoJigsShareSerialsAndAddressesAndNoDriverIsStoredTwice) {
  auto mute = OnLine(0xA0000003);
  mute.state.muteOnStore = true;
  auto forgets = OnLine(0xB0000004);
  forgets.state.forgetsStore = true;
  const ViakitHandle first = Start({
      Jig("00001234", {OnLine(0xA0000001), OnLine(0xA0000002, 0x10), mute, OnLine(0xA0000004), OnLine(0xA0000005),
                       OnLine(0xA0000006)}),
      Jig("00001235", {OnLine(0xB0000001), OnLine(0xB0000002), OnLine(0xB0000001), forgets, OnLine(0xB0000005),
                       OnLine(0xB0000006)}),
  });
  ASSERT_NE(first, nullptr);
  LineLedger ledger({std::nullopt, 0x21}, {}, {});
  std::atomic<bool> stop{false};
  std::map<std::string, UnitResult> results;
  std::size_t calls = 0;
  const LineOutcome outcome = RunLine({ViakitGetDeviceHandle(1), ViakitGetDeviceHandle(2)}, Plan(), ledger, stop, 12,
                                      [&](const LineUnit& unit) {
                                        ++calls;
                                        results.emplace(unit.result.serial + (results.count(unit.result.serial) ? "'" : ""),
                                                        unit.result);
                                        return std::string();
                                      });
  EXPECT_EQ(calls, 12u);
  ASSERT_EQ(outcome.jigs.size(), 2u);
  EXPECT_EQ(outcome.jigs[0].passed + outcome.jigs[1].passed, 8u);
  EXPECT_EQ(outcome.jigs[0].failed + outcome.jigs[1].failed, 4u);
  EXPECT_EQ(outcome.jigs[0].seconds.size(), 6u);
  const std::map<std::string, std::pair<UnitStep, std::string>> failures = {
      {"A0000002", {UnitStep::ChannelTest, "channel 3 is Open, expected OK"}},
      {"A0000003", {UnitStep::Store, "the Quadrel at 20 (8bit: 40) did not answer"}},
      {"B0000001'", {UnitStep::Duplicate, "serial B0000001 was seen before; nothing was written"}},
  };
  std::vector<int> passed;
  for (const auto& [serial, result] : results) {
    SCOPED_TRACE(serial);
    if (const auto it = failures.find(serial); it != failures.end()) {
      ASSERT_TRUE(result.failedStep);
      EXPECT_EQ(*result.failedStep, it->second.first);
      EXPECT_EQ(result.reason, it->second.second);
    } else if (serial == "B0000004") {
      ASSERT_TRUE(result.failedStep);
      EXPECT_EQ(*result.failedStep, UnitStep::Verify);
    } else {
      EXPECT_TRUE(result.Passed()) << result.reason;
      passed.push_back(result.address7);
    }
  }
  std::sort(passed.begin(), passed.end());
  EXPECT_EQ(passed, (std::vector<int>{0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}));
  // every driver that left was told to store once at most, the duplicate never
  for (std::size_t module = 0; module < 2; ++module)
    for (const auto& departed : bench_->Departed(module)) {
      EXPECT_LE(departed.stores, 1u) << std::hex << departed.state.serial;
      if (departed.state.serial == 0xB0000001 && departed.state.address == 0x20) {
        EXPECT_EQ(departed.stores, 0u);
      }
    }
}

}  // namespace
}  // namespace qdr::test
