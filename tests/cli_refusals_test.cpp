// quadrelctl given what a careless script gives it: special and oversize files, targets a
// save must not replace, a bench other processes use at the same time, a bench that cannot
// be written back. Nothing may be lost, hang or be sent, and every refusal names the file
// or the module and the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "bench_fixture.h"
#include "cli_fixture.h"

namespace qdr::test {
namespace {

namespace fs = std::filesystem;

// What a folder holds: every name with its type, and the bytes of the regular files.
std::map<std::string, std::string> FolderState(const std::string& folder) {
  // The map is keyed by bare name, so two snapshots compare equal whatever order
  // directory_iterator yields the entries in.
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    // StartCli writes its .stdout and .stderr files into this folder between two snapshots;
    // counting them would make the states differ. A file a case creates must not have ".std" in
    // its name, or a change to it goes unseen.
    if (name.find(".std") != std::string::npos) continue;  // the runs' own output
    // lstat looks at the entry itself, so a symbolic link is recorded as a link. A save that put a
    // regular file in the link's place would therefore change the state.
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string content, error;
    // Opening a FIFO for reading would block until a writer comes, so only regular files are read.
    // From 1 MiB up the type alone stands for the file, which spares reading the 2 MiB and 17 MiB
    // sparse ones.
    if (S_ISREG(info.st_mode) && info.st_size < (1 << 20))
      (void)ReadWholeFile(entry.path(), kAnyFile, content, error);
    state[name] = FileTypeText(info.st_mode) + std::string(": ") + content;
  }
  return state;
}

void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
// Lengthens an empty file with ftruncate, so 17 MiB need not be written; the bytes read as NUL. A
// failed open ends the helper before the descriptor is used, while a failed ftruncate is only
// recorded, so that close still runs.
void MakeSparse(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}
void MakeText(const std::string& path, const std::string& text) { ASSERT_EQ(WriteFileAtomically(path, text), ""); }

// One refusal. make may be null when the case needs no files. args must not be empty, because the
// test looks at the first of them to see whether the case brings its own bench. name becomes part
// of the gtest name, so it must be unique and made of letters, digits and underscores.
struct RefusalCase {
  const char* name;
  std::function<void(const std::string& dir)> make;  // files the case needs, in the test's folder
  std::vector<std::string> args;                     // "{dir}" and "{bench}" stand for the paths
  std::string error;                                 // all of stderr, "{dir}" standing for the folder
};

class CliRefusal : public Cli, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // Puts the fixture's paths in place of the marks, in the arguments and in the expected stderr
  // alike: with folder_ "/tmp/x", "{dir}/a.cfg" becomes "/tmp/x/a.cfg". Each search starts again
  // at the beginning, so a path that held its own mark would never let the loop end.
  std::string Fill(std::string text) const {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{dir}", folder_}, {"{bench}", bench_}})
      for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), value);
    return text;
  }
};

TEST_P(CliRefusal, SaysWhatAndWhyAndTouchesNothing) {
  const auto& c = GetParam();
  if (c.make) c.make(folder_);
  // --trace prints the reports to stderr, which lets the exact comparison below prove that none
  // went out. --yes keeps the refusal for a missing confirmation from hiding the one under test,
  // as stdin is no terminal here.
  std::vector<std::string> args = {"--trace", "--yes"};
  for (const auto& arg : c.args) args.push_back(Fill(arg));
  // args[2] is the case's own first argument, after the two put in above. A case that starts with
  // --sim= tests the bench file itself; the others get the fixture's bench in front, so {"apply",
  // "/dev/urandom"} runs as --sim=BENCH --trace --yes apply /dev/urandom.
  if (args[2].rfind("--sim", 0) != 0) args.insert(args.begin(), "--sim=" + bench_);
  // Taken after make, so the files the case created count among what must stay.
  const auto before = FolderState(folder_);

  const CliResult result = RunCli(args, folder_);

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Fill(c.error)) << "stderr holds the trace too: nothing may have been sent";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(FolderState(folder_), before);
  // One case saves onto /dev/null; a save that renamed a new file over it would, with enough
  // rights, leave a regular file there.
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

constexpr std::size_t kMiB = 1024 * 1024;

