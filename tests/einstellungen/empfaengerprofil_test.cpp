/*
 * Checks the receiver profiles in the options model: the cut-off texts, what picking a receiver
 * and a modulation slot puts into the working settings, and the calibration run. A run measures
 * only into settings.aktempfaenger and reaches config only when messunguebernehmen is clicked. The
 * tests use the shared Optionsmodell fixture and drive the model through listewaehlen, klicken,
 * eintippen and messlaufschritt.
 */
#include "optionsmodell_fixture.h"

#include "analyse/analyse.h"

namespace {

TEST_F(Optionsmodell, CutOffTexts)
{
    struct Fall { std::int32_t bin; const char* trenner; const char* text; };
    const Fall faelle[] = {
        {0, ".", "0.00 Hz"},     {0, ",", "0,00 Hz"},     {100, ".", "1076.66 Hz"},
        {100, ",", "1076,66 Hz"}, {10, ".", "107.67 Hz"},  {1, ".", "10.77 Hz"},
        {511, ".", "5501.73 Hz"}, {-3, ".", "-32.30 Hz"},
    };
    // The cases imply about 10.7666 Hz per bin: bin 100 gives 1076.66, bin 1 gives 10.77, and -3
    // gives -32.30. The separator argument only swaps '.' for ','.
    for (const auto& f : faelle) EXPECT_EQ(grenzfrqtext(f.bin, f.trenner), f.text) << f.bin;
}

TEST_F(Optionsmodell, UnmeasuredSlotIsFlatAndShowsZero)
{
    anschluesse.dezimaltrenner = ",";
    // A norm of 0 marks slot 3 as unmeasured. The 123.0 written into zfkurve after the start
    // proves that the selection overwrites the working curve with a flat one.
    config.empfaenger[1].norm[3] = 0.0;
    optionsstart(file);
    settings.zfkurve[7] = 123.0;
    listewaehlen(Teil::empfaenger, 1);
    listewaehlen(Teil::modulation, 3);
    EXPECT_EQ(settings.modindex, 3);
    for (double z : settings.zfkurve) ASSERT_EQ(z, 1.0);
    EXPECT_EQ(text(Teil::untergrenze), "0,00 Hz");
    EXPECT_EQ(text(Teil::obergrenze), "0,00 Hz");
}

TEST_F(Optionsmodell, MeasuredSlotRestoresItsCurveAndCutOffs)
{
    Tempfaenger& e = config.empfaenger[2];
    e.name.assign("IC-R75");
    e.modname[4].assign("CW");
    // The norm is 50, and the curve entries are i*50, so the check below expects the working curve
    // to hold kurve/norm = i.
    e.norm[4] = 32000.0 / 640.0;
    for (int i = 0; i < zfbins; ++i) e.kurve[4][i] = static_cast<std::uint16_t>(i * 50);
    e.untergrenze[4] = 10;
    // Bins 10 and 100 give the 107.67 Hz and 1076.66 Hz shown further down.
    e.obergrenze[4] = 100;
    startemit();
    listewaehlen(Teil::empfaenger, 2);
    EXPECT_EQ(text(Teil::empfaengername), "IC-R75");
    EXPECT_EQ(items(Teil::modulation)[4], "4:CW");
    listewaehlen(Teil::modulation, 4);
    EXPECT_EQ(text(Teil::modulationsname), "CW");
    for (int i = 0; i < zfbins; ++i) ASSERT_DOUBLE_EQ(settings.zfkurve[i], i * 50 / 50.0);
    EXPECT_EQ(text(Teil::untergrenze), "107.67 Hz");
    EXPECT_EQ(text(Teil::obergrenze), "1076.66 Hz");
    // Another receiver keeps the slot index but shows that receiver's figures.
    listewaehlen(Teil::empfaenger, 0);
    // Receiver 0 has slot 4 unmeasured, so the upper cut-off reads 0.00 Hz while the slot stays
    // selected.
    EXPECT_EQ(settings.modindex, 4);
    EXPECT_EQ(text(Teil::obergrenze), "0.00 Hz");
    EXPECT_EQ(wahl(Teil::modulation), 4);
}

TEST_F(Optionsmodell, MeasuringTouchesOnlyTheWorkingCopyUntilTakenOver)
{
    optionsstart(file);
    listewaehlen(Teil::modulation, 2);
    const auto vorher = image();
    const Tempfaenger aktvorher = settings.aktempfaenger;
    settings.zfkurve[5] = 9.0;
    // Starting a run resets the working curve to flat, which is why the 9.0 in bin 5 becomes 1.0
    // again.
    klicken(Teil::einmessen);
    EXPECT_TRUE(settings.messlauf);
    EXPECT_EQ(settings.zfkurve[5], 1.0);
    // A receiver passband of bins 30..250 in the input spectrum (the spectrum screen computes it).
    settings.anzeigemodus = 1;
    analyse = Tanalyse{};
    for (int k = 30; k <= 250; ++k) analyse.fftre[0][k] = 5000.0;
    // A run lasts 100 steps, and after each of steps 1 to 99 the progress bar equals the step
    // count and take-over stays disabled.
    for (int takt = 1; takt <= 99; ++takt) {
        messlaufschritt();
        ASSERT_TRUE(settings.messlauf);
        ASSERT_FALSE(enabled(Teil::messunguebernehmen));
        ASSERT_EQ(position(Teil::messfortschritt), takt);
    }
    // The 100th step ends the run, sets the progress to 100 and enables take-over.
    messlaufschritt();
    EXPECT_FALSE(settings.messlauf);
    EXPECT_TRUE(enabled(Teil::messunguebernehmen));
    EXPECT_EQ(position(Teil::messfortschritt), 100);
    const Tempfaenger& akt = settings.aktempfaenger;
    EXPECT_GT(akt.norm[2], 0.0);
    // A passband of bins 30 to 250 yields edges within 2 bins of 29 and 251.
    EXPECT_NEAR(akt.untergrenze[2], 29, 2);
    EXPECT_NEAR(akt.obergrenze[2], 251, 2);
    EXPECT_EQ(text(Teil::untergrenze), grenzfrqtext(akt.untergrenze[2]));
    EXPECT_EQ(text(Teil::obergrenze), grenzfrqtext(akt.obergrenze[2]));
    // Only the measured slot 2 may change; every other slot's norm, upper edge and curve stay as
    // they were before the run.
    for (int slot = 0; slot < modslots; ++slot) {
        if (slot == 2) continue;
        EXPECT_EQ(akt.norm[slot], aktvorher.norm[slot]);
        EXPECT_EQ(akt.obergrenze[slot], aktvorher.obergrenze[slot]);
        EXPECT_EQ(0, std::memcmp(akt.kurve[slot], aktvorher.kurve[slot], sizeof akt.kurve[slot]));
    }
    EXPECT_EQ(0, std::memcmp(akt.modname, aktvorher.modname, sizeof akt.modname));
    // config still has its former bytes, because the measurement lives only in the working copy
    // until take-over.
    EXPECT_EQ(image(), vorher); // nothing stored yet
    const Tempfaenger gemessen = akt;

    eintippen(Teil::empfaengername, "Empfänger mit langem Namen");
    eintippen(Teil::modulationsname, "USB");
    klicken(Teil::messunguebernehmen);
    EXPECT_EQ(items(Teil::empfaenger)[0], "0:Empfänger mit langem Namen");
    EXPECT_EQ(items(Teil::modulation)[2], "2:USB");
    // The list keeps the full typed name until the next start, while config stores the first 16
    // characters.
    EXPECT_EQ(config.empfaenger[0].name.utf8(), "Empfänger mit la");
    EXPECT_EQ(config.empfaenger[0].modname[2].utf8(), "USB");
    // Slot 1 keeps its earlier name, because the take-over writes only the edited slot's name.
    EXPECT_EQ(config.empfaenger[0].modname[1].utf8(), "AM");
    EXPECT_EQ(config.empfaenger[0].norm[2], gemessen.norm[2]);
    EXPECT_EQ(config.empfaenger[0].obergrenze[2], gemessen.obergrenze[2]);
    EXPECT_EQ(0, std::memcmp(config.empfaenger[0].kurve, gemessen.kurve, sizeof gemessen.kurve));
    EXPECT_EQ(position(Teil::messfortschritt), 0);
    EXPECT_FALSE(enabled(Teil::messunguebernehmen));
    // Take-over is disabled again after use, so a second click changes nothing.
    klicken(Teil::messunguebernehmen); // disabled: nothing happens
    EXPECT_EQ(items(Teil::empfaenger)[0], "0:Empfänger mit langem Namen");

    // After the next start the list shows the stored 16 characters.
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file));
    optionsstart(file);
    EXPECT_EQ(items(Teil::empfaenger)[0], "0:Empfänger mit la");
}

TEST_F(Optionsmodell, MeasuringInTheTimeViewCountsEveryTick)
{
    optionsstart(file);
    settings.anzeigemodus = 0;
    klicken(Teil::einmessen);
    for (int i = 0; i < 100; ++i) messlaufschritt();
    // In the time view every step counts, and messtakt reaches 100 and ends the run.
    EXPECT_EQ(settings.messtakt, 100);
    EXPECT_FALSE(settings.messlauf);
    messlaufschritt(); // no run: nothing
    EXPECT_EQ(settings.messtakt, 100);
}

TEST_F(Optionsmodell, PickingAnotherReceiverDiscardsAMeasurement)
{
    optionsstart(file);
    klicken(Teil::einmessen);
    for (int i = 0; i < 100; ++i) messlaufschritt();
    settings.aktempfaenger.norm[0] = 5.0;
    listewaehlen(Teil::empfaenger, 1);
    listewaehlen(Teil::empfaenger, 0);
    // Switching receivers reloads the working copy from config, so the unsaved norm of 5.0 is
    // discarded.
    EXPECT_EQ(settings.aktempfaenger.norm[0], 0.0);
}

} // namespace
