#pragma once
// The right-hand column of the LCD: which filters are on, and their frequencies.

void filtersymbole(); // clears the column and draws the symbol of each active filter; skin only
void filterwerte();   // the frequency of each active filter, then shows the column
