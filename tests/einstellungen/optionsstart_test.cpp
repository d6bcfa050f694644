/*
 * Exercises the start and end of the options model against a settings record on disk: the
 * fixture's optionsstart reads the file, clamps what it finds and applies it to the settings,
 * controls and mixer; optionsende writes it back and restores the mixer. The memories in
 * config.speicher are also covered: entry 0 is loaded at start, and list index i of the memory
 * buttons stands for entry i + 1. Recalling with speicherabruf and storing through the name field
 * and button go through the same record. Several tests call configstartwerte before writing or
 * loading, so that each run starts from the start values rather than from the last run's record.
 */
#include "optionsmodell_fixture.h"

#include <fstream>

namespace {

TEST_F(Optionsmodell, StartWithoutFileGivesTheStartValues)
{
    // Set to a value the start must overwrite, so the check below proves the window really is
    // moved to 0,0 when no file exists.
    std::pair<std::int32_t, std::int32_t> fenster{-1, -1};
    anschluesse.fensterverschieben = [&](std::int32_t x, std::int32_t y) { fenster = {x, y}; };
    // With no file the start reports false, yet it still applies the start values, marks the
    // options ready and runs one filter update.
    EXPECT_FALSE(optionsstart(file));
    EXPECT_EQ(fenster, (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(settings.hpgrenzfrq, 20);
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
    EXPECT_EQ(settings.bf1mittefrq, 100);
    EXPECT_EQ(settings.bf2mittefrq, 100);
    EXPECT_DOUBLE_EQ(settings.bf1breite, 0.01);
    EXPECT_DOUBLE_EQ(settings.bf2breite, 0.01);
    for (auto* b : {&settings.hpaktiv, &settings.tpaktiv, &settings.bf1aktiv, &settings.bf2aktiv, &settings.bf1sperre,
                    &settings.bf2sperre, &settings.bfparallel, &settings.bf1einrasten, &settings.bf2einrasten,
                    &settings.dynverstaktiv, &settings.dynvauto, &settings.tonaktiv})
        EXPECT_FALSE(b->load());
    EXPECT_EQ(settings.rauschpegel, -50);
    // Not in the record: design values.
    EXPECT_EQ(settings.hpordnung, 2);
    EXPECT_EQ(settings.tpordnung, 2);
    EXPECT_EQ(settings.hptpcharakter, 0);
    EXPECT_EQ(settings.sperrpegel, -50);
    EXPECT_EQ(settings.tonfrequenz, 1);
    EXPECT_EQ(settings.fftglaettung, 0);
    EXPECT_EQ(settings.levelmodus, 0);
    EXPECT_EQ(settings.lcdfarbe, 0x789068u);
    EXPECT_EQ(settings.eigenefarbe, 0);
    EXPECT_EQ(settings.anzeigemodus, 0);
    EXPECT_EQ(settings.aktivetaste, 0);
    EXPECT_EQ(wahl(Teil::mixereingang), 0);
    for (Teil t : {Teil::eingangspegel, Teil::summeein, Teil::summeaus, Teil::waveaus,
                   Teil::digaus})
        EXPECT_EQ(position(t), 0);
    // config.digaus is the running output step, not the file's slider position; position 0 gives
    // step 10 and a factor of 2.0.
    EXPECT_EQ(config.digaus, 10);
    EXPECT_EQ(blocks.ausgangsfaktor, 2.0);
    EXPECT_EQ(items(Teil::speichertaste), (std::vector<std::string>{"1:", "2:", "3:", "4:", "5:", "6:"}));
    EXPECT_EQ(items(Teil::empfaenger), (std::vector<std::string>{"0:", "1:", "2:"}));
    EXPECT_EQ(items(Teil::modulation),
              (std::vector<std::string>{"0:FM", "1:AM", "2:AM schmal", "3:SSB", "4:", "5:"}));
    EXPECT_EQ(text(Teil::empfaengername), "");
    EXPECT_EQ(text(Teil::modulationsname), "FM");
    EXPECT_EQ(text(Teil::untergrenze), "0.00 Hz");
    for (double z : settings.zfkurve) ASSERT_EQ(z, 1.0);
    EXPECT_TRUE(settings.optionsbereit);
    EXPECT_EQ(rufe["filterupdate"], 1);
}

TEST_F(Optionsmodell, AllZeroFileEmptiesTheModulationNames)
{
    // A record of zeros is read as a real file. Zeros clamp to the slider minimums, such as 1000
    // Hz for the low pass, but they replace the default modulation names with empty ones.
    writefile(std::vector<std::uint8_t>(sizeof(Tconfig), 0));
    EXPECT_TRUE(optionsstart(file));
    EXPECT_EQ(items(Teil::modulation), (std::vector<std::string>{"0:", "1:", "2:", "3:", "4:", "5:"}));
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
    EXPECT_EQ(blocks.ausgangsfaktor, 2.0);
}

TEST_F(Optionsmodell, EightByteFileMovesOnlyTheWindow)
{
    // The two little-endian 32-bit values 10 and -20 are the window position. A file this short
    // leaves every other setting at its start value.
    writefile({10, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF});
    std::pair<std::int32_t, std::int32_t> fenster{};
    anschluesse.fensterverschieben = [&](std::int32_t x, std::int32_t y) { fenster = {x, y}; };
    EXPECT_TRUE(optionsstart(file));
    EXPECT_EQ(fenster, (std::pair<std::int32_t, std::int32_t>{10, -20}));
    EXPECT_EQ(items(Teil::modulation)[2], "2:AM schmal");
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
}

TEST_F(Optionsmodell, StartAndEndUntouchedWritesTheSameFileByteForByte)
{
    // Three different valid records, each written, started and ended untouched, so reading and
    // writing must be exact inverses on every byte.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        configstartwerte();
        gueltigerdatensatz(seed);
        writeconfig();
        const auto vorher = readfile(file);
        // Reset before the start so the bytes in the file, not the values left in memory, decide
        // what is saved again.
        configstartwerte();
        ASSERT_TRUE(optionsstart(file));
        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file)) << fehler;
        EXPECT_EQ(readfile(file), vorher);
    }
}

