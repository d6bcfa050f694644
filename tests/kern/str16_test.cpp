/*
 * Checks str16, a 16-byte Windows-1252 text with a separate length byte, and the conversions
 * between UTF-8 and Windows-1252.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kern/str16.h"

TEST(Str16, DamagedLengthReadsAsSixteen)
{
    str16 s;
    // A length above 16 is read as 16 by length, raw and utf8 alike.
    s.len = 200;
    std::memset(s.text, 'x', 16);
    EXPECT_EQ(s.length(), 16u);
    EXPECT_EQ(s.raw().size(), 16u);
    EXPECT_EQ(s.utf8(), std::string(16, 'x'));
}

TEST(Str16, AssignCutsToSixteenCharactersAndKeepsTheTail)
{
    str16 s;
    std::memset(s.text, 'q', 16);
    // ä takes one Windows-1252 byte, so 13 characters fill 13 bytes.
    s.assign("Empfängername");
    EXPECT_EQ(s.len, 13);
    EXPECT_EQ(static_cast<unsigned char>(s.text[4]), 0xE4); // ä in Windows-1252
    EXPECT_EQ(s.text[13], 'q');                             // bytes behind the length stay
    EXPECT_EQ(s.utf8(), "Empfängername");

    // 29 characters are cut to the first 16.
    s.assign("Ein sehr langer Empfängername");
    EXPECT_EQ(s.len, 16);
    EXPECT_EQ(s.utf8(), "Ein sehr langer ");
}

struct CodePageCase {
    const char* utf8;
    const char* cp1252;
};

TEST(Str16, CodePageRoundTrips)
{
    const CodePageCase cases[] = {
        {"Hochpaß", "Hochpa\xDF"},
        {"€ – “x”", "\x80 \x96 \x93x\x94"},
        {"ÄÖÜäöü", "\xC4\xD6\xDC\xE4\xF6\xFC"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8) << c.utf8;
    }
}

TEST(Str16, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(utf8_to_cp1252("日本"), "??");
    EXPECT_EQ(utf8_to_cp1252("a\x80z"), "a?z");      // stray continuation byte
    EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");        // cut multibyte sequence
    // 0x81 has no Windows-1252 character and becomes U+0081.
    EXPECT_EQ(cp1252_to_utf8("\x81"), "\xC2\x81");   // unassigned byte kept as its code point
}
