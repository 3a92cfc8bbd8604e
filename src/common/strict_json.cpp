#include "common/strict_json.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace qdr {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownLength = 40;     // longest key or value quoted in a message
constexpr std::size_t kSyntaxLength = 160;   // longest syntax-error detail

// ---- text

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts text to at most max bytes, at a character boundary, marking the cut with "...".
std::string Shorten(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max - 3;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  text.resize(cut);
  return text + "...";
}

// Keeps error text valid UTF-8: a byte that does not belong to a well-formed sequence
// becomes "<0xNN>" (syntax errors quote the raw input, which may be anything).
std::string CleanUtf8(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string clean;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = IsContinuationByte(text[i + k]);
    if (whole) {
      clean.append(text, i, length);
      i += length;
    } else {
      clean += {'<', '0', 'x', kDigits[lead >> 4], kDigits[lead & 0xF], '>'};
      ++i;
    }
  }
  return clean;
}

bool IsPlainKey(const std::string& key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c == '_';
  });
}

// ---- syntax

// Builds the document from the parser's events like nlohmann's own DOM parser, but stops
// at a key given twice in one object, and keeps the byte position of a syntax error.
class DocumentBuilder {
 public:
  Json root;
  bool duplicate = false;       // stopped at a repeated key: duplicatePath, duplicateKey
  std::string duplicatePath;
  std::string duplicateKey;
  bool tooDeep = false;         // stopped at an array or object nested too deep
  bool notWhole = false;        // stopped at a number that is not a whole one: notWholePath, notWholeText
  std::string notWholePath;
  std::string notWholeText;     // as written
  bool syntaxError = false;     // stopped at a syntax error: errorPosition, errorText
  std::size_t errorPosition = 0;  // bytes read, the last one included
  std::string errorText;

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool value) { return Put(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
  // Numbers are whole numbers as written: 1, not 1.0 or 1e0, and no whole number that
  // does not fit in 64 bits (the parser would keep it as an approximation).
  bool number_float(Json::number_float_t, const Json::string_t& text) {
    notWhole = true;
    notWholePath = PathOfNext();
    notWholeText = text;
    return false;
  }
  bool string(Json::string_t& value) { return Put(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& key) {
    Container& container = open_.back();
    if (container.value->contains(key)) {
      duplicate = true;
      duplicatePath = PathOfInnermost();
      duplicateKey = key;
      return false;
    }
    container.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
    syntaxError = true;
    errorPosition = position;
    errorText = error.what();
    return false;
  }

 private:
  struct Container {
    Json* value;
    std::string key;  // objects: the key whose value is being read
  };
  std::vector<Container> open_;  // root first; each one's latest child is the next

  Json* Place(Json&& value) {
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    Container& container = open_.back();
    if (container.value->is_array()) {
      container.value->push_back(std::move(value));
      return &container.value->back();
    }
    Json& slot = (*container.value)[container.key];
    slot = std::move(value);
    return &slot;
  }
  bool Put(Json&& value) {
    Place(std::move(value));
    return true;
  }
  bool Open(Json&& value) {
    if (open_.size() >= kMaxJsonDepth) {
      tooDeep = true;
      return false;
    }
    open_.push_back({Place(std::move(value)), {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  // the path of the value that comes next
  std::string PathOfNext() const {
    if (open_.empty()) return "";
    const Container& container = open_.back();
    const std::string path = PathOfInnermost();
    return container.value->is_array() ? ElementPath(path, container.value->size()) : MemberPath(path, container.key);
  }

  std::string PathOfInnermost() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
      const Container& container = open_[i];
      path = container.value->is_array() ? ElementPath(path, container.value->size() - 1)
                                          : MemberPath(path, container.key);
    }
    return path;
  }
};

// Line and column (1-based, columns in characters) of the byte at index `at`.
void LineAndColumn(std::string_view text, std::size_t at, std::size_t& line,
                   std::size_t& column) {
  at = std::min(at, text.size());
  line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = 1 + CharacterCount(text.substr(lineStart, at - lineStart));
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The parser stops on the last byte of the token it did not expect ("syntax error:
// unexpected string literal"); the error is shown where that token starts. A token the
// lexer gave up on ("invalid literal") is shown where it gave up, at `last`.
std::size_t TokenStart(std::string_view text, std::size_t last, std::string_view detail) {
  constexpr std::string_view kUnexpected = "syntax error: unexpected ";
  if (last >= text.size() || detail.substr(0, kUnexpected.size()) != kUnexpected) return last;
  const std::string_view token = detail.substr(kUnexpected.size());
  std::size_t start = last;
  if (token.substr(0, 14) == "string literal") {
    // the opening quote is the nearest one before with an even run of backslashes
    while (start > 0) {
      --start;
      if (text[start] != '"') continue;
      std::size_t backslashes = 0;
      while (backslashes < start && text[start - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) return start;
    }
    return last;
  }
  if (token.substr(0, 14) == "number literal") {
    while (start > 0 && IsNumberCharacter(text[start - 1])) --start;
  } else if (token.substr(0, 12) == "true literal" || token.substr(0, 13) == "false literal" ||
             token.substr(0, 12) == "null literal") {
    while (start > 0 && text[start - 1] >= 'a' && text[start - 1] <= 'z') --start;
  }
  return start;
}

// nlohmann's text without its own prefix and position: "[json.exception.parse_error.101]
// parse error at line 1, column 2: syntax error while parsing value - invalid literal"
// becomes "syntax error: invalid literal".
std::string SyntaxDetail(std::string text) {
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  if (text.rfind("parse error", 0) == 0) {
    const auto colon = text.find(": ");
    if (colon != std::string::npos) text.erase(0, colon + 2);
  }
  if (text.rfind("syntax error", 0) == 0) {
    const auto dash = text.find("- ");
    if (dash != std::string::npos) text = "syntax error: " + text.substr(dash + 2);
  }
  return Shorten(CleanUtf8(text), kSyntaxLength);
}

}  // namespace

bool ReadStrictJson(std::string_view text, const std::string& name, Json& out,
                    std::string& error) {
  try {
    // the parser takes a NUL byte for the end of the text and would ignore what follows
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
      std::size_t line = 0;
      std::size_t column = 0;
      LineAndColumn(text, nul, line, column);
      error = name + ":" + std::to_string(line) + ":" + std::to_string(column) +
              ": syntax error: a NUL byte; JSON is text";
      return false;
    }
    DocumentBuilder builder;
    const bool parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (builder.duplicate) {
      const std::string& path = builder.duplicatePath;
      error = name + ": " + (path.empty() ? "" : path + ": ") + "key " +
              QuotedKey(builder.duplicateKey) + " is given twice";
      return false;
    }
    if (builder.notWhole) {
      const std::string& path = builder.notWholePath;
      const std::string& number = builder.notWholeText;
      const bool digitsOnly = number.find_first_of(".eE") == std::string::npos;
      error = name + ": " + (path.empty() ? "" : path + ": ") + "expected a whole number" +
              (digitsOnly ? " that fits in 64 bits" : ", written without a fraction or exponent") + ", got " +
              Shorten(number, kShownLength);
      return false;
    }
    if (builder.tooDeep) {
      error = name + ": arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    if (!parsed || builder.syntaxError) {
      const std::string detail = SyntaxDetail(builder.errorText);
      const std::size_t last = builder.errorPosition == 0 ? 0 : builder.errorPosition - 1;
      std::size_t line = 0;
      std::size_t column = 0;
      LineAndColumn(text, TokenStart(text, last, detail), line, column);
      error = name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + detail;
      return false;
    }
    out = std::move(builder.root);
    return true;
  } catch (const std::exception& e) {
    error = name + ": " + e.what();
    return false;
  }
}

std::string MemberPath(const std::string& path, const std::string& key) {
  if (!IsPlainKey(key)) return path + "[" + QuotedKey(key) + "]";
  return path.empty() ? key : path + "." + key;
}

std::string ElementPath(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

std::string QuotedKey(const std::string& key) {
  return Shorten(Json(key).dump(-1, ' ', false, Json::error_handler_t::replace), kShownLength);
}

std::string ShownValue(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  return Shorten(value.dump(-1, ' ', false, Json::error_handler_t::replace), kShownLength);
}

std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

}  // namespace qdr
