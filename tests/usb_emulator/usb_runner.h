#pragma once
// Runs quadrelctl either on the simulated bench (--sim=FILE) or on its real hidapi/libusb
// path against quadrel-usb-emulator's modules made from the same kind of bench, in a
// folder of its own that is also the working folder, so files it writes land there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "read_text.h"

namespace qdr::test {

struct UsbRun {
  std::string folder;                // working folder; stdout and stderr files go there
  std::string tag = "run";
  std::vector<std::string> emulator = {};  // emulator options; empty: quadrelctl --sim is run
  // environment set to a value, or unset (nullopt), in the child only
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};
  std::vector<std::string> prefix = {};  // runs the program through these (setpriv ...)
  std::string program = QUADRELCTL_PATH;
};

struct Timed {
  CliResult result;
  double seconds = 0;
};

// Runs program args; XDG folders point into the run's folder so no user file is touched.
inline Timed RunIn(const UsbRun& how, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (!how.emulator.empty()) {
    argv.push_back(QUADREL_USB_EMULATOR_PATH);
    argv.insert(argv.end(), how.emulator.begin(), how.emulator.end());
    argv.push_back("--");
  }
  argv.insert(argv.end(), how.prefix.begin(), how.prefix.end());
  argv.push_back(how.program);
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string outPath = how.folder + "/" + how.tag + ".stdout";
  const std::string errPath = how.folder + "/" + how.tag + ".stderr";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);  // the emulator and its client go together at the time limit
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(how.folder.c_str()) != 0) ::_exit(126);
    ::setenv("XDG_RUNTIME_DIR", how.folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (how.folder + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (how.folder + "/state").c_str(), 1);
    ::unsetenv("VIAKIT_VENDOR_ID");
    for (const auto& [name, value] : how.environment) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  Timed timed;
  bool killed = false;
  const int status = WaitWithLimit(pid, killed);
  timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timed.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string error;
  if (!ReadWholeFile(outPath, kAnyFile, timed.result.out, error)) timed.result.err += "(runner) " + error + "\n";
  if (!ReadWholeFile(errPath, kAnyFile, timed.result.err, error)) timed.result.err += "(runner) " + error + "\n";
  if (killed) timed.result.err += "(runner) killed after " + std::to_string(kRunLimitSeconds) + " s\n";
  return timed;
}

// The reports of a --trace run, as written and read, in order.
inline std::vector<std::string> Reports(const std::string& err) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(err))
    if (line.rfind("> p", 0) == 0 || line.rfind("< p", 0) == 0) lines.push_back(line);
  return lines;
}

// The lines of err that are not reports.
inline std::string Messages(const std::string& err) {
  std::string text;
  for (const std::string& line : SplitLines(err))
    if (line.rfind("> p", 0) != 0 && line.rfind("< p", 0) != 0) text += line + "\n";
  return text;
}

inline std::string ReadOrEmpty(const std::string& path) {
  std::string text;
  std::string error;
  if (!ReadWholeFile(path, kAnyFile, text, error)) return "(unreadable: " + error + ")";
  return text;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fclose(file), 0);
}

// A fresh folder under TMPDIR (default /tmp), removed with the fixture.
class UsbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quadrel-usb-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Folder(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  std::string folder_;
};

}  // namespace qdr::test
