#pragma once
// Filter design from the working settings; UI thread (and the chain, for the band filters).
void filterupdate();     // low-pass and high-pass by character, then the band filters
void bandfilterupdate(); // both band filters, settling the effective centres
