/*
 * Reads a regular file into memory under a size limit and words the reason when it refuses one.
 * ReadWholeFile opens the path and hands the descriptor to ReadOpenFile, which checks type and
 * size through that descriptor, so the file checked is the file read even if the path is replaced
 * meanwhile. content is assigned only after the last read; on failure it keeps its old value and
 * error is set.
 */
#include "common/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qdr {
namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

}  // namespace

const char* FileTypeText(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    default: return "a special file";
  }
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  // Only exact multiples get a unit: 1048576 gives "1 MiB", while 1536 gives "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadOpenFile(int fd, const std::string& path, const FileKind& kind, std::string& content,
                  std::string& error) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = Reason(path, errno);
    return false;
  }
  // Tested ahead of the general refusal below, so that a folder gets the system's own wording.
  if (S_ISDIR(info.st_mode)) {
    error = Reason(path, EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file (" + FileTypeText(info.st_mode) + "); a " + kind.name +
            " is read from a regular file only";
    return false;
  }
  auto tooLarge = [&] {
    error = path + ": larger than a " + kind.name + " may be (" + SizeText(kind.maxBytes) + "); it was not read";
    return false;
  };
  // A file of exactly maxBytes passes here and in the loop.
  if (static_cast<std::size_t>(info.st_size) > kind.maxBytes) return tooLarge();
  // the file may grow while it is read: one byte more than the limit tells
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    // The offset is the length of text, so a short read continues where it ended and fd's own
    // offset never moves.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(path, errno);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kind.maxBytes) return tooLarge();
  }
  content = std::move(text);
  return true;
}

bool ReadWholeFile(const std::string& path, const FileKind& kind, std::string& content, std::string& error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  const bool read = ReadOpenFile(fd, path, kind, content, error);
  ::close(fd);
  return read;
}

}  // namespace qdr
