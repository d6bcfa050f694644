#pragma once
// Runs a whole signal through one stage block by block, from the zero state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kern/blocks.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"

#include "stoersignale.h"

class Zusatz : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushdenormals(); // as on the audio thread
        settings = {};
        signalwegneu();
    }

    // The signal rounded to samples, cut to whole blocks, as the stage receives it.
    static std::vector<std::int32_t> proben(const std::vector<double>& x)
    {
        std::vector<std::int32_t> v(x.size() / blocklen * blocklen);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = rnd(x[i]);
        return v;
    }

    template <class F>
    static std::vector<std::int32_t> durch(const std::vector<std::int32_t>& ein, F stufe)
    {
        std::vector<std::int32_t> aus(ein.size());
        for (std::size_t b = 0; b + blocklen <= ein.size(); b += blocklen) {
            for (int n = 0; n < blocklen; ++n) blocks.workblock[n] = ein[b + n];
            stufe();
            for (int n = 0; n < blocklen; ++n) aus[b + n] = blocks.workblock[n];
        }
        return aus;
    }
};
