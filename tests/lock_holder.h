#pragma once
// Another process that owns a module's lock file, as a second program would.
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

inline void EndHolder(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace qdr::test
