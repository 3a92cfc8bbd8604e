#include "files/line_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/file_read.h"
#include "common/user_folders.h"
#include "files/line_recipe.h"

namespace qdr::files {
namespace {

constexpr FileKind kLineLogFile{"line log", 256u * 1024 * 1024};
constexpr std::size_t kFields = 11;
constexpr std::size_t kSerialField = 4;
constexpr std::size_t kAddressField = 7;
constexpr std::size_t kVerdictField = 8;
constexpr std::size_t kReasonField = 9;

std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// One CSV record from at on: its fields, and at moved past its line end. complete is false
// when the text ends before the record's line end.
std::vector<std::string> Record(const std::string& text, std::size_t& at, bool& complete) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  complete = false;
  while (at < text.size()) {
    const char c = text[at++];
    if (quoted) {
      if (c != '"') fields.back() += c;
      else if (at < text.size() && text[at] == '"') fields.back() += text[at++];
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && at < text.size() && text[at] == '\n') ++at;
      complete = true;
      return fields;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A driver that failed before it was told to store (its identity, the recipe's writes)
// keeps nothing of the line: it may come again, after its contacts were seen to.
bool KeptNothing(const std::vector<std::string>& fields) {
  if (fields[kVerdictField] != "FAIL") return false;
  const std::string& reason = fields[kReasonField];
  return reason.rfind("identity: ", 0) == 0 || reason.rfind("recipe: ", 0) == 0;
}

std::string SystemError(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

bool ParseLineLog(const std::string& text, const std::string& name, LineLogHistory& out, std::string& error) {
  LineLogHistory history;
  if (text.empty()) {
    out = history;
    return true;
  }
  std::size_t at = 0;
  bool complete = false;
  std::size_t line = 1;
  const std::vector<std::string> header = Record(text, at, complete);
  std::string headerText;
  for (const auto& field : header) headerText += (headerText.empty() ? "" : ",") + field;
  if (headerText != kLineLogHeader) {
    error = name + ": not a line log: its first line is not \"" + std::string(kLineLogHeader) + "\"";
    return false;
  }
  while (at < text.size()) {
    ++line;
    const std::vector<std::string> fields = Record(text, at, complete);
    if (complete && fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    if (fields.size() > kFields) {
      error = name + ": line " + std::to_string(line) + " holds " + std::to_string(fields.size()) +
              " fields; a line log row holds " + std::to_string(kFields);
      return false;
    }
    ++history.rows;
    // a row of fewer fields was cut off while it was written (a power cut, a full disk):
    // whatever it gives whole still counts, so that driver is not programmed again unseen
    // and its address not given twice
    const bool cut = fields.size() < kFields;
    const auto whole = [&](std::size_t field) { return fields.size() > field + (cut ? 1 : 0); };
    if (cut) history.cutRows.push_back(line);
    if (whole(kSerialField) && !fields[kSerialField].empty()) {
      if (cut || !KeptNothing(fields)) history.serials.insert(fields[kSerialField]);
    } else if (fields.size() == kSerialField + 1) {
      history.partialSerials.push_back(fields[kSerialField]);
    }
    int address7 = 0;
    if (whole(kAddressField) && (cut || fields[kVerdictField] == "PASS") &&
        ParseHexAddress(fields[kAddressField], address7))
      history.givenAddresses.insert(address7);
  }
  if (text.back() != '\n' && text.back() != '\r') history.cutShort = true;
  out = std::move(history);
  return true;
}

std::string LineLogText(const LineLogRow& row) {
  char address[8] = "";
  if (row.address7 != 0) std::snprintf(address, sizeof address, "0x%02X", row.address7);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", row.seconds);
  return Field(row.time) + "," + Field(row.station) + "," + Field(row.operatorName) + "," + Field(row.jig) + "," +
         Field(row.serial) + "," + Field(row.firmware) + "," + Field(row.recipe) + "," + address + "," +
         (row.passed ? "PASS" : "FAIL") + "," + Field(row.reason) + "," + seconds + "\n";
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
    if (std::string reason = WriteAndSync(std::string(kLineLogHeader) + "\n"); !reason.empty()) {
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
    if (std::string reason = WriteAndSync("\n"); !reason.empty()) return reason;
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
  needsHeader_ = text.empty();
  needsLineEnd_ = history.cutShort;
  return {};
}

std::string LineLogWriter::Append(const LineLogRow& row) { return WriteAndSync(LineLogText(row)); }

std::string LineLogWriter::WriteAndSync(const std::string& text) {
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
