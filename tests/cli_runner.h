#pragma once
// Runs quadrelctl as a script would: its own process, stdin not a terminal, stdout and
// stderr captured.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "read_text.h"

namespace qdr::test {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;

  // the reports written, as --trace shows them
  std::vector<std::string> Written() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
      const std::size_t end = err.find('\n', start);
      const std::string line = err.substr(start, end - start);
      if (line.rfind("> ", 0) == 0) lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
};

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& folder) {
  const std::string outPath = folder + "/stdout";
  const std::string errPath = folder + "/stderr";
  CliResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    std::string program = QUADRELCTL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // the child's output files always exist; one that cannot be read shows in err
  std::string error;
  if (!ReadWholeFile(outPath, qdr::test::kAnyFile, result.out, error)) result.err += "(runner) " + error + "\n";
  if (!ReadWholeFile(errPath, qdr::test::kAnyFile, result.err, error)) result.err += "(runner) " + error + "\n";
  return result;
}

}  // namespace qdr::test
