// Shared helpers: the hex-byte conversion and the atomic file replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/atomic_file.h"
#include "common/parse_hex_byte.h"
#include "file_size_limit.h"

namespace qdr {
namespace {

TEST(ParseHexByte, ReadsOneOrTwoDigitsAndNothingElse) {
  const std::pair<const char*, int> cases[] = {
      {"ff", 0xFF}, {"7", 0x07}, {"A0", 0xA0}, {"", 0},     {"1G", 0x10},
      {"G1", 0x01}, {"100", 0},  {"7F ", 0},   {"20 (8bit: 40)", 0}, {" 7", 0x07}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseHexByte(text), value) << '"' << text << '"';
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quadrel-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const std::string& path) {
    std::string content, error;
    EXPECT_TRUE(ReadWholeFile(path, content, error)) << error;
    return content;
  }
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

TEST_F(AtomicFile, FailureNamesTheReasonAndLosesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string path = dir_ + "/a.cfg";
  ASSERT_EQ(WriteFileAtomically(path, "kept\n"), "");
  ::chmod(dir_.c_str(), 0500);
  EXPECT_EQ(WriteFileAtomically(path, "lost?\n"), path + ": Permission denied");
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(Read(path), "kept\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFile, AWriteCutShortLeavesTheOldFile) {
  // a file-size limit stands in for a full disk, and holds for root too
  const std::string path = dir_ + "/a.cfg";
  ASSERT_EQ(WriteFileAtomically(path, "kept\n"), "");
  std::string error;
  {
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
  EXPECT_FALSE(ReadWholeFile(dir_ + "/missing", content, error));
  EXPECT_EQ(error, dir_ + "/missing: No such file or directory");
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
}  // namespace qdr
