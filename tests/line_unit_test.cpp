// A production line as the drivers on the bench's jigs see it: what one driver receives,
// how each fault a line meets ends, and two jigs at once sharing serials and addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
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
  MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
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
    MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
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

// A late reply anywhere from the address change on: the address goes back to the next
// driver only when this one was seen still at the factory address; otherwise it stays
// taken, and the result names where the driver was found or that it is not known.
TEST_F(LineUnitTest, AnAddressIsGivenBackOnlyWhenTheDriverWasSeenNotToHaveMoved) {
  sim::LineDriver driver = OnLine(0x77777777);
  driver.leaveAfterProbes = 0;  // the operator waits: the probes after the change do not take it off
  driver.arriveAfter = 0;
  sim::ModuleConfig jig = Jig("00001234", {driver});
  {
    const ViakitHandle handle = Start({jig});
    SetI2cMode(handle, 1);
    ClearLog();
    MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
    ASSERT_TRUE(ProgramUnit(handle, Plan(), ledger).Passed());
  }
  const std::vector<std::string> lines = Lines();
  const auto change = std::find(lines.begin(), lines.end(), "> p1 02 C3 00 04 21 00 00 00");
  ASSERT_NE(change, lines.end());
  const unsigned first = 2 + static_cast<unsigned>(change - lines.begin());  // after the switch report
  const unsigned last = 1 + static_cast<unsigned>(lines.size());
  unsigned givenBack = 0, keptTaken = 0;
  for (const unsigned ms : {1500u, 3000u})
    for (unsigned n = first; n <= last; ++n) {
      SCOPED_TRACE("reply to report " + std::to_string(n) + " late by " + std::to_string(ms) + " ms");
      sim::ModuleConfig late = jig;
      late.lateReplyTo = n;
      late.lateReplyMs = ms;
      const ViakitHandle handle = Start({late});
      SetI2cMode(handle, 1);
      MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
      const UnitResult result = ProgramUnit(handle, Plan(), ledger);
      const int at = bench_->Modules()[0]->Jig()->State().address;
      if (result.Passed()) {
        EXPECT_EQ(at, 0x21);
        EXPECT_EQ(result.address7, 0x21);
        continue;
      }
      ASSERT_TRUE(result.failedStep);
      EXPECT_EQ(*result.failedStep, UnitStep::Address) << result.reason;
      const std::optional<int> next = ledger.TakeAddress();
      if (next == 0x21) {
        ++givenBack;
        EXPECT_EQ(at, 0x20) << result.reason;
        EXPECT_EQ(result.address7, 0x20);
      } else {
        ++keptTaken;
        EXPECT_NE(result.reason.find("so 21 (8bit: 42) stays taken: check driver 77777777"), std::string::npos)
            << result.reason;
        EXPECT_EQ(result.address7, 0x21);  // the row keeps it given
        EXPECT_EQ(result.whereAbouts, (std::vector<int>{0x20, 0x21}));
      }
      kit::UseBackend(nullptr);
    }
  EXPECT_GT(keptTaken, 0u) << "the change's own reply lost, and the driver moved";
}

