// Choosing the language from the environment, and the English translation built in.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "plattform/sprache.h"

namespace {

// Qt allows only one application object per process, so it is made once and shared, and argc and
// argv are static because Qt keeps referring to them.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "sprache_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

TEST(Sprache, EnvironmentPicksLcAllThenLcMessagesThenLang)
{
    struct Fall {
        const char *lcall, *lcmessages, *lang;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
        {"de_DE.UTF-8", nullptr, "en_US.UTF-8", "de_DE.UTF-8"},
        {"", "en_US", "de_AT", "en_US"},
        {"", "", "fr_FR", "fr_FR"},
        {nullptr, nullptr, nullptr, ""},
        {"", "", "", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(sprachumgebung(f.lcall, f.lcmessages, f.lang), QString::fromLatin1(f.erwartet))
            << (f.lang ? f.lang : "(null)");
}

TEST(Sprache, EnglishOnlyForEnglishLocales)
{
    const std::pair<const char*, bool> faelle[] = {
        {"en", true},        {"en_US.UTF-8", true}, {"en_GB", true},  {"en.UTF-8", true},
        {"en@euro", true},   {"de_DE.UTF-8", false}, {"C", false},    {"POSIX", false},
        {"", false},         {"eng", false},         {"fr_FR", false}, {"C.UTF-8", false},
    };
    for (auto [l, e] : faelle) EXPECT_EQ(englisch(QString::fromLatin1(l)), e) << l;
}

TEST(Sprache, EnglishTranslationIsBuiltInAndGermanStaysTheSource)
{
    // Installing a translator needs the application object to exist.
    app();
    const char* quelle = "Ausgang %1 dB";
    ASSERT_TRUE(spracheeinrichten(true));
    EXPECT_EQ(QCoreApplication::translate("Marken", quelle), QStringLiteral("Output %1 dB"));
    // Turning English off must remove the translator, so the German source text comes back
    // unchanged.
    ASSERT_TRUE(spracheeinrichten(false));
    EXPECT_EQ(QCoreApplication::translate("Marken", quelle), QString::fromUtf8(quelle));
    // Back and forth: a second English call replaces, it does not stack.
    ASSERT_TRUE(spracheeinrichten(true));
    ASSERT_TRUE(spracheeinrichten(true));
    EXPECT_EQ(QCoreApplication::translate("Marken", quelle), QStringLiteral("Output %1 dB"));
    spracheeinrichten(false);
}

TEST(Sprache, EnvironmentDecidesAtStart)
{
    app();
    // LC_ALL and LC_MESSAGES are emptied so that LANG alone decides.
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "en_US.UTF-8");
    // The call without an argument reads the environment itself.
    ASSERT_TRUE(spracheeinrichten());
    EXPECT_EQ(QCoreApplication::translate("Marken", "Ausgang %1 dB"), QStringLiteral("Output %1 dB"));
    qputenv("LANG", "de_DE.UTF-8");
    ASSERT_TRUE(spracheeinrichten());
    EXPECT_EQ(QCoreApplication::translate("Marken", "Ausgang %1 dB"), QStringLiteral("Ausgang %1 dB"));
}

} // namespace
