#include "platform/translated.h"

#include <QCoreApplication>

namespace qdr::ui {

QString TranslatedCore(const char* text) { return QCoreApplication::translate("core", text); }

QString Translated(const Phrase& phrase) {
  QString text = TranslatedCore(phrase.text);
  for (const std::string& value : phrase.args) text = text.arg(QString::fromStdString(value));
  return text;
}

}  // namespace qdr::ui
