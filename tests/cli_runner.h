#pragma once
// Runs quadrelctl as a script would: its own process, stdin not a terminal, stdout and
// stderr captured.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "read_text.h"

namespace qdr::test {

// The lines of text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;

  // the reports written, as --trace shows them
  std::vector<std::string> Written() const {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(err))
      if (line.rfind("> ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// How a run is started: the tag names its output files (so runs can go side by side), and
// fileSizeLimit, when set, is the child's ulimit -f in bytes with the signal left at its
// default, as a shell would start it.
struct CliStart {
  std::string tag = "run";
  long fileSizeLimit = 0;
  // environment variables set to a value, or unset (nullopt), in the child only
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};
};

inline pid_t StartCli(const std::vector<std::string>& args, const std::string& folder, const CliStart& how = {}) {
  const std::string outPath = folder + "/" + how.tag + ".stdout";
  const std::string errPath = folder + "/" + how.tag + ".stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (how.fileSizeLimit > 0) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = static_cast<rlim_t>(how.fileSizeLimit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_DFL);
    }
    for (const auto& [name, value] : how.environment) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::vector<char*> argv;
    std::string program = QUADRELCTL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// No run of a test takes this long: one that does hangs, and is killed so that the test
// fails instead of the whole suite stalling.
inline constexpr int kRunLimitSeconds = 120;

// Waits for child pid and returns its wait status; kills it once it has run
// kRunLimitSeconds, and then sets killed.
inline int WaitWithLimit(pid_t pid, bool& killed) {
  int status = 0;
  killed = false;
  useconds_t pause = 200;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimitSeconds);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return W_EXITCODE(127, 0);  // not ours to wait for: no clean exit
    if (!killed && std::chrono::steady_clock::now() > limit) {
      ::kill(-pid, SIGKILL);  // a child that leads a process group takes the processes it started along
      ::kill(pid, SIGKILL);
      killed = true;
    }
    ::usleep(pause);
    pause = std::min<useconds_t>(pause * 2, 10000);
  }
}

// Waits for a run StartCli started; status -1 when a signal ended it (also when it was
// killed at the time limit, which err then says).
inline CliResult WaitCli(pid_t pid, const std::string& folder, const std::string& tag = "run") {
  CliResult result;
  bool killed = false;
  const int status = WaitWithLimit(pid, killed);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // the child's output files always exist; one that cannot be read shows in err
  std::string error;
  if (!ReadWholeFile(folder + "/" + tag + ".stdout", kAnyFile, result.out, error)) result.err += "(runner) " + error + "\n";
  if (!ReadWholeFile(folder + "/" + tag + ".stderr", kAnyFile, result.err, error)) result.err += "(runner) " + error + "\n";
  if (killed) result.err += "(runner) killed after " + std::to_string(kRunLimitSeconds) + " s\n";
  return result;
}

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& folder, const CliStart& how = {}) {
  return WaitCli(StartCli(args, folder, how), folder, how.tag);
}

}  // namespace qdr::test
