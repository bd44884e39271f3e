#pragma once

#include <QString>

// The program speaks Japanese whatever the user's language: Qt's own texts
// (the file dialog, the edit fields' context menu, the standard buttons) come
// from Qt's Japanese translations, installed once at start-up. Without them
// installed (Debian package qt6-translations-l10n) Qt's English texts stay.
// Returns whether they were found.
bool installJapaneseTranslations();

// An operating-system error text as Qt or the C library gives it ("No such
// file or directory", the text of an errno value) in Japanese; a text it does
// not know, or one already in another language, comes back unchanged.
//
// Example: "Is a directory" -> "ディレクトリです".
QString japaneseSystemError(const QString& text);