TEST_F(Optionsmodell, StartAppliesTheStoredControls)
{
    config.speicher[0].tpgrenz = 2200;
    config.speicher[0].hpgrenz = 300;
    config.speicher[0].bf1mitte = 800;
    config.speicher[0].bf2breit = 9;
    config.speicher[0].bf1ein = true;
    config.speicher[0].bf2ein = true;
    config.speicher[0].pll2 = true;
    config.speicher[0].dynvauto = true;
    config.speicher[0].rausch = 25;
    config.fftglatt = 2;
    config.radiolevel = 1;
    config.bgfarbe = 3;
    config.eigenefarbe = 0x102030;
    config.lighton = true;
    config.anzeigemodus = 2;
    config.aktivetaste = 4;
    config.digaus = 3;
    config.mixereingang = 1;
    config.eingang = 5;
    // startemit is expected to write config to the file and start from it, so these values come
    // through the same path as a real record.
    startemit();
    EXPECT_EQ(settings.tpgrenzfrq, 2200);
    EXPECT_EQ(settings.hpgrenzfrq, 300);
    EXPECT_EQ(settings.bf1mittefrq, 800);
    // Width is stored in hundredths: 9 becomes 0.09.
    EXPECT_DOUBLE_EQ(settings.bf2breite, 0.09);
    // The stored switches do not map by name: in this test pll2 is expected to show up as
    // bfparallel and bf2einrasten, while bf1einrasten stays off.
    EXPECT_TRUE(settings.bfparallel);
    EXPECT_TRUE(settings.bf2einrasten);
    EXPECT_FALSE(settings.bf1einrasten);
    EXPECT_TRUE(settings.dynvauto);
    // Noise level is stored as an offset from -50 dB: 25 becomes -25.
    EXPECT_EQ(settings.rauschpegel, -25);
    EXPECT_EQ(settings.fftglaettung, 2);
    EXPECT_EQ(settings.levelmodus, 1);
    EXPECT_EQ(settings.lcdfarbe, 0x304050u);
    EXPECT_EQ(settings.anzeigemodus, 2);
    EXPECT_EQ(settings.aktivetaste, 4);
    // The file holds the slider position; the running program the output step.
    EXPECT_EQ(position(Teil::digaus), 3);
    // These expectations fit step = 10 - position and factor = 2^(step - 9): position 3 gives step
    // 7 and 0.25.
    EXPECT_EQ(config.digaus, 7);
    EXPECT_EQ(blocks.ausgangsfaktor, 0.25);
    EXPECT_EQ(mixer, (std::vector<Mixerruf>{{"select", 1, 0}, {"input", 1, 32765}, {"input", 1, 32765},
                                            {"volume", 1, 65530}, {"volume", 2, 65530}, {"volume", 3, 65530}}));
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file));
    // Byte 556 of the saved record holds the slider position, so it still reads 3 and not the
    // running step 7.
    EXPECT_EQ(readfile(file)[556], 3);
}

