// INI documents, the profile functions and configuration files: what is read, what is
// written, and that a failed save loses nothing.
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "read_text.h"
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "common/atomic_file.h"
#include "files/configuration_file.h"
#include "files/ini_document.h"
#include "files/profile.h"

namespace qdr::files {
namespace {

using namespace std::string_literals;

// Blanks, tabs and line ends in front are skipped, then one sign, then decimal digits up to the
// first other character. A sign must touch its digits, so "- 5" gives 0, and "0x40" stops at the
// x. Too large a number wraps modulo 2^32: 4294967297 is 2^32 + 1 and gives 1, and -2147483649
// comes round to INT32_MAX.
TEST(ProfileTextToInt, ConvertsLikeTheProfileFunctions) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {" +12abc", 12},         {"-7", -7},     {"x1", 0},         {"", 0},      {"4294967297", 1},
      {"2147483648", INT32_MIN}, {"-2147483649", INT32_MAX}, {"\t\r\n 42", 42}, {"+", 0}, {"- 5", 0},
      {"007", 7},              {"0x40", 0},    {"12 34", 12},     {"--1", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ProfileTextToInt(text), value) << '"' << text << '"';
}

// Text() has to give back the exact input while nothing has been set, including mixed line ends,
// unpaired surrogates, a lone byte after a UTF-16 text and bytes that are no valid UTF-8. Loss
// here would damage lines of a user's file that no edit touched.
TEST(IniDocument, UneditedTextComesBackByteForByte) {
  // The s suffix keeps the length of the literal, so embedded zero bytes stay in the string. The
  // digit 1 is written as \x31 because \01 would be read as one octal escape.
  const std::string texts[] = {"",
                               "a",
                               "\r\n\n\r\n",
                               "\r\r\n\n\r",
                               "[s]\r\nk = v \r\nlast",
                               "[s]\rk=1\nj=2\r\n\r; x\n\r",
                               "\xEF\xBB\xBF[s]\nk=v\n",
                               "\xFF\xFE[\0s\0]\0\r\0k\0=\0\x31\0"s,
                               "\xFE\xFF\0[\0s\0]\xD8\x3D\xDC\xA1\xDC\x00\0\n\xD8\x00"s,
                               "\xFF\xFE\xFC\0\xAC\x20\x00\xD8\r\0"s,
                               "\xFF\xFE[\0"s,
                               "\xFF\xFE[\0s"s,
                               "\xFF",
                               "a\0b"s,
                               "; B\xFChne\n",
                               "\xC3"};
  for (const auto& text : texts) EXPECT_EQ(IniDocument(text).Text(), text);
}

// An edit may change the bytes of the value and nothing else, in whatever encoding the rest is.
// Bytes of an 8-bit text come back as they are (1 \xB0), while UTF-16 units come back as UTF-8
// sequences: 00 FC gives C3 BC, and the unpaired surrogate D800 gives ED A0 80.
TEST(IniDocument, AnyEncodingIsReadAndEdited) {
  // text, value of s/k, text after setting it to 2
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"; B\xFChne\n[s]\nk=1\n", "1", "; B\xFChne\n[s]\nk=2\n"},
      {"[s]\nname=B\xFChne\nk=1 \xB0\n", "1 \xB0", "[s]\nname=B\xFChne\nk=2\n"},
      {"[s]\n; a\0b\nk=1\0\n"s, "1\0"s, "[s]\n; a\0b\nk=2\n"s},
      {"\xC0\xAF\n[s]\nk=\xE2\x82", "\xE2\x82", "\xC0\xAF\n[s]\nk=2"},
      {"\xEF\xBB\xBF[s]\nk=B\xC3\xBChne\n", "B\xC3\xBChne", "\xEF\xBB\xBF[s]\nk=2\n"},
      {"\xFF\xFE[\0s\0]\0\n\0k\0=\0\x31\0"s, "1", "\xFF\xFE[\0s\0]\0\n\0k\0=\0\x32\0"s},
      {"\xFE\xFF\0[\0s\0]\0\r\0k\0=\0\xFC"s, "\xC3\xBC", "\xFE\xFF\0[\0s\0]\0\r\0k\0=\0\x32"s},
      {"\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x00\xD8\r\0\n\0"s, "\xED\xA0\x80",
       "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x32\0\r\0\n\0"s},
      {"\xFF\xFE"s, "", "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x32\0\r\0\n\0"s}};
  for (const auto& [text, value, after] : cases) {
    IniDocument document(text);
    EXPECT_TRUE(document.Editable());
    // value_or covers the last case, a bare byte order mark without any key. Set then has to
    // create section and key in UTF-16 with CR LF line ends.
    EXPECT_EQ(document.Get("s", "k").value_or(""), value) << ::testing::PrintToString(text);
    EXPECT_TRUE(document.Set("s", "k", "2"));
    EXPECT_EQ(document.Text(), after) << ::testing::PrintToString(text);
  }
}

