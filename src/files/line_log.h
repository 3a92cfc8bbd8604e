#pragma once
// A production line's log: one CSV row per driver, with a header, appended and synced row
// by row so that a power cut loses at most the row being written. A run started again with
// the same log reads it first: every serial in it counts as seen, every address a passed
// driver took counts as given.
//
//   time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s
//   2026-12-15T11:40:00Z,Line 1,Ann,00001234,12345678,1.1.0.0,5D0C1A2B3C4D5E6F,0x21,PASS,,1.234
//
// Fields holding a comma, a double quote or a line break are quoted, with quotes doubled.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace qdr::files {

inline constexpr const char* kLineLogHeader =
    "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s";

struct LineLogRow {
  std::string time;      // ISO 8601, UTC
  std::string station;
  std::string operatorName;
  std::string jig;       // the interface module's serial
  std::string serial;    // the driver's eight hex digits; "" when it was not read
  std::string firmware;  // "1.1.0.0"; "" when not read
  std::string recipe;    // RecipeHash
  int address7 = 0;      // where the driver was left; 0: unknown
  bool passed = false;
  std::string reason;    // "" for a pass: "channel test: channel 2 is Open, expected OK"
  double seconds = 0;    // from the driver seen on the jig to its verdict
};

// What a log already holds.
struct LineLogHistory {
  // every driver serial, whatever its verdict, but for drivers that failed before they were
  // told to store (at "identity" or "recipe"): they keep nothing and may come again
  std::set<std::string> serials;
  std::set<int> givenAddresses;  // where passed drivers were left, and any address a cut row gives
  std::size_t rows = 0;
  // rows that hold fewer than eleven fields, cut off while they were written (a power cut, a
  // full disk): what they give whole counts as above; their line numbers
  std::vector<std::size_t> cutRows;
  // the serial fields such rows end in, perhaps not whole: nothing can be concluded from them
  std::vector<std::string> partialSerials;
  // the text ends without a line end: the next row is started on a line of its own
  bool cutShort = false;
};

// Reads a log's text (name only names it in messages). An empty text is an empty history.
// Returns false with error naming the file and line when the first line is not
// kLineLogHeader or a row holds more than eleven fields; out is then unchanged.
[[nodiscard]] bool ParseLineLog(const std::string& text, const std::string& name, LineLogHistory& out,
                                std::string& error);

// The row as the log writes it, with its line end.
[[nodiscard]] std::string LineLogText(const LineLogRow& row);

// A log open for appending. One process at a time: a second run on the same log is refused
// while the first holds it.
class LineLogWriter {
 public:
  LineLogWriter() = default;
  ~LineLogWriter();
  LineLogWriter(const LineLogWriter&) = delete;
  LineLogWriter& operator=(const LineLogWriter&) = delete;

  // Opens the log at path for appending, takes it for this process, and reads what it
  // holds into history; a log not there yet (an empty history) is only checked for a folder
  // that can take it. Nothing is written and nothing made, so a run refused after Open
  // leaves no trace in the log. Returns "" or the reason, naming the path.
  [[nodiscard]] std::string Open(const std::string& path, LineLogHistory& history);

  // Readies the log for rows once the run goes ahead: makes and takes a log that was not
  // there at Open (reading into history what another run may have written to it since),
  // and gives a new or empty log its header, a cut-short one a line end. Returns "" or the
  // reason; a log made here that could not get its header is removed again.
  [[nodiscard]] std::string Begin(LineLogHistory& history);

  // Appends the row and waits until it is on the disk. Returns "" or the reason.
  [[nodiscard]] std::string Append(const LineLogRow& row);

 private:
  // Locks fd's log for this process and reads it into history; fd is closed on a refusal.
  [[nodiscard]] std::string Take(int fd, LineLogHistory& history);
  [[nodiscard]] std::string WriteAndSync(const std::string& text);

  int fd_ = -1;
  std::string path_;
  bool needsHeader_ = false;   // the log is new or empty
  bool needsLineEnd_ = false;  // the log ends in a cut-short row
};

}  // namespace qdr::files