TEST_F(Optionsmodell, VolumeSlidersOffWhenTheMixerLacksTheControl)
{
    std::vector<std::string> folge;
    anschluesse.mixerinit = [&] { folge.push_back("init"); };
    anschluesse.mixersave = [&] { folge.push_back("save"); };
    anschluesse.mixermute = [&] { folge.push_back("mute"); };
    anschluesse.mixernovolume = [&](std::int32_t k) { folge.push_back("novolume" + std::to_string(k)); return k == 2; };
    optionsstart(file);
    // The mixer is set up, saved and muted before each of its three volume lines is checked, in
    // this order.
    EXPECT_EQ(folge, (std::vector<std::string>{"init", "save", "mute", "novolume1", "novolume2", "novolume3"}));
    EXPECT_TRUE(enabled(Teil::summeein));
    EXPECT_TRUE(enabled(Teil::summeeinname));
    EXPECT_FALSE(enabled(Teil::summeaus));
    EXPECT_FALSE(enabled(Teil::summeausname));
    EXPECT_TRUE(enabled(Teil::waveaus));
}

TEST_F(Optionsmodell, DamagedFileIsClampedAndTheClampedValuesAreSaved)
{
    // Every memory is damaged, but only entry 0 is applied at start and therefore clamped. Entries
    // 1 to 6 keep their bad values.
    for (auto& s : config.speicher) {
        s.tpgrenz = 0;
        s.hpgrenz = 99999;
        s.bf1mitte = -5;
        s.bf1breit = 1000;
        s.rausch = -3;
        // A name length beyond the 16-byte buffer must be cut to 16, as the button text check
        // below shows.
        s.name.len = 200;
    }
    config.fftglatt = 9;
    config.bgfarbe = -4;
    config.radiolevel = 1000;
    config.anzeigemodus = 7;
    config.aktivetaste = -2;
    config.mixereingang = 17;
    config.digaus = 40;
    config.summeaus = -1;
    startemit();
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
    // Out-of-range values are pulled to the nearest end: 99999 Hz for the high pass becomes its
    // maximum of 1000, and 0 Hz for the low pass becomes its minimum of 1000.
    EXPECT_EQ(settings.hpgrenzfrq, 1000);
    EXPECT_EQ(settings.bf1mittefrq, 100);
    EXPECT_DOUBLE_EQ(settings.bf1breite, 0.21);
    EXPECT_EQ(settings.rauschpegel, -50);
    EXPECT_EQ(settings.fftglaettung, 3);
    // An unknown colour index or mixer input ends up as -1, with no selection, and is saved that
    // way.
    EXPECT_EQ(wahl(Teil::bgfarbe), -1);
    EXPECT_EQ(settings.levelmodus, 2);
    EXPECT_EQ(settings.anzeigemodus, 2);
    EXPECT_EQ(settings.aktivetaste, 0);
    EXPECT_EQ(wahl(Teil::mixereingang), -1);
    // Digital output position 40 is cut to 10, which gives step 0 and a factor of 2^-9. The file
    // then holds 10.
    EXPECT_EQ(blocks.ausgangsfaktor, std::ldexp(1.0, -9));
    EXPECT_EQ(items(Teil::speichertaste)[0].size(), 2u + 16u);

    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file));
    configstartwerte();
    ASSERT_TRUE(configladen(file));
    EXPECT_EQ(config.speicher[0].tpgrenz, 1000);
    EXPECT_EQ(config.speicher[0].hpgrenz, 1000);
    EXPECT_EQ(config.speicher[0].bf1breit, 21);
    // Noise -3 is clamped to offset 0, that is -50 dB.
    EXPECT_EQ(config.speicher[0].rausch, 0);
    EXPECT_EQ(config.speicher[1].tpgrenz, 0); // memories are saved as they stand
    EXPECT_EQ(config.fftglatt, 3);
    EXPECT_EQ(config.bgfarbe, -1);
    EXPECT_EQ(config.radiolevel, 2);
    EXPECT_EQ(config.anzeigemodus, 2);
    EXPECT_EQ(config.aktivetaste, 0);
    EXPECT_EQ(config.mixereingang, -1);
    // After configladen, config holds the saved file's slider position, not the running step.
    EXPECT_EQ(config.digaus, 10);
    EXPECT_EQ(config.summeaus, 0);
}