// The last byte here is half a UTF-16 unit. Reading still works on the whole units before it, so k
// is 7, but Set refuses and leaves the bytes alone.
TEST(IniDocument, OddLengthUtf16IsReadButNotEdited) {
  const std::string text = "\xFF\xFE[\0s\0]\0\n\0k\0=\0\x37\0\n"s;
  IniDocument document(text);
  EXPECT_FALSE(document.Editable());
  EXPECT_TRUE(document.HasSection("s"));
  EXPECT_EQ(document.Get("s", "k"), "7");
  EXPECT_FALSE(document.Set("s", "k", "2"));
  EXPECT_EQ(document.Text(), text);
}

// The document packs the lookup rules together. Names are trimmed and compared without case, and
// text after the closing bracket is ignored. A lone CR ends a line, so "odd" is a line without a
// value and "=after cr" is a key with an empty name. "[open" has no closing bracket and starts no
// section, so the k below it still belongs to Setup.
TEST(IniDocument, GetFindsTheFirstKeyOfTheFirstSectionInAnyCase) {
  const IniDocument document(
      "k=outside\n"
      "  [ Setup ] trailing\n"
      "\tKey\t=\t spaced value \t\n"
      "; comment=no\n"
      "key=second\n"
      "empty=\n"
      "odd\r=after cr\r"
      "[open\n"
      "k=in open\n"
      "[setup]\n"
      "other=later copy\n");
  // nullopt means the key was not found, and an empty string means it is there without a value.
  // "other" stands in the second [setup], which is not searched, and k=outside precedes all
  // sections and cannot be reached through an empty section name either.
  const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
      {"setup", "key", "spaced value"}, {"SETUP", "KEY", "spaced value"}, {"setup", "empty", ""},
      {"setup", "odd", std::nullopt},   {"setup", "", "after cr"},         {"setup", "; comment", std::nullopt},
      {"setup", "other", std::nullopt}, {"setup", "k", "in open"},         {"open", "k", std::nullopt},
      {"", "k", std::nullopt},          {"none", "key", std::nullopt}};
  for (const auto& [section, key, value] : cases) EXPECT_EQ(document.Get(section, key), value) << section << '/' << key;
}

// Blanks around the value go first, then one pair of quotes if the same quote character stands at
// both ends. Blanks inside the quotes stay, so the value " 5 " keeps its two spaces. A single
// quote character is no pair and is kept.
TEST(IniDocument, GetDropsOnePairOfOuterQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"55\"", "55"},       {"'7'", "7"},       {"\"5'", "\"5'"},   {"\"", "\""},      {"'", "'"},
      {"\"\"", ""},           {" \" 5 \" ", " 5 "}, {"\t'8'\t", "8"},   {"\"\"9\"\"", "\"9\""}, {"'\"'", "\""},
      {"\"3\"2\"", "3\"2"},   {"6\"", "6\""},     {"\"a\" b", "\"a\" b"}};
  for (const auto& [written, value] : cases)
    EXPECT_EQ(IniDocument("[s]\nk=" + std::string(written) + "\n").Get("s", "k"), value) << written;
}