TEST_F(LineUnitTest, ASerialSeenBeforeGetsNothingWritten) {
  const ViakitHandle handle = OneDriver(OnLine(0x55555555));
  MemoryLineLedger ledger({std::nullopt, 0x21}, {"55555555"}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  ASSERT_TRUE(result.failedStep);
  EXPECT_EQ(*result.failedStep, UnitStep::Duplicate);
  EXPECT_EQ(result.reason, "serial 55555555 was seen before; nothing was written");
  for (const auto& line : Written()) EXPECT_TRUE(line.find(" 02 C2 ") == 4 || line.find(" 03 ") == 4) << line;
}

// The address change goes to the general-call address: with any other driver on the jig's
// bus, wherever it sits, nothing is moved, the stray driver keeps its address and the jig
// is told why it cannot go on.
TEST_F(LineUnitTest, AnotherDriverAnywhereOnTheBusIsNeverMoved) {
  for (const std::uint8_t strayAddress : {0x21, 0x25, 0x01, 0x1F, 0x7F}) {
    sim::ModuleConfig jig = Jig("00001234", {OnLine(0x66666666)});
    jig.line[0].arriveAfter = 0;
    jig.drivers = {MakeDriver(strayAddress, 0x5757AAAA)};  // left over on the jig's bus
    const ViakitHandle handle = Start({jig});
    SetI2cMode(handle, 1);
    MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
    const UnitResult result = ProgramUnit(handle, Plan(), ledger);
    ASSERT_TRUE(result.failedStep);
    EXPECT_EQ(*result.failedStep, UnitStep::Address);
    char where[32];
    std::snprintf(where, sizeof where, "%02X (8bit: %02X)", strayAddress, strayAddress * 2);
    const std::string stray = std::string("a driver answers at ") + where + " (serial 5757AAAA)";
    EXPECT_EQ(result.reason, stray + "; the address change would move it too, so nothing was moved");
    EXPECT_EQ(result.jigFault, stray + " besides the driver under test; the address change would move it too");
    for (const auto& line : Written()) EXPECT_NE(line.substr(0, 17), "> p1 02 C3 00 04 ") << line;
    EXPECT_EQ(bench_->Modules()[0]->Jig()->State().address, 0x20);
    EXPECT_EQ(bench_->Modules()[0]->Drivers()[0].State().address, strayAddress);
    EXPECT_EQ(result.whereAbouts, std::vector<int>{0x20});
    EXPECT_TRUE(ledger.TakeAddress() == 0x21);  // given back
  }
}

TEST_F(LineUnitTest, ADriverThatFailsBeforeTheStoreKeepsNothingAndMayComeAgain) {
  sim::LineDriver driver = OnLine(0x88888888);
  driver.state.unplugAfter = 16;  // off the bus part-way through the recipe's writes
  const ViakitHandle handle = OneDriver(driver);
  MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
  const UnitResult result = ProgramUnit(handle, Plan(), ledger);
  ASSERT_TRUE(result.failedStep);
  EXPECT_EQ(*result.failedStep, UnitStep::Recipe);
  EXPECT_EQ(result.reason, "the Quadrel at 20 (8bit: 40) did not answer");
  for (const auto& line : Written()) EXPECT_NE(line.substr(0, 20), "> p1 02 C3 40 0E 72 ") << line;
  EXPECT_TRUE(ledger.ClaimSerial("88888888"));
}

// The line's claims come before anything of the recipe goes to the driver and before its
// address change; one the log does not take leaves the driver as it is: nothing of the
// recipe written and the serial given back, or the driver not moved and its address given
// back.
TEST_F(LineUnitTest, TheClaimsComeFirstAndOneNotKeptLeavesTheDriverAsItIs) {
  struct Case {
    const char* name;
    std::size_t failing;  // the claim that is not kept, counted from 1; 0 none
    std::optional<UnitStep> step;
    int address7;  // where the driver is left
  };
  const std::vector<Case> cases = {{"both kept", 0, std::nullopt, 0x21},
                                   {"the store's not kept", 1, UnitStep::Recipe, 0x20},
                                   {"the address change's not kept", 2, UnitStep::Address, 0x20}};
  // the writes of data (a register and its value; a pointer write is C2) and address changes
  const auto sent = [this] {
    std::vector<std::string> lines;
    for (const auto& line : Written())
      if (line.rfind("> p1 02 C", 0) == 0 && line.rfind("> p1 02 C2 ", 0) != 0) lines.push_back(line);
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViakitHandle handle = OneDriver(OnLine(0x99999999));
    MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
    LinePlan plan = Plan();
    std::vector<std::string> heard;
    plan.claim = [&](const UnitClaim& claim) -> std::string {
      EXPECT_EQ(claim.jig, handle);
      const auto before = sent();
      heard.push_back(std::string(claim.move ? "move " : "store ") + claim.serial + " " + claim.firmware + " " +
                      std::to_string(claim.address7) + " after " + (before.empty() ? "nothing" : before.back()));
      return heard.size() == c.failing ? "log.csv: No space left on device" : "";
    };
    const UnitResult result = ProgramUnit(handle, plan, ledger);
    const std::vector<std::string> claims = {"store 99999999 1.1.0.0 32 after nothing",
                                             "move 99999999 1.1.0.0 33 after > p1 02 C3 40 0E 80 00 00 00"};
    EXPECT_EQ(heard, std::vector<std::string>(claims.begin(), claims.begin() + (c.failing == 1 ? 1 : 2)));
    EXPECT_EQ(result.failedStep, c.step);
    EXPECT_EQ(result.reason, c.step ? "the claim was not kept, so nothing was sent: log.csv: No space left on "
                                      "device"
                                    : "");
    EXPECT_EQ(bench_->Modules()[0]->Jig()->State().address, c.address7);
    if (c.failing == 1) {
      EXPECT_EQ(sent(), std::vector<std::string>{});
      EXPECT_TRUE(ledger.ClaimSerial("99999999"));  // nothing went to it: it may come again
    }
    if (c.failing == 2) {
      EXPECT_EQ(sent().back(), "> p1 02 C3 40 0E 80 00 00 00");  // no address change after the reset
      EXPECT_TRUE(ledger.TakeAddress() == 0x21);
    }
    kit::UseBackend(nullptr);
  }
}

// A ledger that could be asked until it was told not to: as a database ledger whose server
// went away, it refuses from then on and keeps the reason.
class LostLedger final : public LineLedger {
 public:
  LostLedger() : LineLedger({std::nullopt, 0x21}), memory_({std::nullopt, 0x21}, {}, {}) {}
  void Lose() { fault_ = "the ledger at host db port 5432 cannot be reached"; }
  Claim ClaimDriver(const std::string& serial) override {
    if (!fault_.empty()) return {false, 0, "", false, 0, fault_};
    return memory_.ClaimDriver(serial);
  }
  void ReleaseSerial(const std::string& serial) override { memory_.ReleaseSerial(serial); }
  void Settle(const std::string& serial, bool passed, const std::string& failure) override {
    memory_.Settle(serial, passed, failure);
  }
  std::string Fault() override { return fault_; }
  std::optional<int> TakeAddress() override {
    if (!fault_.empty()) return std::nullopt;
    return memory_.TakeAddress();
  }
  void GiveBack(int address7) override { memory_.GiveBack(address7); }

 private:
  MemoryLineLedger memory_;
  std::string fault_;
};

// A ledger that cannot be asked for the claim fails the driver with nothing written; one
// lost before the address leaves the driver where it is, the fault as its reason.
TEST_F(LineUnitTest, ALedgerThatCannotBeAskedWritesNothingAndMovesNothing) {
  const ViakitHandle handle = OneDriver(OnLine(0x12121212));
  LostLedger ledger;
  ledger.Lose();
  UnitResult result = ProgramUnit(handle, Plan(), ledger);
  EXPECT_EQ(result.failedStep, UnitStep::Identity);
  EXPECT_EQ(result.reason, "the ledger at host db port 5432 cannot be reached; nothing was written");
  for (const auto& line : Written()) EXPECT_EQ(line.find(" 02 C3 "), std::string::npos) << line;

  LostLedger late;
  LinePlan plan = Plan();
  plan.claim = [&late](const UnitClaim& claim) {
    if (!claim.move) late.Lose();  // lost once the store was claimed
    return std::string();
  };
  ClearLog();
  result = ProgramUnit(handle, plan, late);
  EXPECT_EQ(result.failedStep, UnitStep::Address);
  EXPECT_EQ(result.reason, "the ledger at host db port 5432 cannot be reached");
  EXPECT_EQ(result.address7, 0x20);
  const std::vector<std::string> sent = Written();
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& line) {
    return line.rfind("> p1 02 C3 40 0E 80 ", 0) == 0;  // the reset after the store
  }));
  for (const auto& line : sent) EXPECT_NE(line.rfind("> p1 02 C3 00 ", 0), 0u) << line;  // no address change
}

