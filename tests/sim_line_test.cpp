// The bench playing a production line: drivers put on a module's bus one after another,
// drivers that fail their store, the line written back, and modules driven from threads.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_fixture.h"
#include "read_text.h"
#include "common/atomic_file.h"
#include "bench/bench_file.h"
#include "protocol/register_commands.h"
#include "protocol/register_map.h"

namespace qdr::test {
namespace {

// These tests act as the host of a simulated module and check when its line drivers join the bus,
// when they leave it and what the bench file keeps of them. LineTest starts a module with a line;
// Probed and Idle then spend a known number of reports. Arrival is counted in reports, so an extra
// read or write in a test shifts its outcome. The LineBenchFile tests go through the JSON:
// defaults, exact error texts, and the file rewritten after a run. The last test drives two
// modules from two threads and counts their reports in the log.
constexpr std::uint16_t kJig = 0x158A;  // takes no switch report: every report is the test's

// A leaveAfterProbes of 0 keeps the driver on the bus for good; the default takes it off with the
// second probe in a row. address7 is the bare 7-bit address: 0x20 here is 0x40 in a register write
// and 0x41 in a probe.
sim::LineDriver Entry(std::uint8_t address7, unsigned arriveAfter, unsigned leaveAfterProbes = 2,
                      std::uint32_t serial = 0x12345678) {
  sim::LineDriver entry;
  entry.state = MakeDriver(address7, serial);
  entry.arriveAfter = arriveAfter;
  entry.leaveAfterProbes = leaveAfterProbes;
  return entry;
}

// Reads of an empty reply queue: one report each.
void Idle(ViakitHandle handle, unsigned reports) {
  std::array<std::uint8_t, 8> buffer{};
  // Expecting 0 also shows that the queue is empty: a reply left over from an earlier request
  // would fail here instead of quietly shifting the report count.
  for (unsigned i = 0; i < reports; ++i) EXPECT_EQ(ViakitRead(handle, 1, buffer.data(), 8), 0);
}

class LineTest : public BenchTest {
 protected:
  ViakitHandle StartLine(std::vector<sim::LineDriver> line, std::vector<sim::DriverState> devices = {}) {
    sim::ModuleConfig module = MakeModule(kJig, std::move(devices));
    module.line = std::move(line);
    return Start({module});
  }
  // A read request and its reply: two reports.
  static bool Probed(ViakitHandle handle, std::uint8_t address7) {
    // The address goes into the upper seven bits and the lowest bit marks a read: 0x20 << 1 is
    // 0x40, and | 1 makes it 0x41.
    return ProbeAddress(handle, static_cast<std::uint8_t>(address7 << 1 | 1)) == 1;
  }
  const std::vector<sim::DepartedDriver>& Departed() { return bench_->Modules().at(0)->Departed(); }
};

// Each case is tried at the first report that should find the driver and, where there is room, one
// report sooner, when it must still be missing. For {20, false} that is 20 idle reads and a
// request as report 21, or 19 reads and a request as report 20. In {2, true} the leaver's reply
// has already used one report, so one idle read is left, or none for the early try.
TEST_F(LineTest, ADriverIsOnTheBusForTheReportAfterArriveAfter) {
  struct Case {
    unsigned arriveAfter;
    bool afterALeaver;  // counted from the report in which the driver before it left
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{20, false}, Case{1, true}, Case{2, true},
                       Case{20, true}}) {
    // a leaver probed once leaves in report 1; the reply read in report 2 is the first after
    const unsigned passed = c.afterALeaver ? 1 : 0;
    for (const bool early : {false, true}) {
      // Skipping also keeps the unsigned count passed to Idle from wrapping: {1, true} would give
      // 1 - 1 - 1, some four billion reads. For the same reason a case after a leaver needs an
      // arriveAfter of at least 1.
      if (early && c.arriveAfter < passed + 1) continue;  // no report before it to try
      std::vector<sim::LineDriver> line;
      if (c.afterALeaver) line.push_back(Entry(0x21, 0, 1));
      line.push_back(Entry(0x20, c.arriveAfter));
      ViakitHandle handle = StartLine(line);
      if (c.afterALeaver) {
        ASSERT_TRUE(Probed(handle, 0x21));
      }
      Idle(handle, c.arriveAfter - passed - (early ? 1 : 0));
      // the probe's request is report arriveAfter + 1 after the point, or the one before
      EXPECT_EQ(Probed(handle, 0x20), !early)
          << "arrive_after " << c.arriveAfter << (c.afterALeaver ? " after a leaver" : "");
    }
  }
}

// An operator who needs a time to swap drivers: with arrive_after_ms the next driver comes
// once that time has passed on the module's clock since the previous one left, however many
// reports went by. With instant time-outs a read that finds no reply moves the clock by the
// read time-out (1000 ms), and otherwise only the little real time the test takes.
TEST_F(LineTest, ADriverWithArriveAfterMsComesOnceThatTimeHasPassedOnTheModulesClock) {
  for (const bool afterALeaver : {false, true}) {
    for (const unsigned ms : {0u, 2500u}) {
      std::vector<sim::LineDriver> line;
      if (afterALeaver) line.push_back(Entry(0x21, 0, 1));
      line.push_back(Entry(0x20, 1000000, 0));  // the report count is not what counts
      line.back().arriveAfterMs = ms;
      ViakitHandle handle = StartLine(line);
      if (afterALeaver) {
        ASSERT_TRUE(Probed(handle, 0x21));  // it leaves: the time counts from here
      }
      // Nobody is at 0x22, but the module still sends a reply saying so. These reads therefore do
      // not time out, and the clock hardly moves.
      for (int i = 0; i < 50; ++i) EXPECT_FALSE(Probed(handle, 0x22));  // a hundred reports, no time
      // Integer division: 2500 / 1000 is two time-outs and 0 / 1000 is none. The real time spent
      // so far has to stay below the missing 500 ms for the next check to hold; the one read after
      // it makes 3000 ms, past the 2500.
      Idle(handle, ms / 1000);  // 2000 ms for 2500
      EXPECT_EQ(Probed(handle, 0x20), ms == 0) << ms << (afterALeaver ? " ms after a leaver" : " ms");
      Idle(handle, 1);
      EXPECT_TRUE(Probed(handle, 0x20)) << ms << (afterALeaver ? " ms after a leaver" : " ms");
    }
  }
}

// A data write, a register read or a general call breaks the row; a probe of another address does
// not. After a bare pointer write the next probe counts as the read that belongs to it, so in
// "pPppp" the row starts with the third p and the driver goes at the fourth.
TEST_F(LineTest, ADriverLeavesAfterItsProbesInARow) {
  // p probe, q probe of another address, w data write to it, P pointer write to it, r
  // register read of it, g general call
  struct Case {
    const char* actions;
    unsigned leaveAfterProbes;
    bool gone;
  };
  const std::vector<Case> cases = {
      {"p", 2, false},    {"pp", 2, true},     {"pqp", 2, true},   {"pwp", 2, false},
      {"pwpp", 2, true},  {"pPp", 2, false},   {"pPpp", 2, false}, {"pPppp", 2, true},
      {"prp", 2, false},  {"pgp", 2, false},   {"pp", 3, false},   {"ppp", 3, true},
      {"p", 1, true},     {"pppppp", 0, false},
  };
  for (const Case& c : cases) {
    // The successor has the same address, but comes only 20 reports after the first has left, too
    // late to answer the final probe in its place.
    ViakitHandle handle = StartLine({Entry(0x20, 0, c.leaveAfterProbes), Entry(0x20, 20)});
    for (const char* action = c.actions; *action; ++action) {
      switch (*action) {
        case 'p': EXPECT_TRUE(Probed(handle, 0x20)) << c.actions << ": the last probe is answered too"; break;
        case 'q': EXPECT_FALSE(Probed(handle, 0x21)); break;
        case 'w': EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x0F), TransferDone); break;
        case 'P': EXPECT_EQ(SetRegisterPointer(handle, 0x40, reg::kControl), TransferDone); break;
        case 'r': {
          std::uint8_t control = 0;
          EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl, control), TransferDone);
          break;
        }
        case 'g': EXPECT_EQ(BroadcastMode(handle, reg::kModeI2c), TransferDone); break;
      }
    }
    // Departures are checked before the final probe because that probe counts too: after "p" with
    // a limit of 2 it is the second in the row and takes the driver off, although it is still
    // answered.
    EXPECT_EQ(Departed().size(), c.gone ? 1u : 0u) << c.actions << " leaving after " << c.leaveAfterProbes;
    EXPECT_EQ(Probed(handle, 0x20), !c.gone) << c.actions << " leaving after " << c.leaveAfterProbes;
  }
}

