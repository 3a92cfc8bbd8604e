#pragma once
// What the accessible interfaces share: texts as a reader speaks them, numbers as a bridge
// sends them.
#include <QAccessible>
#include <QString>
#include <QVariant>
#include <QtMath>

namespace qdr::ui {

using Actions = QAccessibleActionInterface;

// A text as a reader speaks it: a single '&' marks a key and is dropped, "&&" is one '&'.
inline QString WithoutMnemonic(const QString& text) {
  QString spoken;
  spoken.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && ++i == text.size()) break;
    spoken += text[i];
  }
  return spoken;
}

// An integer from whatever number an assistive technology sends (a bridge may send a double).
inline int ToInt(const QVariant& value) { return qRound(value.toDouble()); }

}  // namespace qdr::ui