TEST(LineLogTest, WhatALogGivesToTheNextRun) {
  // a log an earlier version began, of eleven columns
  const std::string header = std::string(files::kElevenColumnLineLogHeader) + "\n";
  const std::string rows =
      "t,L1,ann,00001234,11111111,1.1.0.0,H,0x21,PASS,,0.2\n"
      "t,L1,ann,00001234,22222222,1.1.0.0,H,0x20,FAIL,\"identity: the Quadrel at 20 (8bit: 40) did not answer\",0.1\n"
      "t,L1,ann,00001234,33333333,1.1.0.0,H,0x20,FAIL,recipe: x,0.1\n"
      "t,L1,ann,00001234,44444444,1.1.0.0,H,0x20,FAIL,store: x,0.1\n"
      // an address change that could not be told: its address stays given
      "t,L1,ann,00001234,45454545,1.1.0.0,H,0x24,FAIL,\"address: x; the driver may be at 20 (8bit: 40) or at 24 "
      "(8bit: 48), so 24 (8bit: 48) stays taken: check driver 45454545\",0.1\n"
      // one seen still at the factory address gave its address back
      "t,L1,ann,00001234,46464646,1.1.0.0,H,0x20,FAIL,address: it did not take 25 (8bit: 4A),0.1\n"
      "t,L1,ann,00001234,55555555,1.1.0.0,H,0x23,PA\n"  // cut, then a line end from the next run
      "t,L1,ann,00001234,666";
  files::LineLogHistory history;
  std::string error;
  ASSERT_TRUE(files::ParseLineLog(header + rows, "log.csv", history, error)) << error;
  EXPECT_EQ(history.serials, (std::set<std::string>{"11111111", "44444444", "45454545", "46464646", "55555555"}));
  EXPECT_EQ(history.givenAddresses, (std::set<int>{0x21, 0x23, 0x24}));
  EXPECT_EQ(history.cutRows, (std::vector<std::size_t>{8, 9}));
  EXPECT_EQ(history.partialSerials, std::vector<std::string>{"666"});
  EXPECT_TRUE(history.cutShort);
  // each driver's tries, for re-tests: a pass or a cut row (its verdict unknown) closes it
  EXPECT_EQ(history.tries, (std::map<std::string, files::DriverTries>{
                               {"11111111", {0, "", true}},
                               {"22222222", {1, "identity: the Quadrel at 20 (8bit: 40) did not answer", false}},
                               {"33333333", {1, "recipe: x", false}},
                               {"44444444", {1, "store: x", false}},
                               {"45454545", {1, "address: x; the driver may be at 20 (8bit: 40) or at 24 (8bit: 48), so "
                                                "24 (8bit: 48) stays taken: check driver 45454545", false}},
                               {"46464646", {1, "address: it did not take 25 (8bit: 4A)", false}},
                               {"55555555", {0, "", true}},
                           }));
  // a row written whole reads back as written, quotes and all, in either form
  files::LineLogRow row{"t", "Line, \"1\"", "ann", "00001234", "77777777", "1.1.0.0", "H", 0x30, true, "", 1.5,
                        "r.cfg", "0.1.0", false};
  ASSERT_TRUE(files::ParseLineLog(header + files::LineLogText(row, {true, "\n"}), "log.csv", history, error)) << error;
  EXPECT_EQ(history.serials, std::set<std::string>{"77777777"});
  EXPECT_EQ(history.givenAddresses, std::set<int>{0x30});
  EXPECT_FALSE(history.cutShort);
  EXPECT_EQ(files::LineLogText(row), "t,\"Line, \"\"1\"\"\",ann,00001234,77777777,1.1.0.0,H,0x30,PASS,,1.500,r.cfg,0.1.0\n");
  EXPECT_FALSE(files::ParseLineLog(header + "a,b,c,d,e,f,g,h,i,j,k,l\n", "log.csv", history, error));
  EXPECT_EQ(error, "log.csv: line 2 holds 12 fields; a line log row holds 11");
}