// One such driver sits among the devices and one on the line, so that both kinds are covered. 0x21
// is an ordinary driver whose answers show that the bus still works. After the store command the
// other two acknowledge nothing, and their stored values stay as they were.
TEST_F(LineTest, AMuteOnStoreDriverKeepsNothingAndFallsSilent) {
  sim::DriverState mute = MakeDriver(0x20);
  mute.muteOnStore = true;
  sim::LineDriver onJig = Entry(0x22, 0);
  onJig.state.muteOnStore = true;
  ViakitHandle handle = StartLine({onJig}, {mute, MakeDriver(0x21)});
  for (const std::uint8_t address7 : {0x20, 0x22}) {
    const auto address8 = static_cast<std::uint8_t>(address7 << 1);
    EXPECT_EQ(WriteRegister(handle, address8, reg::kControl, 0x1F), TransferDone);
    ClearLog();
    // The call still ends in TransferDone because the module itself replied. That the driver took
    // nothing shows only in the count byte of the reply, 00 where an acknowledged write has 03.
    EXPECT_EQ(WriteCommand(handle, address8, reg::kStoreCommand), TransferDone);
    EXPECT_EQ(Lines().back(), "< p1 02 00 00 00 00 00 00 00") << "the store is not acknowledged";
    std::uint8_t control = 0;
    EXPECT_EQ(ReadRegister(handle, address8, reg::kControl, control), TransferNoAnswer);
    EXPECT_FALSE(Probed(handle, address7));
  }
  // the register read was not sent, its pointer write not taken: the first probe after it
  // counted as that read, these are the two probes in a row
  EXPECT_FALSE(Probed(handle, 0x22));
  EXPECT_FALSE(Probed(handle, 0x22));
  EXPECT_EQ(ReadRegister(handle, 0x42, reg::kControl), 0x00) << "the others on the bus answer";
  EXPECT_EQ(WriteRegister(handle, 0x42, reg::kControl, 0x0A), TransferDone);
  EXPECT_EQ(Lines().back(), "< p1 02 03 00 00 00 00 00 00");

  const auto& device = Driver(0x20);
  EXPECT_EQ(device.Stores(), 1u);
  EXPECT_EQ(device.State().registers[reg::kControl], 0x1F);
  EXPECT_EQ(device.State().stored[reg::kControl], 0x00);
  // probed twice though it answered neither, the silent line driver was taken off
  ASSERT_EQ(Departed().size(), 1u);
  EXPECT_EQ(Departed()[0].stores, 1u);
  EXPECT_EQ(Departed()[0].state.stored[reg::kControl], 0x00);

  ViakitClose(handle);
  // Reopening ends the silence but is no power cycle: the working register keeps the 0x1F it was
  // sent and is not loaded again from the stored 0x00.
  handle = ViakitOpen();
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x1F) << "the next run hears it again";
}

