// Every register command's request, byte for byte, on both report sizes, and what the
// reads make of the replies.
#include "protocol/register_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "bench_fixture.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

// Counts the bytes already in the text from its length: two digits each with one space between, so
// "02 C3 40 11 84" has 14 characters, (14 + 1) / 3 = 5 bytes, and a size of 8 adds three " 00".
// Text already at or over the size comes back unchanged. Any other spacing would throw the count
// off.
std::string Padded(const std::string& bytes, int size) {
  std::string text = bytes;
  for (std::size_t n = (bytes.size() + 1) / 3; n < static_cast<std::size_t>(size); ++n) text += " 00";
  return text;
}

// One row of the write table. The name becomes part of a gtest test name, so it must be unique and
// hold only letters, digits and underscores.
struct WriteCase {
  const char* name;
  std::function<TransferStatus(ViakitHandle)> command;
  const char* request;  // the report's leading bytes; the rest is zero
};

// In each row the low digit of the second byte equals the number of bytes written after it: C3
// precedes three, C6 six. Words go low byte first, so 300 = 0x012C is sent as 2C 01.
// WriteRegisterWord keeps the low 12 bits: 4095 gives FF 0F, 4096 wraps to 00 00, and -1 gives FF
// 0F again. WriteControlBit7 sets the top bit of its value, 0x13 becoming 0x93.
const WriteCase kWrites[] = {
    {"WriteRegister", [](ViakitHandle h) { return WriteRegister(h, 0x40, 0x11, 0x84); },
     "02 C3 40 11 84"},
    {"WriteRegisterWord4095", [](ViakitHandle h) { return WriteRegisterWord(h, 0x40, 0x06, 4095); },
     "02 C4 40 06 FF 0F"},
    {"WriteRegisterWord4096", [](ViakitHandle h) { return WriteRegisterWord(h, 0x40, 0x07, 4096); },
     "02 C4 40 07 00 00"},
    {"WriteRegisterWordMinus1", [](ViakitHandle h) { return WriteRegisterWord(h, 0x40, 0x08, -1); },
     "02 C4 40 08 FF 0F"},
    {"WriteChannelCurrents",
     [](ViakitHandle h) { return WriteChannelCurrents(h, 0x40, {16, 100, 200, 70}); },
     "02 C6 40 02 10 64 C8 46"},
    {"WriteControlBit7", [](ViakitHandle h) { return WriteControlBit7(h, 0x40, 0x13); },
     "02 C3 40 0B 93"},
    {"WriteDmxStartSlot300", [](ViakitHandle h) { return WriteDmxStartSlot(h, 0x40, 300); },
     "02 C4 40 0D 2C 01"},
    {"WriteDmxStartSlot400", [](ViakitHandle h) { return WriteDmxStartSlot(h, 0x40, 400); },
     "02 C4 40 0D 90 01"},
    {"WriteCommandStore", [](ViakitHandle h) { return WriteCommand(h, 0x40, 0x72); },
     "02 C3 40 0E 72"},
    {"WriteChannelConfig", [](ViakitHandle h) { return WriteChannelConfig(h, 0x40, 0xC2); },
     "02 C3 40 11 C2"},
    {"BroadcastDali", [](ViakitHandle h) { return BroadcastMode(h, 0x20); }, "02 C3 00 0B 2F"},
};

class WriteCommandTest : public BenchTest,
                         public ::testing::WithParamInterface<std::tuple<WriteCase, std::uint16_t>> {};

TEST_P(WriteCommandTest, SendsExactlyItsRequest) {
  const auto& [c, product] = GetParam();
  ViakitHandle handle = StartWith(product);
  // The same leading bytes are expected for both products; only the zero fill up to the report
  // size differs.
  const int size = product == 0x1503 ? 64 : 8;
  EXPECT_EQ(c.command(handle), TransferDone);
  const auto lines = Lines();
  // Stops the test on a wrong count, since the checks below index both lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "> p1 " + Padded(c.request, size));
  // Only the direction and pipe of the reply are checked, not its bytes.
  EXPECT_EQ(lines[1].substr(0, 5), "< p1 ");
}

