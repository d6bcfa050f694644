/*
 * Checks the mixer functions against a scripted Fakemixer by comparing the recorded writes, and
 * the card's values afterwards, with each test's expectations. The fixture clears the global mixer
 * state around every test and attaches a fresh fake whose ownership passes to that state, keeping
 * only a reference. Most tests build a card with a recording master and a playback master, then
 * run init, save and mute in that order, as start() does. Slider volumes follow 6553 × (10 −
 * position), so position 3 gives 45871.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakemixer.h"
#include "lauf/mixer.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using W = Fakewrite;
constexpr auto vol = mixerctl::volume;
constexpr auto mute = mixerctl::mute;
constexpr auto mux = mixerctl::mux;

// The fake is owned by the mixer state; the test keeps a view of it.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override { mixer = {}; }
    void TearDown() override { mixer = {}; }

    // The reference stays valid only while the mixer state holds the fake; assigning mixer = {}
    // ends it.
    Fakemixer& attach()
    {
        auto f = std::make_unique<Fakemixer>();
        Fakemixer& ref = *f;
        mixerattach(std::move(f));
        return ref;
    }
    // A classic card: recording master "Rec" (volume + `selector`, if any) with the
    // sources `names`; playback master "Play" (volume, mute) with the same inputs as
    // sources, plus the wave output "Wave" as the last playback source.
    Fakemixer& card(const std::vector<std::string>& names, std::vector<Fakecontrol> reccontrols,
                    std::vector<Fakecontrol> sourcecontrols)
    {
        Fakemixer& f = attach();
        const int play = f.adddestination(mixerline::speakers, "Play", {{vol, {30000}}, {mute, {1}}});
        const int rec = f.adddestination(mixerline::wavein, "Rec", std::move(reccontrols));
        int i = 0;
        for (const auto& n : names) {
            f.addsource(rec, n, sourcecontrols);
            f.addsource(play, n, {{vol, {1000 + i}}, {mute, {i % 2}}});
            ++i;
        }
        const int wave = f.addsource(play, "Wave", {{vol, {50000}}, {mute, {1}}});
        f.sourcetypes[mixerline::waveout] = {play, wave};
        return f;
    }
    void start()
    {
        mixerinit();
        mixersave();
        mixermute();
    }
};

} // namespace

TEST_F(Mixer, SliderPositionsWriteTheirVolumesToTheLineOfEachKind)
{
    struct Case { int position; std::int32_t volume; };
    // Volume is 6553 × (10 − position): 0 gives 65530, 1 gives 58977, 9 gives 6553 and 10 gives 0.
    const Case cases[] = {{0, 65530}, {3, 45871}, {10, 0}, {1, 58977}, {9, 6553}};
    struct Kind { int kind; const char* line; };
    const Kind kinds[] = {{1, "Rec"}, {2, "Play"}, {3, "Play/Wave"}};
    for (const auto& k : kinds) {
        for (const auto& c : cases) {
            Fakemixer& f = card({"Mic", "Line"}, {{vol, {7}}}, {});
            // Each kind must give exactly one volume write: kind 1 to Rec, 2 to Play, 3 to the
            // wave source.
            mixervolume(k.kind, mixervolumeforposition(c.position));
            EXPECT_THAT(f.writes, ElementsAre(W{k.line, vol, {c.volume}}))
                << "kind " << k.kind << " position " << c.position;
        }
    }
}

TEST_F(Mixer, UnknownVolumeKindWritesNothingAndHasVolume)
{
    Fakemixer& f = card({"Mic"}, {{vol, {7}}}, {});
    // Kinds outside 1 to 3 neither write nor report a missing volume.
    for (int kind : {0, 4, -1}) {
        mixervolume(kind, 12345);
        EXPECT_FALSE(mixernovolume(kind)) << kind;
    }
    EXPECT_THAT(f.writes, IsEmpty());
}

TEST_F(Mixer, NoVolumeTellsWhichMasterOrWaveLineLacksAVolume)
{
    Fakemixer& f = attach();
    // Play has only a mute, so kind 2 alone lacks a volume; Rec and Wave both have one.
    const int play = f.adddestination(mixerline::speakers, "Play", {{mute, {0}}});
    f.adddestination(mixerline::wavein, "Rec", {{vol, {1}}});
    f.sourcetypes[mixerline::waveout] = {play, f.addsource(play, "Wave", {{vol, {1}}})};
    EXPECT_FALSE(mixernovolume(1));
    EXPECT_TRUE(mixernovolume(2));
    EXPECT_FALSE(mixernovolume(3));
}

TEST_F(Mixer, InitNamesTheRecordingSourcesCutTo16Characters)
{
    // Names are cut to 16 characters: "Line In Rear Panel Jack" becomes "Line In Rear Pan", while
    // "CD Audio Digital" is exactly 16 long. mixerinputmax is recsources − 1, and slot 4 stays
    // empty.
    card({"Mic", "Line In Rear Panel Jack", "CD Audio Digital", "Aux"}, {}, {});
    mixerinit();
    EXPECT_EQ(mixer.recsources, 4);
    EXPECT_EQ(mixer.mixerinputmax, 3);
    EXPECT_EQ(mixer.mixerinputnames[0].utf8(), "Mic");
    EXPECT_EQ(mixer.mixerinputnames[1].utf8(), "Line In Rear Pan");
    EXPECT_EQ(mixer.mixerinputnames[2].utf8(), "CD Audio Digital");
    EXPECT_EQ(mixer.mixerinputnames[3].utf8(), "Aux");
    EXPECT_EQ(mixer.mixerinputnames[4].length(), 0u);
}

TEST_F(Mixer, AtMostTenSourcesAreHandled)
{
    std::vector<std::string> names;
    // With 13 sources only the first ten count, so source 10 is neither muted on playback nor
    // reached by select or input volume; its recording mute stays 0.
    for (int i = 0; i < 13; ++i) names.push_back("In " + std::to_string(i));
    Fakemixer& f = card(names, {}, {{mute, {0}}});
    start();
    EXPECT_EQ(mixer.recsources, 10);
    EXPECT_EQ(mixer.mixerinputmax, 9);
    EXPECT_EQ(mixer.mixerinputnames[9].utf8(), "In 9");
    EXPECT_EQ(f.value("Play/In 9", mute), 1);
    EXPECT_EQ(f.value("Play/In 10", mute), 0) << "source 10 is beyond what is handled";
    mixerselect(10);
    mixerinputvolume(10, 5);
    EXPECT_EQ(f.value("Rec/In 10", mute), 0);
}

TEST_F(Mixer, SelectModePrefersMuteOverMuxOverMixer)
{
    struct Case {
        const char* what;
        std::vector<Fakecontrol> rec, src;
        std::int32_t mode;
    };
    // Source mutes beat the lists on Rec, mux beats mixer, and none of them gives mode 0. In "mux
    // and mixer" the sources have only a volume.
    const std::vector<Case> cases = {
        {"mute and mux", {{mux, {1, 0}}}, {{mute, {0}}}, mute},
        {"all three", {{mixerctl::mixer, {1, 1}}, {mux, {1, 0}}}, {{mute, {0}}}, mute},
        {"mux and mixer", {{mixerctl::mixer, {1, 1}}, {mux, {1, 0}}}, {{vol, {3}}}, mux},
        {"mixer only", {{mixerctl::mixer, {1, 1}}}, {}, mixerctl::mixer},
        {"none", {{vol, {3}}}, {{vol, {3}}}, 0},
    };
    for (const auto& c : cases) {
        // Clearing the state before each case lets card() attach a fresh fake.
        mixer = {};
        card({"Mic", "Line"}, c.rec, c.src);
        mixerinit();
        mixersave();
        EXPECT_EQ(mixer.selectmode, c.mode) << c.what;
    }
}

TEST_F(Mixer, MuteSelectionOfSourceTwoOfFour)
{
    Fakemixer& f = card({"Mic", "Line", "CD", "Aux"}, {{vol, {100}}, {mux, {0, 0, 0, 1}}},
                        {{vol, {5}}, {mute, {0}}});
    mixerinit();
    mixersave();
    ASSERT_EQ(mixer.selectmode, mute);
    f.writes.clear();
    mixerselect(2);
    // Selecting by mute first mutes all four recording sources in order, then unmutes index 2,
    // "CD". The mux on Rec is not written.
    EXPECT_THAT(f.writes, ElementsAre(W{"Rec/Mic", mute, {1}}, W{"Rec/Line", mute, {1}},
                                      W{"Rec/CD", mute, {1}}, W{"Rec/Aux", mute, {1}},
                                      W{"Rec/CD", mute, {0}}));
    EXPECT_EQ(f.value("Rec/Mic", mute), 1);
    EXPECT_EQ(f.value("Rec/Line", mute), 1);
    EXPECT_EQ(f.value("Rec/CD", mute), 0);
    EXPECT_EQ(f.value("Rec/Aux", mute), 1);
    EXPECT_EQ(f.values("Rec", mux), (std::vector<std::int32_t>{0, 0, 0, 1})) << "mux untouched";
}

TEST_F(Mixer, MultiplexerSelectsSourceOneOfThree)
{
    Fakemixer& f = card({"Mic", "Line", "CD"}, {{vol, {100}}, {mux, {0, 0, 1}}}, {{vol, {5}}});
    mixerinit();
    mixersave();
    ASSERT_EQ(mixer.selectmode, mux);
    f.writes.clear();
    mixerselect(1);
    // A mux selection is one write of the whole list with only item 1 on.
    EXPECT_THAT(f.writes, ElementsAre(W{"Rec", mux, {0, 1, 0}}));
}

TEST_F(Mixer, MixerListSelectsOneItemAlone)
{
    Fakemixer& f = card({"Mic", "Line", "CD"}, {{mixerctl::mixer, {1, 0, 1}}}, {});
    mixerinit();
    mixersave();
    ASSERT_EQ(mixer.selectmode, mixerctl::mixer);
    f.writes.clear();
    mixerselect(0);
    // A mixer list likewise gets one write with only the chosen item on, which clears item 2.
    EXPECT_THAT(f.writes, ElementsAre(W{"Rec", mixerctl::mixer, {1, 0, 0}}));
}

TEST_F(Mixer, InputVolumeGoesToPlaybackThenRecordingSource)
{
    Fakemixer& f = card({"Mic", "Line", "CD"}, {{mux, {1, 0, 0}}}, {{vol, {5}}});
    start();
    f.writes.clear();
    mixerinputvolume(1, mixervolumeforposition(3));
    // The same volume goes to the playback source first, then to the recording source.
    EXPECT_THAT(f.writes, ElementsAre(W{"Play/Line", vol, {45871}}, W{"Rec/Line", vol, {45871}}));
}

TEST_F(Mixer, StartMutesEveryPlaybackSourceButTheWaveOutput)
{
    // The wave output is among the first sources here: muted by the loop, then unmuted.
    Fakemixer& f = attach();
    const int play = f.adddestination(mixerline::speakers, "Play", {{vol, {30000}}, {mute, {1}}});
    const int rec = f.adddestination(mixerline::wavein, "Rec", {{vol, {1}}});
    for (const char* n : {"Line", "Wave", "CD"}) f.addsource(play, n, {{vol, {9}}, {mute, {0}}});
    for (const char* n : {"Line", "Stereo Mix", "CD"}) f.addsource(rec, n, {{mute, {0}}});
    // Wave is playback source 1, in the middle of the loop rather than last.
    f.sourcetypes[mixerline::waveout] = {play, 1};
    start();
    // Start mutes each playback source in order, Wave included, then unmutes Wave, then unmutes
    // the Play master.
    EXPECT_THAT(f.writes, ElementsAre(W{"Play/Line", mute, {1}}, W{"Play/Wave", mute, {1}},
                                      W{"Play/CD", mute, {1}}, W{"Play/Wave", mute, {0}},
                                      W{"Play", mute, {0}}));
    EXPECT_EQ(f.value("Play/Line", mute), 1);
    EXPECT_EQ(f.value("Play/CD", mute), 1);
    EXPECT_EQ(f.value("Play/Wave", mute), 0);
    EXPECT_EQ(f.value("Play", mute), 0);
}

// A whole run: start, the user changes every mixer control, exit.
struct Runcase {
    const char* what;
    std::vector<Fakecontrol> rec, src;
    std::string selector; // where the input choice lives
    std::int32_t selectortype;
};

void PrintTo(const Runcase& c, std::ostream* os) { *os << c.what; }

class MixerRun : public Mixer, public ::testing::WithParamInterface<Runcase> {};

TEST_P(MixerRun, ExitPutsBackPlaybackAndInputChoiceButKeepsRecordingVolumes)
{
    const auto& c = GetParam();
    Fakemixer& f = card({"Mic", "Line", "CD"}, c.rec, c.src);
    // Reads the current input choice from the fake: the list on the selector line, or the three
    // source mutes.
    const auto choice = [&] {
        if (c.selectortype != mute) return f.values(c.selector, c.selectortype);
        return std::vector<std::int32_t>{f.value("Rec/Mic", mute), f.value("Rec/Line", mute),
                                         f.value("Rec/CD", mute)};
    };
    const auto choicebefore = choice();
    const auto pbbefore = std::vector<std::int32_t>{
        f.value("Play/Mic", vol), f.value("Play/Mic", mute), f.value("Play/Line", vol),
        f.value("Play/Line", mute), f.value("Play/CD", vol), f.value("Play/CD", mute)};

    start();
    mixerselect(2);
    mixerinputvolume(2, mixervolumeforposition(4));
    mixervolume(1, mixervolumeforposition(2));
    mixervolume(2, mixervolumeforposition(6));
    mixervolume(3, mixervolumeforposition(1));
    // Guards that the run changed something: 26212 is position 6.
    ASSERT_NE(choice(), choicebefore);
    ASSERT_EQ(f.value("Play", vol), 26212);
    mixerrestore();

    EXPECT_EQ(choice(), choicebefore) << c.what;
    // Restore puts the Play master back to its scripted 30000 and mute 1.
    EXPECT_EQ(f.value("Play", vol), 30000);
    EXPECT_EQ(f.value("Play", mute), 1);
    EXPECT_EQ(pbbefore, (std::vector<std::int32_t>{
                            f.value("Play/Mic", vol), f.value("Play/Mic", mute), f.value("Play/Line", vol),
                            f.value("Play/Line", mute), f.value("Play/CD", vol), f.value("Play/CD", mute)}));
    // Left as the program set them.
    EXPECT_EQ(f.value("Rec", vol), 52424);
    EXPECT_EQ(f.value("Rec/CD", vol), c.src.empty() ? -1 : 39318);
    EXPECT_EQ(f.value("Play/Wave", vol), 58977);
    EXPECT_EQ(f.value("Play/Wave", mute), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MixerRun,
    ::testing::Values(Runcase{"mutes", {{vol, {100}}}, {{vol, {5}}, {mute, {1}}}, "", mute},
                      Runcase{"multiplexer", {{vol, {100}}, {mux, {1, 0, 0}}}, {{vol, {5}}}, "Rec", mux},
                      Runcase{"mixer", {{vol, {100}}, {mixerctl::mixer, {1, 1, 0}}}, {}, "Rec",
                              mixerctl::mixer}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Mixer, MuteSelectionRestoresEachSourcesOwnMute)
{
    Fakemixer& f = attach();
    f.adddestination(mixerline::speakers, "Play", {{vol, {1}}});
    const int rec = f.adddestination(mixerline::wavein, "Rec", {});
    f.addsource(rec, "A", {{mute, {0}}});
    f.addsource(rec, "B", {{mute, {1}}});
    f.addsource(rec, "C", {{mute, {0}}});
    start();
    mixerselect(1);
    f.writes.clear();
    mixerrestore();
    // Restore writes each recording source's saved mute back in order, B muted and A and C not,
    // then the Play volume. Play has no mute, so no mute write follows.
    EXPECT_THAT(f.writes, ElementsAre(W{"Rec/A", mute, {0}}, W{"Rec/B", mute, {1}}, W{"Rec/C", mute, {0}},
                                      W{"Play", vol, {1}}));
}

TEST_F(Mixer, NoMixerHasNoLinesNoControlsAndNothingBreaks)
{
    // No fake is attached, so there is no device at all.
    start();
    EXPECT_EQ(mixer.recsources, 0);
    EXPECT_EQ(mixer.mixerinputmax, -1);
    EXPECT_EQ(mixer.selectmode, 0);
    for (int kind : {1, 2, 3}) EXPECT_TRUE(mixernovolume(kind)) << kind;
    mixerselect(0);
    mixerselect(-1);
    mixerinputvolume(0, 100);
    for (int kind : {1, 2, 3}) mixervolume(kind, 100);
    mixerrestore();
    // Without a device both control tests report mixernocontrol, while readline returns 1.
    for (std::int32_t code : {mixerop::hassourcecontrol, mixerop::haslinecontrol})
        EXPECT_EQ(mixercontrol(mixerline::speakers, vol, code, 0), mixernocontrol);
    EXPECT_EQ(mixercontrol(mixerline::speakers, vol, mixerop::readline, 0), 1);
}

TEST_F(Mixer, AnEmptyCardHasNoLinesEither)
{
    // A device with no lines at all.
    Fakemixer& f = attach();
    start();
    for (int kind : {1, 2, 3}) mixervolume(kind, 100);
    mixerrestore();
    EXPECT_EQ(mixer.recsources, 0);
    EXPECT_THAT(f.writes, IsEmpty());
}

TEST_F(Mixer, InputIndexOutsideTheSourcesIsIgnored)
{
    // Once with a mux on Rec and once without, where the source mutes select. Indices -1, 3, 9, 10
    // and 1000 all fall outside the three sources 0 to 2.
    for (const auto& rec : {std::vector<Fakecontrol>{{mux, {1, 0, 0, 0}}}, std::vector<Fakecontrol>{}}) {
        mixer = {};
        Fakemixer& f = card({"Mic", "Line", "CD"}, rec, {{vol, {5}}, {mute, {0}}});
        start();
        f.writes.clear();
        for (int n : {-1, 3, 9, 10, 1000}) {
            mixerselect(n);
            mixerinputvolume(n, 100);
        }
        EXPECT_THAT(f.writes, IsEmpty());
    }
}

TEST_F(Mixer, ListOperationsStayInsideTheItemBufferAndTheSources)
{
    // A multiplexer with more items than the buffer holds and one source fewer than items.
    Fakemixer& f = card({"Mic", "Line"}, {{mux, std::vector<std::int32_t>(12, 0)}}, {});
    mixerinit();
    mixersave();
    ASSERT_EQ(mixer.selectmode, mux);
    f.writes.clear();
    for (int index : {-1, 2, 10, 11}) mixercontrol(mixerline::wavein, mux, mixerop::selectitem, index);
    EXPECT_THAT(f.writes, IsEmpty());
    mixercontrol(mixerline::wavein, mux, mixerop::selectitem, 1);
    EXPECT_THAT(f.writes, ElementsAre(W{"Rec", mux, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(Mixer, WithoutASelectorNoListIsReadOrWritten)
{
    // No source mute and no list on Rec, so the select mode is 0.
    Fakemixer& f = card({"Mic", "Line"}, {{vol, {3}}}, {{vol, {5}}});
    start();
    ASSERT_EQ(mixer.selectmode, 0);
    f.writes.clear();
    mixerselect(1);
    EXPECT_THAT(f.writes, IsEmpty());
    mixerrestore();
    // Restore may write other lines but never "Rec".
    for (const auto& w : f.writes) EXPECT_NE(w.line, "Rec") << w;
}

TEST_F(Mixer, ControlTestsReportZeroOnlyWhenTheControlExists)
{
    card({"Mic"}, {{vol, {3}}}, {{mute, {0}}});
    // haslinecontrol checks the Rec line itself. hassourcecontrol index 0 is "Mic", whose mute
    // exists, while 1 and -1 lie outside its single source. 0x1234 matches no line.
    EXPECT_EQ(mixercontrol(mixerline::wavein, vol, mixerop::haslinecontrol, 0), 0);
    EXPECT_EQ(mixercontrol(mixerline::wavein, mute, mixerop::haslinecontrol, 0), mixernocontrol);
    EXPECT_EQ(mixercontrol(mixerline::wavein, mute, mixerop::hassourcecontrol, 0), 0);
    EXPECT_EQ(mixercontrol(mixerline::wavein, mute, mixerop::hassourcecontrol, 1), mixernocontrol);
    EXPECT_EQ(mixercontrol(mixerline::wavein, mute, mixerop::hassourcecontrol, -1), mixernocontrol);
    EXPECT_EQ(mixercontrol(0x1234, vol, mixerop::haslinecontrol, 0), mixernocontrol);
}

TEST_F(Mixer, ReadsFillTheExchangeCell)
{
    card({"Mic", "Line"}, {{vol, {3}}}, {});
    // Reads store their result in mixer.mixervalue: speakers is Play, whose volume is 30000.
    mixercontrol(mixerline::speakers, vol, mixerop::readline, 0);
    EXPECT_EQ(mixer.mixervalue, 30000);
    // readsource takes source 1 of waveout's destination, Play, which is "Line": volume 1000+1 and
    // mute 1%2.
    mixercontrol(mixerline::waveout, vol, mixerop::readsource, 1);
    EXPECT_EQ(mixer.mixervalue, 1001);
    mixercontrol(mixerline::waveout, mute, mixerop::readsource, 1);
    EXPECT_EQ(mixer.mixervalue, 1);
}
