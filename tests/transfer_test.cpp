// The transfer layer as the module and the driver see it: report sizes and pipes by
// product, the I2C switch, the bus probe, the register pointer and the information block.
#include "protocol/transfer.h"
#include "protocol/register_commands.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "bench_fixture.h"
#include "scripted_backend.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

std::string Zeros(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " 00";
  return text;
}

struct ProductCase {
  std::uint16_t product;
  int size;
  int pipe;
  const char* switchOn;  // the switch report as written, or "" when none is sent
};

class ProductTest : public BenchTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductTest, SizePipeAndSwitchReport) {
  const auto& c = GetParam();
  ViakitHandle handle = Start({MakeModule(c.product, {MakeDriver(0x20)})});
  EXPECT_EQ(GetReportSize(handle), c.size);
  EXPECT_EQ(GetReportPipe(handle), c.pipe);

  SetI2cMode(handle, 1);
  SetI2cMode(handle, 0);
  if (c.switchOn[0] == '\0') {
    EXPECT_EQ(Lines(), Text{});
  } else {
    const std::string pipe = "> p" + std::to_string(c.pipe) + " ";
    EXPECT_EQ(Lines(), (Text{pipe + c.switchOn + Zeros(c.size - 4),
                              pipe + "01 00 00 00" + Zeros(c.size - 4)}));
  }
}

INSTANTIATE_TEST_SUITE_P(Products, ProductTest,
                         ::testing::Values(ProductCase{0x1500, 8, 1, "01 01 00 00"},
                                           ProductCase{0x1501, 8, 1, "01 01 00 00"},
                                           ProductCase{0x158A, 8, 1, ""},
                                           ProductCase{0x1503, 64, 1, "01 01 00 00"},
                                           ProductCase{0x1504, 64, 2, "01 01 00 00"}),
                         [](const auto& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Product%04X", info.param.product);
                           return std::string(name);
                         });

TEST_F(BenchTest, NoInterfaceAndUnknownProductSendNothing) {
  EXPECT_EQ(GetReportSize(nullptr), 0);
  EXPECT_EQ(GetReportPipe(nullptr), 1);
  ViakitHandle handle = Start({MakeModule(0x1234, {MakeDriver(0x20)})});
  EXPECT_EQ(GetReportSize(handle), 0);
  EXPECT_EQ(GetReportPipe(handle), 1);

  SetI2cMode(nullptr, 1);
  SetI2cMode(handle, 1);
  EXPECT_EQ(ProbeAddress(nullptr, 0x41), 0);
  EXPECT_EQ(ProbeAddress(handle, 0x41), 0);
  EXPECT_EQ(SetRegisterPointer(handle, 0x40, 0x0B), TransferRequestFailed);
  std::array<std::uint8_t, 64> out{};
  EXPECT_EQ(ReadInfoBlock(handle, 0x40, out), TransferRequestFailed);
  EXPECT_EQ(Lines(), Text{});
}

TEST_F(BenchTest, ProbeFindsTheDriverOnlyAtItsAddress) {
  ViakitHandle handle = StartWith(0x1501, {0x20});
  EXPECT_EQ(ProbeAddress(handle, 0x41), 1);
  EXPECT_EQ(ProbeAddress(handle, 0x43), 0);
  EXPECT_EQ(Lines(), (Text{"> p1 03 02 41 00 00 00 00 00", "< p1 03 02 01 00 00 00 00 00",
                            "> p1 03 02 43 00 00 00 00 00", "< p1 03 00 00 00 00 00 00 00"}));
}

TEST_F(BenchTest, ProbeNeedsTheI2cFunctionSwitchedOn) {
  ViakitHandle handle = Start({MakeModule(0x1501, {MakeDriver(0x20)})});
  EXPECT_EQ(ProbeAddress(handle, 0x41), 0);
  SetI2cMode(handle, 1);
  EXPECT_EQ(ProbeAddress(handle, 0x41), 1);
}