// The cut comes after the quotes are dropped: the quoted 300 digits still give 249 of them, where
// cutting first would leave the opening quote and 248 digits.
TEST(IniDocument, GetCutsValuesTo249Characters) {
  const std::string ascii(300, '7');
  EXPECT_EQ(IniDocument("[s]\nk=" + ascii).Get("s", "k"), ascii.substr(0, 249));
  EXPECT_EQ(IniDocument("[s]\nk=\"" + ascii + "\"").Get("s", "k"), ascii.substr(0, 249));
  // bytes in any other encoding: the cut may split what UTF-8 would call a character
  EXPECT_EQ(IniDocument("[s]\nk=" + std::string(248, 'a') + "\xC3\xBC").Get("s", "k"), std::string(248, 'a') + "\xC3");
  // UTF-16: code units, each returned as its byte sequence
  std::string utf16 = "\xFF\xFE[\0s\0]\0\n\0k\0=\0"s;
  // 248 letters, then U+00FC as unit 249 and b as unit 250. The limit counts units, so U+00FC is
  // kept whole and the result is 250 bytes long, while the same text in bytes above loses half of
  // that character.
  for (int i = 0; i < 248; ++i) utf16 += "a\0"s;
  utf16 += "\xFC\0b\0"s;
  EXPECT_EQ(IniDocument(utf16).Get("s", "k"), std::string(248, 'a') + "\xC3\xBC");
}

// A new key goes after the last line of its section that is not blank, so blank lines stay in
// front of the next section. Added lines take the line end of the document's first line, or CR LF
// if there is none. A last line without an end gets one before something is added after it, but
// not when just its value is replaced. The spelling of an existing key and the blanks after its
// equals sign are kept.
TEST(IniDocument, SetPlacesNewLinesAndKeepsTheRest) {
  const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
      // text, section, key, value, text afterwards
      {"", "s", "k", "1", "[s]\r\nk=1\r\n"},
      {"[S]\r\n K =old\r\n", "s", "k", "new", "[S]\r\n K =new\r\n"},
      {"[s]\nk=old", "s", "k", "new", "[s]\nk=new"},
      {"[s]\nk= \"old\" \n", "s", "k", "new", "[s]\nk= new\n"},
      {"[s]\n", "s", "k", "\"", "[s]\nk=\"\n"},
      {"[a]\n\n\n[b]\n", "a", "k", "1", "[a]\nk=1\n\n\n[b]\n"},
      {"[a]\nx=1\n; note\n\n[b]\n", "a", "k", "1", "[a]\nx=1\n; note\nk=1\n\n[b]\n"},
      {"[a]\nx=1\r\n", "a", "k", "1", "[a]\nx=1\r\nk=1\n"},
      {"[a]\rx=1\r\n", "a", "k", "1", "[a]\rx=1\r\nk=1\r"},
      {"[a]\r\nx=1\ry=2\n", "a", "y", "3", "[a]\r\nx=1\ry=3\n"},
      {"[a]\r\nx=1", "a", "k", "1", "[a]\r\nx=1\r\nk=1\r\n"},
      {"[a]\r\nx=1", "b", "k", "1", "[a]\r\nx=1\r\n[b]\r\nk=1\r\n"},
      {"[a]", "a", "k", "1", "[a]\r\nk=1\r\n"},
      {"[a\nk=0\n", "a", "k", "1", "[a\nk=0\n[a]\nk=1\n"},
      {"\xEF\xBB\xBF", "s", "k", "1", "\xEF\xBB\xBF[s]\r\nk=1\r\n"},
      {"[s]\nk=1\n[s]\nj=2\n", "s", "j", "3", "[s]\nk=1\nj=3\n[s]\nj=2\n"}};
  for (const auto& [text, section, key, value, after] : cases) {
    IniDocument document(text);
    EXPECT_TRUE(document.Set(section, key, value)) << text;
    EXPECT_EQ(document.Text(), after) << text;
    // The new text is parsed afresh, so the check covers what a later reader of the file would get
    // and not the state of the edited object.
    EXPECT_EQ(IniDocument(document.Text()).Get(section, key), value) << text;
  }
}

