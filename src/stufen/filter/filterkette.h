#pragma once
// The filter chain: low-pass, high-pass and band filters over workblock, in place, then the
// lock-ons and the band-filter redesign they ask for. Audio thread, once per block.
void filterkette();

// The chain without the lock-ons: the cycle runs those beside the level trackers
// (pegelketteeinrastend), where they cost less.
void filterstufen();

// The stages, in the chain's order; each runs only when filterkette switches it on.
void tiefpass();
void hochpass();
void bandfilter1();
void bandfilter2();
