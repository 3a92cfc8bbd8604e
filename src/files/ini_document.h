#pragma once
// An INI text kept line by line, so that reading it and writing it back changes nothing
// but the values that were set.
//
// Reading rules:
//   - Lines end with CR LF, LF or CR; the last line may have no end. Each line keeps its
//     own end, so an unedited document gives back its text byte for byte, mixed ends
//     included.
//   - Blanks are space and tab.
//   - A line that starts with '[' (after blanks) and holds a ']' is a section header. The
//     name is what lies between the '[' and the first ']', blanks trimmed. A '[' line
//     without ']' is an ordinary line.
//   - A line that starts with ';' (after blanks) is a comment.
//   - Inside a section, any other line holding '=' is a key line: the key is the text
//     before the first '=', the value the text after it, both with blanks trimmed at
//     both ends. Lines before the first section, and lines without '=', are kept and
//     otherwise ignored.
//   - Section and key names match without regard to ASCII letter case. When a section
//     or a key within a section appears twice, the first one counts.
//
// Encodings: names and values are ASCII, and every other byte is kept as it is, whatever
// the encoding (ANSI, UTF-8, NUL bytes included). An optional UTF-8 byte-order mark at the
// start is kept and does not belong to the first line. A text that starts with a UTF-16
// byte-order mark (FF FE little-endian, FE FF big-endian) is read as UTF-16: each code
// unit is handled as its own byte sequence (see utf16_units.h), so the rules above apply
// unit by unit, and the text is written back in the same byte order with its mark, every
// unit not edited unchanged. UTF-16 text of odd length reads with its last byte ignored
// and is not editable.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/utf16_units.h"

namespace qdr::files {

// Whether two section or key names are the same: ASCII letters match without regard to case.
[[nodiscard]] bool IniNamesMatch(std::string_view a, std::string_view b);

class IniDocument {
 public:
  // A value read by Get holds at most this many bytes (code units in a UTF-16 text): the
  // profile functions read values into a 250-character buffer.
  static constexpr std::size_t kValueLimit = 249;

  // An empty document: editable, no sections.
  IniDocument() = default;
  // Takes text as it stands; never fails (see Editable).
  explicit IniDocument(std::string_view text);

  // False only for UTF-16 text of odd length, which Set refuses to change, so that a
  // caller never loses the last byte.
  bool Editable() const { return editable_; }

  // The document's text: the text it was made from, with the changes Set made.
  std::string Text() const;

  // The value of key in section, without one pair of double or single quotes around it,
  // then cut to its first kValueLimit bytes (code units in a UTF-16 text, each returned as
  // its byte sequence). nullopt when the section or the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // The names of the key lines of section, in file order, as written (a key given twice
  // is listed twice); empty when the section is missing. In a UTF-16 text each code unit
  // is its byte sequence, so an ASCII name reads as itself.
  std::vector<std::string> Keys(std::string_view section) const;
  // Whether the document has the section.
  bool HasSection(std::string_view section) const { return FindSection(section).has_value(); }

  // Makes value the value of key in section:
  //   - an existing key line keeps everything up to and including its '=' and the blanks
  //     after it as written (key spelling, blanks) and its line end; the rest of the line
  //     (quotes included) becomes value;
  //   - a missing key gets a line "key=value" right after the last non-blank line of its
  //     section (the header itself when the section holds nothing else), so blank lines
  //     that close a section stay after it;
  //   - a missing section is added at the end as "[section]" and "key=value".
  // Every added line ends with the document's line end: the first one the text holds,
  // or CR LF when it holds none. A line that had no end and gets a line after it is given
  // that end too.
  //
  // Returns true on success. Returns false, changing nothing, when the document is not
  // editable, or when the text given would not read back as given: a byte that is not
  // ASCII, a line break (CR, LF) or NUL in any of the three, blanks at the start or end of
  // any of them, ']' in the section name, '=' in the key, a key that starts with '[' or
  // ';', or a value held in a pair of quotes.
  [[nodiscard]] bool Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string text;    // without its end
    std::string ending;  // "\r\n", "\n", "\r" or "" (only the last line)
  };

  std::optional<std::size_t> FindSection(std::string_view name) const;
  std::size_t SectionEnd(std::size_t header) const;
  std::string LineEnding() const;
  void InsertAfter(std::size_t index, std::string text);

  bool editable_ = true;
  std::optional<ByteOrder> order_;  // set for a UTF-16 text, whose lines hold unit sequences
  std::string raw_;                 // the whole text, for a document that is not editable
  std::string bom_;                 // the byte-order mark the text starts with, as written
  std::vector<Line> lines_;
};

}  // namespace qdr::files
