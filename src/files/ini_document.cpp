/*
 * Holds an INI text as lines with their own ends and works out what a line means by parsing it
 * again whenever it is asked. The constructor takes off the byte-order mark and turns UTF-16 into
 * byte sequences, and Text undoes both. Lookups and edits find a section through FindSection and
 * bound it with SectionEnd, so they agree on which lines belong to it.
 */
#include "files/ini_document.h"

namespace qdr::files {

bool IniNamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, whatever the locale, so bytes of 0x80 and above must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's buffer, not a copy; Set relies on that to work out where
// a value starts in its line.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(std::string_view text) {
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // one.
  return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

bool SameName(std::string_view a, std::string_view b) { return IniNamesMatch(a, b); }

// Text that Set may write: ASCII without NUL or line breaks, no blanks at either end.
bool IsWritable(std::string_view text) {
  for (const char c : text)
    if (c == '\0' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x80) return false;
  return text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()));
}

enum class Kind { kBlank, kSection, kComment, kKey, kOther };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
  std::size_t equals = 0;  // where the key line's '=' is
};

// The order of the tests decides: "[a=b]" is a section and ";a=1" a comment, though both hold '='.
// "[a=1" has no ']' and so becomes a key line named "[a". The views in the result point into text
// and are valid only while that line is unchanged.
Parsed Parse(std::string_view text) {
  Parsed parsed;
  const std::string_view body = Trim(text);
  if (body.empty()) {
    parsed.kind = Kind::kBlank;
  } else if (const auto close = body.find(']'); body.front() == '[' && close != std::string_view::npos) {
    parsed.kind = Kind::kSection;
    // Anything after the ']' is ignored: "[ setup ] x" has its ']' at 8, so the seven characters
    // from 1 on are trimmed to "setup".
    parsed.name = Trim(body.substr(1, close - 1));
  } else if (body.front() == ';') {
    parsed.kind = Kind::kComment;
  } else if (const auto equals = text.find('='); equals != std::string_view::npos) {
    parsed.kind = Kind::kKey;
    parsed.name = Trim(text.substr(0, equals));
    parsed.value = Trim(text.substr(equals + 1));
    // An offset into the untrimmed line, so that Set can cut the line there.
    parsed.equals = equals;
  }
  return parsed;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  std::string units;  // a UTF-16 text as unit sequences
  if (text.starts_with(kUtf16LeMark) || text.starts_with(kUtf16BeMark)) {
    order_ = text.starts_with(kUtf16LeMark) ? ByteOrder::kLittleEndian : ByteOrder::kBigEndian;
    bom_ = std::string(text.substr(0, 2));
    if (text.size() % 2 != 0) {
      editable_ = false;
      // The lines are still split below for reading; raw_ is what lets Text give back the odd last
      // byte.
      raw_ = std::string(text);
    }
    units = Utf16ToUnitBytes(text.substr(2), *order_);
    // units is declared outside this block because text views it until the loop below has copied
    // the lines.
    text = units;
  } else if (text.starts_with(kUtf8Mark)) {
    bom_ = std::string(kUtf8Mark);
    text.remove_prefix(kUtf8Mark.size());
  }
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines_.push_back({std::string(text), ""});
      break;
    }
    // CR LF must be taken as one end; as two, it would add an empty line after each line.
    const std::size_t endLength = text.substr(end, 2) == "\r\n" ? 2 : 1;
    lines_.push_back({std::string(text.substr(0, end)), std::string(text.substr(end, endLength))});
    text.remove_prefix(end + endLength);
  }
}

std::string IniDocument::Text() const {
  if (!editable_) return raw_;
  std::string text;
  for (const auto& line : lines_) text += line.text + line.ending;
  // The mark goes on after the conversion because the constructor took it off before converting.
  return bom_ + (order_ ? UnitBytesToUtf16(text, *order_) : text);
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind == Kind::kSection && SameName(parsed.name, name)) return i;
  }
  return std::nullopt;
}

// Gives the index just past the section's last line: header + 1 for an empty section, the number
// of lines for the last one.
std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t end = header + 1;
  while (end < lines_.size() && Parse(lines_[end].text).kind != Kind::kSection) ++end;
  return end;
}

std::string IniDocument::LineEnding() const {
  for (const auto& line : lines_)
    if (!line.ending.empty()) return line.ending;
  return "\r\n";
}

void IniDocument::InsertAfter(std::size_t index, std::string text) {
  const std::string ending = LineEnding();
  // Only the last line can lack an end. Without one, "a=1" and a new "b=2" would run together as
  // "a=1b=2".
  if (lines_[index].ending.empty()) lines_[index].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, Line{std::move(text), ending});
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind != Kind::kKey || !SameName(parsed.name, key)) continue;
    std::string_view value = parsed.value;
    // The quotes come off before the cut, so they do not count towards kValueLimit.
    if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
    std::size_t cut = 0;  // bytes of the first kValueLimit characters
    for (std::size_t count = 0; count < kValueLimit && cut < value.size(); ++count)
      cut += order_ ? UnitSequenceLength(static_cast<unsigned char>(value[cut])) : 1;
    // In a UTF-16 text cut moves by whole unit sequences, so the limit never splits one.
    return std::string(value.substr(0, cut));
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto header = FindSection(section);
  if (!header) return keys;
  for (std::size_t i = *header + 1; i < SectionEnd(*header); ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind == Kind::kKey) keys.emplace_back(parsed.name);
  }
  return keys;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // All refusals come before the first change to lines_, so a false result leaves no half-made
  // edit.
  if (!editable_) return false;
  if (!IsWritable(section) || !IsWritable(key) || !IsWritable(value) || IsQuoted(value)) return false;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) return false;
  if (!key.empty() && (key.front() == '[' || key.front() == ';')) return false;

  std::string keyLine = std::string(key) + "=" + std::string(value);
  const auto header = FindSection(section);
  if (!header) {
    const std::string ending = LineEnding();
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
    lines_.push_back({"[" + std::string(section) + "]", ending});
    lines_.push_back({std::move(keyLine), ending});
    return true;
  }
  const std::size_t end = SectionEnd(*header);
  std::size_t lastFilled = *header;
  for (std::size_t i = *header + 1; i < end; ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind == Kind::kKey && SameName(parsed.name, key)) {
      // the new value takes the old one's place; the blanks before it stay as written
      const std::size_t keep = parsed.value.empty()
                                   ? parsed.equals + 1
                                   : static_cast<std::size_t>(parsed.value.data() - lines_[i].text.data());
      // For "a = 5" keep is 4, which leaves "a = " for the new value. An empty value keeps only
      // the text up to the '='. parsed.value points into this string, so keep has to be worked out
      // before the resize.
      lines_[i].text.resize(keep);
      lines_[i].text += value;
      return true;
    }
    if (parsed.kind != Kind::kBlank) lastFilled = i;
  }
  InsertAfter(lastFilled, std::move(keyLine));
  return true;
}

}  // namespace qdr::files
