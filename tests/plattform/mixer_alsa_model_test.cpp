// Which card elements become which mixer lines and controls, for the kinds of cards met
// in practice (element sets as `amixer` lists them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plattform/mixer_alsa_model.h"

namespace {

// Builds an element from a capability text in the form `amixer` prints, setting each flag when its
// word appears anywhere in the text; for example, "pvolume pswitch cswitch cswitch-exclusive" sets
// pvolume, pswitch, cswitch and cexclusive, but not cvolume.
Alsaelement el(std::string name, std::string caps, std::vector<std::string> items = {}, unsigned index = 0)
{
    Alsaelement e;
    e.name = std::move(name);
    e.index = index;
    const auto has = [&](const char* c) { return caps.find(c) != std::string::npos; };
    e.pvolume = has("pvolume");
    e.pswitch = has("pswitch");
    e.cvolume = has("cvolume");
    e.cswitch = has("cswitch");
    // The search matches part of a word, so "cswitch-exclusive" sets cswitch as well as
    // cexclusive, just as `amixer` lists an exclusive switch as a capture switch too.
    e.cexclusive = has("cswitch-exclusive");
    e.enumcapture = has("enum");
    e.enumitems = std::move(items);
    return e;
}

const Alsaelement master = el("Master", "pvolume pswitch");
const Alsaelement pcm = el("PCM", "pvolume pswitch");
const Alsaelement capture = el("Capture", "cvolume cswitch");

// Controls of a line as a short text: "volume mute mux mixer", whichever it has.
std::string controls(const Alsamodel& m, const std::optional<Tmixerline>& l)
{
    // "no line" tells a missing line apart from a line with no controls, which gives "".
    if (!l) return "no line";
    std::string s;
    // The fixed order makes the text come out as volume, mute, mux, mixer, whatever the model
    // stores.
    const std::pair<std::int32_t, const char*> types[] = {
        {mixerctl::volume, "volume"}, {mixerctl::mute, "mute"}, {mixerctl::mux, "mux"}, {mixerctl::mixer, "mixer"}};
    for (const auto& [t, name] : types)
        if (const auto c = m.control(l->id, t)) {
            if (!s.empty()) s += ' ';
            s += name;
            // The item count is added only when it is not zero, so a multiplexer over three
            // sources reads "mux/3".
            if (c->items) {
                s += '/';
                s += std::to_string(c->items);
            }
        }
    return s;
}

struct Card {
    Alsamodel m;
    std::optional<Tmixerline> rec() const { return m.line(mixerline::wavein); }
    std::optional<Tmixerline> play() const { return m.line(mixerline::speakers); }
    std::optional<Tmixerline> wave() const { return m.line(mixerline::waveout); }
    // Without a recording line this gives nothing instead of asking the model for the sources of
    // an absent destination.
    std::optional<Tmixerline> recsource(int n) const { return rec() ? m.source(rec()->destination, n) : std::nullopt; }
    std::optional<Tmixerline> playsource(int n) const { return m.source(wave()->destination, n); }
    // "-" marks a source number past the end, so a test can check where the list stops.
    std::string name(int n) const { return recsource(n) ? recsource(n)->name : "-"; }
};

} // namespace

TEST(AlsaModel, SoundServerOffersMasterAndCaptureOnly)
{
    const Card c{Alsamodel({master, capture})};
    EXPECT_EQ(controls(c.m, c.play()), "volume mute");
    EXPECT_EQ(controls(c.m, c.rec()), "volume mute");
    EXPECT_EQ(c.rec()->connections, 0);
    EXPECT_EQ(controls(c.m, c.wave()), "") << "no PCM element, the line has no controls";
    // The wave output hangs under the speakers' destination, so its sources come from the same
    // list.
    EXPECT_EQ(c.wave()->destination, c.play()->destination);
}

TEST(AlsaModel, ExclusiveCaptureGroupIsTheMultiplexer)
{
    // An AC'97 codec: capture sources chosen one at a time.
    const Card c{Alsamodel({master, pcm, el("Line", "pvolume pswitch cswitch cswitch-exclusive"),
                            el("CD", "pvolume pswitch cswitch cswitch-exclusive"), capture,
                            el("Mic", "pvolume pswitch cswitch cswitch-exclusive"),
                            el("Mic Boost", "pswitch")})};
    ASSERT_TRUE(c.rec());
    // Line, CD and Mic have exclusive capture switches, so there are three sources; Mic Boost has
    // only a playback switch and is not one.
    EXPECT_EQ(c.rec()->connections, 3);
    EXPECT_EQ(c.name(0), "Line");
    EXPECT_EQ(c.name(1), "CD");
    EXPECT_EQ(c.name(2), "Mic");
    EXPECT_EQ(c.name(3), "-");
    EXPECT_EQ(controls(c.m, c.rec()), "volume mute mux/3");
    EXPECT_EQ(controls(c.m, c.recsource(0)), "") << "an exclusive switch selects, it is no mute";
    EXPECT_EQ(controls(c.m, c.playsource(1)), "volume mute");
    EXPECT_EQ(c.m.target(c.playsource(1)->id)->element, 3);
    EXPECT_FALSE(c.m.target(c.playsource(1)->id)->capture);
    EXPECT_EQ(controls(c.m, c.wave()), "volume mute");
    // Element 1 is PCM, the wave output's volume.
    EXPECT_EQ(c.m.target(c.wave()->id)->element, 1);
    EXPECT_TRUE(c.m.exclusive());
}