// This driver acknowledges the store but leaves its stored values alone, so the loss shows only
// when the registers are loaded from them again. The test tries both ways to get there, first the
// reset command and then a power cycle.
TEST_F(LineTest, AForgetsStoreDriverGetsItsOldValuesBack) {
  sim::DriverState forgetful = MakeDriver(0x20);
  forgetful.registers[reg::kControl] = forgetful.stored[reg::kControl] = 0x0F;
  forgetful.forgetsStore = true;
  ViakitHandle handle = StartLine({}, {forgetful});
  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x1F), TransferDone);
  EXPECT_EQ(WriteCommand(handle, 0x40, reg::kStoreCommand), TransferDone);
  EXPECT_EQ(Lines().back(), "< p1 02 03 00 00 00 00 00 00") << "the store is acknowledged";
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x1F) << "it runs with what it was sent";
  EXPECT_EQ(WriteCommand(handle, 0x40, reg::kResetCommand), TransferDone);
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x0F);

  EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x2F), TransferDone);
  EXPECT_EQ(WriteCommand(handle, 0x40, reg::kStoreCommand), TransferDone);
  bench_->PowerCycle();
  EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x0F);
  EXPECT_EQ(Driver(0x20).Stores(), 2u);
}

// The file is run twice and loaded anew each time, so what the second run finds has come through
// the file. All three drivers share address 0x20: the first goes at one probe, the second comes
// three reports later, and the third has the defaults of 20 reports and two probes.
TEST(LineBenchFile, TheLineIsWrittenBackWithoutTheDriversThatLeft) {
  const std::string folder = testing::TempDir() + "/quadrel-line-XXXXXX";
  std::string pattern = folder;
  // mkdtemp overwrites the XXXXXX in place, which is why it gets a writable copy; from here on
  // pattern holds the real folder name.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string path = pattern + "/bench.json";
  ASSERT_EQ(WriteFileAtomically(path, R"({"timeouts": "instant", "interfaces": [{"product": "0x158A",
      "line": [{"address": "0x20", "arrive_after": 0, "leave_after_probes": 1},
               {"address": "0x20", "serial": "0x00000B0B", "arrive_after": 3},
               {"address": "0x20"}]}]})"),
            "");
  // The raw pointer is taken before the bench is moved into the kit, and the save error is asked
  // for after ViakitClose so that it covers the close as well.
  const auto run = [&](const std::function<void(ViakitHandle)>& host) {
    std::string error;
    auto bench = sim::MakeSimulatedBench(path, error);
    ASSERT_NE(bench, nullptr) << error;
    sim::SimBackend* backend = bench.get();
    kit::UseBackend(std::move(bench));
    ViakitHandle handle = ViakitOpen();
    host(handle);
    ViakitClose(handle);
    EXPECT_EQ(backend->SaveError(), "");
  };
  const auto saved = [&] {
    sim::BenchConfig config;
    std::string error;
    EXPECT_TRUE(sim::LoadBenchFile(path, config, error)) << error;
    return config.modules.at(0);
  };

  run([](ViakitHandle handle) {
    EXPECT_TRUE(ProbeAddress(handle, 0x41));  // the first leaves in report 1
    // The probe's reply was report 2 and these are 3 and 4: three reports have then passed since
    // the first driver left, and the write reaches the second.
    Idle(handle, 2);
    EXPECT_EQ(WriteRegister(handle, 0x40, reg::kControl, 0x1F), TransferDone);  // report 5
    EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x1F);
  });
  std::string text;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
  EXPECT_NE(text.find(R"("serial": "0x00000B0B")"), std::string::npos) << text;
  // The second driver's arrive_after of 3 is used up. It is saved as 0 because it is already on
  // the bus; a 3 would make the next run wait for it again.
  EXPECT_NE(text.find(R"("arrive_after": 0)"), std::string::npos) << text;
  EXPECT_EQ(text.find("0x12345678"), std::string::npos) << "the driver that left is gone\n" << text;
  EXPECT_EQ(text.find("leave_after_probes"), std::string::npos) << "what was left out stays out\n" << text;
  sim::ModuleConfig module = saved();
  ASSERT_EQ(module.line.size(), 2u);
  EXPECT_EQ(module.line[0].state.serial, 0xB0Bu);
  EXPECT_EQ(module.line[0].arriveAfter, 0u);
  // The write was not followed by a store, so the working and stored values differ and the file
  // has to carry both.
  EXPECT_EQ(module.line[0].state.registers[reg::kControl], 0x1F);
  EXPECT_EQ(module.line[0].state.stored[reg::kControl], 0x0F);
  // This driver was third in the first count. Counted again as the second of two it would get
  // 0x12345679, so its serial has to be written out.
  EXPECT_EQ(module.line[1].state.serial, 0x1234567Au) << "its serial from the first count stays";
  EXPECT_EQ(module.line[1].arriveAfter, 20u);

  // the next run finds it on the jig at once, as it was; once it and the last have left,
  // the line the file gave stays as an empty list
  run([](ViakitHandle handle) {
    EXPECT_EQ(ReadRegister(handle, 0x40, reg::kControl), 0x1F);
    EXPECT_TRUE(ProbeAddress(handle, 0x41));
    EXPECT_TRUE(ProbeAddress(handle, 0x41));
    // The second probe has taken the driver off and its reply was the first report after that, so
    // these 20 reads reach past the last driver's arrive_after of 20.
    Idle(handle, 20);
    EXPECT_TRUE(ProbeAddress(handle, 0x41));
    EXPECT_TRUE(ProbeAddress(handle, 0x41));
    EXPECT_FALSE(ProbeAddress(handle, 0x41));
  });
  EXPECT_TRUE(saved().line.empty());
  ASSERT_TRUE(ReadWholeFile(path, kAnyFile, text, error)) << error;
  EXPECT_NE(text.find(R"("line": [])"), std::string::npos) << text;
  kit::UseBackend(nullptr);
  std::filesystem::remove_all(pattern);
}

