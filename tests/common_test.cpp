// Shared helpers: the hex-byte conversion and the atomic file replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "common/atomic_file.h"
#include "read_text.h"
#include "common/parse_hex_byte.h"
#include "common/phrase.h"
#include "file_size_limit.h"

namespace qdr {
namespace {

// In a two-character text a character that is no hex digit counts as a zero nibble, so "1G" gives
// 0x10 and "G1" gives 0x01; texts of three or more characters give 0. As 0 is also a real value,
// only IsHexByte tells "00" from "".
TEST(ParseHexByte, ReadsOneOrTwoDigitsAndNothingElse) {
  struct Case {
    const char* text;
    int value;
    bool asWritten;  // IsHexByte: the text is one or two hex digits
  };
  const Case cases[] = {
      {"ff", 0xFF, true},  {"7", 0x07, true}, {"A0", 0xA0, true}, {"00", 0, true},  {"", 0, false},
      {"1G", 0x10, false}, {"G1", 0x01, false}, {"100", 0, false}, {"7F ", 0, false},
      {"20 (8bit: 40)", 0, false}, {" 7", 0x07, false}, {"x", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHexByte(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IsHexByte(c.text), c.asWritten) << '"' << c.text << '"';
  }
}

TEST(Phrase, FillsItsValuesOnceAndPhrasesWithin) {
  const Phrase process{"process %1 (%2)", {"4711", "quadrelctl"}};
  // The first row has "%2" inside the value for %1, and it must come out untouched: inserted text
  // is not searched for placeholders again. Its second value is itself a Phrase and appears as
  // "process 4711 (quadrelctl)".
  const struct {
    Phrase phrase;
    const char* english;
  } cases[] = {
      {{"%1 is in use by %2; waited %3 s for it", {"the bench /tmp/%2.json", process, "2"}},
       "the bench /tmp/%2.json is in use by process 4711 (quadrelctl); waited 2 s for it"},
      {{"%2 before %1, %3 without a value", {"one", "two"}}, "two before one, %3 without a value"},
      {ListPhrase({{"%1 (once)", {"a"}}, {"%1 (%2 times)", {"b", "3"}}, {"c", {}}}), "a (once), b (3 times), c"},
      {LinesPhrase({{"first", {}}, {"second", {}}}), "first\nsecond"},
      {ListPhrase({}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.phrase.English(), c.english);
  EXPECT_TRUE(ListPhrase({}).Empty());
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quadrel-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Deleting entries needs write and search permission on the folder, so the owner gets both
    // back before the removal.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const std::string& path) {
    std::string content, error;
    EXPECT_TRUE(ReadWholeFile(path, qdr::test::kAnyFile, content, error)) << error;
    return content;
  }
  // Counts direct entries only, which is enough to notice a temporary file left beside the target.
  std::size_t Entries() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  std::string dir_;
};

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissions) {
  const std::string path = dir_ + "/a.cfg";
  ASSERT_EQ(WriteFileAtomically(path, "old\n"), "");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(WriteFileAtomically(path, "new\r\n"), "");
  EXPECT_EQ(Read(path), "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);
}

// Runs check as an unprivileged user in a child process (root writes wherever it likes);
// true when the child's check held.
bool AsNobody(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, since after setuid the process no longer has the right to change it.
    // Leaving through _exit skips the exit handlers and the buffered output that the fork copied
    // from the parent.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal, or one that could not drop its rights (status 2), counts as a
  // failed check.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// mkdtemp makes the folder 0700; opening it to 0777 lets the other user reach ro.cfg and even
// create files beside it. The refusal must then come from the file's own 0444 mode, which a bare
// rename over it would ignore.
TEST_F(AtomicFile, AReadOnlyFileOrFolderIsRefusedAndKept) {
  ::chmod(dir_.c_str(), 0777);
  const std::string file = dir_ + "/ro.cfg";
  ASSERT_EQ(WriteFileAtomically(file, "kept\n"), "");
  ::chmod(file.c_str(), 0444);
  // The comparison runs in the child and returns as its exit status; a gtest failure recorded
  // there would be lost with the process.
  EXPECT_TRUE(AsNobody([&] { return WriteFileAtomically(file, "lost?\n") == file + ": Permission denied"; }));
  EXPECT_EQ(Read(file), "kept\n");

  const std::string folder = dir_ + "/locked";
  ::mkdir(folder.c_str(), 0755);
  EXPECT_TRUE(AsNobody([&] {
    return WriteFileAtomically(folder + "/new.cfg", "x") == folder + "/new.cfg: Permission denied";
  }));
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(AtomicFile, ALinkStaysALink) {
  const std::string target = dir_ + "/real.cfg";
  const std::string link = dir_ + "/link.cfg";
  ASSERT_EQ(WriteFileAtomically(target, "old\n"), "");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(WriteFileAtomically(link, "new\n"), "");
  struct stat info {};
  // lstat describes the link itself; stat would follow it and never report a link.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(Read(target), "new\n");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(AtomicFile, AWriteCutShortLeavesTheOldFile) {
  // a file-size limit stands in for a full disk, and holds for root too
  const std::string path = dir_ + "/a.cfg";
  ASSERT_EQ(WriteFileAtomically(path, "kept\n"), "");
  std::string error;
  {
    // 100000 bytes cannot fit under 4096, so the write must fail. The block ends the limit's
    // lifetime before the checks below run.
    test::FileSizeLimit limit(4096);
    error = WriteFileAtomically(path, std::string(100000, 'x'));
  }
  EXPECT_EQ(error, path + ": File too large");
  EXPECT_EQ(Read(path), "kept\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFile, AFolderOrAMissingFolderIsNoFile) {
  EXPECT_EQ(WriteFileAtomically(dir_, "x"), dir_ + ": Is a directory");
  EXPECT_EQ(WriteFileAtomically(dir_ + "/none/a.cfg", "x"), dir_ + "/none/a.cfg: No such file or directory");
  std::string content, error;
  EXPECT_FALSE(ReadWholeFile(dir_ + "/missing", qdr::test::kAnyFile, content, error));
  EXPECT_EQ(error, dir_ + "/missing: No such file or directory");
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
}  // namespace qdr
