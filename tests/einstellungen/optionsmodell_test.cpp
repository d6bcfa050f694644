/*
 * Checks the options model's controls: their ranges and design positions, and clamping. It also
 * covers which changes raise events (a move by code versus a move by the user) and that nothing
 * but the colour acts before settings.optionsbereit. Further tests cover how positions scale into
 * the working settings, the band-filter parallel rule, the background colours and the colour
 * dialog. The last ones check mixer volumes with the digital output factor and which controls
 * report changes made from code.
 */
#include "optionsmodell_fixture.h"

#include <cmath>

namespace {

// These sliders all trigger a filter redesign when the user moves them.
const Teil filterundrauschregler[] = {Teil::hpgrenzfrq, Teil::tpgrenzfrq, Teil::bf1mittefrq, Teil::bf2mittefrq,
                                      Teil::bf1breite, Teil::bf2breite, Teil::hpordnung, Teil::tpordnung,
                                      Teil::rauschpegel, Teil::sperrpegel, Teil::tonfrequenz};

TEST_F(Optionsmodell, DesignValuesAndRanges)
{
    struct Fall { Teil t; int min, max, design; };
    const Fall faelle[] = {
        {Teil::hpgrenzfrq, 20, 1000, 20},     {Teil::tpgrenzfrq, 1000, 4000, 1000},
        {Teil::bf1mittefrq, 100, 4000, 100},  {Teil::bf2mittefrq, 100, 4000, 100},
        {Teil::bf1breite, 1, 21, 1},        {Teil::bf2breite, 1, 21, 1},
        {Teil::hpordnung, 1, 5, 2},            {Teil::tpordnung, 1, 5, 2},
        {Teil::rauschpegel, 0, 40, 10}, {Teil::sperrpegel, 0, 40, 0},
        {Teil::tonfrequenz, 1, 4000, 1},     {Teil::eingangspegel, 0, 10, 0},
        {Teil::summeein, 0, 10, 0}, {Teil::summeaus, 0, 10, 0},
        {Teil::waveaus, 0, 10, 0}, {Teil::digaus, 0, 10, 0},
        {Teil::messfortschritt, 0, 100, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(teilname(f.t));
        EXPECT_EQ(info(f.t).min, f.min);
        EXPECT_EQ(info(f.t).max, f.max);
        EXPECT_EQ(position(f.t), f.design);
        // setposition clamps values below the minimum to the minimum and values above the maximum
        // to the maximum.
        setposition(f.t, f.min - 1);
        EXPECT_EQ(position(f.t), f.min);
        setposition(f.t, f.max + 1000);
        EXPECT_EQ(position(f.t), f.max);
    }
    EXPECT_EQ(wahl(Teil::hptpcharakter), 0);
    EXPECT_EQ(wahl(Teil::fftglaettung), 0);
    EXPECT_EQ(wahl(Teil::bgfarbe), 0);
    EXPECT_EQ(wahl(Teil::levelmodus), 0);
    // Empty names show as "leer", and the receiver list shows only the slot numbers.
    EXPECT_EQ(text(Teil::empfaengername), "leer");
    EXPECT_EQ(text(Teil::modulationsname), "leer");
    EXPECT_FALSE(enabled(Teil::messunguebernehmen));
    EXPECT_FALSE(enabled(Teil::spitzenreduktion));
    EXPECT_EQ(items(Teil::empfaenger), (std::vector<std::string>{"0:", "1:", "2:"}));
    EXPECT_EQ(info(Teil::bgfarbe).items[0], std::string("LCDgrün"));
}

TEST_F(Optionsmodell, PositionFromCodeRaisesNoEventButTheUsersMoveDoes)
{
    settings.optionsbereit = true;
    // A position set from code moves the slider only, with no filterupdate and no change to
    // settings.tpgrenzfrq.
    setposition(Teil::tpgrenzfrq, 2500);
    EXPECT_EQ(rufe["filterupdate"], 0);
    EXPECT_EQ(settings.tpgrenzfrq, 1000);

    bewegen(Teil::tpgrenzfrq, 3000);
    EXPECT_EQ(rufe["filterupdate"], 1);
    EXPECT_EQ(settings.tpgrenzfrq, 3000);

    bewegen(Teil::tpgrenzfrq, 3000); // no change, no event
    EXPECT_EQ(rufe["filterupdate"], 1);
    // 9999 is clamped to 4000, which differs from 3000 and so counts as a change.
    bewegen(Teil::tpgrenzfrq, 9999); // clamped to 4000, a change
    EXPECT_EQ(rufe["filterupdate"], 2);
    EXPECT_EQ(settings.tpgrenzfrq, 4000);
}

TEST_F(Optionsmodell, TicksAndRadioItemsFromCodeRaiseTheClickEvent)
{
    settings.optionsbereit = true;
    // Unlike sliders, a tick or radio choice set from code raises the click event and its hooks.
    sethaken(Teil::tpaktiv, true);
    EXPECT_TRUE(settings.tpaktiv);
    EXPECT_EQ(rufe["filtersymbole"], 1);
    setwahl(Teil::levelmodus, 2);
    EXPECT_EQ(settings.levelmodus, 2);
    EXPECT_EQ(rufe["oberflupdate"], 1);
    klicken(Teil::tpaktiv); // the user's click toggles
    EXPECT_FALSE(settings.tpaktiv);
}

TEST_F(Optionsmodell, RadioIndexAboveTheLastIsTheLastNegativeIsNone)
{
    // 7 becomes the last index 3, 2 in a two-item group becomes 1, and any negative index means no
    // item (-1).
    setwahl(Teil::fftglaettung, 7);
    EXPECT_EQ(wahl(Teil::fftglaettung), 3);
    setwahl(Teil::hptpcharakter, 2);
    EXPECT_EQ(wahl(Teil::hptpcharakter), 1);
    setwahl(Teil::levelmodus, -5);
    EXPECT_EQ(wahl(Teil::levelmodus), -1);
}

TEST_F(Optionsmodell, EventsWhileNotReadyChangeNoWorkingVariableOnlyTheColour)
{
    settings.optionsbereit = false;
    const Tsettings vorher = settings;
    for (Teil t : filterundrauschregler) bewegen(t, info(t).max);
    for (Teil t : {Teil::hpaktiv, Teil::tpaktiv, Teil::bf1aktiv, Teil::bf2aktiv, Teil::bf1einrasten, Teil::bf2einrasten,
                   Teil::bf1sperre, Teil::bf2sperre, Teil::dynverstaktiv, Teil::dynvauto, Teil::tonaktiv})
        sethaken(t, true);
    setwahl(Teil::hptpcharakter, 1);
    setwahl(Teil::fftglaettung, 2);
    setwahl(Teil::levelmodus, 1);
    bewegen(Teil::digaus, 5);
    bewegen(Teil::eingangspegel, 5);
    setwahl(Teil::bgfarbe, 2);
    sethaken(Teil::lighton, true);

    EXPECT_EQ(rufe["filterupdate"], 0);
    // Only bgfarbe and lighton act, one filtersymbole call each; item 2 lit gives 0x2D8DF9, as in
    // BackgroundColours.
    EXPECT_EQ(rufe["filtersymbole"], 2); // the two colour clicks only
    EXPECT_TRUE(mixer.empty());
    EXPECT_EQ(blocks.ausgangsfaktor, 0.0);
    EXPECT_EQ(settings.lcdfarbe, 0x2D8DF9u);
    EXPECT_EQ(settings.tpgrenzfrq, vorher.tpgrenzfrq);
    EXPECT_EQ(settings.hpordnung, vorher.hpordnung);
    EXPECT_EQ(settings.tonfrequenz, vorher.tonfrequenz);
    EXPECT_EQ(settings.sperrpegel, vorher.sperrpegel);
    EXPECT_EQ(settings.hptpcharakter, vorher.hptpcharakter);
    EXPECT_EQ(settings.levelmodus, vorher.levelmodus);
    EXPECT_EQ(settings.fftglaettung, vorher.fftglaettung);
    EXPECT_FALSE(settings.tpaktiv);
    EXPECT_FALSE(settings.bf1einrasten);
    EXPECT_FALSE(settings.dynverstaktiv);
    EXPECT_FALSE(settings.tonaktiv);
}

TEST_F(Optionsmodell, EverySliderOfFilterAndRauschenAndTheRadioGroupsRedesign)
{
    settings.optionsbereit = true;
    for (Teil t : filterundrauschregler) {
        SCOPED_TRACE(teilname(t));
        const int vorher = rufe["filterupdate"];
        // The slider moves to its maximum unless it is already there, in which case it moves to
        // its minimum, so each move is a change.
        bewegen(t, position(t) == info(t).max ? info(t).min : info(t).max);
        EXPECT_EQ(rufe["filterupdate"], vorher + 1);
    }
    for (Teil t : {Teil::hptpcharakter, Teil::fftglaettung, Teil::levelmodus, Teil::dynverstaktiv,
                   Teil::dynvauto, Teil::tonaktiv}) {
        SCOPED_TRACE(teilname(t));
        const int vorher = rufe["filterupdate"];
        if (info(t).art == Art::gruppe) waehlen(t, 1);
        else klicken(t);
        EXPECT_EQ(rufe["filterupdate"], vorher + 1);
    }
    // The filter switches do not redesign.
    const int vorher = rufe["filterupdate"];
    // Switching bf1aktiv changes its variable without a redesign.
    klicken(Teil::bf1aktiv);
    EXPECT_EQ(rufe["filterupdate"], vorher);
}

TEST_F(Optionsmodell, OptionsupdateScalesEveryControl)
{
    settings.optionsbereit = true;
    setposition(Teil::tpgrenzfrq, 2700);
    setposition(Teil::hpgrenzfrq, 300);
    setposition(Teil::tpordnung, 5);
    setposition(Teil::hpordnung, 3);
    setposition(Teil::tonfrequenz, 1234);
    setposition(Teil::sperrpegel, 15);
    setposition(Teil::bf1mittefrq, 700);
    setposition(Teil::bf1breite, 21);
    setposition(Teil::rauschpegel, 40);
    setposition(Teil::bf2mittefrq, 3900);
    setposition(Teil::bf2breite, 7);
    setwahl(Teil::hptpcharakter, 1);
    EXPECT_EQ(settings.tpgrenzfrq, 2700);
    EXPECT_EQ(settings.hpgrenzfrq, 300);
    EXPECT_EQ(settings.tpordnung, 5);
    EXPECT_EQ(settings.hpordnung, 3);
    EXPECT_EQ(settings.tonfrequenz, 1234);
    // The two noise sliders are stored as position - 50: 15 -> -35 and 40 -> -10. The band widths
    // are stored as position / 100, and the other values are taken as they are.
    EXPECT_EQ(settings.sperrpegel, -35);
    EXPECT_EQ(settings.bf1mittefrq, 700);
    EXPECT_DOUBLE_EQ(settings.bf1breite, 0.21); // although the scale label there reads "0.2"
    EXPECT_EQ(settings.rauschpegel, -10);
    EXPECT_EQ(settings.bf2mittefrq, 3900);
    EXPECT_DOUBLE_EQ(settings.bf2breite, 0.07);
    EXPECT_EQ(settings.hptpcharakter, 1);
}

TEST_F(Optionsmodell, LevelmeterRefreshesThePanelFftSmoothingDoesNot)
{
    settings.optionsbereit = true;
    waehlen(Teil::fftglaettung, 3);
    EXPECT_EQ(settings.fftglaettung, 3);
    // FFT smoothing does not refresh the panel, the level meter does once, and
    // optionsupdate(Teil::panel) adds no further refresh.
    EXPECT_EQ(rufe["oberflupdate"], 0);
    waehlen(Teil::levelmodus, 1);
    EXPECT_EQ(settings.levelmodus, 1);
    EXPECT_EQ(rufe["oberflupdate"], 1);
    optionsupdate(Teil::panel);
    EXPECT_EQ(rufe["oberflupdate"], 1);
}

TEST_F(Optionsmodell, BandFiltersRunInParallelOnlyAsTwoActiveBandPasses)
{
    settings.optionsbereit = true;
    for (int maske = 0; maske < 16; ++maske) {
        // Bit 0 switches filter 1 on, bit 1 makes it a notch, and bits 2 and 3 do the same for
        // filter 2, so all 16 combinations are tried.
        const bool an1 = maske & 1, sperr1 = maske & 2, an2 = maske & 4, sperr2 = maske & 8;
        sethaken(Teil::bf1aktiv, an1);
        sethaken(Teil::bf1sperre, sperr1);
        sethaken(Teil::bf2aktiv, an2);
        sethaken(Teil::bf2sperre, sperr2);
        EXPECT_EQ(settings.bfparallel.load(), an1 && !sperr1 && an2 && !sperr2) << maske;
        EXPECT_EQ(settings.bf1aktiv.load(), an1);
        EXPECT_EQ(settings.bf2sperre.load(), sperr2);
    }
}

TEST_F(Optionsmodell, FilterSwitchesFeedTheirVariables)
{
    settings.optionsbereit = true;
    // Member pointers pair each switch with its variable; all start false, so each click must turn
    // on exactly its own variable and a second click turns it off.
    const std::pair<Teil, relaxed<bool> Tsettings::*> paare[] = {
        {Teil::hpaktiv, &Tsettings::hpaktiv},          {Teil::tpaktiv, &Tsettings::tpaktiv},
        {Teil::bf1aktiv, &Tsettings::bf1aktiv},        {Teil::bf2aktiv, &Tsettings::bf2aktiv},
        {Teil::bf1einrasten, &Tsettings::bf1einrasten}, {Teil::bf2einrasten, &Tsettings::bf2einrasten},
        {Teil::bf1sperre, &Tsettings::bf1sperre},     {Teil::bf2sperre, &Tsettings::bf2sperre},
        {Teil::dynverstaktiv, &Tsettings::dynverstaktiv}, {Teil::dynvauto, &Tsettings::dynvauto},
        {Teil::tonaktiv, &Tsettings::tonaktiv},
    };
    for (const auto& [t, var] : paare) {
        SCOPED_TRACE(teilname(t));
        klicken(t);
        EXPECT_TRUE((settings.*var).load());
        for (const auto& [u, andere] : paare)
            if (u != t) {
                EXPECT_FALSE((settings.*andere).load()) << teilname(u);
            }
        klicken(t);
        EXPECT_FALSE((settings.*var).load());
    }
}

TEST_F(Optionsmodell, BackgroundColours)
{
    struct Fall { int item; bool hell; std::int32_t eigene; std::uint32_t farbe; };
    // Lighting adds 0x20 to each byte and stops at 0xFF: 0x789068 becomes 0x98B088, and 0xE0DFFF
    // becomes 0xFFFFFF. Item 3 uses eigenefarbe, and the top byte of the custom colour is ignored.
    const Fall faelle[] = {
        {0, false, 0, 0x789068}, {1, false, 0, 0xAE9468}, {2, false, 0, 0x0D6DD9},
        {0, true, 0, 0x98B088},  {1, true, 0, 0xCEB488},  {2, true, 0, 0x2D8DF9},
        {3, false, 0x123456, 0x123456}, {3, true, 0x00E0DFFF, 0xFFFFFF}, {3, true, 0x00201F00, 0x403F20},
    };
    for (const auto& f : faelle) {
        settings.eigenefarbe = f.eigene;
        sethaken(Teil::lighton, f.hell);
        setwahl(Teil::bgfarbe, f.item);
        EXPECT_EQ(settings.lcdfarbe, f.farbe) << f.item << " " << f.hell;
    }
    const int vorher = rufe["lcdupdate"];
    setwahl(Teil::bgfarbe, -1); // no item: keeps the colour, still refreshes
    // With no item the last colour stays, here the lit 0x403F20 from the final case.
    EXPECT_EQ(settings.lcdfarbe, aufhellen(0x403F20));
    EXPECT_EQ(rufe["lcdupdate"], vorher + 1);
    // Every background change refreshes the LCD, the panel and the filter symbols once each.
    EXPECT_EQ(rufe["lcdupdate"], rufe["oberflupdate"]);
    EXPECT_EQ(rufe["lcdupdate"], rufe["filtersymbole"]);
}

TEST_F(Optionsmodell, ColourDialogCancelledGivesOliveThenTheLastConfirmed)
{
    std::vector<std::int32_t> geoeffnetmit;
    std::optional<std::int32_t> antwort;
    // The dialog hook receives the colour it opens with and returns the chosen colour, or nullopt
    // when cancelled.
    anschluesse.farbdialog = [&](std::int32_t start) { geoeffnetmit.push_back(start); return antwort; };
    setwahl(Teil::bgfarbe, 3);
    klicken(Teil::farbwahl);
    // A cancel with no colour confirmed before gives 0x008080, and later cancels keep the last
    // confirmed colour, which is also what the dialog opens with.
    EXPECT_EQ(settings.eigenefarbe, 0x008080);
    EXPECT_EQ(settings.lcdfarbe, 0x008080u);
    antwort = 0x00112233;
    klicken(Teil::farbwahl);
    EXPECT_EQ(settings.lcdfarbe, 0x112233u);
    antwort.reset();
    klicken(Teil::farbwahl);
    EXPECT_EQ(settings.eigenefarbe, 0x112233);
    EXPECT_EQ(geoeffnetmit, (std::vector<std::int32_t>{0x008080, 0x008080, 0x112233}));
}

TEST_F(Optionsmodell, MixerVolumesAndTheOutputStep)
{
    // The volume is 65530 - 6553 * step: step 5 gives 32765 and step 10 gives 0.
    EXPECT_EQ(mixerlautstaerke(0), 65530);
    EXPECT_EQ(mixerlautstaerke(5), 32765);
    EXPECT_EQ(mixerlautstaerke(10), 0);

    settings.optionsbereit = true;
    setitems(Teil::mixereingang, {"Mic", "Line", "CD"});
    setlistenwahl(Teil::mixereingang, 1);
    bewegen(Teil::eingangspegel, 5);
    bewegen(Teil::summeein, 10);
    bewegen(Teil::summeaus, 5);
    bewegen(Teil::waveaus, 2);
    listewaehlen(Teil::mixereingang, 2);
    // Input level, sum in, sum out and wave out map to input n and volumes 1 to 3; wave step 2
    // gives 65530 - 13106 = 52424. Choosing another input sends select and then restates that
    // input's level.
    EXPECT_EQ(mixer, (std::vector<Mixerruf>{{"input", 1, 32765}, {"volume", 1, 0}, {"volume", 2, 32765},
                                            {"volume", 3, 52424}, {"select", 2, 0}, {"input", 2, 32765}}));

    struct Fall { int p; double faktor; int stufe; };
    // The factor is 2^(1 - p): p = 0 -> 2, p = 10 -> 2^-9, p = 3 -> 0.25. config.digaus stores 10
    // - p.
    for (const Fall f : {Fall{0, 2.0, 10}, Fall{1, 1.0, 9}, Fall{10, 0.001953125, 0}, Fall{3, 0.25, 7}}) {
        setposition(Teil::digaus, f.p);
        mixerupdate(Teil::digaus);
        EXPECT_EQ(blocks.ausgangsfaktor, f.faktor) << f.p;
        EXPECT_EQ(config.digaus, f.stufe) << f.p;
        EXPECT_NEAR(blocks.ausgangsfaktor, std::exp((1 - f.p) * std::log(2.0)), 1e-15);
    }
}

TEST_F(Optionsmodell, MixerUpdateRunsOnlyTheStepOfItsTrigger)
{
    settings.optionsbereit = true;
    setitems(Teil::mixereingang, {"Mic", "Line"});
    setlistenwahl(Teil::mixereingang, 0);
    setposition(Teil::digaus, 4);
    // A wave-out trigger sends only volume 3 (position 0 -> 65530) and leaves the output factor
    // alone.
    mixerupdate(Teil::waveaus);
    EXPECT_EQ(mixer, (std::vector<Mixerruf>{{"volume", 3, 65530}}));
    EXPECT_EQ(blocks.ausgangsfaktor, 0.0);
    mixer.clear();
    mixerupdate(Teil::dialog);
    // The dialog trigger runs every step, including input twice, and sets the factor from digaus 4
    // to 2^-3 = 0.125.
    EXPECT_EQ(mixer, (std::vector<Mixerruf>{{"select", 0, 0}, {"input", 0, 65530}, {"input", 0, 65530},
                                            {"volume", 1, 65530}, {"volume", 2, 65530}, {"volume", 3, 65530}}));
    EXPECT_EQ(blocks.ausgangsfaktor, 0.125);
    settings.optionsbereit = false;
    mixer.clear();
    // While the model is not ready, even the dialog trigger sends nothing.
    mixerupdate(Teil::dialog);
    EXPECT_TRUE(mixer.empty());
}

TEST_F(Optionsmodell, ChangeNotificationsNameTheControlChangedFromCode)
{
    std::vector<Teil> gemeldet;
    anschluesse.geaendert = [&](Teil t) { gemeldet.push_back(t); };
    setposition(Teil::hpgrenzfrq, 500);
    sethaken(Teil::hpaktiv, true);
    settext(Teil::speichername, "x");
    bewegen(Teil::tpgrenzfrq, 2000); // the user's own move is already shown
    // Only changes made from code are reported; the user's move is left out.
    EXPECT_EQ(gemeldet, (std::vector<Teil>{Teil::hpgrenzfrq, Teil::hpaktiv, Teil::speichername}));
}

} // namespace