// Crosses the 11 rows with both products, giving 22 tests.
INSTANTIATE_TEST_SUITE_P(Commands, WriteCommandTest,
                         ::testing::Combine(::testing::ValuesIn(kWrites),
                                            ::testing::Values<std::uint16_t>(0x1501, 0x1503)),
                         [](const auto& info) {
                           // The size suffix keeps the two runs of a row apart, as in
                           // WriteRegister_8 and WriteRegister_64.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0x1503 ? "_64" : "_8");
                         });

TEST_F(BenchTest, WriteStatusesFollowTheModule) {
  sim::ModuleConfig mute = MakeModule(0x158A, {MakeDriver(0x20)});
  mute.muteAfter = 1;
  EXPECT_EQ(WriteRegister(Start({mute}), 0x40, 0x0B, 0x10), TransferReplyFailed);
  sim::ModuleConfig unplugged = MakeModule(0x158A, {MakeDriver(0x20)});
  unplugged.unplugAfter = 1;
  EXPECT_EQ(WriteRegister(Start({unplugged}), 0x40, 0x0B, 0x10), TransferRequestFailed);
  // A request that fails is logged with its bytes and marked, and no reply line follows. Nothing
  // from the mute module's run is expected here.
  EXPECT_EQ(Lines(), Text{"> p1 02 C3 40 0B 10 00 00 00 failed"});
}

// A read takes two exchanges: a write of the register number alone, then a request for a byte
// count at the address with its lowest bit set, 0x40 becoming 0x41. The order matters, because the
// second request does not name the register.
TEST_F(BenchTest, ReadsPointFirstThenAskForTheirByteCount) {
  ViakitHandle handle = StartWith(0x1501);
  auto& registers = Driver(0x20).State().registers;
  registers[0x0B] = 0x25;
  registers[0x11] = 0x83;
  registers[0x12] = 0x99;
  // ReadChannelConfig asks for two bytes, so this neighbour arrives too (83 99); a nonzero value
  // shows that it is dropped from the result.
  registers[0x0D] = 300;
  registers[0x0A] = 0xE4;

  EXPECT_EQ(ReadRegister(handle, 0x40, 0x0B), 0x25);
  EXPECT_EQ(ReadChannelConfig(handle, 0x40), 0x83);
  EXPECT_EQ(ReadDmxStartSlot(handle, 0x40), 300);
  EXPECT_EQ(ReadTestResult(handle, 0x40), 0xE4);
  EXPECT_EQ(Lines(), (Text{
      "> p1 02 C2 40 0B 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
      "> p1 03 01 41 00 00 00 00 00", "< p1 03 01 25 00 00 00 00 00",
      "> p1 02 C2 40 11 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
      "> p1 03 02 41 00 00 00 00 00", "< p1 03 02 83 99 00 00 00 00",
      "> p1 02 C2 40 0D 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
      "> p1 03 02 41 00 00 00 00 00", "< p1 03 02 2C 01 00 00 00 00",
      "> p1 02 C2 40 0A 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
      "> p1 03 01 41 00 00 00 00 00", "< p1 03 01 E4 00 00 00 00 00"}));
}

// The low byte comes from 0x0B and the high byte from 0x0C, giving 0x4035. That lies above 0x0FFF,
// so the 12-bit mask used for word writes would have turned it into 0x0035.
TEST_F(BenchTest, WordReadIsNotMaskedAndRunsIntoTheNextRegister) {
  ViakitHandle handle = StartWith(0x1501);
  auto& registers = Driver(0x20).State().registers;
  registers[0x0B] = 0x35;
  registers[0x0C] = 0x40;
  EXPECT_EQ(ReadRegisterWord(handle, 0x40, 0x0B), 0x4035);
}

