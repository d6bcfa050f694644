/*
 * Scans the text once, keeping the open bracket count and the dots seen since the last separator;
 * their sum at each character is a depth and the largest is returned. Comments and quoted strings
 * are skipped so their brackets and dots do not count. For "[a.b.c]" the bracket gives 1 and the
 * two dots 2 and 3, so the result is 3.
 */
#include "einstellungen/tomltiefe.h"

#include <algorithm>
#include <cctype>

namespace {
bool ziffer(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
} // namespace

std::size_t tomltiefe(std::string_view t)
{
    std::size_t klammern = 0, punkte = 0, tiefste = 0;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == '#') {
            while (i < n && t[i] != '\n') ++i;
            punkte = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Basic strings know escapes; three quotes open a multi-line string.
            const bool lang = t.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''");
            i += lang ? 3 : 1;
            while (i < n) {
                if (c == '"' && t[i] == '\\') {
                    // Skips the backslash and the escaped character, so \" does not end the
                    // string.
                    i += 2;
                    continue;
                }
                if (!lang && t[i] == '\n') break; // an open string: the parser reports it
                if (t[i] == c && (!lang || t.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''"))) {
                    // Leaves i on the last of the three quotes; the outer increment passes it.
                    if (lang) i += 2;
                    break;
                }
                ++i;
            }
            continue;
        }
        switch (c) {
        case '[':
        case '{':
            ++klammern;
            punkte = 0;
            break;
        case ']':
        case '}':
            // A stray closer cannot take the count below zero.
            if (klammern > 0) --klammern;
            punkte = 0;
            break;
        case '=':
        case ',':
        case '\n':
            punkte = 0;
            break;
        case '.':
            // A number's point (1.5, a time's fraction) is no key part.
            if (!(i > 0 && i + 1 < n && ziffer(t[i - 1]) && ziffer(t[i + 1]))) ++punkte;
            break;
        default: break;
        }
        tiefste = std::max(tiefste, klammern + punkte);
    }
    return tiefste;
}
