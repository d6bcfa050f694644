/*
 * Tests for the capture and playback ring against a fake device: starting, stopping and each
 * callback message are checked through the device's call log, the header fields and the shared
 * globals `blocks`, `ring` and `waveio`. The fixture gives each test freshly reset globals with
 * `waveio.geraet` aimed at the fake. Calling `geraet.liefere()` hands over the next queued capture
 * header, which runs the cycle on that slot. Tests must call `wavestart()` before delivering
 * anything.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "fakegeraet.h"
#include "kern/blocks.h"
#include "lauf/cycle.h"
#include "lauf/latenz.h"
#include "lauf/waveio.h"

namespace {

class Waveio : public ::testing::Test {
protected:
    Tfakegeraet geraet;

    // The globals outlive each test, so they are reset here; otherwise slot positions and flags
    // from an earlier test would carry over into the next one.
    void SetUp() override
    {
        blocks = {};
        ring = {};
        waveio = {};
        waveio.geraet = &geraet;
        blocks.ausgangsfaktor = 1.0;
    }
    // The latency choice is global too, and one test sets it to minimal; putting it back to low
    // keeps later tests at whole blocks.
    void TearDown() override
    {
        waveio = {};
        latenzwahl.latenz = latenzniedrig;
    }

    // Every capture slot carries its own number in the first sample, so a processed block
    // shows which slot it came from.
    static void markiere(int runde)
    {
        // With round 2, slot 3 holds 2003, so `blocks.rawblock[0]` shows both the round and the
        // slot that was processed.
        for (int n = 0; n < ringslots; ++n) ring.inbuffers[n][0] = static_cast<std::int16_t>(1000 * runde + n);
    }
};

TEST_F(Waveio, StartOpensQueuesAndStartsInOrder)
{
    wavestart();
    // Playback opens before capture. Every capture header is prepared, the first is queued,
    // capture starts, and only then are the remaining headers queued. The playback headers are
    // prepared last.
    std::vector<std::string> erwartet = {"outopen", "inopen"};
    for (int n = 0; n < ringslots; ++n) erwartet.push_back("inprepare");
    erwartet.push_back("inadd");
    erwartet.push_back("instart");
    for (int n = 1; n < ringslots; ++n) erwartet.push_back("inadd");
    for (int n = 0; n < ringslots; ++n) erwartet.push_back("outprepare");
    ASSERT_EQ(geraet.log.size(), erwartet.size());
    for (std::size_t i = 0; i < erwartet.size(); ++i) EXPECT_EQ(geraet.log[i].was, erwartet[i]) << i;

    const auto adds = geraet.calls("inadd");
    for (int n = 0; n < ringslots; ++n) {
        EXPECT_EQ(adds[n].header, &waveio.inheaders[n]);
        EXPECT_EQ(waveio.inheaders[n].data, ring.inbuffers[n]);
        // 2048 bytes of 16-bit mono is 1024 samples per header.
        EXPECT_EQ(waveio.inheaders[n].bufferlength, 2048u);
        EXPECT_EQ(waveio.outheaders[n].data, ring.outbuffers[n]);
        EXPECT_EQ(waveio.outheaders[n].bufferlength, 2048u);
        EXPECT_EQ(waveio.outheaders[n].bytesrecorded, 0u);
    }
    EXPECT_TRUE(waveio.waveaktiv);
    // The open message came while waveaktiv was still false: nothing processed.
    EXPECT_EQ(ring.ringindex, 0);
    EXPECT_TRUE(geraet.calls("outwrite").empty());
}

TEST_F(Waveio, StreamFormatIsMono16BitAt11025)
{
    wavestart();
    for (const Twaveformat* f : {&geraet.informat, &geraet.outformat}) {
        EXPECT_EQ(f->formattag, 1);
        EXPECT_EQ(f->channels, 1);
        EXPECT_EQ(f->samplespersec, 11025u);
        // 11025 samples a second times 2 bytes per sample (`blockalign`) gives 22050 bytes a
        // second.
        EXPECT_EQ(f->avgbytespersec, 22050u);
        EXPECT_EQ(f->blockalign, 2);
        EXPECT_EQ(f->bitspersample, 16);
        EXPECT_EQ(f->cbsize, 0);
    }
}

TEST_F(Waveio, KthBlockUsesSlotKModTen)
{
    wavestart();
    for (int k = 0; k < 25; ++k) {
        const int n = k % ringslots;
        markiere(k);
        // The markers are positive, so a playback slot still holding -32768 after the delivery was
        // not written.
        for (auto& slot : ring.outbuffers) slot[0] = -32768; // positive input never gives this
        geraet.log.clear();
        EXPECT_EQ(ring.ringindex, n);
        geraet.liefere();

        EXPECT_EQ(blocks.rawblock[0], 1000 * k + n) << "block " << k;
        for (int m = 0; m < ringslots; ++m)
            EXPECT_EQ(ring.outbuffers[m][0] != -32768, m == n) << "block " << k << " playback slot " << m;
        // Each delivery does exactly two things: it requeues the same capture header, then writes
        // the playback header of the same slot.
        ASSERT_EQ(geraet.log.size(), 2u);
        EXPECT_EQ(geraet.log[0].was, "inadd");
        EXPECT_EQ(geraet.log[0].header, &waveio.inheaders[n]);
        EXPECT_EQ(geraet.log[1].was, "outwrite");
        EXPECT_EQ(geraet.log[1].header, &waveio.outheaders[n]);
        EXPECT_EQ(ring.ringindex, (k + 1) % ringslots);
        // With the header requeued, all ten capture headers are queued again, and the one just
        // processed sits at the back.
        EXPECT_EQ(geraet.queued.size(), 10u);
        EXPECT_EQ(geraet.queued.back(), &waveio.inheaders[n]);
        if (k == 9) {
            EXPECT_EQ(ring.ringindex, 0);
        }
    }
}

// At "minimal" each header holds a part of 128 samples, the cycle runs on that many and the
// playback gets that many. Another setting chosen while running comes with each header as it
// goes back to the device: the parts already queued are run as parts, the rest as blocks.
TEST_F(Waveio, PartsCarryTheirLengthAndASwitchComesWithTheRequeuedHeaders)
{
    latenzwahl.latenz = latenzminimal;
    wavestart();
    // At minimal, 256 bytes is 128 samples.
    for (const auto& h : waveio.inheaders) EXPECT_EQ(h.bufferlength, 256u);
    for (int k = 0; k < 3; ++k) {
        geraet.liefere();
        EXPECT_EQ(blocks.laenge, 128);
        EXPECT_EQ(waveio.outheaders[k].bufferlength, 256u);
        EXPECT_EQ(waveio.inheaders[k].bufferlength, 256u) << "requeued at the same setting";
    }
    latenzwahl.latenz = latenzniedrig;
    for (int k = 3; k < 3 + 2 * ringslots; ++k) {
        geraet.liefere();
        // The headers of cycles 3 to 12 were queued at the old setting, so they still run as
        // 128-sample parts. Each one is requeued at 2048 bytes, which is why every later cycle
        // runs a whole block.
        const bool teil = k < ringslots + 3; // queued before the switch
        EXPECT_EQ(blocks.laenge, teil ? 128 : blocklen) << "cycle " << k;
        EXPECT_EQ(waveio.outheaders[k % ringslots].bufferlength, teil ? 256u : 2048u) << "cycle " << k;
        EXPECT_EQ(waveio.inheaders[k % ringslots].bufferlength, 2048u) << "cycle " << k;
    }
    wavestop();
}

TEST_F(Waveio, NothingIsProcessedOrWrittenAfterStop)
{
    wavestart();
    for (int k = 0; k < 13; ++k) geraet.liefere();
    // 13 deliveries wrap once past ten slots and leave the index at 3.
    ASSERT_EQ(ring.ringindex, 3);
    markiere(7);
    blocks.rawblock[0] = -1;
    geraet.log.clear();

    // `waveaktiv` is cleared before the reset. The buffers the reset returns therefore reach the
    // callback and are dropped, unprocessed and not requeued.
    wavestop();
    EXPECT_FALSE(waveio.waveaktiv);
    EXPECT_TRUE(geraet.queued.empty()); // the reset handed every buffer back...
    EXPECT_EQ(blocks.rawblock[0], -1);  // ...and none of them was processed
    EXPECT_TRUE(geraet.calls("outwrite").empty());
    EXPECT_TRUE(geraet.calls("inadd").empty());
    EXPECT_EQ(ring.ringindex, 3);
    std::vector<std::string> reihenfolge;
    for (const auto& a : geraet.log) reihenfolge.push_back(a.was);
    EXPECT_EQ(reihenfolge, (std::vector<std::string>{"inreset", "inclose", "outreset", "outclose"}));
}

TEST_F(Waveio, LateDataMessageAfterStopIsIgnored)
{
    wavestart();
    geraet.liefere();
    waveio.waveaktiv = false; // as at the start of wavestop
    blocks.rawblock[0] = -1;
    geraet.log.clear();
    geraet.liefere();
    EXPECT_EQ(blocks.rawblock[0], -1);
    EXPECT_TRUE(geraet.log.empty());
    EXPECT_EQ(ring.ringindex, 1);
}

TEST_F(Waveio, OtherMessagesRunTheCycleButNeitherRequeueNorAdvance)
{
    wavestart();
    markiere(0);
    ring.ringindex = 4;
    geraet.log.clear();
    // A close message still runs the cycle on the current slot (4, so round 0 gives the marker 4),
    // but it neither requeues the header nor advances the index.
    waveincallback(&geraet, mm_wim_close, &waveio.recorder, nullptr, 0);
    EXPECT_EQ(blocks.rawblock[0], 4);
    EXPECT_TRUE(geraet.log.empty());
    EXPECT_EQ(ring.ringindex, 4);
}

TEST_F(Waveio, RecorderIsCalledThroughTheInstanceData)
{
    struct Tzaehler : twaverecorder {
        int aufrufe = 0;
        std::uint16_t message = 0;
        Twaveheader* header = nullptr;
        std::int32_t size = 0;
        void processblock(std::uint16_t m, Twaveheader* h, std::int32_t s) override
        {
            ++aufrufe;
            message = m;
            header = h;
            size = s;
        }
    } zaehler;
    wavestart();
    // The callback reaches the recorder through the instance data, which is `&waveio.recorder`.
    // Swapping the pointer after the start is therefore enough to redirect the call.
    waveio.recorder = &zaehler;
    ring.ringindex = 2;
    geraet.liefere();
    EXPECT_EQ(zaehler.aufrufe, 1);
    EXPECT_EQ(zaehler.message, mm_wim_data);
    EXPECT_EQ(zaehler.header, &waveio.inheaders[2]);
    EXPECT_EQ(zaehler.size, 2048);
}

TEST(WaveioOhneGeraet, StartAndStopWithoutADeviceDoNothingHarmful)
{
    // With `waveio` cleared, `geraet` is null: start and stop only toggle `waveaktiv`. The final
    // reset leaves the global at its default.
    waveio = {};
    ring = {};
    wavestart();
    EXPECT_TRUE(waveio.waveaktiv);
    wavestop();
    EXPECT_FALSE(waveio.waveaktiv);
    EXPECT_EQ(ring.ringindex, 0);
    waveio = {};
}

} // namespace
