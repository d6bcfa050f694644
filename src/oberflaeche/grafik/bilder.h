#pragma once
// The artwork of the four pictures, drawn by code. bilderinit (grafik.h) calls them in order.
#include "plattform/canvas.h"

void iconsmalen(Tbitmap& b);  // 125 x 44, black and white symbols
void tastenmalen(Tbitmap& b); // 52 x 48, button faces
void endemalen(Tbitmap& b);   // 230 x 60, farewell text, black on white
void skinmalen(Tbitmap& b, const Tbitmap& tasten); // 540 x 184, the panel
