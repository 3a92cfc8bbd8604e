// The sequence upload on the simulated bench, report by report, the words for an upload
// the driver may not have stored, and what a sequence file's lines send to the debug output.
#include "protocol/sequence_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

#include "bench_fixture.h"
#include "common/debug_output.h"
#include "files/sequence_file.h"
#include "operations/sequence_mode.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

// A test gets a sequence whose pieces can be told apart in the log, and the debug output collected
// in debug_. Faults are set as a count of reports at the module, so a test has to know the exact
// number of exchanges before the step it wants to break.
class UploadTest : public BenchTest {
 protected:
  void SetUp() override {
    // Each byte equals its index, 0 to 254, so a piece in the log tells where it was cut: the
    // second is 04 05 06 07, the last FC FD FE. The first four are then replaced, which keeps the
    // first data byte from looking like zero padding.
    std::iota(sequence_.begin(), sequence_.end(), 0);
    sequence_[0] = 0x11;
    sequence_[1] = 0x22;
    sequence_[2] = 0x33;
    sequence_[3] = 0x44;
    // The sink holds this fixture by pointer and outlives the test body, so TearDown has to take
    // it away again. The view is copied into a string at once.
    SetDebugSink([this](std::string_view text) { debug_.emplace_back(text); });
  }
  void TearDown() override {
    SetDebugSink(nullptr);
    BenchTest::TearDown();
  }
  // A bench whose module goes mute or unplugged at the given report (after the switch).
  ViakitHandle StartFaulty(unsigned muteAfter, unsigned unplugAfter) {
    // Zero means no fault. The module also counts the switch report that ClearLog drops from the
    // log, so report 2 is the first one the tests see: a fault at 2 or later hits the upload
    // itself, while 1 already hits the switch.
    sim::ModuleConfig module = MakeModule(0x1501, {MakeDriver(0x20)});
    module.muteAfter = muteAfter;
    module.unplugAfter = unplugAfter;
    ViakitHandle handle = Start({module});
    SetI2cMode(handle, 1);
    ClearLog();
    return handle;
  }

  std::array<std::uint8_t, 255> sequence_{};
  Text debug_;
};

// 255 bytes make 63 pieces of four and one of three, 64 in all, each followed by a status read.
// With the probe, the open and the close that is 1 + 1 + 128 + 1 = 131 requests. Piece k is at
// index 2 + 2k and its status read at 3 + 2k, so the last pair is 128 and 129.
TEST_F(UploadTest, OneHundredThirtyOneRequestsInOrder) {
  ViakitHandle handle = StartWith(0x1501);
  UploadOutcome outcome{{16}, true};  // filled in from scratch
  EXPECT_EQ(UploadSequence(handle, 0x40, sequence_, {}, &outcome), TransferDone);
  EXPECT_EQ(outcome.deviceErrors, std::vector<std::uint8_t>{});
  EXPECT_FALSE(outcome.closeFailed);
  const Text written = Written();
  ASSERT_EQ(written.size(), 131u);
  const std::string status = "> p1 03 02 41 00 00 00 00 00";
  EXPECT_EQ(written[0], status);
  EXPECT_EQ(written[1], "> p1 02 C3 40 0C 20 00 00 00");
  EXPECT_EQ(written[2], "> p1 02 C6 40 0F 11 22 33 44");
  EXPECT_EQ(written[3], status);
  EXPECT_EQ(written[4], "> p1 02 C6 40 0F 04 05 06 07");
  // The second byte is 0xC2 plus the number of data bytes: C6 for four, C5 for these last three.
  // The closing 00 only fills the report and is not a 256th sequence byte.
  EXPECT_EQ(written[128], "> p1 02 C5 40 0F FC FD FE 00");
  EXPECT_EQ(written[129], status);
  EXPECT_EQ(written[130], "> p1 02 C3 40 0C 00 00 00 00");
  EXPECT_EQ(Lines().size(), 262u) << "one reply read after every request";
  EXPECT_EQ(Driver(0x20).State().sequence, sequence_) << "the driver keeps the sequence";
  EXPECT_EQ(debug_, Text{});
}

TEST_F(UploadTest, SixtyFourByteReportsCarryTheSameBytes) {
  ViakitHandle handle = StartWith(0x1504);
  EXPECT_EQ(UploadSequence(handle, 0x40, sequence_), TransferDone);
  const Text written = Written();
  ASSERT_EQ(written.size(), 131u);
  // "> p2" and eight bytes of three characters each make 28, so only the part a short report would
  // also have is compared. The module with long reports uses pipe 2.
  EXPECT_EQ(written[2].substr(0, 28), "> p2 02 C6 40 0F 11 22 33 44");
}

