#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/file_read.h"
#include "common/user_folders.h"

namespace qdr {
namespace {

std::string Reason(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a save replaces: the target of a link, else path itself.
bool ResolveTarget(const std::string& requested, std::string& path, std::string& error) {
  path = requested;
  struct stat link {};
  if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* target = ::realpath(requested.c_str(), nullptr);
    if (target == nullptr) {
      error = Reason(requested, errno);
      return false;
    }
    path = target;
    std::free(target);
  }
  return true;
}

// A save writes its new file beside the old one and renames it over it: a folder that takes
// no new file (/proc, /sys, one the process may not write) cannot have a file replaced.
std::string NoNewFileReason(const std::string& requested, const std::string& path, int error) {
  return requested + ": cannot be replaced: no new file can be made in its folder " + FolderOf(path) + " (" +
         std::strerror(error) + ")";
}

// The temporary file a save writes, made in path's folder; -1 with errno when none can be.
int MakeTemporary(const std::string& path, std::string& temp) {
  std::string pattern = FolderOf(path) + "/.quadrel-save-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) temp = name.data();
  return fd;
}

// Why the file at path (already resolved) may not be replaced; empty when it may. existing
// is set when a file is there.
std::string Refusal(const std::string& requested, const std::string& path, struct stat& existing, bool& exists) {
  exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists) {
    if (errno != ENOENT) return Reason(requested, errno);
    // a new file needs its folder
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0) return Reason(requested, errno);
    if (!S_ISDIR(folder.st_mode)) return Reason(requested, ENOTDIR);
    if (::access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return Reason(requested, errno);
    return {};
  }
  if (S_ISDIR(existing.st_mode)) return Reason(requested, EISDIR);
  // the rename would turn a device node or a FIFO into a regular file
  if (!S_ISREG(existing.st_mode))
    return requested + ": not a regular file (" + FileTypeText(existing.st_mode) + "); only a regular file is replaced";
  // the rename would replace a file its owner made read-only; that is a refusal, not a save
  if (::access(path.c_str(), W_OK) != 0) return Reason(requested, errno);
  return {};
}

}  // namespace

std::string CheckReplaceable(const std::string& requested) {
  std::string path, error;
  if (!ResolveTarget(requested, path, error)) return error;
  struct stat existing {};
  bool exists = false;
  if (std::string refusal = Refusal(requested, path, existing, exists); !refusal.empty()) return refusal;
  // whether the folder takes the new file is known only by making one: root passes every
  // access check, also in /proc, where no file can be made
  std::string temp;
  const int fd = MakeTemporary(path, temp);
  if (fd < 0) return NoNewFileReason(requested, path, errno);
  ::close(fd);
  ::unlink(temp.c_str());
  return {};
}

std::string WriteFileAtomically(const std::string& requested, std::string_view content) {
  // a link stays a link: the file it points at is the one replaced
  std::string path, error;
  if (!ResolveTarget(requested, path, error)) return error;
  struct stat existing {};
  bool exists = false;
  if (std::string refusal = Refusal(requested, path, existing, exists); !refusal.empty()) return refusal;

  std::string temp;
  const int fd = MakeTemporary(path, temp);
  if (fd < 0) return NoNewFileReason(requested, path, errno);

  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Reason(requested, error);
  };

  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (exists && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // owner and group are kept where we may: only root may give a file to another user
  }
  if (!WriteAll(fd, content)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Reason(requested, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Reason(requested, error);
  }
  // the rename itself reaches the disk with the folder's own sync
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace qdr