TEST(ProbeRule, Product1504CountsAnyNonZeroReplyCount) {
  for (const unsigned product : {0x1501u, 0x1504u}) {
    auto backend = std::make_unique<ScriptedBackend>(product, product == 0x1504 ? 64 : 8);
    auto* script = backend.get();
    script->AddReply({0x03, 0x01});
    script->AddReply({0x03, 0x02});
    kit::UseBackend(std::move(backend));
    ViakitHandle handle = ViakitOpen();
    EXPECT_EQ(ProbeAddress(handle, 0x41), product == 0x1504 ? 1 : 0) << std::hex << product;
    EXPECT_EQ(ProbeAddress(handle, 0x41), 1);
    EXPECT_EQ(ProbeAddress(handle, 0x41), 0) << "no reply left: a time-out is no device";
    kit::UseBackend(nullptr);
  }
}

TEST_F(BenchTest, RegisterPointerWrite) {
  ViakitHandle handle = StartWith(0x1501);
  EXPECT_EQ(SetRegisterPointer(handle, 0x40, 0x0B), TransferDone);
  EXPECT_EQ(Written(), Text{"> p1 02 C2 40 0B 00 00 00 00"});
}

TEST_F(BenchTest, InfoBlockOnAnEightByteModule) {
  ViakitHandle handle = StartWith(0x1501);
  std::array<std::uint8_t, 64> out{};
  EXPECT_EQ(ReadInfoBlock(handle, 0x40, out), TransferDone);
  EXPECT_EQ(Lines(), (Text{"> p1 02 C2 40 01 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
                            "> p1 03 01 41 00 00 00 00 00", "< p1 03 01 07 00 00 00 00 00",
                            "> p1 02 C2 40 01 00 00 00 00", "< p1 02 02 00 00 00 00 00 00",
                            "> p1 03 07 41 00 00 00 00 00", "< p1 03 06 07 78 56 34 12 00",
                            "< p1 03 01 11 00 00 00 00 00"}));
  const std::array<std::uint8_t, 6> expected{0x78, 0x56, 0x34, 0x12, 0x00, 0x11};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  EXPECT_EQ(out[6], 0);
}

TEST_F(BenchTest, InfoBlockOnASixtyFourByteModuleCostsNoTimeOut) {
  ViakitHandle handle = StartWith(0x1503);
  std::array<std::uint8_t, 64> out{};
  EXPECT_EQ(ReadInfoBlock(handle, 0x40, out), TransferDone);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 8u) << "the whole block comes in one reply; nothing more is read";
  EXPECT_EQ(lines[7], "< p1 03 07 07 78 56 34 12 00 11" + Zeros(55));
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[5], 0x11);
}

TEST_F(BenchTest, InfoBlockStatusesWhenTheModuleFails) {
  sim::ModuleConfig mute = MakeModule(0x1501, {MakeDriver(0x20)});
  mute.muteAfter = 1;
  ViakitHandle handle = Start({mute});
  std::array<std::uint8_t, 64> out{};
  EXPECT_EQ(ReadInfoBlock(handle, 0x40, out), TransferReplyFailed);

  sim::ModuleConfig unplugged = MakeModule(0x1501, {MakeDriver(0x20)});
  unplugged.unplugAfter = 1;
  handle = Start({unplugged});
  EXPECT_EQ(ReadInfoBlock(handle, 0x40, out), TransferRequestFailed);
  EXPECT_EQ(out, (std::array<std::uint8_t, 64>{}));
}

// The information block as other drivers may send it, with scripted replies.
class InfoBlockScript : public ::testing::Test {
 protected:
  ScriptedBackend& Use(unsigned product, int size) {
    auto backend = std::make_unique<ScriptedBackend>(product, size);
    script_ = backend.get();
    kit::UseBackend(std::move(backend));
    handle_ = ViakitOpen();
    return *script_;
  }
  // replies for the pointer write, the length read (length n) and the second pointer write
  void Preamble(std::uint8_t n) {
    script_->AddReply({0x02, 0x03});
    script_->AddReply({0x03, 0x01, n});
    script_->AddReply({0x02, 0x03});
  }
  void TearDown() override { kit::UseBackend(nullptr); }