// A device error is the driver's answer in a status read that itself went through. The upload
// therefore still ends in TransferDone and sends every piece; a caller that looks at the status
// alone would take the sequence for stored.
TEST_F(UploadTest, DeviceErrorCodesAreHandedBackAndChangeNoExchange) {
  ViakitHandle handle = StartWith(0x1501);
  ASSERT_EQ(UploadSequence(handle, 0x40, sequence_), TransferDone);
  const Text clean = Written();
  // The first, faultless upload supplies both things to compare with: the requests of a normal run
  // and the sequence the driver must go on holding.
  const auto before = Driver(0x20).State().sequence;
  std::array<std::uint8_t, 255> other{};
  // The failing uploads send different bytes on purpose. With the same ones, a driver that wrongly
  // took the new sequence would look just like one that kept the old.
  other.fill(0x5A);

  const struct {
    std::uint8_t code;
    const char* debug;  // nullptr: a code without a name is handed back but not shown
  } cases[] = {{16, "transfer disabled\n"}, {2, "Not enogth data transfered\n"}, {3, nullptr}};
  for (const auto& c : cases) {
    ClearLog();
    debug_.clear();
    Driver(0x20).State().transferError = c.code;
    UploadOutcome outcome;
    EXPECT_EQ(UploadSequence(handle, 0x40, other, {}, &outcome), TransferDone) << int{c.code};
    // One code is handed back for each piece, repeats included, so the list has 64 entries.
    // Counting equal codes is left to UploadWarning.
    EXPECT_EQ(outcome.deviceErrors, std::vector<std::uint8_t>(64, c.code));
    EXPECT_FALSE(outcome.closeFailed);
    Text written = Written();
    // Puts the first upload's data lines in place of the 0x5A ones, from index 2 up to 128. What
    // is left to compare is the open, the status reads and the close, which the error must not
    // alter.
    for (std::size_t k = 0; k < 64; ++k) written[2 + 2 * k] = clean[2 + 2 * k];  // the other data
    EXPECT_EQ(written, clean) << int{c.code};
    EXPECT_EQ(debug_, c.debug ? Text(64, c.debug) : Text{}) << int{c.code};
    EXPECT_EQ(Driver(0x20).State().sequence, before) << "the driver keeps its old sequence";
  }
}

// The close is the last request, so all data has gone through and the result stays TransferDone;
// closeFailed alone tells the caller. The driver takes over a sequence only at the close, hence it
// still holds the old one.
TEST_F(UploadTest, ACloseThatDoesNotGoThroughIsHandedBack) {
  // reports: switch 1, probe 2-3, open 4-5, 64 pieces of four reports 6-261, close 262-263
  const std::string close = "> p1 02 C3 40 0C 00 00 00 00";
  const struct {
    const char* what;
    unsigned muteAfter;
    unsigned unplugAfter;
    std::string closeLine;
  } cases[] = {
      {"mute from the close on: the close vanishes, its reply never comes", 262, 0, close},
      {"unplugged from the close on: the close is not taken", 0, 262, close + " failed"},
  };
  for (const auto& c : cases) {
    // Each case needs a bench of its own, because the fault numbers count from the opening of the
    // module. The driver's old sequence is read after this call for the same reason: it belongs to
    // the new bench.
    ViakitHandle handle = StartFaulty(c.muteAfter, c.unplugAfter);
    const auto before = Driver(0x20).State().sequence;
    UploadOutcome outcome;
    EXPECT_EQ(UploadSequence(handle, 0x40, sequence_, {}, &outcome), TransferDone) << c.what;
    EXPECT_TRUE(outcome.closeFailed) << c.what;
    EXPECT_EQ(outcome.deviceErrors, std::vector<std::uint8_t>{}) << c.what;
    const Text written = Written();
    ASSERT_EQ(written.size(), 131u) << c.what;
    EXPECT_EQ(written[130], c.closeLine) << c.what;
    EXPECT_EQ(Driver(0x20).State().sequence, before) << c.what;
  }
}

