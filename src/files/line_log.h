#pragma once
// A production line's log: one CSV row per driver, with a header, appended and synced row
// by row so that a power cut loses at most the row being written. A run started again with
// the same log reads it first: every serial in it counts as seen, every address a passed
// driver took counts as given.
//
//   time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s,
//     recipe_file,tool_version                                     (one line)
//   2026-12-15T11:40:00Z,Line 1,Ann,00001234,12345678,1.1.0.0,5D0C1A2B3C4D5E6F,0x20,CLAIM,
//     before the store,,r.cfg,0.1.0
//   2026-12-15T11:40:01Z,Line 1,Ann,00001234,12345678,1.1.0.0,5D0C1A2B3C4D5E6F,0x21,CLAIM,
//     before the address change,,r.cfg,0.1.0
//   2026-12-15T11:40:01Z,Line 1,Ann,00001234,12345678,1.1.0.0,5D0C1A2B3C4D5E6F,0x21,PASS,,
//     1.234,r.cfg,0.1.0
//
// A CLAIM row is no verdict: it is synced before the recipe's writes and store go to the
// driver, and again before its address change, so that a run that ends between a claim and the driver's
// verdict (a crash, a power cut) leaves the driver's serial and the address it may hold in
// the log. A log of the eleven columns earlier versions wrote is read, and appended to in
// its own form; a new log gets the thirteen.
//
// Fields holding a comma or a double quote are quoted, with quotes doubled. A row is one
// line: no cell holds a line break (LineLogTextRefusal keeps them out of what people give),
// so a line end ends a row even inside a quote, and a row cut inside its quote (a power
// cut, a full disk) never takes the rows after it.
// The log is read in spreadsheets too: a field that begins with =, +, - or @ is written
// with a ' before it so that it is not taken for a formula (and one that begins with '
// followed by one of these or another ', so that reading takes exactly one ' away again);
// rows keep the line ends of the log's header; a UTF-8 byte-order mark before the header is
// read past and kept.
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qdr::files {

inline constexpr const char* kLineLogHeader =
    "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s,recipe_file,tool_version";
// the header of the logs earlier versions wrote, without the last two columns
inline constexpr const char* kElevenColumnLineLogHeader =
    "time,station,operator,jig,serial,firmware,recipe,address,verdict,reason,duration_s";

// How a log writes its rows, as its header tells.
struct LineLogForm {
  bool elevenColumns = false;  // a log earlier versions began: no recipe_file, tool_version
  std::string lineEnd = "\n";  // the header's: "\n", or "\r\n" as spreadsheets save

  bool operator==(const LineLogForm&) const = default;
};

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
  std::string recipeFile;   // the recipe's file name as given
  std::string toolVersion;  // QUADREL_VERSION
  // a claim, not a verdict: verdict CLAIM, reason what the driver is about to be told,
  // address7 where it answers then (the factory address before the store, the new one
  // before the address change), no duration; passed and seconds are not written
  bool claim = false;
};

// The words in the reason of a driver that failed at an address change whose outcome could
// not be told: the row's address stays given to it.
inline constexpr const char* kAddressStaysTaken = " stays taken: check driver ";

// Text of the claim rows: the driver is about to be told to store the recipe, or to move.
inline constexpr const char* kClaimBeforeStore = "before the store";
inline constexpr const char* kClaimBeforeMove = "before the address change";

// A driver claimed whose verdict row never came: the run that worked it ended between the
// two (a crash, a power cut). It may hold the recipe, at any of the claims' addresses.
struct UnfinishedDriver {
  std::string serial;
  std::string jig;
  std::string time;            // of its first claim
  std::vector<int> addresses;  // the claims' addresses, in order: where it was, where it was to go
  std::size_t line = 0;        // of its first claim

  bool operator==(const UnfinishedDriver&) const = default;
};

// A driver's tries as a log's whole rows give them; a duplicate refused is no try.
struct DriverTries {
  std::size_t failed = 0;   // its FAIL rows
  std::string lastFailure;  // the reason of the last one ("channel test: channel 2 is Open, ...")
  bool closed = false;      // a PASS row, or a cut row (its verdict unknown): it never comes again

  bool operator==(const DriverTries&) const = default;
};

// What a log already holds.
struct LineLogHistory {
  // every driver serial, whatever its verdict, but for drivers that failed before they were
  // told to store (at "identity" or "recipe"): they keep nothing and may come again
  std::set<std::string> serials;
  // where passed drivers were left, any address a cut row gives, the address of a driver
  // whose address change could not be told (kAddressStaysTaken), and every address of an
  // unfinished driver's claims
  std::set<int> givenAddresses;
  // per serial, its tries: how often a driver that failed may come back is counted from them
  std::map<std::string, DriverTries> tries;
  std::size_t rows = 0;
  // rows that hold fewer fields than the header, or end inside a quote, cut off while they
  // were written (a power cut, a full disk): what they give whole counts as above; their
  // line numbers
  std::vector<std::size_t> cutRows;
  // the serial fields such rows end in, perhaps not whole: nothing can be concluded from them
  std::vector<std::string> partialSerials;
  // the text ends without a line end: the next row is started on a line of its own
  bool cutShort = false;
  // drivers claimed without a verdict after the claim, in the order of their claims: their
  // serials count as seen and their tries as closed, their claims' addresses as given
  std::vector<UnfinishedDriver> unfinished;
  LineLogForm form;  // the header's; a log without one gets the default
};

// Why text cannot be a cell of the log as people read it: "" for UTF-8 without control
// characters, else what is wrong: "byte 2 (0xFF) is not UTF-8", "character 2 is U+0009".
// C0 and C1 controls, DEL and the line and paragraph separators U+2028, U+2029 are
// control characters here: each would break a row, or a line of a spreadsheet's cell.
[[nodiscard]] std::string LineLogTextRefusal(std::string_view text);

// Reads a log's text (name only names it in messages). An empty text, or a byte-order mark
// alone, is an empty history. Returns false with error naming the file and line when the
// first line is neither kLineLogHeader nor kElevenColumnLineLogHeader or a row holds more
// fields than its header; out is then unchanged.
[[nodiscard]] bool ParseLineLog(const std::string& text, const std::string& name, LineLogHistory& out,
                                std::string& error);

// The row as a log of form writes it, with its line end.
[[nodiscard]] std::string LineLogText(const LineLogRow& row, const LineLogForm& form = {});

// A log open for appending. One process at a time: a second run on the same log is refused
// while the first holds it. Append may be called from several threads at once.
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

  // Appends the row in the log's form and waits until it is on the disk. Returns "" or the
  // reason.
  [[nodiscard]] std::string Append(const LineLogRow& row);

 private:
  // Locks fd's log for this process and reads it into history; fd is closed on a refusal.
  [[nodiscard]] std::string Take(int fd, LineLogHistory& history);
  [[nodiscard]] std::string WriteAndSync(const std::string& text);

  int fd_ = -1;
  std::string path_;
  bool needsHeader_ = false;   // the log is new or empty
  bool needsLineEnd_ = false;  // the log ends in a cut-short row
  LineLogForm form_;
  std::mutex writing_;  // one row at a time
};

}  // namespace qdr::files
