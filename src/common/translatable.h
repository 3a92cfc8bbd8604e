#pragma once
// Marks a text of the core that the window shows in the user's language. The core uses the
// English text as it stands; the window's translation tool finds it by this name (an alias
// of Qt's QT_TRANSLATE_NOOP) under its context, and the window looks its translation up
// there. A text with values has them as %1, %2 ... (see common/phrase.h).
#define QDR_TRANSLATE_NOOP(context, text) text