// Set accepts just what Get would return unchanged. Outer blanks would be trimmed, a pair of
// quotes dropped, a line end would split the line, and a leading [ or ; would turn the key into
// something else. Non-ASCII text is refused even as valid UTF-8. A single quote character is
// accepted, as the test above shows, because Get keeps it.
TEST(IniDocument, SetRefusesWhatWouldNotReadBack) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"s]", "k", "1"},    {" s", "k", "1"},       {"s", "k=", "1"},     {"s", "[k", "1"},   {"s", ";k", "1"},
      {"s", "k ", "1"},    {"s", "k", " 1"},       {"s", "k", "1\t"},    {"s", "k", "1\n2"}, {"s\r", "k", "1"},
      {"s", "k\r", "1"},   {"s", "k", "1\r"},      {"s", "k", "a\0b"s},  {"s", "\0"s, "1"},  {"s\0"s, "k", "1"},
      {"s", "k", "\xFF"},  {"s", "k", "B\xFChne"}, {"s", "k", "\xC3\xBC"}, {"s\xC3\xBC", "k", "1"},
      {"s", "k\xB0", "1"}, {"s", "k", "\"1\""},    {"s", "k", "''"}};
  for (const auto& [section, key, value] : cases) {
    IniDocument document("[s]\nk=0\n");
    EXPECT_FALSE(document.Set(section, key, value)) << ::testing::PrintToString(section + '/' + key + '/' + value);
    EXPECT_EQ(document.Text(), "[s]\nk=0\n");
  }
}

// Each test gets a fresh folder with no a.cfg in it, so a first read or save meets a missing file,
// and a leftover of a failed save can be counted.
class ConfigurationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quadrel-config-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/a.cfg";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Read(const std::string& path) {
    std::string content, error;
    EXPECT_TRUE(ReadWholeFile(path, qdr::test::kAnyFile, content, error)) << error;
    return content;
  }
  // An empty string is the success result of WriteFileAtomically. ASSERT_EQ ends this helper
  // alone, not the test that called it.
  void Write(const std::string& content) { ASSERT_EQ(WriteFileAtomically(path_, content), ""); }
  // Counts all entries of the folder, so a temporary file left beside a.cfg shows up as a second
  // one. The empty braces are the end iterator.
  std::size_t Entries() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  std::string dir_, path_;
};

// A missing file, section or key and a path that is a folder all read as 0, so a reader cannot
// tell them from a stored 0. Writing creates the file, and a later write with other case changes
// the existing line and keeps its spelling.
TEST_F(ConfigurationFile, WriteAndReadProfileInts) {
  EXPECT_EQ(readProfileInt("setup", "mode_0", path_), 0);
  EXPECT_EQ(writeProfileInt("setup", "mode_0", 5, path_), "");
  EXPECT_EQ(Read(path_), "[setup]\r\nmode_0=5\r\n");
  EXPECT_EQ(writeProfileInt("Setup", "MODE_0", -3, path_), "");
  EXPECT_EQ(writeProfileInt("leds", "level", INT32_MIN, path_), "");
  EXPECT_EQ(Read(path_), "[setup]\r\nmode_0=-3\r\n[leds]\r\nlevel=-2147483648\r\n");
  EXPECT_EQ(readProfileInt("SETUP", "mode_0", path_), -3);
  EXPECT_EQ(readProfileInt("leds", "level", path_), INT32_MIN);
  EXPECT_EQ(readProfileInt("leds", "none", path_), 0);
  EXPECT_EQ(readProfileInt("none", "level", path_), 0);
  EXPECT_EQ(readProfileInt("setup", "mode_0", dir_), 0);
  EXPECT_EQ(writeProfileInt("a]b", "k", 1, path_),
            path_ + ": a section, key or value cannot be written into an INI file; it was left unchanged");
  // One entry after three saves and one refusal: a.cfg itself, with no temporary file beside it.
  EXPECT_EQ(Entries(), 1u);
}

