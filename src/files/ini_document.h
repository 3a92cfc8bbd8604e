#pragma once
// An INI text kept line by line, so that reading it and writing it back changes nothing
// but the values that were set.
//
// Reading rules:
//   - Lines end with CR LF or LF; the last line may have no end. Each line keeps its own
//     end, and an optional UTF-8 byte-order mark at the start is kept, so an unedited
//     document gives back its text byte for byte.
//   - Blanks are space and tab; a CR that is not followed by LF counts as a blank too.
//   - A line that starts with '[' (after blanks) is a section header. The name is what
//     lies between the '[' and the next ']' (the rest of the line when there is none),
//     blanks trimmed.
//   - A line that starts with ';' (after blanks) is a comment.
//   - Inside a section, any other line holding '=' is a key line: the key is the text
//     before the first '=', the value the text after it, both with blanks trimmed at
//     both ends. Lines before the first section, and lines without '=', are kept and
//     otherwise ignored.
//   - Section and key names match without regard to ASCII letter case. When a section
//     or a key within a section appears twice, the first one counts.
//
// Only ASCII and UTF-8 text is understood. A text holding a NUL byte or bytes that are
// not valid UTF-8 (which takes in every UTF-16 text, with or without byte-order mark)
// reads as having no sections at all and is not editable: it is kept as it is and Set
// refuses to change it, so that a caller never corrupts a file it cannot read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdr::files {

class IniDocument {
 public:
  // A value read by Get holds at most this many bytes: the profile functions read values
  // into a 250-character buffer.
  static constexpr std::size_t kValueLimit = 249;

  // An empty document: editable, no sections.
  IniDocument() = default;
  // Takes text as it stands; never fails (see Editable).
  explicit IniDocument(std::string_view text);

  // False when the text is not ASCII or UTF-8 (see above).
  bool Editable() const { return editable_; }

  // The document's text: the text it was made from, with the changes Set made.
  std::string Text() const;

  // The value of key in section, cut to its first kValueLimit bytes (a UTF-8 character
  // that the cut would split is left out whole). nullopt when the section or the key is
  // missing, and always for a document that is not editable.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Whether the document has the section (always false for a document not editable).
  bool HasSection(std::string_view section) const { return editable_ && FindSection(section).has_value(); }

  // Makes value the value of key in section:
  //   - an existing key line keeps everything up to and including its '=' as written
  //     (key spelling, blanks) and its line end; the rest of the line becomes value;
  //   - a missing key gets a line "key=value" right after the last non-blank line of its
  //     section (the header itself when the section holds nothing else), so blank lines
  //     that close a section stay after it;
  //   - a missing section is added at the end as "[section]" and "key=value".
  // Every added line ends with the document's line end: the first one the text holds,
  // or LF when it holds none. A line that had no end and gets a line after it is given
  // that end too.
  //
  // Returns true on success. Returns false, changing nothing, when the document is not
  // editable, or when the text given would not read back as given: a line break or NUL
  // in any of the three, text that is not valid UTF-8, blanks at the start or end of
  // any of them, ']' in the section name, '=' in the key, or a key that starts with '['
  // or ';'.
  [[nodiscard]] bool Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string text;    // without its end
    std::string ending;  // "\r\n", "\n" or "" (only the last line)
  };

  std::optional<std::size_t> FindSection(std::string_view name) const;
  std::size_t SectionEnd(std::size_t header) const;
  std::string LineEnding() const;
  void InsertAfter(std::size_t index, std::string text);

  bool editable_ = true;
  std::string raw_;  // the whole text, for a document that is not editable
  std::string bom_;  // the UTF-8 byte-order mark, when the text starts with one
  std::vector<Line> lines_;
};

}  // namespace qdr::files
