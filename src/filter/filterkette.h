#pragma once
// The filter chain: high-pass, low-pass and band filters over workblock, in place.
void filterkette();
