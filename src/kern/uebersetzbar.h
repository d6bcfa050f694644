#pragma once
// Marks a user-visible text of the core for Qt's translation tools: the core stays free of
// Qt, the text stays the German original, and the Qt layer shows it through
// QCoreApplication::translate(kontext, text). lupdate knows the macro by the alias the build
// gives it (translations in CMakeLists.txt).
#define UEBERSETZBAR(kontext, text) text