TEST_F(Optionsmodell, RandomBytesNeverCrashTheStartAndSave)
{
    // A fixed seed makes the 20 random records the same on every run, so any failure can be
    // repeated.
    std::mt19937 gen(7);
    for (int lauf = 0; lauf < 20; ++lauf) {
        std::vector<std::uint8_t> daten(sizeof(Tconfig));
        for (auto& b : daten) b = static_cast<std::uint8_t>(gen());
        writefile(daten);
        configstartwerte();
        ASSERT_TRUE(optionsstart(file));
        EXPECT_GE(settings.aktivetaste, 0);
        EXPECT_LE(settings.aktivetaste, 6);
        EXPECT_GE(settings.anzeigemodus, 0);
        EXPECT_LE(settings.anzeigemodus, 2);
        // Recalls each memory in turn, 1 to 6, so the random memory contents are applied as well
        // as the start record.
        speicherabruf(1 + lauf % 6);
        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file));
    }
}

TEST_F(Optionsmodell, FailedSaveNamesTheFileAndStillRestoresTheMixer)
{
    optionsstart(file);
    // A missing folder would be made; one that is a file cannot be.
    std::ofstream(dir / "datei") << "x";
    const std::string unmoeglich = (dir / "datei" / "config.dat").string();
    std::string fehler;
    EXPECT_FALSE(optionsende(fehler, unmoeglich));
    EXPECT_NE(fehler.find(unmoeglich), std::string::npos) << fehler;
    // The mixer is restored even when writing the file fails.
    EXPECT_EQ(rufe["mixerrestore"], 1);
}

TEST_F(Optionsmodell, RecallingANeverStoredMemory)
{
    // Entry 0 is given values different from the start values, so recalling the blank memory 5
    // must visibly reset them.
    config.speicher[0].tpgrenz = 3000;
    config.speicher[0].hpein = true;
    config.speicher[0].dynverst = true;
    config.speicher[0].rausch = 30;
    startemit();
    settings.optionsbereit = true;
    // These design values are not held in a memory, so the recall below must leave them as moved
    // here.
    bewegen(Teil::hpordnung, 4);
    bewegen(Teil::tpordnung, 1);
    waehlen(Teil::hptpcharakter, 1);
    // Blocking level uses the same -50 offset: 20 becomes -30 dB.
    bewegen(Teil::sperrpegel, 20);
    bewegen(Teil::tonfrequenz, 700);
    klicken(Teil::tonaktiv);
    const int vorher = rufe["filterupdate"];

    // Memory 5 was never stored and is all zero. Its zeros clamp to the start values, just as a
    // zero record does at start.
    speicherabruf(5);
    EXPECT_EQ(settings.aktivetaste, 5);
    EXPECT_EQ(settings.hpgrenzfrq, 20);
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
    EXPECT_EQ(settings.bf1mittefrq, 100);
    EXPECT_EQ(settings.bf2mittefrq, 100);
    EXPECT_DOUBLE_EQ(settings.bf1breite, 0.01);
    EXPECT_DOUBLE_EQ(settings.bf2breite, 0.01);
    EXPECT_EQ(settings.rauschpegel, -50);
    EXPECT_FALSE(settings.hpaktiv);
    EXPECT_FALSE(settings.dynverstaktiv);
    EXPECT_EQ(settings.hpordnung, 4);
    EXPECT_EQ(settings.tpordnung, 1);
    EXPECT_EQ(settings.hptpcharakter, 1);
    EXPECT_EQ(settings.sperrpegel, -30);
    EXPECT_EQ(settings.tonfrequenz, 700);
    EXPECT_TRUE(settings.tonaktiv);
    EXPECT_EQ(rufe["filterupdate"], vorher + 1); // applied once, not per control
    ASSERT_FALSE(namenszeilen.empty());
    // The recall sends one name line with the memory number and its stored name, empty here.
    EXPECT_EQ(namenszeilen.back(), (std::pair<std::int32_t, std::string>{5, ""}));
}