  ScriptedBackend* script_ = nullptr;
  ViakitHandle handle_ = nullptr;
  std::array<std::uint8_t, 64> out_{};
};

TEST_F(InfoBlockScript, FourteenBytesInThreeReplies) {
  Use(0x1501, 8);
  Preamble(14);
  script_->AddReply({0x03, 6, 14, 1, 2, 3, 4, 5});
  script_->AddReply({0x03, 6, 6, 7, 8, 9, 10, 11});
  script_->AddReply({0x03, 2, 12, 13});
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferDone);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(out_[i], i + 1) << i;
  EXPECT_EQ(out_[13], 0);
}

TEST_F(InfoBlockScript, LengthZeroStillWritesTheRequestAndReadsNothing) {
  Use(0x1501, 8);
  Preamble(0);
  out_.fill(0xAA);
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferDone);
  const auto lines = script_->Log().Lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], "> p1 03 00 41 00 00 00 00 00");
  EXPECT_EQ(out_[0], 0xAA);
}

TEST_F(InfoBlockScript, LengthOneReadsOneReplyAndTakesNothing) {
  Use(0x1501, 8);
  Preamble(1);
  script_->AddReply({0x03, 1, 1});
  script_->AddReply({0x03, 6, 9, 9, 9, 9, 9, 9});  // must stay unread
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferDone);
  EXPECT_EQ(script_->RepliesLeft(), 1u);
  EXPECT_EQ(out_[0], 0);
}

// A block with bytes missing is no answer: its zeros would show another serial and
// firmware than the driver's.
TEST_F(InfoBlockScript, MissingRepliesFailTheBlock) {
  Use(0x1501, 8);
  Preamble(14);
  script_->AddReply({0x03, 6, 14, 1, 2, 3, 4, 5});
  // the other two replies never come; after the first gap none is waited for, since a
  // later one could be the missing one, come late
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferReplyFailed);
  const auto lines = script_->Log().Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "< p1 timeout"), 1);
  EXPECT_EQ(out_[4], 5);
  EXPECT_EQ(out_[5], 0);
}

TEST_F(InfoBlockScript, LengthReplyWithoutDataIsNoAnswer) {
  Use(0x1501, 8);
  script_->AddReply({0x02, 0x03});
  script_->AddReply({0x03, 0x00});  // nobody at the address: not a block of length 0
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferNoAnswer);
  EXPECT_EQ(script_->Log().WrittenLines().size(), 2u) << "nothing more is asked";
}

TEST_F(InfoBlockScript, RepliesWithoutDataAreNoAnswer) {
  Use(0x1501, 8);
  Preamble(14);
  script_->AddReply({0x03, 6, 14, 1, 2, 3, 4, 5});
  script_->AddReply({0x03, 0});  // the driver left the bus
  script_->AddReply({0x03, 0});
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferNoAnswer);
}

TEST_F(InfoBlockScript, ReplyCountsBeyondTheReportAreNoPieceOfTheBlock) {
  Use(0x1503, 64);
  Preamble(255);
  std::vector<std::uint8_t> reply(64, 0x5A);
  reply[0] = 0x03;
  reply[1] = 0xFF;  // claims more than a report holds
  for (int i = 0; i < 43; ++i) script_->AddReply(reply);
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferReplyStray);
  EXPECT_EQ(out_, (std::array<std::uint8_t, 64>{}));
}

