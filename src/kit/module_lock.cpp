#include "kit/module_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "common/file_read.h"

namespace qdr::kit {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetry = std::chrono::milliseconds(10);

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

flock WholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// The process holding a lock that conflicts with one of type on fd: its number, 0 when
// there is none (or it cannot be seen from here).
pid_t Holder(int fd, short type) {
  flock lock = WholeFile(type);
  if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return lock.l_pid;
}

// The first line, up to its first NUL, of a small file under /proc; empty when it cannot be read.
std::string ProcText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return {};
  std::string line(text, static_cast<std::size_t>(n));
  line = line.substr(0, line.find_first_of(std::string("\n\0", 2)));
  return line;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name the user knows the process by: its program file's name. comm would do, but the
// kernel cuts it at 15 characters ("quadrel-configu"); exe can only be read for a process of
// one's own user, argv[0] for any.
std::string ProcessName(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char target[4096];
  const ssize_t n = ::readlink((proc + "/exe").c_str(), target, sizeof target - 1);
  if (n > 0) {
    std::string exe(target, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";  // the program file was replaced since it started
    if (exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
    if (std::string name = BaseName(exe); !name.empty()) return name;
  }
  if (std::string name = BaseName(ProcText(proc + "/cmdline")); !name.empty()) return name;
  return ProcText(proc + "/comm");
}

// "process 4711 (quadrelctl)"
Phrase ProcessPhrase(pid_t pid) {
  if (pid <= 0) return {QDR_TRANSLATE_NOOP("core", "another process"), {}};
  const std::string name = ProcessName(pid);
  if (name.empty()) return {QDR_TRANSLATE_NOOP("core", "process %1"), {std::to_string(pid)}};
  return {QDR_TRANSLATE_NOOP("core", "process %1 (%2)"), {std::to_string(pid), name}};
}

// Whether fd is still the file at path: the previous owner may have renamed a new file
// over it, and a lock on the old one guards nothing.
bool StillThere(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

ModuleLock::ModuleLock(ModuleLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ModuleLock& ModuleLock::operator=(ModuleLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void ModuleLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing ends the lock
  fd_ = -1;
}

std::string ModuleLock::Take(const std::string& path, const Phrase& what, bool create) {
  Release();
  inUse_ = {};
  const auto deadline = Clock::now() + std::chrono::milliseconds(kModuleWaitMs);
  for (;;) {
    // O_NONBLOCK: a FIFO in the file's place must not hold the open up
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    short type = F_WRLCK;
    int fd = ::open(path.c_str(), O_RDWR | flags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      type = F_RDLCK;
      fd = ::open(path.c_str(), O_RDONLY | flags, 0600);
    }
    if (fd < 0) return Reason(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      const int error = errno;
      ::close(fd);
      return Reason(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
      ::close(fd);
      return path + ": not a regular file (" + FileTypeText(info.st_mode) + ")";
    }
    flock lock = WholeFile(type);
    if (::fcntl(fd, F_SETLK, &lock) == 0) {
      if (StillThere(fd, path)) {
        fd_ = fd;
        return {};
      }
      ::close(fd);  // replaced meanwhile: lock the new one
      continue;
    }
    const int error = errno;
    if (error != EACCES && error != EAGAIN) {
      ::close(fd);
      return Reason(path, error);
    }
    const pid_t holder = Holder(fd, type);
    ::close(fd);
    if (Clock::now() >= deadline) {
      inUse_ = {QDR_TRANSLATE_NOOP("core", "%1 is in use by %2; waited %3 s for it"),
                {what, ProcessPhrase(holder), std::to_string(kModuleWaitMs / 1000)}};
      return inUse_.English();
    }
    std::this_thread::sleep_for(kRetry);
  }
}

}  // namespace qdr::kit