TEST_F(Optionsmodell, StoringAndRecallingAMemory)
{
    optionsstart(file);
    setposition(Teil::tpgrenzfrq, 2100);
    setposition(Teil::bf2mittefrq, 1500);
    setposition(Teil::bf1breite, 13);
    sethaken(Teil::bf2sperre, true);
    sethaken(Teil::bf1einrasten, true);
    setposition(Teil::rauschpegel, 33);
    sethaken(Teil::dynvauto, true);

    // List index 2 stores into config.speicher[3] and updates button "3:".
    listewaehlen(Teil::speichertaste, 2);
    EXPECT_EQ(text(Teil::speichername), "");
    eintippen(Teil::speichername, "");
    klicken(Teil::speicherbelegen);
    EXPECT_EQ(items(Teil::speichertaste)[2], "3:");
    EXPECT_EQ(wahl(Teil::speichertaste), 2);
    EXPECT_EQ(namenszeilen.back(), (std::pair<std::int32_t, std::string>{3, ""}));
    // Storing a memory does not make it the active memory; aktivetaste keeps its value.
    EXPECT_EQ(settings.aktivetaste, 0);
    const Tspeicher& s = config.speicher[3];
    EXPECT_EQ(s.tpgrenz, 2100);
    EXPECT_EQ(s.bf2mitte, 1500);
    EXPECT_EQ(s.bf1breit, 13);
    EXPECT_TRUE(s.bfsperr2);
    // These two checks expect the bf1einrasten tick to be stored in pll1 and pll2 to stay off.
    EXPECT_TRUE(s.pll1);
    EXPECT_FALSE(s.pll2);
    EXPECT_EQ(s.rausch, 33);
    EXPECT_TRUE(s.dynvauto);
    EXPECT_FALSE(s.dynverst);

    listewaehlen(Teil::speichertaste, 4);
    eintippen(Teil::speichername, "Bandsperre 40m abends");
    klicken(Teil::speicherbelegen);
    // Names are cut to 16 characters: "Bandsperre 40m abends" keeps "Bandsperre 40m a".
    EXPECT_EQ(items(Teil::speichertaste)[4], "5:Bandsperre 40m a");
    EXPECT_EQ(config.speicher[5].name.utf8(), "Bandsperre 40m a");
    listewaehlen(Teil::speichertaste, 0);
    listewaehlen(Teil::speichertaste, 4); // picking only shows the stored name
    EXPECT_EQ(text(Teil::speichername), "Bandsperre 40m a");

    // The low-pass value is changed after storing, so the recall below must bring back 2100 Hz
    // from memory 3.
    setposition(Teil::tpgrenzfrq, 4000);
    speicherabruf(3);
    EXPECT_EQ(settings.tpgrenzfrq, 2100);
    EXPECT_TRUE(settings.bf2sperre);
    // Stored noise position 33 comes back as 33 - 50 = -17 dB.
    EXPECT_EQ(settings.rauschpegel, -17);
}

TEST_F(Optionsmodell, StoredNamesKeepTheirUmlautsInTheRecord)
{
    optionsstart(file);
    listewaehlen(Teil::speichertaste, 0);
    eintippen(Teil::speichername, "Hörfunk");
    klicken(Teil::speicherbelegen);
    // The record holds one byte per umlaut, while the list shows the name in UTF-8.
    EXPECT_EQ(config.speicher[1].name.raw(), std::string("H\xF6rfunk"));
    EXPECT_EQ(items(Teil::speichertaste)[0], "1:Hörfunk");
}

} // namespace

TEST_F(Optionsmodell, StoredInputChoiceSurvivesARunWithoutMixer)
{
    // Without a mixer there are no lines to choose from; the choice waits for the next run with one.
    anschluesse.mixerinputnames = [] { return std::vector<std::string>{}; };
    // Input 2 has no line to match here; it must still be written back unchanged and not dropped
    // to -1 as an unknown input is.
    config.mixereingang = 2;
    startemit();
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    configstartwerte();
    ASSERT_TRUE(configladen(file));
    EXPECT_EQ(config.mixereingang, 2);
}

TEST_F(Optionsmodell, StartSaysWhatIsWrongWithASettingsFileItCannotRead)
{
    // A directory at the settings path cannot be read as a file. The start reports false, names
    // the path in the message and still applies the start values.
    std::filesystem::create_directory(file);
    std::string fehler;
    EXPECT_FALSE(optionsstart(file, &fehler));
    EXPECT_NE(fehler.find(file), std::string::npos) << fehler;
    EXPECT_EQ(settings.tpgrenzfrq, 1000); // the start values, as without a file
    EXPECT_TRUE(settings.optionsbereit);
}
