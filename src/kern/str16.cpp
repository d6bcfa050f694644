/*
 * Converts names between Windows-1252 bytes and UTF-8. Decoding turns each byte into one code
 * point written as UTF-8. Encoding parses UTF-8 sequences and maps each code point back to one
 * byte, or to '?'. str16 uses these to read and store its 16-byte text.
 */
#include "kern/str16.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A byte in 0x80..0x9F with no table entry decodes to the code point of the same value, which
// encode_cp later turns into '?'.
char32_t decode_byte(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0) return high[c - 0x80] ? high[c - 0x80] : char32_t(c);
    return c;
}

// Three bytes suffice because decode_byte never yields a code point above 0xFFFF; for example
// 0x20AC gives E2 82 AC.
void put_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

char encode_cp(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == cp) return char(0x80 + i);
    return '?';
}

} // namespace

std::string cp1252_to_utf8(std::string_view cp)
{
    std::string out;
    for (unsigned char c : cp) put_utf8(out, decode_byte(c));
    return out;
}

std::string utf8_to_cp1252(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += '?'; ++i; continue; } // stray continuation byte
        ++i;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++i) {
            // A missing continuation byte is not consumed: one '?' is written, and that byte is
            // read again as a new lead byte.
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        // Four-byte sequences give code points above 0xFFFF, which encode_cp maps to '?'.
        out += ok ? encode_cp(cp) : '?';
    }
    return out;
}

std::string str16::utf8() const { return cp1252_to_utf8(raw()); }

void str16::assign(std::string_view utf8text)
{
    std::string cp = utf8_to_cp1252(utf8text);
    // Each Windows-1252 character is one byte, so the 16-byte cut keeps 16 characters.
    std::size_t n = std::min<std::size_t>(cp.size(), 16);
    std::memcpy(text, cp.data(), n);
    len = static_cast<std::uint8_t>(n);
}