// A row is one line: one cut inside its quoted reason (a channel test's reason holds a
// comma) ends at its line end, and the rows after it count as they would after any other
// cut row.
TEST(LineLogTest, ARowCutInsideItsQuoteLeavesTheRowsAfterIt) {
  const std::string cutReason = "t,L1,ann,J1,11111111,1.1.0.0,H,0x20,FAIL,\"channel test: channel 2 is Open, exp";
  const std::string passed = "t,L1,ann,J1,22222222,1.1.0.0,H,0x21,PASS,,0.2,r.cfg,0.1.0";
  struct Case {
    const char* name;
    std::string log;
    std::set<std::string> serials;
    std::set<int> addresses;
    std::vector<std::size_t> cutRows;
    std::size_t rows = 2;
  };
  const std::string header = std::string(files::kLineLogHeader);
  const std::vector<Case> cases = {
      {"in its reason", header + "\n" + cutReason + "\n" + passed + "\n", {"11111111", "22222222"}, {0x20, 0x21}, {2}},
      {"with CR LF", header + "\r\n" + cutReason + "\r\n" + passed + "\r\n", {"11111111", "22222222"}, {0x20, 0x21},
       {2}},
      {"at its opening quote", header + "\n" + cutReason.substr(0, cutReason.find('"') + 1) + "\n" + passed + "\n",
       {"11111111", "22222222"}, {0x20, 0x21}, {2}},
      {"in its first cell, at a doubled quote", header + "\n\"\"\n" + passed + "\n", {"22222222"}, {0x21}, {2}},
      {"in a serial after it", header + "\n" + cutReason + "\n" + passed + "\nt,L1,ann,J1,3333",
       {"11111111", "22222222"}, {0x20, 0x21}, {2, 4}, 3},
      {"in its recipe file, read by its verdict",
       header + "\nt,L1,ann,J1,11111111,1.1.0.0,H,0x20,FAIL,\"channel test: x, y\",0.2,\"r,s\n" + passed + "\n",
       {"11111111", "22222222"}, {0x21}, {2}},
      {"in an eleven-column log",
       std::string(files::kElevenColumnLineLogHeader) + "\n" + cutReason +
           "\nt,L1,ann,J1,22222222,1.1.0.0,H,0x21,PASS,,0.2\n",
       {"11111111", "22222222"}, {0x20, 0x21}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files::LineLogHistory history;
    std::string error;
    ASSERT_TRUE(files::ParseLineLog(c.log, "log.csv", history, error)) << error;
    EXPECT_EQ(history.serials, c.serials);
    EXPECT_EQ(history.givenAddresses, c.addresses);
    EXPECT_EQ(history.cutRows, c.cutRows);
    EXPECT_EQ(history.rows, c.rows);
    EXPECT_TRUE(history.tries["22222222"].closed);
  }
}

// A claim row is no verdict: the driver's verdict row settles it. One left without its
// verdict (the run ended between them) keeps the driver seen, closed to re-tests, and
// every address it was claimed for given; a row cut in the columns after its reason is
// read by its verdict. A field a spreadsheet would take for a formula reads back as it was
// given.
TEST(LineLogTest, AClaimWithoutItsVerdictKeepsItsDriverSeenAndItsAddressesGiven) {
  const std::string formulas = files::LineLogText({"t6", "@x", "ann", "=J3", "55555555", "1.1.0.0", "H", 0x20, false,
                                                   files::kClaimBeforeStore, 0, "-r.cfg", "0.1.0", true});
  EXPECT_EQ(formulas, "t6,'@x,ann,'=J3,55555555,1.1.0.0,H,0x20,CLAIM,before the store,,'-r.cfg,0.1.0\n");
  const std::string log = std::string(files::kLineLogHeader) + "\n" + formulas +
                          "t1,L1,ann,J1,11111111,1.1.0.0,H,0x20,CLAIM,before the store,,r.cfg,0.1.0\n"
                          "t1,L1,ann,J1,11111111,1.1.0.0,H,0x21,CLAIM,before the address change,,r.cfg,0.1.0\n"
                          "t2,L1,ann,J2,22222222,1.1.0.0,H,0x20,CLAIM,before the store,,r.cfg,0.1.0\n"
                          "t2,L1,ann,J2,22222222,1.1.0.0,H,0x20,FAIL,recipe: x,0.1,r.cfg,0.1.0\n"
                          "t3,L1,ann,J1,33333333,1.1.0.0,H,0x20,CLAIM,before the store,,r.cfg,0.1.0\n"
                          "t3,L1,ann,J1,33333333,1.1.0.0,H,0x22,CLAIM,before the address change,,r.cfg,0.1.0\n"
                          "t3,L1,ann,J1,33333333,1.1.0.0,H,0x22,PASS,,0.2,r.cfg\n"  // cut after its reason
                          "t4,L1,ann,J2,44444444,1.1.0.0,H,0x20,CLAIM,before the store,,r.cfg,0.1.0\n"
                          // another jig refuses the driver as a duplicate: no verdict of its claim
                          "t5,L1,ann,J1,44444444,1.1.0.0,H,0x20,FAIL,duplicate: serial 44444444 was seen,0.0,r.cfg,0.1.0\n";
  files::LineLogHistory history;
  std::string error;
  ASSERT_TRUE(files::ParseLineLog(log, "log.csv", history, error)) << error;
  EXPECT_EQ(history.serials, (std::set<std::string>{"11111111", "33333333", "44444444", "55555555"}));
  EXPECT_EQ(history.givenAddresses, (std::set<int>{0x20, 0x21, 0x22}));
  EXPECT_EQ(history.unfinished, (std::vector<files::UnfinishedDriver>{{"55555555", "=J3", "t6", {0x20}, 2},
                                                                      {"11111111", "J1", "t1", {0x20, 0x21}, 3},
                                                                      {"44444444", "J2", "t4", {0x20}, 10}}));
  EXPECT_TRUE(history.tries["11111111"].closed);
  EXPECT_EQ(history.tries["22222222"].failed, 1u);
  EXPECT_EQ(history.cutRows, std::vector<std::size_t>{9});
  EXPECT_EQ(files::LineLogText({"t1", "L1", "ann", "J1", "11111111", "1.1.0.0", "H", 0x21, false,
                                files::kClaimBeforeMove, 0, "r.cfg", "0.1.0", true}),
            "t1,L1,ann,J1,11111111,1.1.0.0,H,0x21,CLAIM,before the address change,,r.cfg,0.1.0\n");
}

// The ' a spreadsheet needs before a would-be formula is taken away again on reading, and
// only that one: every jig name reads back as given (the claims are matched by it).
TEST(LineLogTest, AFieldReadsBackAsGivenWhateverItBeginsWith) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=1+2", "'=1+2"}, {"+49", "'+49"}, {"-5", "'-5"}, {"@J", "'@J"},   {"'=1", "''=1"},
      {"''", "'''"},     {"'", "'"},      {"'a", "'a"},  {"a=b", "a=b"}, {"=a,b", "\"'=a,b\""}};
  for (const auto& [jig, written] : cases) {
    SCOPED_TRACE(jig);
    const std::string row = files::LineLogText(
        {"t", "L1", "ann", jig, "12345678", "1.1.0.0", "H", 0x20, false, files::kClaimBeforeStore, 0, "r", "v", true});
    EXPECT_EQ(row.substr(9, written.size() + 1), written + ",");
    files::LineLogHistory history;
    std::string error;
    ASSERT_TRUE(files::ParseLineLog(std::string(files::kLineLogHeader) + "\n" + row, "log.csv", history, error));
    ASSERT_EQ(history.unfinished.size(), 1u);
    EXPECT_EQ(history.unfinished[0].jig, jig);
  }
}

