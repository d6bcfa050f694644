#pragma once
// The LCD's static elements, the buttons and the farewell picture. Each draws into the skin
// (tastezeigen excepted) and shows the changed rectangle in the window.
#include <cstdint>
#include <string_view>

void lcdupdate();  // LCD face in lcdfarbe, top symbols, name line of the active memory
void kopfzeile();  // input and output symbols
// "n: name" in the name line; name in UTF-8.
void namenszeile(std::int32_t n, std::string_view name);
void skinzeigen(); // the whole skin to the window, for the paint handler
// Mode 1 pressed, mode 2 released button face at (x, y - 1), window only; other modes nothing.
void tastezeigen(std::int32_t modus, std::int32_t x, std::int32_t y);
void endbild();    // farewell picture on the LCD
// The recording mark right of the name line: a red dot while `an`, else the LCD's colour.
void aufnahmemarke(bool an);
