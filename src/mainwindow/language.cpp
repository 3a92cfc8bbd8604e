/*
 * Settles on one language from the option and the desktop's list, then loads and installs its
 * translators, which stay owned here until destruction withdraws them.
 */
#include "mainwindow/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace qdr::ui {

std::optional<Language> ChooseLanguage(const QString& option, const QStringList& uiLanguages) {
  if (option == QLatin1String("de")) return Language::German;
  if (option == QLatin1String("en")) return Language::English;
  if (!option.isEmpty()) return std::nullopt;
  // "de-AT", "de_CH", "en-GB", "C": the first language the window has decides
  for (const QString& entry : uiLanguages) {
    // Entries in other languages are passed over: "fr-FR", "de-AT", "en-US" gives German.
    if (entry.startsWith(QLatin1String("de"), Qt::CaseInsensitive)) return Language::German;
    if (entry.startsWith(QLatin1String("en"), Qt::CaseInsensitive) || entry == QLatin1String("C"))
      return Language::English;
  }
  return Language::English;
}

Translations::Translations(Language language) {
  if (language != Language::German) return;
  const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const struct {
    QString name;
    QString folder;
  } files[] = {{QStringLiteral("quadrel_de"), QStringLiteral(":/i18n")}, {QStringLiteral("qtbase_de"), system}};
  for (const auto& file : files) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file.name, file.folder)) {
      // For example ":/i18n/quadrel_de.qm"; the loop goes on, so one missing file does not keep
      // the other out.
      missing_ << file.folder + QLatin1Char('/') + file.name + QStringLiteral(".qm");
      continue;
    }
    // Qt keeps only the pointer; moving the unique_ptr into installed_ leaves the translator at
    // the same address.
    QCoreApplication::installTranslator(translator.get());
    installed_.push_back(std::move(translator));
  }
}

Translations::~Translations() {
  // This runs before installed_ is destroyed, so each translator is withdrawn while it still
  // exists.
  for (const auto& translator : installed_) QCoreApplication::removeTranslator(translator.get());
}

}  // namespace qdr::ui