TEST(LineLedgerTest, AddressesCountUpPastThoseGivenAndComeBackWhenADriverFails) {
  MemoryLineLedger ledger({std::nullopt, 0x7D}, {}, {0x7E});
  EXPECT_EQ(ledger.TakeAddress(), 0x7D);
  EXPECT_EQ(ledger.TakeAddress(), 0x7F);
  EXPECT_EQ(ledger.TakeAddress(), std::nullopt);
  ledger.GiveBack(0x7D);
  EXPECT_EQ(ledger.TakeAddress(), 0x7D);
  MemoryLineLedger fixed({0x30, std::nullopt}, {}, {});
  EXPECT_EQ(fixed.TakeAddress(), 0x30);
  EXPECT_EQ(fixed.TakeAddress(), 0x30);
  EXPECT_TRUE(fixed.ClaimSerial("12345678"));
  EXPECT_FALSE(fixed.ClaimSerial("12345678"));
}

// A driver that failed is back for a re-test while its failed tries number at most the
// re-tests allowed; one that passed, or is on a jig now, is refused.
TEST(LineLedgerTest, ADriverThatFailedComesBackWhileItHasReTestsLeft) {
  MemoryLineLedger ledger({std::nullopt, std::nullopt}, {"F0000001", "P0000001"}, {});
  ledger.AllowRetests(1, {{"F0000001", {1, "channel test: x", false}}, {"P0000001", {1, "store: y", true}}});
  LineLedger::Claim claim = ledger.ClaimDriver("F0000001");
  EXPECT_TRUE(claim.taken);
  EXPECT_EQ(claim.failedTries, 1u);
  EXPECT_EQ(claim.lastFailure, "channel test: x");
  EXPECT_FALSE(ledger.ClaimSerial("F0000001")) << "on a jig now";
  // this time it fails before its store: it still keeps what it was given before
  ledger.ReleaseSerial("F0000001");
  ledger.Settle("F0000001", false, "recipe: z");
  claim = ledger.ClaimDriver("F0000001");
  EXPECT_FALSE(claim.taken);
  EXPECT_TRUE(claim.overAllowance);
  EXPECT_EQ(claim.failedTries, 2u);
  EXPECT_FALSE(ledger.ClaimSerial("P0000001"));
  // one that failed before its store only comes back whatever the allowance, its tries counted
  ASSERT_TRUE(ledger.ClaimSerial("N0000001"));
  ledger.ReleaseSerial("N0000001");
  ledger.Settle("N0000001", false, "identity: w");
  ASSERT_TRUE(ledger.ClaimSerial("N0000001"));
  ledger.ReleaseSerial("N0000001");
  ledger.Settle("N0000001", false, "identity: w");
  claim = ledger.ClaimDriver("N0000001");
  EXPECT_TRUE(claim.taken);
  EXPECT_EQ(claim.failedTries, 2u);
  ledger.Settle("N0000001", true, "");
  EXPECT_FALSE(ledger.ClaimSerial("N0000001"));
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
  MemoryLineLedger ledger({std::nullopt, 0x21}, {}, {});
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
