#include "platform/translated.h"

#include <QCoreApplication>
#include <string>
#include <vector>

namespace qdr::ui {

QString TranslatedCore(const char* text) { return QCoreApplication::translate("core", text); }

QString TranslatedCore(const std::string& text) { return TranslatedCore(text.c_str()); }

QString TranslatedSetting(const std::string& nameOrValue) {
  const std::size_t blank = nameOrValue.rfind(' ');
  const bool numbered = blank != std::string::npos && blank + 1 < nameOrValue.size() &&
                        nameOrValue.find_first_not_of("0123456789", blank + 1) == std::string::npos;
  if (!numbered) return TranslatedCore(nameOrValue);
  // "350 mA" has its number first and stays; "current 1" goes through "current %1"
  const std::string templ = nameOrValue.substr(0, blank) + " %1";
  return TranslatedCore(templ).arg(QString::fromStdString(nameOrValue.substr(blank + 1)));
}

QString Translated(const Phrase& phrase) {
  // filled in one pass, as the core fills its English: a file named "%2.cfg" stays so
  std::vector<std::string> values;
  values.reserve(phrase.args.size());
  for (const PhraseValue& value : phrase.args)
    values.push_back(value.AsPhrase() != nullptr ? Translated(*value.AsPhrase()).toStdString() : *value.Text());
  return QString::fromStdString(FillTemplate(TranslatedCore(phrase.text).toStdString(), values));
}

QString TranslatedSentence(const Phrase& phrase) {
  QString text = Translated(phrase);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace qdr::ui
