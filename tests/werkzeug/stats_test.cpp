/*
 * Checks that pegelvon turns 16-bit samples into RMS and peak levels in dB of full scale, with
 * silence and empty input giving negative infinity, and that statsjson writes a Tstatistik as one
 * JSON object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "werkzeug/stats.h"

TEST(Stats, LevelsInDecibelsOfFullScale)
{
    // A square wave of +-16384: RMS and peak both half of full scale, -6.02 dB.
    std::vector<std::int16_t> q(1000);
    for (std::size_t i = 0; i < q.size(); ++i) q[i] = i % 2 ? 16384 : -16384;
    auto p = pegelvon(q);
    EXPECT_NEAR(p.rmsdbfs, -6.0206, 1e-4);
    EXPECT_NEAR(p.peakdbfs, -6.0206, 1e-4);
    // Full scale is 32768 here: one full-scale sample among four gives peak 0 dB and RMS sqrt(1/4)
    // = 0.5.
    p = pegelvon({-32768, 0, 0, 0});
    EXPECT_NEAR(p.peakdbfs, 0.0, 1e-12);
    EXPECT_NEAR(p.rmsdbfs, 20 * std::log10(0.5), 1e-12);
    p = pegelvon({0, 0});
    EXPECT_TRUE(std::isinf(p.rmsdbfs) && p.rmsdbfs < 0);
    EXPECT_TRUE(std::isinf(pegelvon({}).peakdbfs));
}

TEST(Stats, OneJsonObjectWithSilenceAsNull)
{
    Tstatistik s;
    s.bloecke = 11;
    s.audiosekunden = 1.0;
    s.rechensekunden = 0.004;
    s.ein = pegelvon({0});
    s.aus.rmsdbfs = -3.5;
    s.aus.peakdbfs = 0.0;
    s.pegelein = 0.25;
    s.pegelaus = 1.0 / 3;
    // The real-time factor is 1.0 / 0.004 = 250, and the infinite levels of silent input are
    // written as null.
    EXPECT_EQ(statsjson(s),
              "{\"blocks\": 11, \"audio_seconds\": 1.000000, \"processing_seconds\": 0.004000, "
              "\"times_real_time\": 250.0, \"input_rms_dbfs\": null, \"input_peak_dbfs\": null, "
              "\"output_rms_dbfs\": -3.50, \"output_peak_dbfs\": 0.00, \"pegelein\": 0.25, "
              "\"pegelaus\": 0.33333333333333331}");
}
