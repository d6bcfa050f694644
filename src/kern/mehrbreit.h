#pragma once
// OHRWALD_AUCH_AVX2 before a function with loops the compiler runs on vectors: it builds a
// second copy for processors with AVX2 (four doubles at once instead of two) and the loader
// picks one at start-up, so the program still runs on any x86-64. AVX2 alone brings no fused
// multiply-add, so every value is rounded as in the baseline copy: the same bits.
// Not under the sanitizers: the loader's choice runs before their run-time is up, and crashes.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define OHRWALD_AUCH_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define OHRWALD_AUCH_AVX2
#endif
