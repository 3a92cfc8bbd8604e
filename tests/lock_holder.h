#pragma once
// Another process that owns a module's lock file, as a second program would.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "kit/module_lock.h"

namespace qdr::test {

// Starts a process that holds the lock on the file at path until it is killed; its pid,
// or -1 when it could not take the lock.
inline pid_t HoldElsewhere(const std::string& path) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    kit::ModuleLock lock;
    const char taken = lock.Take(path, {"module", {}}, true).empty() ? '1' : '0';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char taken = '0';
  if (::read(ready[0], &taken, 1) != 1) taken = '0';  // the holder ended before it told
  ::close(ready[0]);
  ::close(ready[1]);
  return taken == '1' ? pid : -1;
}

// The process that holds a lock on the file at path, as another process sees it: its pid,
// 0 when none does (or the file cannot be opened), -1 when it cannot be told.
inline pid_t LockedBy(const std::string& path) {
  int answer[2];
  if (::pipe(answer) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    pid_t holder = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) holder = lock.l_pid;
    ::_exit(::write(answer[1], &holder, sizeof holder) == sizeof holder ? 0 : 1);
  }
  pid_t holder = -1;
  if (pid < 0 || ::read(answer[0], &holder, sizeof holder) != sizeof holder) holder = -1;
  ::close(answer[0]);
  ::close(answer[1]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return holder;
}

inline void EndHolder(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace qdr::test