// The inputs lie beyond the limits named: 17 MiB against 16, 2 MiB against 1, 17 KiB against 16,
// 100 brackets against 64 levels. The NUL case passes the length 22 because a plain literal would
// end at the NUL: the JSON takes 17 characters, the NUL is the 18th, which is the column reported,
// and "junk" adds four.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CliRefusal,
    ::testing::Values(
        RefusalCase{"BenchIsADeviceNode", nullptr, {"--sim=/dev/zero", "scan"},
                    "quadrelctl: /dev/zero: not a regular file (a character device); a bench file is read from a "
                    "regular file only\n"},
        RefusalCase{"BenchIsAFifo", [](const std::string& dir) { MakeFifo(dir + "/bench.fifo"); },
                    {"--sim={dir}/bench.fifo", "scan"},
                    "quadrelctl: {dir}/bench.fifo: not a regular file (a FIFO); a bench file is read from a regular "
                    "file only\n"},
        RefusalCase{"BenchTooLarge", [](const std::string& dir) { MakeSparse(dir + "/big.json", 17 * kMiB); },
                    {"--sim={dir}/big.json", "scan"},
                    "quadrelctl: {dir}/big.json: larger than a bench file may be (16 MiB); it was not read\n"},
        RefusalCase{"BenchNestedTooDeep", [](const std::string& dir) { MakeText(dir + "/deep.json", std::string(100, '[')); },
                    {"--sim={dir}/deep.json", "scan"},
                    "quadrelctl: {dir}/deep.json: arrays and objects nested deeper than 64 levels\n"},
        RefusalCase{"BenchWithANulAndMore",
                    [](const std::string& dir) { MakeText(dir + "/nul.json", std::string("{\"interfaces\":[]}\0junk", 22)); },
                    {"--sim={dir}/nul.json", "scan"},
                    "quadrelctl: {dir}/nul.json:1:18: syntax error: a NUL byte; JSON is text\n"},
        RefusalCase{"ConfigurationIsADeviceNode", nullptr, {"apply", "/dev/urandom"},
                    "quadrelctl: /dev/urandom: not a regular file (a character device); a configuration file is read "
                    "from a regular file only\n"},
        RefusalCase{"ConfigurationIsAFifo", [](const std::string& dir) { MakeFifo(dir + "/a.cfg"); },
                    {"apply", "{dir}/a.cfg"},
                    "quadrelctl: {dir}/a.cfg: not a regular file (a FIFO); a configuration file is read from a "
                    "regular file only\n"},
        RefusalCase{"ConfigurationTooLarge", [](const std::string& dir) { MakeSparse(dir + "/big.cfg", 2 * kMiB); },
                    {"apply", "{dir}/big.cfg"},
                    "quadrelctl: {dir}/big.cfg: larger than a configuration file may be (1 MiB); it was not read\n"},
        RefusalCase{"SetupSectionWithoutKeys", [](const std::string& dir) { MakeText(dir + "/a.cfg", "[setup]\nname=hall\n"); },
                    {"apply", "{dir}/a.cfg"},
                    "quadrelctl: {dir}/a.cfg: the [setup] section holds none of the configuration's keys; this is "
                    "not a configuration file\n"},
        RefusalCase{"SequenceIsADeviceNode", nullptr, {"upload", "/dev/zero"},
                    "quadrelctl: /dev/zero: not a regular file (a character device); a sequence file is read from a "
                    "regular file only\n"},
        RefusalCase{"SequenceTooLarge", [](const std::string& dir) { MakeSparse(dir + "/big.xseq", 17 * 1024); },
                    {"upload", "{dir}/big.xseq"},
                    "quadrelctl: {dir}/big.xseq: larger than a sequence file may be (16 KiB); it was not read\n"},
        RefusalCase{"SaveOntoADeviceNode", nullptr, {"--device", "20", "save", "/dev/null"},
                    "quadrelctl: /dev/null: not a regular file (a character device); only a regular file is "
                    "replaced\n"},
        RefusalCase{"SaveOntoAFifo", [](const std::string& dir) { MakeFifo(dir + "/a.cfg"); },
                    {"--device", "20", "save", "{dir}/a.cfg"},
                    "quadrelctl: {dir}/a.cfg: not a regular file (a FIFO); only a regular file is replaced\n"},
        RefusalCase{"SaveIntoAMissingFolder", nullptr, {"--device", "20", "save", "{dir}/none/a.cfg"},
                    "quadrelctl: {dir}/none/a.cfg: No such file or directory\n"},
        RefusalCase{"SaveOntoAFolder", nullptr, {"--device", "20", "save", "{dir}"},
                    "quadrelctl: {dir}: Is a directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// /proc passes every check of a file root makes (it may write anything there), yet no file
// can be made beside one: the save is refused before the kit is opened.
TEST_F(Cli, SaveThroughALinkIntoProcIsRefusedBeforeTheDriverIsRead) {
  const std::string link = folder_ + "/comm.cfg";
  ASSERT_EQ(::symlink("/proc/self/comm", link.c_str()), 0);
  const std::string bench = SerializeBench(Bench());
  const auto before = FolderState(folder_);

  // StartCli and WaitCli are called apart because the expected message needs the child's pid:
  // /proc/self leads to the process that looks it up, here quadrelctl itself.
  const pid_t pid = StartCli({"--sim=" + bench_, "--trace", "--device", "20", "save", link}, folder_);
  const CliResult result = WaitCli(pid, folder_);

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quadrelctl: " + link + ": cannot be replaced: no new file can be made in its folder /proc/" +
                            std::to_string(pid) + " (No such file or directory)\n")
      << "stderr holds the trace too: no report may have gone out";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(FolderState(folder_), before);
  EXPECT_EQ(SerializeBench(Bench()), bench);
}

// Driver d of module m sits at 0x20 + d + m with serial 0x100 * m + d, so addresses differ within
// a module. BenchOf(1, 20) fills 0x20..0x33 on one module; in BenchOf(20, 1) the seventeenth
// module (m = 16) has its driver at 0x30.
sim::BenchConfig BenchOf(std::size_t modules, std::size_t driversEach) {
  sim::BenchConfig config;
  config.instantTimeouts = true;
  for (std::size_t m = 0; m < modules; ++m) {
    std::vector<sim::DriverState> drivers;
    for (std::size_t d = 0; d < driversEach; ++d)
      drivers.push_back(MakeDriver(static_cast<std::uint8_t>(0x20 + d + m), static_cast<std::uint32_t>(0x100 * m + d)));
    config.modules.push_back(MakeModule(0x1501, drivers, std::to_string(m + 1)));
  }
  return config;
}

std::string Hex2(std::size_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02zX", value);
  return text;
}

TEST_F(Cli, ProcessesSideBySideOnOneBenchKeepEveryChange) {
  constexpr std::size_t kRuns = 20;
  UseBench(BenchOf(1, kRuns));
  std::vector<pid_t> runs;
  // All runs are started before the first is waited for, which makes them compete for one bench
  // file. Each has its own driver and level, so a change overwritten by another run shows at its
  // index, and its own tag, so the output files do not mix.
  for (std::size_t i = 0; i < kRuns; ++i)
    runs.push_back(StartCli({"--sim=" + bench_, "--device", Hex2(0x20 + i), "level", "1", std::to_string(100 + i)},
                            folder_, {"run" + std::to_string(i)}));
  // On a busy machine a run may give up waiting for the bench; that refusal is right, and
  // it must then have changed nothing. A run that said it succeeded must have its change kept.
  std::vector<bool> done(kRuns);
  for (std::size_t i = 0; i < kRuns; ++i) {
    const CliResult result = WaitCli(runs[i], folder_, "run" + std::to_string(i));
    done[i] = result.status == 0;
    if (!done[i]) {
      EXPECT_TRUE(result.err.starts_with("quadrelctl: the simulated bench " + bench_ + " is in use by ") &&
                  result.err.ends_with("; waited 2 s for it\n"))
          << result.err;
    }
  }
  // Read only after each child has been waited for, so no run can still be writing. Register 0x06
  // is the level of channel 1: run 3 must have left 103 there, or 0 if it was refused.
  const auto saved = Bench();
  for (std::size_t i = 0; i < kRuns; ++i)
    EXPECT_EQ(saved.modules[0].drivers[i].registers[0x06], done[i] ? 100 + i : 0) << i;
}

// Whether another process holds a lock on the file at path.
bool LockedByOther(const std::string& path) {
  // F_GETLK takes no lock: the kernel sets l_type to F_UNLCK when the lock described could be had.
  // With l_start and l_len at zero that is the whole file, and a write lock conflicts with shared
  // and exclusive holders alike. The asking process's own locks do not count. A file that cannot
  // be opened gives false.
  const int fd = ::open(path.c_str(), O_RDONLY);
  flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  if (fd >= 0) ::close(fd);
  return locked;
}

TEST_F(Cli, ASecondProcessIsToldWhoHoldsTheBench) {
  sim::BenchConfig config = Bench();
  // The scan must outlast the 2 s the second process waits: its 127 probes at 50 ms each alone
  // come to 6.35 s.
  config.instantTimeouts = false;
  config.reportLatencyUs = 50000;  // a scan then takes many seconds
  UseBench(config);
  const std::string before = SerializeBench(Bench());
  const pid_t holder = StartCli({"--sim=" + bench_, "scan"}, folder_, {"holder"});
  // Until the holder has the lock, the second process could win it. The deadline keeps a holder
  // that never locks from stalling the test; the checks below then fail instead.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!LockedByOther(bench_) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  const CliResult second = Run({"--device", "20", "level", "1", "7"});
  ::kill(holder, SIGTERM);
  (void)WaitCli(holder, folder_, "holder");

  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "quadrelctl: the simulated bench " + bench_ + " is in use by process " +
                            std::to_string(holder) + " (quadrelctl); waited 2 s for it\n");
  EXPECT_EQ(SerializeBench(Bench()), before);
}