TEST(LineBenchFile, KeysDefaultsAndRoundTrip) {
  sim::BenchConfig bench;
  std::string error;
  ASSERT_TRUE(sim::ParseBench(R"({"interfaces": [
      {"product": "0x1501", "devices": [{"address": "0x20", "forgets_store": false}],
       "line": [{"address": "0x20"}, {"address": "0x21", "mute_on_store": true}]},
      {"product": "0x1501", "line": [{"address": "0x20", "arrive_after": 0, "leave_after_probes": "0x5"},
                                     {"address": "0x20", "arrive_after_ms": 2000}]}]})",
                              "bench.json", bench, error))
      << error;
  const auto& first = bench.modules.at(0);
  const auto& second = bench.modules.at(1);
  ASSERT_EQ(first.line.size(), 2u);
  EXPECT_TRUE(first.lineGiven);
  // serials go on counting: each module's devices, then its line
  EXPECT_EQ(first.drivers[0].serial, 0x12345678u);
  EXPECT_EQ(first.line[0].state.serial, 0x12345679u);
  EXPECT_EQ(first.line[1].state.serial, 0x1234567Au);
  EXPECT_EQ(second.line[0].state.serial, 0x1234567Bu);
  EXPECT_EQ(first.line[0].arriveAfter, 20u);
  EXPECT_EQ(first.line[0].leaveAfterProbes, 2u);
  EXPECT_EQ(second.line[0].arriveAfter, 0u);
  EXPECT_EQ(second.line[0].leaveAfterProbes, 5u);
  // Absent is not the same as 0 here: 0 would bring the driver at once by the clock, while nullopt
  // leaves the report count in charge.
  EXPECT_EQ(first.line[0].arriveAfterMs, std::nullopt);
  EXPECT_EQ(second.line[1].arriveAfterMs, 2000u);
  EXPECT_EQ(first.line[1].state.muteOnStore, true);
  EXPECT_EQ(first.drivers[0].forgetsStore, false);
  EXPECT_EQ(first.line[0].state.muteOnStore, std::nullopt);
  EXPECT_EQ(first.line[0].state.registers, sim::DefaultDriver(1).registers);

  const std::string text = sim::SerializeBench(bench);
  EXPECT_NE(text.find(R"("forgets_store": false)"), std::string::npos) << "a key the file gave stays\n" << text;
  EXPECT_EQ(text.find(R"("mute_on_store": false)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("arrive_after_ms": 2000)"), std::string::npos) << text;
  sim::BenchConfig again;
  ASSERT_TRUE(sim::ParseBench(text, "bench.json", again, error)) << error;
  EXPECT_EQ(again, bench);
  EXPECT_EQ(sim::SerializeBench(again), text);

  // a bench made in code, written in full and read back the same
  sim::BenchConfig made;
  made.modules.push_back(MakeModule(kJig, {MakeDriver(0x20)}));
  // The zeros matter: an arriveAfter or leaveAfterProbes of 0 that was dropped on writing would
  // read back as the default, 20 or 2.
  made.modules[0].line = {Entry(0x21, 7, 0, 0xA), Entry(0x22, 0, 9, 0xB)};
  made.modules[0].line[0].state.forgetsStore = true;
  made.modules[0].line[1].state.muteOnStore = false;
  made.modules[0].lineGiven = true;
  ASSERT_TRUE(sim::ParseBench(sim::SerializeBench(made), "bench.json", again, error)) << error;
  // again still held the bench parsed earlier, so equality also shows that parsing replaces the
  // old modules and does not add to them.
  EXPECT_EQ(again, made) << sim::SerializeBench(made);
}

