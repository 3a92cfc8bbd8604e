#include "files/line_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "common/file_read.h"
#include "common/user_folders.h"
#include "files/line_recipe.h"

namespace qdr::files {
namespace {

constexpr FileKind kLineLogFile{"line log", 256u * 1024 * 1024};
constexpr std::size_t kElevenFields = 11;
constexpr std::size_t kFields = 13;
constexpr std::size_t kJigField = 3;
constexpr std::size_t kSerialField = 4;
constexpr std::size_t kAddressField = 7;
constexpr std::size_t kVerdictField = 8;
constexpr std::size_t kReasonField = 9;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kClaimVerdict = "CLAIM";

// A field a spreadsheet would take for a formula begins with one of these; a ' before it
// keeps it text.
bool FormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@'; }

// The ' written before a field that a spreadsheet would evaluate, and before one that
// begins with ' and would otherwise lose it when read back.
bool TakesQuoteMark(std::string_view text) {
  return !text.empty() && (FormulaStart(text[0]) || (text.size() > 1 && text[0] == '\'' &&
                                                     (FormulaStart(text[1]) || text[1] == '\'')));
}

std::string Field(const std::string& raw) {
  const std::string text = TakesQuoteMark(raw) ? "'" + raw : raw;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// One row of the log: its fields, as far as its line goes.
struct Record {
  std::vector<std::string> fields{1};
  bool ended = false;      // its line end was read; false when the text ends first
  bool openQuote = false;  // a quoted field was still open at its line end: the row was cut
};

// The record from at on, at moved past its line end. A row is one line: no field holds a
// line break, so a line end ends the record even inside a quoted field. Such a quote was
// cut off with its row (a power cut, a full disk), and the rows after it are rows again.
Record ReadRecord(const std::string& text, std::size_t& at) {
  Record record;
  std::vector<std::string>& fields = record.fields;
  bool quoted = false;
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && at < text.size() && text[at] == '\n') ++at;
      record.ended = true;
      break;
    }
    if (quoted) {
      if (c != '"') fields.back() += c;
      else if (at < text.size() && text[at] == '"') fields.back() += text[at++];
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  record.openQuote = quoted;
  return record;
}

// The field as it was before Field wrote it: the ' before a would-be formula taken away.
void TakeQuoteMark(std::string& field) {
  if (field.size() > 1 && field[0] == '\'' && (FormulaStart(field[1]) || field[1] == '\'')) field.erase(0, 1);
}

// A driver that failed before it was told to store (its identity, the recipe's writes)
// keeps nothing of the line: it may come again, after its contacts were seen to.
bool KeptNothing(const std::vector<std::string>& fields) {
  if (fields[kVerdictField] != "FAIL") return false;
  const std::string& reason = fields[kReasonField];
  return reason.rfind("identity: ", 0) == 0 || reason.rfind("recipe: ", 0) == 0;
}

// A driver that failed at its address change whose outcome could not be told: it may sit
// at the row's address, which stays given.
bool MayHoldItsAddress(const std::vector<std::string>& fields) {
  return fields[kVerdictField] == "FAIL" && fields[kReasonField].rfind("address: ", 0) == 0 &&
         fields[kReasonField].find(kAddressStaysTaken) != std::string::npos;
}

// A row's try of its driver: a cut row's verdict is not known, so that driver never comes
// again; a duplicate refused had nothing written to it and is no try.
void CountTry(const std::vector<std::string>& fields, bool cut, DriverTries& tries) {
  if (cut || fields[kVerdictField] == "PASS") {
    tries.closed = true;
  } else if (fields[kVerdictField] == "FAIL" && fields[kReasonField].rfind("duplicate: ", 0) != 0) {
    ++tries.failed;
    tries.lastFailure = fields[kReasonField];
  }
}

std::string SystemError(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::string LineLogTextRefusal(std::string_view text) {
  std::size_t character = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++character;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // the sequence's length by its first byte, and the least code point a sequence of that
    // length may stand for: a longer form than needed is not UTF-8
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = length != 0 && at + length <= text.size();
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; valid && i < length; ++i) {
      valid = (byte(at + i) & 0xC0) == 0x80;
      code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    if (valid && length > 1) valid = code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    char what[48];
    if (!valid) {
      std::snprintf(what, sizeof what, "byte %zu (0x%02X) is not UTF-8", at + 1, static_cast<unsigned>(lead));
      return what;
    }
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
      std::snprintf(what, sizeof what, "character %zu is U+%04X", character, static_cast<unsigned>(code));
      return what;
    }
    at += length;
  }
  return {};
}

bool ParseLineLog(const std::string& text, const std::string& name, LineLogHistory& out, std::string& error) {
  LineLogHistory history;
  // a spreadsheet that saved the log may have put a byte-order mark before the header
  std::size_t at = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
  if (at == text.size()) {
    out = history;
    return true;
  }
  std::size_t line = 1;
  const Record header = ReadRecord(text, at);
  std::string headerText;
  for (const auto& field : header.fields) headerText += (headerText.empty() ? "" : ",") + field;
  if (headerText != kLineLogHeader && headerText != kElevenColumnLineLogHeader) {
    error = name + ": not a line log: its first line is not \"" + std::string(kLineLogHeader) + "\"";
    return false;
  }
  history.form.elevenColumns = headerText == kElevenColumnLineLogHeader;
  if (header.ended) history.form.lineEnd = text[at - 1] == '\r' ? "\r" : text[at - 2] == '\r' ? "\r\n" : "\n";
  const std::size_t fieldCount = history.form.elevenColumns ? kElevenFields : kFields;
  // the claims still waiting for their driver's verdict, by serial and jig
  std::map<std::pair<std::string, std::string>, UnfinishedDriver> claimed;
  while (at < text.size()) {
    ++line;
    // a blank line; one holding "" alone is a row cut inside its first field
    if (text[at] == '\n' || text[at] == '\r') {
      at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
      continue;
    }
    Record record = ReadRecord(text, at);
    std::vector<std::string>& fields = record.fields;
    if (fields.size() > fieldCount) {
      error = name + ": line " + std::to_string(line) + " holds " + std::to_string(fields.size()) +
              " fields; a line log row holds " + std::to_string(fieldCount);
      return false;
    }
    for (auto& field : fields) TakeQuoteMark(field);
    ++history.rows;
    // a row of fewer fields, or one whose quote is still open at its line end, was cut off
    // while it was written (a power cut, a full disk): whatever it gives whole still counts,
    // so that driver is not programmed again unseen and its address not given twice; its
    // last field may be only partly there. One that lost only what follows its reason is
    // read by its verdict.
    const bool cutRow = fields.size() < fieldCount || record.openQuote;
    if (cutRow) history.cutRows.push_back(line);
    const bool cut = cutRow && fields.size() <= kReasonField + 1;
    const auto whole = [&](std::size_t field) { return fields.size() > field + (cutRow ? 1 : 0); };
    int address7 = 0;
    if (!cut && fields[kVerdictField] == kClaimVerdict) {
      UnfinishedDriver& driver = claimed[{fields[kSerialField], fields[kJigField]}];
      if (driver.addresses.empty()) driver = {fields[kSerialField], fields[kJigField], fields[0], {}, line};
      if (ParseHexAddress(fields[kAddressField], address7)) driver.addresses.push_back(address7);
      continue;
    }
    // the verdict of a driver claimed; a duplicate refused is another driver's row
    if (!cut && fields[kReasonField].rfind("duplicate: ", 0) != 0)
      claimed.erase({fields[kSerialField], fields[kJigField]});
    if (whole(kSerialField) && !fields[kSerialField].empty()) {
      if (cut || !KeptNothing(fields)) history.serials.insert(fields[kSerialField]);
      CountTry(fields, cut, history.tries[fields[kSerialField]]);
    } else if (fields.size() == kSerialField + 1) {
      history.partialSerials.push_back(fields[kSerialField]);
    }
    if (whole(kAddressField) && (cut || fields[kVerdictField] == "PASS" || MayHoldItsAddress(fields)) &&
        ParseHexAddress(fields[kAddressField], address7))
      history.givenAddresses.insert(address7);
  }
  if (text.back() != '\n' && text.back() != '\r') history.cutShort = true;
  // a claim without a verdict: the driver may hold the recipe, at any address it was
  // claimed for, and is never worked again unseen
  for (auto& [key, driver] : claimed) {
    history.serials.insert(driver.serial);
    history.tries[driver.serial].closed = true;
    history.givenAddresses.insert(driver.addresses.begin(), driver.addresses.end());
    history.unfinished.push_back(std::move(driver));
  }
  std::sort(history.unfinished.begin(), history.unfinished.end(),
            [](const UnfinishedDriver& a, const UnfinishedDriver& b) { return a.line < b.line; });
  out = std::move(history);
  return true;
}

std::string LineLogText(const LineLogRow& row, const LineLogForm& form) {
  char address[8] = "";
  if (row.address7 != 0) std::snprintf(address, sizeof address, "0x%02X", row.address7);
  char seconds[32] = "";
  if (!row.claim) std::snprintf(seconds, sizeof seconds, "%.3f", row.seconds);
  std::string text = Field(row.time) + "," + Field(row.station) + "," + Field(row.operatorName) + "," +
                     Field(row.jig) + "," + Field(row.serial) + "," + Field(row.firmware) + "," + Field(row.recipe) +
                     "," + address + "," + (row.claim ? kClaimVerdict : row.passed ? "PASS" : "FAIL") + "," +
                     Field(row.reason) + "," + seconds;
  if (!form.elevenColumns) text += "," + Field(row.recipeFile) + "," + Field(row.toolVersion);
  return text + form.lineEnd;
}

LineLogWriter::~LineLogWriter() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LineLogWriter::Open(const std::string& path, LineLogHistory& history) {
  path_ = path;
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) return Take(fd, history);
  if (errno != ENOENT) return SystemError(path);
  // a new log is made by Begin; a folder that could not take it refuses the run now
  if (::access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return SystemError(path);
  history = LineLogHistory{};
  needsHeader_ = true;
  needsLineEnd_ = false;
  form_ = history.form;
  return {};
}

std::string LineLogWriter::Begin(LineLogHistory& history) {
  bool made = false;
  if (fd_ < 0) {
    int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    made = fd >= 0;
    // another run made it since Open: it is taken and read as any log that was there
    if (fd < 0 && errno == EEXIST) fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return SystemError(path_);
    // a log just made may already be taken by a run that found it there: it is that run's
    if (std::string reason = Take(fd, history); !reason.empty()) return reason;
  }
  if (needsHeader_) {
    if (std::string reason = WriteAndSync(std::string(kLineLogHeader) + form_.lineEnd); !reason.empty()) {
      // a log this run made and could not start is not left behind half-written
      if (made) {
        (void)::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
      }
      return reason;
    }
    needsHeader_ = false;
    // a new file's name must reach the disk too, or a power cut can lose the whole log
    if (const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
    return {};
  }
  if (needsLineEnd_) {
    if (std::string reason = WriteAndSync(form_.lineEnd); !reason.empty()) return reason;
    needsLineEnd_ = false;
  }
  return {};
}

std::string LineLogWriter::Take(int fd, LineLogHistory& history) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string reason = busy ? path_ + ": another line run is writing this log" : SystemError(path_);
    ::close(fd);
    return reason;
  }
  std::string text;
  std::string error;
  if (!ReadOpenFile(fd, path_, kLineLogFile, text, error) || !ParseLineLog(text, path_, history, error)) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  // an empty log, or one with a byte-order mark alone, gets the header after it
  needsHeader_ = text.empty() || text == kByteOrderMark;
  needsLineEnd_ = history.cutShort;
  form_ = history.form;
  return {};
}

std::string LineLogWriter::Append(const LineLogRow& row) { return WriteAndSync(LineLogText(row, form_)); }

std::string LineLogWriter::WriteAndSync(const std::string& text) {
  const std::lock_guard lock(writing_);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemError(path_);
    }
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(fd_) != 0) return SystemError(path_);
  return {};
}

}  // namespace qdr::files
