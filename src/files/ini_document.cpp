#include "files/ini_document.h"

namespace qdr::files {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool HasOuterBlanks(std::string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Length of the UTF-8 character that starts at text[at], or 0 when none does there
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

bool IsUtf8WithoutNul(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\0') return false;
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

enum class Kind { kBlank, kSection, kComment, kKey, kOther };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
  std::size_t equals = 0;  // where the key line's '=' is
};

Parsed Parse(std::string_view text) {
  Parsed parsed;
  const std::string_view body = Trim(text);
  if (body.empty()) {
    parsed.kind = Kind::kBlank;
  } else if (body.front() == '[') {
    parsed.kind = Kind::kSection;
    const std::string_view inside = body.substr(1);
    parsed.name = Trim(inside.substr(0, inside.find(']')));
  } else if (body.front() == ';') {
    parsed.kind = Kind::kComment;
  } else if (const auto equals = text.find('='); equals != std::string_view::npos) {
    parsed.kind = Kind::kKey;
    parsed.name = Trim(text.substr(0, equals));
    parsed.value = Trim(text.substr(equals + 1));
    parsed.equals = equals;
  }
  return parsed;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  if (!IsUtf8WithoutNul(text)) {
    editable_ = false;
    raw_ = std::string(text);
    return;
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bom_ = std::string(kByteOrderMark);
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    const auto lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines_.push_back({std::string(text), ""});
      break;
    }
    const bool crlf = lf > 0 && text[lf - 1] == '\r';
    lines_.push_back({std::string(text.substr(0, crlf ? lf - 1 : lf)), crlf ? "\r\n" : "\n"});
    text.remove_prefix(lf + 1);
  }
}

std::string IniDocument::Text() const {
  if (!editable_) return raw_;
  std::string text = bom_;
  for (const auto& line : lines_) text += line.text + line.ending;
  return text;
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind == Kind::kSection && SameName(parsed.name, name)) return i;
  }
  return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t end = header + 1;
  while (end < lines_.size() && Parse(lines_[end].text).kind != Kind::kSection) ++end;
  return end;
}

std::string IniDocument::LineEnding() const {
  for (const auto& line : lines_)
    if (!line.ending.empty()) return line.ending;
  return "\n";
}

void IniDocument::InsertAfter(std::size_t index, std::string text) {
  const std::string ending = LineEnding();
  if (lines_[index].ending.empty()) lines_[index].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, Line{std::move(text), ending});
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  if (!editable_) return std::nullopt;
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const Parsed parsed = Parse(lines_[i].text);
    if (parsed.kind != Kind::kKey || !SameName(parsed.name, key)) continue;
    std::string_view value = parsed.value;
    if (value.size() > kValueLimit) {
      std::size_t cut = 0;
      while (cut < kValueLimit) {
        const std::size_t length = Utf8Length(value, cut);
        if (length == 0 || cut + length > kValueLimit) break;
        cut += length;
      }
      value = value.substr(0, cut);
    }
    return std::string(value);
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!editable_) return false;
  for (const std::string_view text : {section, key, value}) {
    if (!IsUtf8WithoutNul(text) || HasOuterBlanks(text)) return false;
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  }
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