TEST(AlsaModel, NonExclusiveCaptureSwitchesAreMutesAndAMixerList)
{
    // A USB headset: no "Master", no "Capture"; the recording master has no volume.
    const Card c{Alsamodel({el("Speaker", "pvolume pswitch"), el("Mic", "pvolume pswitch cvolume cswitch")})};
    ASSERT_TRUE(c.rec());
    // Without a "Capture" element the recording line has no volume and no mute, only the list of
    // its one source.
    EXPECT_EQ(controls(c.m, c.rec()), "mixer/1");
    EXPECT_EQ(controls(c.m, c.recsource(0)), "volume mute");
    // The source's controls act on Mic's capture side, not its playback side.
    EXPECT_TRUE(c.m.target(c.recsource(0)->id)->capture);
    EXPECT_EQ(controls(c.m, c.playsource(0)), "volume mute");
    EXPECT_EQ(controls(c.m, c.play()), "");
}

TEST(AlsaModel, EnumeratedInputSourceAloneGivesTheSources)
{
    // An HD-audio codec: one "Input Source" list chooses; playback sides by the item names.
    const Card c{Alsamodel({master, pcm, el("Front Mic", "pvolume pswitch"), el("Line", "pvolume pswitch"),
                            capture, el("Front Mic Boost", "pvolume"),
                            el("Input Source", "enum", {"Front Mic", "Rear Mic", "Line"})})};
    ASSERT_TRUE(c.rec());
    // The three sources come from the list's items, even for "Rear Mic", which has no element of
    // its own.
    EXPECT_EQ(c.rec()->connections, 3);
    EXPECT_EQ(c.name(0), "Front Mic");
    EXPECT_EQ(c.name(1), "Rear Mic");
    EXPECT_EQ(c.name(2), "Line");
    EXPECT_EQ(controls(c.m, c.rec()), "volume mute mux/3");
    EXPECT_EQ(controls(c.m, c.recsource(0)), "");
    EXPECT_EQ(controls(c.m, c.playsource(0)), "volume mute");
    EXPECT_EQ(controls(c.m, c.playsource(1)), "") << "no element named Rear Mic";
    EXPECT_EQ(c.m.target(c.playsource(2)->id)->element, 3);
    EXPECT_FALSE(c.m.exclusive());
    // "Input Source" is element 6: Master, PCM, Front Mic, Line, Capture and Front Mic Boost come
    // before it.
    EXPECT_EQ(c.m.inputselect(), 6);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(c.m.sources()[n].enumitem, n);
}

TEST(AlsaModel, EnumeratedInputSourceBesideCaptureElementsMatchesByName)
{
    const Card c{Alsamodel({master, el("Mic", "cvolume"), el("Line", "cvolume"),
                            el("Capture Source", "enum", {"Line", "Mix", "Mic"})})};
    // There are two sources, one for each capture element; the item "Mix" has no element and gives
    // no source.
    EXPECT_EQ(c.rec()->connections, 2);
    EXPECT_EQ(controls(c.m, c.rec()), "mux/2");
    EXPECT_EQ(controls(c.m, c.recsource(1)), "volume");
    // Sources follow element order (Mic, then Line), and each points at its name's position in the
    // items: Mic at 2, Line at 0.
    EXPECT_EQ(c.m.sources()[0].enumitem, 2);
    EXPECT_EQ(c.m.sources()[1].enumitem, 0);
}

TEST(AlsaModel, SecondElementsOfANameAreNumbered)
{
    const Card c{Alsamodel({capture, el("Mic", "cvolume cswitch"), el("Mic", "cvolume cswitch", {}, 1)})};
    EXPECT_EQ(c.name(0), "Mic");
    // The second "Mic" has index 1 and is shown with that number.
    EXPECT_EQ(c.name(1), "Mic 1");
    EXPECT_EQ(c.m.target(c.recsource(1)->id)->element, 2);
}

TEST(AlsaModel, NoElementsNoRecordingAndNoControls)
{
    const Card c{Alsamodel({})};
    EXPECT_FALSE(c.rec());
    EXPECT_EQ(controls(c.m, c.play()), "");
    // Even with no elements the speakers line exists, with no sources.
    EXPECT_EQ(c.play()->connections, 0);
    EXPECT_EQ(controls(c.m, c.wave()), "");
    EXPECT_FALSE(c.m.source(c.play()->destination, 0));
    // Unknown line and control ids give nothing.
    EXPECT_FALSE(c.m.line(0x1234));
    EXPECT_FALSE(c.m.control(0x7777, mixerctl::volume));
}
