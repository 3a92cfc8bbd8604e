/*
 * Turns a recipe file into a LineRecipe, and converts addresses and channel-test words between
 * text and values. LoadLineRecipe takes the setup values first, then checks the line section's
 * keys, and only then reads their values with the parsers above it. One word table serves both the
 * parsing and the printing of channel results, so the two directions agree. Loading and parsing
 * fill a local result and hand it out at the end, so a refusal leaves the caller's value as it
 * was.
 */
#include "files/line_recipe.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/file_read.h"
#include "files/configuration_check.h"
#include "files/ini_document.h"
#include "files/profile.h"

namespace qdr::files {
namespace {

// LoadLineRecipe refuses a key that is not listed here, so a new setting needs its name both here
// and in the text of that error.
constexpr std::array<std::string_view, 4> kLineKeys = {"factory_address", "address", "first_address",
                                                       "channel_test"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct ChannelWord {
  std::string_view text;
  ExpectedChannel expected;
};
// ExpectedChannelText looks results up here without checking for a miss, so each ExpectedChannel
// value needs a row. The texts must stay whole literals, because their data() is returned as a C
// string.
constexpr std::array<ChannelWord, 4> kChannelWords = {
    {{"any", ExpectedChannel::Any}, {"OK", ExpectedChannel::Ok}, {"Open", ExpectedChannel::Open},
     {"Off", ExpectedChannel::Off}}};

}  // namespace

bool ParseHexAddress(std::string_view text, int& address7) {
  // One or two digits after the prefix keep value at 0xFF or less, so the sum below cannot
  // overflow.
  if (text.size() < 3 || text.size() > 4 || text[0] != '0' || Lower(text[1]) != 'x') return false;
  int value = 0;
  for (const char c : text.substr(2)) {
    const char l = Lower(c);
    if (l >= '0' && l <= '9') value = value * 16 + (l - '0');
    else if (l >= 'a' && l <= 'f') value = value * 16 + (l - 'a' + 10);
    else return false;
  }
  // "0x7f" gives 7 * 16 + 15 = 127 and passes; "0x80" gives 128 and is refused, as is "0x0".
  if (value < 1 || value > 0x7F) return false;
  address7 = value;
  return true;
}

bool ParseExpectedTest(std::string_view text, ExpectedTest& out) {
  ExpectedTest expected{};
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (at < text.size() && separator(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !separator(text[at])) ++at;
    // Only separators were left, so blanks or commas at the end do not count as a word.
    if (start == at) break;
    const std::string_view word = text.substr(start, at - start);
    const auto it = std::find_if(kChannelWords.begin(), kChannelWords.end(),
                                 [&](const ChannelWord& known) { return IniNamesMatch(known.text, word); });
    // The count is tested before the store below, so a fifth word is refused instead of being
    // written past the array.
    if (it == kChannelWords.end() || count == expected.size()) return false;
    expected[count++] = it->expected;
  }
  // Fewer than four words are refused too: "OK OK" stops here with count 2.
  if (count != expected.size()) return false;
  out = expected;
  return true;
}

const char* ExpectedChannelText(ExpectedChannel expected) {
  const auto it = std::find_if(kChannelWords.begin(), kChannelWords.end(),
                               [&](const ChannelWord& known) { return known.expected == expected; });
  return it->text.data();
}

std::string ExpectedTestText(const ExpectedTest& expected) {
  std::string text;
  for (const ExpectedChannel channel : expected) text += (text.empty() ? "" : " ") + std::string(ExpectedChannelText(channel));
  return text;
}

// Bit n of mode0 stands for channel n: 0x05 has bits 0 and 2 set and gives "OK any OK any".
ExpectedTest DefaultExpectedTest(std::uint8_t mode0) {
  ExpectedTest expected{};
  for (std::size_t channel = 0; channel < expected.size(); ++channel)
    expected[channel] = (mode0 >> channel) & 1 ? ExpectedChannel::Ok : ExpectedChannel::Any;
  return expected;
}

bool LoadLineRecipe(const std::string& path, LineRecipe& out, std::string& error) {
  LineRecipe recipe;
  std::vector<BentValue> bent;
  if (!LoadConfigurationForDriver(path, recipe.values, error, recipe.warning, &bent)) return false;
  // every value the line writes must be there, in decimal and in its range: the window
  // bounds a current and cuts a level to 12 bits without a word, but a line must not
  // program a driver with something other than its recipe says; a recipe is refused,
  // never bounded
  if (!bent.empty()) {
    // Only the first bad value is reported, even when several were collected.
    const BentValue& first = bent.front();
    const std::string where = path + ": [setup] " + first.key;
    switch (first.fault) {
      case BentValue::Fault::kMissing: error = where + " is missing; a recipe takes " + first.takes; break;
      case BentValue::Fault::kNotDecimal:
        error = where + " is \"" + first.text + "\"; a recipe takes " + first.takes + ", in decimal";
        break;
      case BentValue::Fault::kOutOfRange:
        // The parsed number is shown when there is one, otherwise the text as the file has it.
        error = where + " is " + (first.number ? std::to_string(*first.number) : first.text) + "; a recipe takes " +
                first.takes;
        break;
    }
    return false;
  }
  std::string content;
  if (!ReadWholeFile(path, kProfileFile, content, error)) return false;
  const IniDocument document(content);
  const std::string where = path + ": [line] ";
  const std::vector<std::string> keys = document.Keys(kLineSection);
  // Keys are checked before any value is read, so an unknown or repeated key is reported ahead of
  // a bad address.
  for (auto key = keys.begin(); key != keys.end(); ++key) {
    if (std::none_of(kLineKeys.begin(), kLineKeys.end(), [&](std::string_view known) { return IniNamesMatch(known, *key); })) {
      error = where + "has an unknown key \"" + *key + "\"; it takes factory_address, address, first_address and "
              "channel_test";
      return false;
    }
    // the first one would count, and the second look as if it did
    if (std::any_of(keys.begin(), key, [&](const std::string& earlier) { return IniNamesMatch(earlier, *key); })) {
      error = where + "gives " + *key + " twice";
      return false;
    }
  }
  // A key that is not there is no error: the optional stays empty, which later tells "not given"
  // from a given address.
  const auto address = [&](std::string_view key, std::optional<int>& into) {
    const auto text = document.Get(kLineSection, key);
    if (!text) return true;
    int address7 = 0;
    if (!ParseHexAddress(*text, address7)) {
      error = where + std::string(key) + ": expected an address in hex, 0x01..0x7F, got \"" + *text + "\"";
      return false;
    }
    into = address7;
    return true;
  };
  if (!address("factory_address", recipe.line.factoryAddress7) || !address("address", recipe.line.address7) ||
      !address("first_address", recipe.line.firstAddress7))
    return false;
  // This can only be tested once both have been read, since either one alone is valid.
  if (recipe.line.address7 && recipe.line.firstAddress7) {
    error = where + "gives both address and first_address; a line either moves every driver to one address or "
            "counts addresses up";
    return false;
  }
  // Without the key channelTest stays empty; the default from mode_0 is not filled in here.
  if (const auto text = document.Get(kLineSection, "channel_test")) {
    ExpectedTest expected{};
    if (!ParseExpectedTest(*text, expected)) {
      error = where + "channel_test: expected four results of OK, Open, Off or any, got \"" + *text + "\"";
      return false;
    }
    recipe.line.channelTest = expected;
  }
  out = std::move(recipe);
  return true;
}

}  // namespace qdr::files
