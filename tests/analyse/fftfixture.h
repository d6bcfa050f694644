#pragma once
// Shared set-up of the analysis tests: a clean analysis state and ways to fill the copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analyse/analyse.h"
#include "kern/kopien.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "stufen/kette.h"

class Analyse : public ::testing::Test {
public:
    using Block = std::vector<std::int32_t>;

protected:
    void SetUp() override
    {
        analyse = {};
        kopien = {};
        settings = {};
        kettegrundeinstellung();
        fftinit();
    }

    static void schreiben(const Block& raw, const Block& work)
    {
        for (int i = 0; i < blocklen; ++i) {
            kopien.rawkopie[i] = raw[static_cast<std::size_t>(i)];
            kopien.workkopie[i] = work[static_cast<std::size_t>(i)];
        }
    }

    // amplitude x cos(2 pi bin n / 1024 + phase), rounded to samples.
    static Block sinus(double amplitude, int bin, double phase = 0.0)
    {
        Block b(blocklen);
        for (int n = 0; n < blocklen; ++n)
            b[static_cast<std::size_t>(n)] =
                rnd(amplitude * std::cos(2.0 * std::numbers::pi * bin * n / blocklen + phase));
        return b;
    }

    static Block konstant(std::int32_t v) { return Block(blocklen, v); }

    static double betrag(int ch, int k)
    {
        return std::hypot(analyse.fftre[ch][k], analyse.fftim[ch][k]);
    }
};
