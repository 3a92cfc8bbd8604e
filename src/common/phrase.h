#pragma once
// A sentence of the core with its values apart: the English template (%1, %2 ... for the
// values, marked with QDR_TRANSLATE_NOOP in context "core") and the values in order. The
// core and quadrelctl print English(); the window translates the template and fills in the
// same values, so the English window shows exactly English().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/translatable.h"

namespace qdr {

struct Phrase;

// A value of a phrase: plain words (a file name, a number, the system's reason), or a
// phrase of its own, which the window translates before it fills it in.
class PhraseValue {
 public:
  // implicit: a phrase's values are written as they are, {path, reason} or {path, phrase}
  PhraseValue(std::string text) : text_(std::move(text)) {}
  PhraseValue(const char* text) : text_(text) {}
  PhraseValue(Phrase phrase);

  // The plain words; null for a phrase.
  [[nodiscard]] const std::string* Text() const { return phrase_ ? nullptr : &text_; }
  // The phrase; null for plain words.
  [[nodiscard]] const Phrase* AsPhrase() const { return phrase_.get(); }
  [[nodiscard]] std::string English() const;

 private:
  std::string text_;
  std::shared_ptr<const Phrase> phrase_;
};

struct Phrase {
  const char* text = "";            // the template, as marked
  std::vector<PhraseValue> args;    // %1, %2 ... in order

  // The template with %1.. replaced by the values' English (FillTemplate); an empty
  // template gives "".
  [[nodiscard]] std::string English() const;
  // Whether there is nothing to say.
  [[nodiscard]] bool Empty() const { return *text == '\0'; }
};

// The phrases one after the other, separated by ", " (a list in a sentence) or by a line
// break; no phrase gives an empty phrase.
[[nodiscard]] Phrase ListPhrase(const std::vector<Phrase>& items);
[[nodiscard]] Phrase LinesPhrase(const std::vector<Phrase>& lines);

// The template with %1..%9 replaced by values in one pass: a value's own "%2" stays as it
// is. A %n without a value stays too.
[[nodiscard]] std::string FillTemplate(std::string_view templ, const std::vector<std::string>& values);

}  // namespace qdr