// Errors are compared in full, with the path to the key and the known keys in their order. A key
// added to the parser or a reworded message has to be entered here too.
TEST(LineBenchFile, NewKeysAreReadStrictly) {
  const std::string lineKeys =
      "address, serial, firmware, info_block, registers, stored, test_result, transfer_error, "
      "unplug_after, sequence, mute_on_store, forgets_store, arrive_after, arrive_after_ms, leave_after_probes";
  const auto bench = [](const std::string& module) {
    return R"({"interfaces": [{"product": "0x1501", )" + module + "}]}";
  };
  const std::string at = "bench.json: interfaces[0].";
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {bench(R"("line": {})"), at + "line: expected an array, got an object"},
      {bench(R"("line": [7])"), at + "line[0]: expected an object, got 7"},
      {bench(R"("line": [{"arrive_after": 1}])"), at + "line[0]: missing key \"address\""},
      {bench(R"("line": [{"address": "0x20", "arrive_after": "20"}])"),
       at + "line[0].arrive_after: expected a report count 0..4294967295, got \"20\" (numbers in "
            "quotes are hex and start with 0x)"},
      {bench(R"("line": [{"address": "0x20", "arrive_after": 20, "arrive_after_ms": 2000}])"),
       at + "line[0]: arrive_after and arrive_after_ms exclude each other: the next driver comes after a count of "
            "reports or after a time on the module's clock"},
      {bench(R"("line": [{"address": "0x20", "arrive_after_ms": 2.5}])"),
       at + "line[0].arrive_after_ms: expected a whole number, written without a fraction or exponent, got 2.5"},
      {bench(R"("line": [{"address": "0x20"}, {"address": "0x20", "leave_after_probes": -1}])"),
       at + "line[1].leave_after_probes: expected a probe count 0..4294967295 (0: never), got -1"},
      {bench(R"("line": [{"address": "0x20", "mute_on_store": 1}])"),
       at + "line[0].mute_on_store: expected true or false, got 1"},
      {bench(R"("devices": [{"address": "0x20", "forgets_store": "true"}])"),
       at + "devices[0].forgets_store: expected true or false, got \"true\""},
      {bench(R"("line": [{"address": "0x20", "arrive": 1}])"),
       at + "line[0]: unknown key \"arrive\" (known keys: " + lineKeys + ")"},
      {bench(R"("devices": [{"address": "0x20", "arrive_after": 1}])"),
       at + "devices[0]: unknown key \"arrive_after\" (known keys: address, serial, firmware, "
            "info_block, registers, stored, test_result, transfer_error, unplug_after, sequence, "
            "mute_on_store, forgets_store)"},
      {bench(R"("lines": [])"),
       at.substr(0, at.size() - 1) + ": unknown key \"lines\" (known keys: product, serial, "
                                     "unplug_after, mute_after, late_reply_to, late_reply_ms, "
                                     "double_reply_to, refuse_report, block_reply_bytes, usb_interfaces, "
                                     "interrupt_at, kill_at, devices, line)"},
  };
  for (const Case& c : cases) {
    sim::BenchConfig config;
    std::string error;
    EXPECT_FALSE(sim::ParseBench(c.text, "bench.json", config, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST_F(BenchTest, ModulesMoveReportsFromThreadsOfTheirOwn) {
  Start({MakeModule(kJig, {MakeDriver(0x20)}, "A"), MakeModule(0x1503, {MakeDriver(0x20)}, "B")});
  const std::vector<ViakitHandle> handles = {ViakitGetDeviceHandle(1), ViakitGetDeviceHandle(2)};
  // This has to come before ClearLog, or the switch report would be counted with the rounds below;
  // the jig module takes none.
  SetI2cMode(handles[1], 1);
  ClearLog();
  constexpr int kRounds = 1000;  // a write and a register read: six reports each
  // There is one element for each thread, sized before the first one starts, so no two threads
  // write the same int and no lock is needed.
  std::vector<int> failures(handles.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t m = 0; m < handles.size(); ++m) {
    // m is captured by value because the loop moves on while the thread runs. The rest is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, m] {
      for (int i = 0; i < kRounds; ++i) {
        // The value wraps to 0 after 255, but neighbouring rounds still differ, so one left over
        // from the round before is not taken for this one.
        const auto value = static_cast<std::uint8_t>(i);
        if (WriteRegister(handles[m], 0x40, reg::kControl, value) != TransferDone ||
            ReadRegister(handles[m], 0x40, reg::kControl) != value)
          ++failures[m];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  // The write takes two reports and the register read four, its pointer write included: 2 * 6 *
  // 1000 makes 12000 in all, 6000 for each module.
  EXPECT_EQ(bench_->Log().Records().size(), 2u * 6 * kRounds);
  for (unsigned m = 0; m < 2; ++m) {
    const auto lines = bench_->Log().Lines(m);
    ASSERT_EQ(lines.size(), 6u * kRounds);
    EXPECT_EQ(lines[6 * kRounds - 1].substr(0, 8), "< p1 03 ") << lines.back();
  }
}

}  // namespace
}  // namespace qdr::test
