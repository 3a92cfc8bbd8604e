// Builds a line log row from the bytes, as a run may write it, and reads it back cut at
// every byte (a power cut, a full disk), followed by the line end the next run's Begin
// writes and a whole PASS row of another driver. The later row must always count (its
// serial seen, its address given); the cut row must be listed as cut, its whole fields
// count as a cut row's do and none that is only partly there. The row read whole gives
// back its serial. Anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "files/line_log.h"

namespace {

using qdr::files::LineLogForm;
using qdr::files::LineLogHistory;
using qdr::files::LineLogRow;

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // up to max bytes, as a cell a run would take: one LineLogTextRefusal refuses is kept
  // to its printable ASCII
  std::string Text(std::size_t max) {
    const std::size_t length = Byte() % (max + 1);
    std::string text;
    for (std::size_t i = 0; i < length && size > 0; ++i) text += static_cast<char>(Byte());
    if (qdr::files::LineLogTextRefusal(text).empty()) return text;
    std::string kept;
    for (const char c : text)
      if (c >= 0x20 && c < 0x7F) kept += c;
    return kept;
  }
};

bool FormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@'; }

// A cell as the log writes it: a ' before a would-be formula, quoted when it holds a comma
// or a double quote.
std::string Cell(const std::string& raw) {
  const bool mark = !raw.empty() && (FormulaStart(raw[0]) ||
                                     (raw.size() > 1 && raw[0] == '\'' && (FormulaStart(raw[1]) || raw[1] == '\'')));
  const std::string text = mark ? "'" + raw : raw;
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

constexpr const char* kSteps[] = {"identity", "duplicate", "recipe", "store", "channel test", "verify", "address"};
constexpr std::size_t kSerialField = 4;
constexpr std::size_t kAddressField = 7;
constexpr std::size_t kReasonField = 9;

[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "line_log_fuzz: the check on line %d does not hold\n", line);
  std::abort();
}

}  // namespace

