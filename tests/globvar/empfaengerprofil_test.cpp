/*
 * Exercises the receiver profiles of the options model on the Optionsmodell fixture: cut-off
 * frequency texts, choosing a receiver and a modulation slot, and a measurement run driven step by
 * step through messlaufschritt. Measurement results live only in settings.aktempfaenger until
 * Button2 copies them into the global config. They reach the file only when optionsende saves it.
 */
#include "optionsmodell_fixture.h"

namespace {

TEST_F(Optionsmodell, CutOffTexts)
{
    struct Fall { std::int32_t bin; const char* trenner; const char* text; };
    // Each bin is worth about 10.7666 Hz, so 100 gives 1076.66 and 511 gives 5501.73. The result
    // is rounded to two places, uses the given separator and keeps the sign of negative bins.
    const Fall faelle[] = {
        {0, ".", "0.00 Hz"},     {0, ",", "0,00 Hz"},     {100, ".", "1076.66 Hz"},
        {100, ",", "1076,66 Hz"}, {10, ".", "107.67 Hz"},  {1, ".", "10.77 Hz"},
        {511, ".", "5501.73 Hz"}, {-3, ".", "-32.30 Hz"},
    };
    for (const auto& f : faelle) EXPECT_EQ(grenzfrqtext(f.bin, f.trenner), f.text) << f.bin;
}

TEST_F(Optionsmodell, UnmeasuredSlotIsFlatAndShowsZero)
{
    anschluesse.dezimaltrenner = ",";
    // A norm of 0 marks the slot as unmeasured. The model then shows a flat curve of 1.0 and 0 for
    // both cut-offs.
    config.empfaenger[1].norm[3] = 0.0;
    optionsstart(file);
    // A stale value that the selection must overwrite.
    settings.zfkurve[7] = 123.0;
    listewaehlen(Teil::Comboname, 1);
    listewaehlen(Teil::Combomod, 3);
    EXPECT_EQ(settings.modindex, 3);
    for (double z : settings.zfkurve) ASSERT_EQ(z, 1.0);
    EXPECT_EQ(text(Teil::Edit1), "0,00 Hz");
    EXPECT_EQ(text(Teil::Edit2), "0,00 Hz");
}

TEST_F(Optionsmodell, MeasuredSlotRestoresItsCurveAndCutOffs)
{
    Tempfaenger& e = config.empfaenger[2];
    e.name.assign("IC-R75");
    e.modname[4].assign("CW");
    // zfkurve[i] is kurve[4][i] divided by norm[4]; with norm 50 and kurve = i*50 each entry comes
    // out as i.
    e.norm[4] = 32000.0 / 640.0;
    for (int i = 0; i < zfbins; ++i) e.kurve[4][i] = static_cast<std::uint16_t>(i * 50);
    // Edit1 shows the lower cut-off and Edit2 the upper: bins 10 and 100.
    e.untergrenze[4] = 10;
    e.obergrenze[4] = 100;
    // The profile is loaded through the file rather than read straight from memory.
    startemit();
    listewaehlen(Teil::Comboname, 2);
    EXPECT_EQ(text(Teil::Editname), "IC-R75");
    // Combo entries are the slot index, a colon and the name.
    EXPECT_EQ(items(Teil::Combomod)[4], "4:CW");
    listewaehlen(Teil::Combomod, 4);
    EXPECT_EQ(text(Teil::Editmod), "CW");
    for (int i = 0; i < zfbins; ++i) ASSERT_DOUBLE_EQ(settings.zfkurve[i], i * 50 / 50.0);
    EXPECT_EQ(text(Teil::Edit1), "107.67 Hz");
    EXPECT_EQ(text(Teil::Edit2), "1076.66 Hz");
    // Another receiver keeps the slot index but shows that receiver's figures.
    listewaehlen(Teil::Comboname, 0);
    // The slot index stays at 4, but receiver 0 has no measurement there, so its upper cut-off
    // reads 0.
    EXPECT_EQ(settings.modindex, 4);
    EXPECT_EQ(text(Teil::Edit2), "0.00 Hz");
    EXPECT_EQ(wahl(Teil::Combomod), 4);
}

TEST_F(Optionsmodell, MeasuringTouchesOnlyTheWorkingCopyUntilTakenOver)
{
    optionsstart(file);
    listewaehlen(Teil::Combomod, 2);
    const auto vorher = image();
    settings.zfkurve[5] = 9.0;
    // Starting a run resets the working curve to flat 1.0.
    klicken(Teil::einmessen);
    EXPECT_TRUE(settings.messlauf);
    EXPECT_EQ(settings.zfkurve[5], 1.0);
    // Each of the first 99 steps keeps the run going with Button2 locked, and the progress bar
    // equals the step count; the 100th step ends the run.
    for (int takt = 1; takt <= 99; ++takt) {
        messlaufschritt();
        ASSERT_TRUE(settings.messlauf);
        ASSERT_FALSE(enabled(Teil::Button2));
        ASSERT_EQ(position(Teil::ProgressBar1), takt);
    }
    // What the measurement leaves in slot 2 of the working copy.
    settings.aktempfaenger.norm[2] = 2.0;
    settings.aktempfaenger.untergrenze[2] = 30;
    settings.aktempfaenger.obergrenze[2] = 250;
    messlaufschritt();
    EXPECT_FALSE(settings.messlauf);
    EXPECT_TRUE(enabled(Teil::Button2));
    EXPECT_EQ(position(Teil::ProgressBar1), 100);
    // Lower cut-off 30 bins: 30 * 10.7666 rounds to 323.00.
    EXPECT_EQ(text(Teil::Edit1), "323.00 Hz");
    EXPECT_EQ(image(), vorher); // nothing stored yet

    // The typed name has more than 16 characters. The combo shows it whole, but the stored str16
    // keeps the first 16, with ä counted as one byte.
    eintippen(Teil::Editname, "Empfänger mit langem Namen");
    eintippen(Teil::Editmod, "USB");
    klicken(Teil::Button2);
    EXPECT_EQ(items(Teil::Comboname)[0], "0:Empfänger mit langem Namen");
    EXPECT_EQ(items(Teil::Combomod)[2], "2:USB");
    EXPECT_EQ(config.empfaenger[0].name.utf8(), "Empfänger mit la");
    EXPECT_EQ(config.empfaenger[0].modname[2].utf8(), "USB");
    // Taking over writes only the measured slot; the other modulation names stay.
    EXPECT_EQ(config.empfaenger[0].modname[1].utf8(), "AM");
    EXPECT_EQ(config.empfaenger[0].norm[2], 2.0);
    EXPECT_EQ(config.empfaenger[0].obergrenze[2], 250);
    EXPECT_EQ(position(Teil::ProgressBar1), 0);
    EXPECT_FALSE(enabled(Teil::Button2));
    klicken(Teil::Button2); // disabled: nothing happens
    EXPECT_EQ(items(Teil::Comboname)[0], "0:Empfänger mit langem Namen");

    // After the next start the list shows the stored 16 characters.
    std::string fehler;
    // optionsende writes the record to the file so that the next optionsstart reads the cut name
    // back.
    ASSERT_TRUE(optionsende(fehler, file));
    optionsstart(file);
    EXPECT_EQ(items(Teil::Comboname)[0], "0:Empfänger mit la");
}

TEST_F(Optionsmodell, MeasuringInTheTimeViewCountsEveryTick)
{
    optionsstart(file);
    // In display mode 0 the run counts every step in messtakt; once the run has stopped, further
    // steps change nothing.
    settings.anzeigemodus = 0;
    klicken(Teil::einmessen);
    for (int i = 0; i < 100; ++i) messlaufschritt();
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
    // Choosing a receiver reloads the working copy from config, so the unsaved norm of 5.0 is lost
    // even on returning to receiver 0.
    listewaehlen(Teil::Comboname, 1);
    listewaehlen(Teil::Comboname, 0);
    EXPECT_EQ(settings.aktempfaenger.norm[0], 0.0);
}

} // namespace