TEST_F(Cli, ABenchThatCannotBeWrittenBackFailsTheRun) {
  const std::string before = SerializeBench(Bench());
  // The limit holds for each file the child writes, its captured stdout and stderr included, so
  // these runs go without --trace. StartCli leaves SIGXFSZ at its default, so quadrelctl itself
  // has to keep that signal from ending it: WaitCli would then give -1, not 1.
  const CliStart limited{"limited", 512};  // far less than the bench file

  const CliResult read = RunCli({"--sim=" + bench_, "--device", "20", "info"}, folder_, limited);
  EXPECT_EQ(read.status, 0) << "a run that changed nothing has nothing to lose\n" << read.err;

  const CliResult changed = RunCli({"--sim=" + bench_, "--device", "20", "level", "1", "7"}, folder_, limited);
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.err, "quadrelctl: the simulated bench was not saved, so what this run changed on it is lost: " +
                             bench_ + ": File too large\n");
  EXPECT_EQ(SerializeBench(Bench()), before);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".quadrel-save"), std::string::npos) << entry.path();
}

TEST_F(Cli, EveryModuleListedCanBeChosen) {
  UseBench(BenchOf(20, 1));
  const CliResult listed = RunCli({"--sim=" + bench_, "interfaces"}, folder_);
  EXPECT_NE(listed.out.find("\n20: "), std::string::npos) << listed.out;
  const CliResult chosen = RunCli({"--sim=" + bench_, "--interface", "17", "scan"}, folder_);
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(chosen.out, "30 (8bit: 60)\n") << "module 17's one driver";
}

TEST_F(Cli, ApplyNamesTheKeysAFileLacks) {
  const std::string file = folder_ + "/part.cfg";
  MakeText(file, "[setup]\nmode_0=15\ncurrent_ch1=70\ndimm_ch1=5\ndimm_ch2=6\ndimm_ch3=7\ndimm_ch4=8\n"
                 "current_ch2=70\ncurrent_ch3=70\ncurrent_ch4=70\naddress_i2c=32\n");
  const CliResult result = Run({"--device", "20", "--yes", "apply", file});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("quadrelctl: warning: " + file +
                            ": [setup] lacks mode_1, channels, address_dmx; each is read as 0, as the window reads it\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(Bench().modules[0].drivers[0].stored[0x02], 70);
}

TEST_F(Cli, SetAddressToTheAddressItHasChangesNothing) {
  const CliResult result = Run({"--yes", "set-address", "20"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "The Quadrel is already at 20 (8bit: 40); its address was left as it is.\n");
  // Register reads start with a pointer write, which also begins "> p1 02", so this rules out
  // writes and register reads alike.
  for (const auto& line : result.Written()) EXPECT_EQ(line.find("> p1 02"), std::string::npos) << line;
}

}  // namespace
}  // namespace qdr::test
