#pragma once
// Length-prefixed name field of the settings file: one length byte, then 16 characters in
// Windows-1252. A damaged length above 16 reads as 16, so nothing reads past the field.
#include <cstdint>
#include <string>
#include <string_view>

struct str16 {
    std::uint8_t len = 0;
    char text[16] = {};

    std::size_t length() const noexcept { return len > 16 ? 16 : len; }
    std::string_view raw() const noexcept { return {text, length()}; }
    std::string utf8() const;
    // Stores a UTF-8 text, converted to Windows-1252 and cut to 16 characters. Bytes behind
    // the new length are left as they were.
    void assign(std::string_view utf8text);
};
static_assert(sizeof(str16) == 17);

// Windows-1252 <-> UTF-8. Characters with no Windows-1252 form become '?'.
std::string cp1252_to_utf8(std::string_view cp);
std::string utf8_to_cp1252(std::string_view utf8);