// The save must fail while its new content is being written and still leave the old file whole.
TEST_F(ConfigurationFile, ASaveCutShortLeavesTheOldFile) {
  // a file-size limit stands in for a full disk, and holds for root too
  const std::string old = "[setup]\nmode_0=1\n; " + std::string(100000, 'x') + "\n";
  Write(old);
  ConfigurationValues values;
  values.mode0 = 2;
  std::string error;
  {
    // The unrelated 100000 characters have to be written again with the edit, so the save passes
    // 4096 bytes. The old file was written before the limit, and the block ends the limit before
    // the checks run.
    test::FileSizeLimit limit(4096);
    error = SaveConfiguration(path_, values);
  }
  EXPECT_EQ(error, path_ + ": File too large");
  EXPECT_EQ(Read(path_), old);
  EXPECT_EQ(Entries(), 1u);
}

// A save neither replaces a folder nor creates missing parents, and the failed attempts leave
// nothing in the test's folder.
TEST_F(ConfigurationFile, AFolderOrAMissingFolderIsRefused) {
  EXPECT_EQ(SaveConfiguration(dir_, {}), dir_ + ": Is a directory");
  EXPECT_EQ(SaveConfiguration(dir_ + "/none/a.cfg", {}), dir_ + "/none/a.cfg: No such file or directory");
  EXPECT_EQ(Entries(), 0u);
}

// The refusal of IniDocument has to reach the caller of both ways to write, with the file
// untouched, while readProfileInt still gets the 9.
TEST_F(ConfigurationFile, UTF16OfOddLengthIsReadButLeftAlone) {
  const std::string utf16 = "\xFF\xFE[\0s\0e\0t\0u\0p\0]\0\r\0\n\0m\0o\0d\0e\0_\0\x30\0=\0\x39\0\n"s;
  Write(utf16);
  const std::string refusal = path_ + ": UTF-16 text of odd length; it was left unchanged";
  EXPECT_EQ(SaveConfiguration(path_, {}), refusal);
  EXPECT_EQ(writeProfileInt("setup", "mode_0", 1, path_), refusal);
  EXPECT_EQ(Read(path_), utf16);
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(readProfileInt("setup", "mode_0", path_), 9);
}

TEST_F(ConfigurationFile, LoadingAFileThatCannotBeReadChangesNothing) {
  ConfigurationValues values;
  // A marker that differs from 0, to show that a failed load does not reset the values the caller
  // already holds. The second failure also replaces the first error text instead of adding to it.
  values.dimm[2] = 7;
  std::string error;
  EXPECT_FALSE(LoadConfiguration(path_, values, error));
  EXPECT_EQ(error, path_ + ": No such file or directory");
  EXPECT_FALSE(LoadConfiguration(dir_, values, error));
  EXPECT_EQ(error, dir_ + ": Is a directory");
  EXPECT_EQ(values.dimm[2], 7);
}

TEST_F(ConfigurationFile, SaveThenLoadGivesTheValuesBack) {
  // Negative, zero and largest values all pass through decimal text on the way. The braces fill
  // the fields by position, so a change of their order in ConfigurationValues changes what this
  // line means.
  ConfigurationValues values{0xFF, 0x40, 0x0F, {-1, 0, 4095, INT32_MAX}, {0, 20, 40, 255}, 0x7F, 512};
  ASSERT_EQ(SaveConfiguration(path_, values), "");
  ConfigurationValues loaded;
  std::string error;
  ASSERT_TRUE(LoadConfiguration(path_, loaded, error)) << error;
  EXPECT_EQ(loaded, values);
}

}  // namespace
}  // namespace qdr::files
