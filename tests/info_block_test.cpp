// The information block of any length, read end to end through `quadrelctl info`: the
// reports on the wire, what is shown, and that the exchange after the block gets its own
// reply (no block reply is left queued to be taken for it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/atomic_file.h"

namespace qdr::test {
namespace {

using Text = std::vector<std::string>;

struct BlockCase {
  const char* name;
  std::string product;
  std::string module;      // more keys of the module, such as its bytes per block reply
  std::string infoBlock;   // the driver's raw block
  Text wire;               // from the block's second pointer write to the reply of the next exchange
  Text shown;              // the Serial, Revision and Info block rows
};

// A trace line without the zeros that pad the report.
std::string Trimmed(std::string line) {
  while (line.size() > 8 && line.compare(line.size() - 3, 3, " 00") == 0) line.resize(line.size() - 3);
  return line;
}

std::string Repeat(const std::string& byte, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " " + byte;
  return text;
}

class InfoBlock : public Cli, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(InfoBlock, IsReadAndShownWhateverItsLength) {
  const BlockCase& c = GetParam();
  ASSERT_EQ(WriteFileAtomically(bench_, R"({"timeouts": "instant", "interfaces": [{"product": ")" + c.product +
                                            "\"" + c.module + R"(, "devices": [{"address": "0x20", "info_block": ")" +
                                            c.infoBlock + "\"}]}]}"),
            "");
  const CliResult result = Run({"--device", "20", "info"});
  ASSERT_EQ(result.status, 0) << result.err;

  Text trace;
  for (const std::string& line : SplitLines(result.err)) trace.push_back(Trimmed(line));
  const std::string pipe = c.product == "0x1504" ? "p2" : "p1";
  // the second pointer write to 0x01 opens the block read; the pointer write to 0x0B follows it
  std::size_t first = 0;
  for (int seen = 0; first < trace.size() && seen < 2; ++first)
    if (trace[first] == "> " + pipe + " 02 C2 40 01") ++seen;
  ++first;  // past that write's reply
  std::size_t last = first;
  while (last < trace.size() && trace[last] != "> " + pipe + " 02 C2 40 0B") ++last;
  ASSERT_LT(last + 1, trace.size()) << result.err;
  const Text wire(trace.begin() + static_cast<std::ptrdiff_t>(first), trace.begin() + static_cast<std::ptrdiff_t>(last + 2));
  EXPECT_EQ(wire, c.wire);

  Text shown;
  for (const std::string& line : SplitLines(result.out))
    if (line.rfind("Serial", 0) == 0 || line.rfind("Revision", 0) == 0 || line.rfind("Info block", 0) == 0)
      shown.push_back(line);
  EXPECT_EQ(shown, c.shown);
}

const std::string kIdentity = "785634120011";  // serial 0x12345678, firmware 1.1.0.0
const std::string kSerial = "Serial        12345678";
const std::string kRevision = "Revision      1.1.0.0 (firmware 1100)";
const std::string kNoSerial = "Serial        00000000";
const std::string kNoRevision = "Revision      0.0.0.0 (firmware 0)";
const std::string kTooShort = " (too short for serial and firmware: what it lacks shows as 0)";

INSTANTIATE_TEST_SUITE_P(
    Lengths, InfoBlock,
    ::testing::Values(
        // fourteen bytes come as 6 + 6 + 2 and give 5 + 6 + 2 after the length byte
        BlockCase{"Fourteen8Byte", "0x1501", "", "0E" + kIdentity + "AABBCCDDEEFF01",
                  {"> p1 03 0E 41", "< p1 03 06 0E 78 56 34 12", "< p1 03 06 11 AA BB CC DD EE",
                   "< p1 03 02 FF 01", "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kSerial, kRevision, "Info block    length 14: 0E 78 56 34 12 00 11 AA BB CC DD EE FF 01"}},
        // a 64-byte module sends them in one reply, and only that one is read
        BlockCase{"Fourteen64Byte", "0x1503", "", "0E" + kIdentity + "AABBCCDDEEFF01",
                  {"> p1 03 0E 41", "< p1 03 0E 0E 78 56 34 12 00 11 AA BB CC DD EE FF 01",
                   "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kSerial, kRevision, "Info block    length 14: 0E 78 56 34 12 00 11 AA BB CC DD EE FF 01"}},
        BlockCase{"Fourteen64ByteIn6BytePieces", "0x1504", R"(, "block_reply_bytes": 6)",
                  "0E" + kIdentity + "AABBCCDDEEFF01",
                  {"> p2 03 0E 41", "< p2 03 06 0E 78 56 34 12", "< p2 03 06 11 AA BB CC DD EE",
                   "< p2 03 02 FF 01", "> p2 02 C2 40 0B", "< p2 02 02"},
                  {kSerial, kRevision, "Info block    length 14: 0E 78 56 34 12 00 11 AA BB CC DD EE FF 01"}},
        // the request for no bytes is still written, and no reply is read for it
        BlockCase{"Zero", "0x1501", "", "00", {"> p1 03 00 41", "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kNoSerial, kNoRevision, "Info block    length 0: 00" + kTooShort}},
        // one reply, holding only the length byte: nothing is taken
        BlockCase{"One", "0x1501", "", "01", {"> p1 03 01 41", "< p1 03 01 01", "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kNoSerial, kNoRevision, "Info block    length 1: 01" + kTooShort}},
        BlockCase{"Three", "0x1501", "", "037856", {"> p1 03 03 41", "< p1 03 03 03 78 56", "> p1 02 C2 40 0B", "< p1 02 02"},
                  {"Serial        00005678", kNoRevision, "Info block    length 3: 03 78 56" + kTooShort}},
        // a length byte beyond what one reply carries and beyond the 64 bytes kept: bytes
        // past the driver's block read as FF
        BlockCase{"SeventyOn64Byte", "0x1503", "", "46" + kIdentity,
                  {"> p1 03 46 41", "< p1 03 3E 46 78 56 34 12 00 11" + Repeat("FF", 55),
                   "< p1 03 08" + Repeat("FF", 8), "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kSerial, kRevision,
                   "Info block    length 70: 46 78 56 34 12 00 11" + Repeat("FF", 58) + " ... (65 of 70 bytes kept)"}},
        BlockCase{"ThirteenIn8ByteReplies", "0x1500", "", "0D" + kIdentity + "0102030405",
                  {"> p1 03 0D 41", "< p1 03 06 0D 78 56 34 12", "< p1 03 06 11 01 02 03 04 05",
                   "< p1 03 01 FF", "> p1 02 C2 40 0B", "< p1 02 02"},
                  {kSerial, kRevision, "Info block    length 13: 0D 78 56 34 12 00 11 01 02 03 04 05 FF"}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qdr::test