// The result names the first exchange that failed, by whether its request or its reply was lost,
// and the failing close afterwards does not replace it. Once the transfer has been opened a close
// is tried even on a dead module; before that there is nothing to close, so a failed probe ends
// the upload at once.
TEST_F(UploadTest, ModuleFailuresEndTheUploadAsSpecified) {
  const std::string status = "> p1 03 02 41 00 00 00 00 00";
  const std::string open = "> p1 02 C3 40 0C 20 00 00 00";
  const std::string piece0 = "> p1 02 C6 40 0F 11 22 33 44";
  // reports: switch 1, probe 2-3, open 4-5, piece 0 6-7, status 8-9, piece 1 written as 10
  const struct {
    const char* what;
    unsigned muteAfter;
    unsigned unplugAfter;
    TransferStatus result;
    bool closeFailed;  // a close never sent did not fail
    Text written;
  } cases[] = {
      {"stops answering in the data phase: the close is still sent", 10, 0, TransferReplyFailed, true,
       {status, open, piece0, status, "> p1 02 C6 40 0F 04 05 06 07", "> p1 02 C3 40 0C 00 00 00 00"}},
      {"unplugged in the data phase: the close is still tried", 0, 10, TransferRequestFailed, true,
       {status, open, piece0, status, "> p1 02 C6 40 0F 04 05 06 07 failed",
        "> p1 02 C3 40 0C 00 00 00 00 failed"}},
      {"no reply to the probe: nothing more, no close", 2, 0, TransferReplyFailed, false, {status}},
      {"probe not written: nothing more, no close", 0, 1, TransferRequestFailed, false, {status + " failed"}},
  };
  for (const auto& c : cases) {
    ViakitHandle handle = StartFaulty(c.muteAfter, c.unplugAfter);
    UploadOutcome outcome;
    EXPECT_EQ(UploadSequence(handle, 0x40, sequence_, {}, &outcome), c.result) << c.what;
    EXPECT_EQ(outcome.closeFailed, c.closeFailed) << c.what;
    EXPECT_EQ(Written(), c.written) << c.what;
  }
}

// Stored() has to weigh the device errors as well as the status: here all exchanges succeed and
// yet it is false. The second call, with the error gone, shows that nothing of the first result
// lingers.
TEST_F(UploadTest, UploadAndResumeHandsBackWhatTheUploadSaw) {
  ViakitHandle handle = StartWith(0x1501);
  Driver(0x20).State().transferError = 16;
  const UploadResult result = UploadAndResume(handle, 0x40, sequence_, 0x0F);
  EXPECT_EQ(result.status, TransferDone) << "every exchange went through";
  EXPECT_EQ(result.deviceErrors, std::vector<std::uint8_t>(64, 16));
  EXPECT_FALSE(result.closeFailed);
  EXPECT_FALSE(result.Stored());

  Driver(0x20).State().transferError = 0;
  EXPECT_TRUE(UploadAndResume(handle, 0x40, sequence_, 0x0F).Stored());
}

