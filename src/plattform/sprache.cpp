#include "plattform/sprache.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Alive for the whole run; Qt keeps only pointers to installed translators.
QTranslator& eigene()
{
    static QTranslator t;
    return t;
}

QTranslator& qtbasis()
{
    static QTranslator t;
    return t;
}

} // namespace

QString sprachumgebung(const char* lcall, const char* lcmessages, const char* lang)
{
    for (const char* v : {lcall, lcmessages, lang})
        if (v && *v) return QString::fromLocal8Bit(v);
    return {};
}

bool englisch(const QString& locale)
{
    return locale == QLatin1String("en") || locale.startsWith(QLatin1String("en_")) ||
           locale.startsWith(QLatin1String("en.")) || locale.startsWith(QLatin1String("en@"));
}

bool spracheeinrichten(bool englischwahl)
{
    QCoreApplication::removeTranslator(&eigene());
    QCoreApplication::removeTranslator(&qtbasis());
    if (englischwahl) {
        // Qt's own texts are English already.
        if (!eigene().load(QStringLiteral(":/uebersetzungen/ohrwald_en.qm"))) return false;
        QCoreApplication::installTranslator(&eigene());
        return true;
    }
    // Not finding Qt's German texts only leaves its standard dialogs in English.
    if (qtbasis().load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtbasis());
    return true;
}

bool spracheeinrichten()
{
    const QString l = sprachumgebung(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return spracheeinrichten(englisch(l));
}
