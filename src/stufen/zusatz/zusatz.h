#pragma once
// Stages beyond the original chain, each off until switched on. Every stage lives in a file
// of its own here with the same verbs: prepare (UI thread, before or between runs: plans,
// buffers), process one block (audio thread: no allocation, lock, I/O or wait), reset.
// These three hooks are where the cycle calls them; a switched-off stage leaves the block
// untouched, so with everything off the output is bit for bit the original chain's.

void zusatzvorfilter();  // workblock as captured, before the filter chain
void zusatznachfilter(); // after the filter chain, before the dynamics chain
void zusatznachsperre(); // after the squelch, before the output gain
void zusatzneu();        // every stage back to its fresh state (tests, benchmarks)