TEST_F(BenchTest, ChannelCurrentsReadSixBytesAndKeepFour) {
  ViakitHandle handle = StartWith(0x1501);
  auto& registers = Driver(0x20).State().registers;
  registers[0x02] = 16;
  registers[0x03] = 100;
  registers[0x04] = 200;
  registers[0x05] = 70;
  // Fills the last two of the six bytes read, as BC 0A, which must not reach the codes.
  registers[0x06] = 0xABC;
  ChannelCodes codes{};
  EXPECT_EQ(ReadChannelCurrents(handle, 0x40, codes), TransferDone);
  EXPECT_EQ(codes, (ChannelCodes{16, 100, 200, 70}));
  // Entries 0 and 1 are the exchange that sets the register, so the data request and its reply are
  // 2 and 3.
  EXPECT_EQ(Lines()[2], "> p1 03 06 41 00 00 00 00 00");
  EXPECT_EQ(Lines()[3], "< p1 03 06 10 64 C8 46 BC 0A");
}

// The forms that return the value give 0 on failure, which looks the same as a register holding 0.
// ReadChannelCurrents returns a status instead and writes the codes only when the read succeeds.
TEST_F(BenchTest, FailedReadsGiveZeroAndLeaveTheCurrentsAlone) {
  sim::ModuleConfig mute = MakeModule(0x1501, {MakeDriver(0x20)});
  mute.muteAfter = 1;
  ViakitHandle handle = Start({mute});
  EXPECT_EQ(ReadRegister(handle, 0x40, 0x0B), 0);
  EXPECT_EQ(ReadRegisterWord(handle, 0x40, 0x06), 0);
  ChannelCodes codes{1, 2, 3, 4};
  EXPECT_EQ(ReadChannelCurrents(handle, 0x40, codes), TransferReplyFailed);
  EXPECT_EQ(codes, (ChannelCodes{1, 2, 3, 4}));

  sim::ModuleConfig unplugged = MakeModule(0x1501, {MakeDriver(0x20)});
  unplugged.unplugAfter = 1;
  handle = Start({unplugged});
  EXPECT_EQ(ReadChannelCurrents(handle, 0x40, codes), TransferRequestFailed);
  EXPECT_EQ(codes, (ChannelCodes{1, 2, 3, 4}));
}

// Through a working module, a read at an address where no driver answers brings a reply
// without data bytes: that is no answer, not registers holding 0.
TEST_F(BenchTest, ReadsThatBringNoDataAreNoAnswer) {
  ViakitHandle handle = StartWith(0x1501, {0x21});  // nobody at 0x20
  // Nonzero starting values, so that a read storing 0 on no answer would show in the checks at the
  // end.
  std::uint8_t byte = 0xAA;
  std::uint16_t word = 0xAAAA;
  ChannelCodes codes{1, 2, 3, 4};
  EXPECT_EQ(ReadRegister(handle, 0x40, 0x0B, byte), TransferNoAnswer);
  EXPECT_EQ(ReadChannelConfig(handle, 0x40, byte), TransferNoAnswer);
  EXPECT_EQ(ReadTestResult(handle, 0x40, byte), TransferNoAnswer);
  EXPECT_EQ(ReadRegisterWord(handle, 0x40, 0x06, word), TransferNoAnswer);
  EXPECT_EQ(ReadDmxStartSlot(handle, 0x40, word), TransferNoAnswer);
  EXPECT_EQ(ReadChannelCurrents(handle, 0x40, codes), TransferNoAnswer);
  EXPECT_EQ(byte, 0xAA);
  EXPECT_EQ(word, 0xAAAA);
  EXPECT_EQ(codes, (ChannelCodes{1, 2, 3, 4}));
  // The reply to the first read's data request: its second byte, the count, is 00 where a one-byte
  // answer has 01. That count is what tells no answer from a register holding 0, as the bytes
  // after it are zero either way.
  EXPECT_EQ(Lines()[3], "< p1 03 00 00 00 00 00 00 00");
}

}  // namespace
}  // namespace qdr::test
