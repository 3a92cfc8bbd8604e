#pragma once
// The window's language: German or English, chosen for one run by --language or else by
// the desktop (LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as Qt reads them), and the
// translations that make it so. English needs none: the window's own texts are English.
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>
#include <vector>

namespace qdr::ui {

enum class Language { English, German };

// The language of option ("de" or "en"); for an empty option the first German or English
// entry of uiLanguages (the desktop's, in its order of preference), else English.
// Nothing for an option that is neither.
std::optional<Language> ChooseLanguage(const QString& option, const QStringList& uiLanguages);

// The translations installed for a language, kept while the window runs.
class Translations {
 public:
  // For German: the window's own texts and Qt's (standard buttons, the file dialog) from
  // the system's Qt translations. A missing Qt translation leaves Qt's own texts English;
  // missing() names it.
  explicit Translations(Language language);
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  const QStringList& Missing() const { return missing_; }

 private:
  std::vector<std::unique_ptr<QTranslator>> installed_;
  QStringList missing_;
};

}  // namespace qdr::ui
