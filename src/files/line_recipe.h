#pragma once
// A production line's recipe: a configuration file as the window saves it (section setup),
// with the line's own settings in an optional section of its own:
//
//   [line]
//   factory_address=0x20         where a new driver answers (hex, 0x01..0x7F)
//   address=0x30                 every driver moves there, or
//   first_address=0x21           the drivers get addresses counted up from there
//   channel_test=OK OK Off any   what the channel test must give per channel
//
// Addresses are written in hex with 0x, so that 20 never means two things. A channel test
// entry is OK, Open, Off or any (not checked); without the key a channel enabled in mode_0
// must test OK and the others are not checked. Keys are matched without regard to case;
// an unknown key is refused, so a misspelt one never goes unnoticed.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "files/configuration_file.h"

namespace qdr::files {

inline constexpr std::string_view kLineSection = "line";

// What the channel test must give for one channel.
enum class ExpectedChannel { Any, Ok, Open, Off };
using ExpectedTest = std::array<ExpectedChannel, 4>;

struct LineSettings {
  std::optional<int> factoryAddress7;
  std::optional<int> address7;       // a fixed target address
  std::optional<int> firstAddress7;  // count up from here
  std::optional<ExpectedTest> channelTest;
};

struct LineRecipe {
  ConfigurationValues values;
  LineSettings line;
  std::string warning;  // keys the setup section lacks (each read as 0), or ""
};

// Reads the recipe at path: the setup section as LoadConfigurationForDriver reads it (a
// file without any configuration is refused), where every key the line writes must be
// there in plain decimal and in the range a driver takes; then the line section. Returns false with
// error naming the path, the key and what it takes ("r.cfg: [line] first_address: expected
// an address in hex, 0x01..0x7F, got \"33\"") when a value is not valid, when a key is
// unknown or given twice, or when both address and first_address are given; out is then
// unchanged.
[[nodiscard]] bool LoadLineRecipe(const std::string& path, LineRecipe& out, std::string& error);

// "0x21" or "0X7f" to 0x21 / 0x7F; false for anything else, 0x00 and above 0x7F included.
[[nodiscard]] bool ParseHexAddress(std::string_view text, int& address7);

// "OK OK Off any" (blanks or commas between, any case) to the four expected results.
[[nodiscard]] bool ParseExpectedTest(std::string_view text, ExpectedTest& out);

// "OK", "Open", "Off" or "any": the word the recipe and the channel test's result use.
[[nodiscard]] const char* ExpectedChannelText(ExpectedChannel expected);

// The expected test as the recipe writes it: "OK OK Off any".
[[nodiscard]] std::string ExpectedTestText(const ExpectedTest& expected);

// What a recipe without channel_test expects: OK for each channel mode_0 enables.
[[nodiscard]] ExpectedTest DefaultExpectedTest(std::uint8_t mode0);

}  // namespace qdr::files
