#pragma once
// Reading hand-written JSON strictly: a key given twice in one object is refused instead
// of the last one silently winning, every number is a whole number written as one (the
// files' numbers count things: 1, never 1.0 or 1e0), and a syntax error names the line and
// column where it is. The wording of faults is shared with whoever reads the document's content, so that
// all messages about one file name places and show values alike.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace qdr {

// The deepest nesting of arrays and objects ReadStrictJson takes.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Reads text as one JSON value. name only names the text in error messages.
//
// Returns true and sets out on success; objects come with their keys sorted. Returns
// false on any fault, leaving out as it was, and sets error to one line naming name and
// where the fault is:
//   - syntax: line and column (1-based, the column counting UTF-8 characters) of the
//     first fault, "a.json:3:14: syntax error: unexpected '}'; expected string
//     literal"; the detail is cut to 160 bytes, and input bytes it quotes that are not
//     well-formed UTF-8 appear as "<0xFF>";
//   - a NUL byte anywhere: its line and column, "a.json:2:5: syntax error: a NUL byte;
//     JSON is text" (the whole text is always read, nothing after a NUL is ignored);
//   - arrays and objects nested deeper than kMaxJsonDepth: "a.json: arrays and objects
//     nested deeper than 64 levels";
//   - a number that is not a whole number as written (a fraction or an exponent, 1.0 or
//     1e0 for 1) or does not fit in 64 bits: the path of the value (see MemberPath) and the
//     number as written, "a.json: items[0].count: expected a whole number, written without
//     a fraction or exponent, got 1.0", "... expected a whole number that fits in 64 bits,
//     got 18446744073709551616";
//   - a key given twice: the path of its object (MemberPath) and the key (QuotedKey),
//     "a.json: items[0]: key \"name\" is given twice", at the top level
//     "a.json: key \"name\" is given twice".
// Throws nothing.
[[nodiscard]] bool ReadStrictJson(std::string_view text, const std::string& name, nlohmann::json& out,
                    std::string& error);

// The path of a member or element of the value at path ("" is the whole document), as
// messages write it: "items[0].parts[1].name". A key that is not all letters, digits and
// '_' appears quoted in brackets: names["a b"].
std::string MemberPath(const std::string& path, const std::string& key);
std::string ElementPath(const std::string& path, std::size_t index);

// A key as messages quote it: a JSON string, cut to 40 bytes at a character boundary,
// "..." marking the cut.
std::string QuotedKey(const std::string& key);

// A value as messages show it: "an object", "an array", or else its JSON text cut as
// QuotedKey cuts.
std::string ShownValue(const nlohmann::json& value);

// The number of characters in UTF-8 text, as columns count them: every byte that is not a
// continuation byte.
std::size_t CharacterCount(std::string_view text);

}  // namespace qdr
