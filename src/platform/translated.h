#pragma once
// The core's texts in the window's language: a phrase's template or a marked text looked up
// in context "core", then the phrase's values filled in. Without a translation (an English
// window) they read exactly as the core writes them.
#include <QString>

#include "common/phrase.h"

namespace qdr::ui {

QString Translated(const Phrase& phrase);
QString TranslatedCore(const char* text);

}  // namespace qdr::ui