// Equal codes are counted together even when they alternate: 1, 3, 1, 3, 3 gives two of the first
// and three of the second. A single one reads "once", a code without a name is shown by number,
// and no errors with a good close give an empty text, meaning no warning.
TEST(UploadWarning, NamesWhatTheDriverReportedAndAMissedClose) {
  const struct {
    std::vector<std::uint8_t> codes;
    bool closeFailed;
    const char* text;
  } cases[] = {
      {std::vector<std::uint8_t>(64, 16), false,
       "The Quadrel reported transfer errors: transfer disabled (64 times). The new sequence may not have been "
       "stored."},
      {{}, true, "The transfer's closing command did not go through. The new sequence may not have been stored."},
      {{1, 3, 1, 3, 3}, true,
       "The Quadrel reported transfer errors: Error in header (2 times), code 3 (3 times), and the transfer's "
       "closing command did not go through. The new sequence may not have been stored."},
      {{8}, false,
       "The Quadrel reported transfer errors: Abort transfer (once). The new sequence may not have been stored."},
      {{}, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UploadWarning({TransferDone, c.codes, c.closeFailed}).English(), c.text);
}

TEST(SequenceText, EachLineGoesToTheDebugOutputAndARefusalKeepsTheOldBytes) {
  Text debug;
  SetDebugSink([&](std::string_view text) { debug.emplace_back(text); });
  files::SequenceData bytes{};
  Phrase error;
  ASSERT_TRUE(files::ParseSequenceText("ff\r\n7\n\nA0", bytes, error));
  EXPECT_EQ(debug, (Text{"ff\n", "7\n", "\n", "A0\n"}));
  // The empty third line takes a place in the sequence as a zero byte, so A0 lands at index 3 and
  // not 2. The carriage return is dropped, and the last line counts without a line end.
  EXPECT_EQ(bytes[3], 0xA0);

  std::string tooLong;
  for (int i = 0; i < 256; ++i) tooLong += "01\n";
  EXPECT_FALSE(files::ParseSequenceText(tooLong, bytes, error));
  EXPECT_EQ(error.English(), "line 256: more than 255 sequence bytes; a sequence holds 255");
  // The refused text consists of 01 lines, so a parser that stored while reading would have left
  // 0x01 here instead of the FF from the text before.
  EXPECT_EQ(bytes[0], 0xFF) << "a refused file stores nothing";

  EXPECT_FALSE(files::ReadSequenceFile("/nonexistent/a.xseq", bytes, error));
  EXPECT_EQ(error.English(), "/nonexistent/a.xseq: No such file or directory");
  // The sink refers to the local vector, so it must be gone before the test returns.
  SetDebugSink(nullptr);
}

// What the reading made of a text: the lines that gave bytes and the ones it bent, for
// the user to be told; a text without a hex byte, or with nothing but blanks, is told apart.
TEST(SequenceText, SaysHowManyLinesItReadAndWhichItBent) {
  using Bent = std::vector<std::tuple<std::size_t, std::string, int>>;
  struct Case {
    std::string text;
    std::size_t lines;
    // Line number counted from 1, the line as read, and the byte made of it. A character that is
    // no hex digit counts as zero in its place: "1G" gives 0x10, " 7" gives 0x07 and "xyz" gives
    // 0.
    Bent bent;
    bool blank;
    // True when no line was a proper hex byte, even if a bent line gave a value: "1G" yields 0x10
    // and still does not count. Five NUL characters show the difference to blank: they are no hex
    // byte, but no white space either.
    bool noHexByte;
  };
  std::string full;
  // Fills the sequence exactly. Empty lines beyond it are let through without being counted or
  // reported, whereas a 256th line holding a byte is refused.
  for (int i = 0; i < 255; ++i) full += "01\n";
  const Case cases[] = {
      {"", 0, {}, true, true},
      {"ff\r\n7\nA0", 3, {}, false, false},
      {"ff\n7\nA0\n\n", 4, {{4, "", 0}}, false, false},
      {"11\nxyz\n1G\n 7\n", 4, {{2, "xyz", 0}, {3, "1G", 0x10}, {4, " 7", 0x07}}, false, false},
      {" \n\t\n\n", 3, {{1, " ", 0}, {2, "\t", 0}, {3, "", 0}}, true, true},
      {std::string(5, '\0'), 1, {{1, std::string(5, '\0'), 0}}, false, true},
      {"Name:\tq\n1G\n", 2, {{1, "Name:\tq", 0}, {2, "1G", 0x10}}, false, true},
      {full + "\n\n", 255, {}, false, false},  // the empty lines after the 255th give no byte
  };
  for (const auto& c : cases) {
    files::SequenceData bytes{};
    files::SequenceReading reading;
    Phrase error;
    ASSERT_TRUE(files::ParseSequenceText(c.text, bytes, reading, error)) << error.English();
    EXPECT_EQ(reading.lines, c.lines) << c.text;
    Bent bent;
    for (const auto& line : reading.bent) bent.emplace_back(line.number, line.text, line.value);
    EXPECT_EQ(bent, c.bent) << c.text;
    EXPECT_EQ(reading.Blank(), c.blank) << c.text;
    EXPECT_EQ(reading.HoldsNoHexByte(), c.noHexByte) << c.text;
  }
}

// The reading summary changes nothing of what the old call gives: the same bytes, the same
// debug lines.
TEST(SequenceText, TheSummaryLeavesBytesAndDebugOutputAsTheyWere) {
  const std::string text = "ff\r\n7\n\nxyz\n1G";
  Text plain, summarised;
  files::SequenceData plainBytes{}, summarisedBytes{};
  files::SequenceReading reading;
  Phrase error;
  SetDebugSink([&](std::string_view line) { plain.emplace_back(line); });
  ASSERT_TRUE(files::ParseSequenceText(text, plainBytes, error));
  // A fresh sink for the second call keeps the two outputs apart, so they can be compared line by
  // line.
  SetDebugSink([&](std::string_view line) { summarised.emplace_back(line); });
  ASSERT_TRUE(files::ParseSequenceText(text, summarisedBytes, reading, error));
  SetDebugSink(nullptr);
  EXPECT_EQ(plain, (Text{"ff\n", "7\n", "\n", "xyz\n", "1G\n"}));
  EXPECT_EQ(summarised, plain);
  EXPECT_EQ(summarisedBytes, plainBytes);
  // Lines ff, 7, empty, xyz and 1G give FF 07 00 00 10; the bent last line sits at index 4 because
  // the two before it each hold a zero byte.
  EXPECT_EQ(summarisedBytes[4], 0x10);
}

}  // namespace
}  // namespace qdr::test
