#pragma once
// The core's texts in the window's language: a phrase's template or a marked text looked up
// in context "core", then the phrase's values filled in. Without a translation (an English
// window) they read exactly as the core writes them.
#include <QString>
#include <string>

#include "common/phrase.h"

namespace qdr::ui {

QString Translated(const Phrase& phrase);
// The same, beginning with a capital letter, to open a sentence.
QString TranslatedSentence(const Phrase& phrase);
QString TranslatedCore(const char* text);
QString TranslatedCore(const std::string& text);

// A setting's name or value as the core describes it ("current 1", "on", "DMX 512", "350 mA"):
// a numbered name through its template ("current %1"), a word through its translation;
// numbers and units stay as they are.
QString TranslatedSetting(const std::string& nameOrValue);

}  // namespace qdr::ui
