#pragma once
// The language of the user interface. German is the program's own and its default; English
// comes through Qt's translator (translations/ohrwald_en.ts, compiled into the program at
// build) when the user's locale asks for it. Mark every user-visible text with tr() or
// QCoreApplication::translate(context, "German text"); texts of the std-only core with
// UEBERSETZBAR (kern/uebersetzbar.h).
#include <QString>

// The locale the environment asks for messages, as POSIX picks it: LC_ALL, else LC_MESSAGES,
// else LANG; the first that is set and not empty. Empty when none is.
QString sprachumgebung(const char* lcall, const char* lcmessages, const char* lang);
// English for "en", "en_GB", "en_US.UTF-8", "en@..."; German for everything else.
bool englisch(const QString& locale);

// Installs the translators on the running application: English when `englisch`, else Qt's
// own German texts for its standard dialogs (colour picker, message boxes). A second call
// replaces the first. Returns false when the English translation could not be loaded.
bool spracheeinrichten(bool englisch);
// The same for the locale the environment asks for.
bool spracheeinrichten();