#define CHECK(condition) ((condition) ? void() : Fail(__LINE__))

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  const std::uint8_t shape = in.Byte();
  static const char* const kLineEnds[] = {"\n", "\r\n", "\r"};
  const LineLogForm form{(shape & 1) != 0, kLineEnds[(shape >> 1) % 3]};
  const bool byteOrderMark = (shape & 8) != 0;

  LineLogRow row;
  row.claim = (shape >> 4) % 3 == 2;
  row.passed = (shape >> 4) % 3 == 0;
  // a serial not read: only a driver that failed (at its identity) has none
  const bool serialRead = row.claim || row.passed || (shape & 0x40) == 0;
  std::uint32_t serial = 0;
  for (int i = 0; i < 4; ++i) serial = serial << 8 | in.Byte();
  if (serialRead) row.serial = Hex8(serial);
  row.address7 = in.Byte() % 0x80;  // 0: not known
  const std::uint8_t step = in.Byte();
  const int high = in.Byte() << 8;
  row.seconds = (high | in.Byte()) / 100.0;
  row.time = in.Text(24);
  row.station = in.Text(24);
  row.operatorName = in.Text(24);
  row.jig = in.Text(24);
  row.firmware = in.Text(12);
  row.recipe = in.Text(20);
  row.recipeFile = in.Text(40);
  for (const char c : in.Text(8))  // the program's version: digits and dots
    row.toolVersion += c >= '0' && c <= '9' ? c : '.';
  const std::string reasonText = in.Text(60);
  if (row.claim) row.reason = step & 1 ? qdr::files::kClaimBeforeMove : qdr::files::kClaimBeforeStore;
  else if (!row.passed) row.reason = std::string(kSteps[step % 7]) + ": " + reasonText;

  // the other driver: another serial, passed at an address of its own
  LineLogRow other = row;
  other.serial = Hex8(serial ^ 0x01000000u);
  other.address7 = row.address7 % 0x7F + 1;
  other.passed = true;
  other.claim = false;
  other.reason.clear();
  const std::string otherText = qdr::files::LineLogText(other, form);

  // the row's cells, each as written, and where each ends in its text
  char address[8] = "";
  if (row.address7 != 0) std::snprintf(address, sizeof address, "0x%02X", row.address7);
  char seconds[32] = "";
  if (!row.claim) std::snprintf(seconds, sizeof seconds, "%.3f", row.seconds);
  const char* verdict = row.claim ? "CLAIM" : row.passed ? "PASS" : "FAIL";
  std::vector<std::string> cells = {Cell(row.time),   Cell(row.station), Cell(row.operatorName), Cell(row.jig),
                                    Cell(row.serial), Cell(row.firmware), Cell(row.recipe),      address,
                                    verdict,          Cell(row.reason),   seconds};
  if (!form.elevenColumns) cells.insert(cells.end(), {Cell(row.recipeFile), row.toolVersion});
  std::string rowText;
  std::vector<std::size_t> ends;  // of each cell: where its comma or the line end is
  for (const auto& cell : cells) {
    if (!ends.empty()) rowText += ',';
    rowText += cell;
    ends.push_back(rowText.size());
  }
  rowText += form.lineEnd;
  CHECK(qdr::files::LineLogText(row, form) == rowText);

  const std::string header = std::string(byteOrderMark ? "\xEF\xBB\xBF" : "") +
                             (form.elevenColumns ? qdr::files::kElevenColumnLineLogHeader
                                                 : qdr::files::kLineLogHeader) +
                             form.lineEnd;
  // a driver that failed before it was told to store keeps nothing: its serial may come again
  const bool keptNothing = !row.claim && !row.passed &&
                           (row.reason.rfind("identity: ", 0) == 0 || row.reason.rfind("recipe: ", 0) == 0);
  const std::size_t lastField = ends[ends.size() - 2] + 1;  // where the last cell begins
  std::string error;

  // the row read whole, alone
  LineLogHistory whole;
  CHECK(qdr::files::ParseLineLog(header + rowText, "fuzz.csv", whole, error));
  CHECK(whole.rows == 1 && whole.cutRows.empty() && !whole.cutShort && whole.form == form);
  if (serialRead) CHECK(whole.serials.count(row.serial) == (keptNothing ? 0u : 1u));

  for (std::size_t cut = 0; cut < rowText.size(); ++cut) {
    std::string log = header + rowText.substr(0, cut);
    // the next run's Begin ends a row cut short with a line end
    const bool cutShort = cut > 0 && log.back() != '\n' && log.back() != '\r';
    if (cut == rowText.size() - form.lineEnd.size() || cut == 1) {
      LineLogHistory before;
      CHECK(qdr::files::ParseLineLog(log, "fuzz.csv", before, error) && before.cutShort == cutShort);
    }
    if (cutShort) log += form.lineEnd;
    log += otherText;
    LineLogHistory history;
    CHECK(qdr::files::ParseLineLog(log, "fuzz.csv", history, error));
    CHECK(history.form == form && !history.cutShort);
    CHECK(history.serials.count(other.serial) == 1 && history.givenAddresses.count(other.address7) == 1);
    CHECK(history.tries[other.serial].closed);
    CHECK(history.rows == (cut > 0 ? 2u : 1u));

    // a cut inside the last cell cannot be told from a whole one (it is never quoted): the
    // fields before it are whole and the row is read by its verdict
    const bool cutRow = cut > 0 && cut < lastField;
    CHECK(history.cutRows == (cutRow ? std::vector<std::size_t>{2} : std::vector<std::size_t>{}));
    std::size_t wholeFields = cells.size();
    if (cutRow) {
      wholeFields = 0;
      while (ends[wholeFields] < cut) ++wholeFields;
    }
    const bool verdictUnknown = cutRow && wholeFields <= kReasonField;
    std::set<std::string> serials = {other.serial};
    if (cut > 0 && serialRead && wholeFields > kSerialField && (verdictUnknown || !keptNothing))
      serials.insert(row.serial);
    CHECK(history.serials == serials);
    std::set<int> addresses = {other.address7};
    if (cut > 0 && row.address7 != 0 && wholeFields > kAddressField && (verdictUnknown || row.claim || row.passed))
      addresses.insert(row.address7);
    CHECK(history.givenAddresses == addresses);
    // a serial cell the cut ends in is only partly there, and only noted
    const bool inSerial = cutRow && wholeFields == kSerialField;
    CHECK(history.partialSerials.size() == (inSerial ? 1u : 0u));
    if (inSerial) CHECK(row.serial.rfind(history.partialSerials[0], 0) == 0);
  }
  return 0;
}