// Its pieces repeat themselves, so the block is read twice, and stands as both reads agree.
TEST_F(InfoBlockScript, BlocksBeyondSixtyFourStayInBounds) {
  Use(0x1503, 64);
  Preamble(255);
  std::vector<std::uint8_t> first(64, 0x5A);
  first[0] = 0x03;
  first[1] = 62;
  first[2] = 255;  // the block's own length byte
  std::vector<std::uint8_t> piece(64, 0x5A);
  piece[0] = 0x03;
  piece[1] = 62;
  std::vector<std::uint8_t> last = piece;
  last[1] = 255 - 4 * 62;  // the last 7 bytes
  for (int read = 0; read < 2; ++read) {
    if (read == 1) script_->AddReply({0x02, 0x03});  // the second read's pointer write
    script_->AddReply(first);
    for (int i = 0; i < 3; ++i) script_->AddReply(piece);
    script_->AddReply(last);
  }
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferDone);
  EXPECT_EQ(script_->RepliesLeft(), 0u);
  EXPECT_EQ(out_[0], 0x5A);
  EXPECT_EQ(out_[63], 0x5A);
}

// A block that ends on a piece's end has room for a copy of its first piece where the
// second should be: the copy fits, and only a second read shows the block otherwise.
TEST_F(InfoBlockScript, APieceSentTwiceWhereAWholePieceIsLeftFailsTheBlock) {
  Use(0x1501, 8);
  Preamble(12);
  const std::vector<std::uint8_t> first = {0x03, 6, 12, 0x78, 0x56, 0x34, 0x12, 0x00};
  const std::vector<std::uint8_t> second = {0x03, 6, 0x11, 1, 2, 3, 4, 5};
  script_->AddReply(first);
  script_->AddReply(first);             // the copy, taken for the second piece
  script_->AddReply({0x02, 0x03});      // the second read: its pointer write, then the block
  script_->AddReply(first);
  script_->AddReply(second);
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferReplyStray);
  EXPECT_EQ(script_->RepliesLeft(), 0u);
}

// A piece that does not fit the block fails it: a copy of a piece, more than the block has
// left, or a first piece that does not begin with the length read before. Nothing after
// it is read.
TEST_F(InfoBlockScript, PiecesThatDoNotFitTheBlockFailIt) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> pieces;
  };
  const std::vector<Case> cases = {
      {"a piece sent twice", {{0x03, 6, 7, 1, 2, 3, 4, 5}, {0x03, 6, 7, 1, 2, 3, 4, 5}}},
      {"a first piece of another length", {{0x03, 6, 9, 1, 2, 3, 4, 5}, {0x03, 1, 6}}},
      {"a piece of a write's reply", {{0x02, 2}, {0x03, 1, 6}}},
      {"more than the block has left", {{0x03, 6, 7, 1, 2, 3, 4, 5}, {0x03, 2, 6, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(0x1501, 8);
    Preamble(7);
    for (const auto& piece : c.pieces) script_->AddReply(piece);
    out_.fill(0);
    EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferReplyStray);
  }
}

// A register read whose pointer write got no reply reads from wherever the pointer
// stands: it fails with that write, and the read request is not sent.
TEST_F(InfoBlockScript, AReadWhosePointerWriteFailedIsAFailedRead) {
  Use(0x1501, 8);  // no reply at all to the pointer write
  std::uint8_t value = 0xAA;
  EXPECT_EQ(ReadRegister(handle_, 0x40, 0x0B, value), TransferReplyFailed);
  EXPECT_EQ(value, 0xAA);
  EXPECT_EQ(script_->Log().WrittenLines(), (std::vector<std::string>{"> p1 02 C2 40 0B 00 00 00 00"}));
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferReplyFailed);
}

TEST_F(InfoBlockScript, FailedBlockRequestIsARequestFailure) {
  Use(0x1501, 8);
  Preamble(7);
  script_->FailWritesFrom(4);
  EXPECT_EQ(ReadInfoBlock(handle_, 0x40, out_), TransferRequestFailed);
}

}  // namespace
}  // namespace qdr::test
