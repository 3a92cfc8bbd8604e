/*
 * Turns phrases into English from the inside out: Phrase::English asks each value for its text, a
 * value that holds a phrase calls Phrase::English in turn, and FillTemplate puts the results into
 * the template. Lists are nested two-value phrases, so they take the same path.
 */
#include "common/phrase.h"

namespace qdr {

PhraseValue::PhraseValue(Phrase phrase) : phrase_(std::make_shared<const Phrase>(std::move(phrase))) {}

std::string PhraseValue::English() const { return phrase_ ? phrase_->English() : text_; }

std::string Phrase::English() const {
  std::vector<std::string> values;
  values.reserve(args.size());
  for (const PhraseValue& value : args) values.push_back(value.English());
  return FillTemplate(text, values);
}

namespace {

// The items two by two under an unmarked template, which no translation changes.
Phrase Joined(const std::vector<Phrase>& items, const char* pair) {
  if (items.empty()) return {};
  Phrase joined = items.front();
  // Nests to the left: a, b, c becomes {{a, b}, c}. A single item comes back unchanged.
  for (std::size_t i = 1; i < items.size(); ++i) joined = {pair, {std::move(joined), items[i]}};
  return joined;
}

}  // namespace

Phrase ListPhrase(const std::vector<Phrase>& items) { return Joined(items, "%1, %2"); }

Phrase LinesPhrase(const std::vector<Phrase>& lines) { return Joined(lines, "%1\n%2"); }

std::string FillTemplate(std::string_view templ, const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    // %1..%9, as Qt's arg() reads them for up to nine values
    if (templ[i] == '%' && i + 1 < templ.size() && templ[i + 1] >= '1' && templ[i + 1] <= '9') {
      // "%1" gives index 0; "%12" is read as %1 followed by a plain 2.
      const auto index = static_cast<std::size_t>(templ[i + 1] - '1');
      if (index < values.size()) {
        out += values[index];
        ++i;
        continue;
      }
    }
    out += templ[i];
  }
  return out;
}

}  // namespace qdr
