/*
 * Shared fixture for the options-model tests. Each test gets its own temporary folder for
 * config.dat and a freshly reset global model: options, settings, hooks, output factor and start
 * values. Every hook is replaced by a recorder that counts calls in rufe, lists mixer calls in
 * mixer and name lines in namenszeilen, so tests can check which side effects a control caused.
 * Small helpers read and write the file and take a byte image of config. startemit pushes the
 * current record through the file into a start. gueltigerdatensatz fills config with a random
 * record whose values fit their controls.
 */
#pragma once
// A clean settings model with counting hooks and a private directory for "config.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "kern/blocks.h"
#include "einstellungen/configdatei.h"
#include "einstellungen/optionshandler.h"
#include "kern/settings.h"

// A record with every value inside its control's range, names and reserved bytes set.
inline void gueltigerdatensatz(unsigned seed)
{
    // The fixed seed makes each record reproducible for a given seed value.
    std::mt19937 gen(seed);
    auto zahl = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    auto* roh = reinterpret_cast<std::uint8_t*>(&config);
    // Every byte, reserved ones included, starts random; the lines below then bring each checked
    // field into its control's range, and the rest stay random.
    for (std::size_t i = 0; i < sizeof(Tconfig); ++i) roh[i] = static_cast<std::uint8_t>(gen());
    config.mainleft = zahl(-100, 2000);
    config.maintop = zahl(-100, 2000);
    for (auto& s : config.speicher) {
        // Only the length bytes are limited to 0 to 16, and the name bytes themselves stay random.
        s.name.len = static_cast<std::uint8_t>(zahl(0, 16));
        s.tpgrenz = zahl(1000, 4000);
        s.hpgrenz = zahl(20, 1000);
        s.bf1mitte = zahl(100, 4000);
        s.bf2mitte = zahl(100, 4000);
        for (le_bool* b : {&s.bf1ein, &s.bf2ein, &s.tpein, &s.hpein, &s.pll1, &s.pll2, &s.bfsperr1, &s.bfsperr2,
                           &s.dynverst, &s.dynvauto})
            *b = zahl(0, 1) != 0;
        s.bf1breit = zahl(1, 21);
        s.bf2breit = zahl(1, 21);
        s.rausch = zahl(0, 40);
    }
    config.fftglatt = zahl(0, 3);
    config.bgfarbe = zahl(0, 3);
    // Any 24-bit colour is allowed for the custom colour.
    config.eigenefarbe = zahl(0, 0xFFFFFF);
    config.lighton = zahl(0, 1) != 0;
    config.anzeigemodus = zahl(0, 2);
    config.radiolevel = zahl(0, 2);
    config.mixereingang = zahl(0, 3);
    for (le_i32* p : {&config.eingang, &config.summeein, &config.summeaus, &config.waveaus, &config.digaus})
        *p = zahl(0, 10);
    config.aktivetaste = zahl(0, 6);
    for (auto& e : config.empfaenger) {
        e.name.len = static_cast<std::uint8_t>(zahl(0, 16));
        for (auto& m : e.modname) m.len = static_cast<std::uint8_t>(zahl(0, 16));
    }
}

class Optionsmodell : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // A parameterised test's name holds a '/': one folder, not a folder inside another left behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A '/' in the test name would make remove_all and create_directories work on a nested
        // folder, so it becomes '_'.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id and the test name keep parallel processes and tests from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("ohrwald-optionen-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "config.dat").string();

        optionen = Toptionen{};
        settings = Tsettings{};
        anschluesse = Toptionsanschluesse{};
        blocks.ausgangsfaktor = 0.0;
        configstartwerte();
        // The hooks are set after anschluesse is reset, because the reset above would clear them.
        anschluesse.filterupdate = [this] { ++rufe["filterupdate"]; };
        anschluesse.oberflupdate = [this] { ++rufe["oberflupdate"]; };
        anschluesse.lcdupdate = [this] { ++rufe["lcdupdate"]; };
        anschluesse.filtersymbole = [this] { ++rufe["filtersymbole"]; };
        anschluesse.filterwerte = [this] { ++rufe["filterwerte"]; };
        anschluesse.mixerrestore = [this] { ++rufe["mixerrestore"]; };
        // A select call has only one number, so its second field is 0.
        anschluesse.mixerselect = [this](std::int32_t n) { mixer.push_back({"select", n, 0}); };
        anschluesse.mixerinputvolume = [this](std::int32_t n, std::int32_t v) { mixer.push_back({"input", n, v}); };
        anschluesse.mixervolume = [this](std::int32_t k, std::int32_t v) { mixer.push_back({"volume", k, v}); };
        anschluesse.namenszeile = [this](std::int32_t n, const std::string& name) { namenszeilen.push_back({n, name}); };
        // The input list always offers the same four names.
        anschluesse.mixerinputnames = [] { return std::vector<std::string>{"Mic", "Line", "CD", "Aux"}; };
    }
    void TearDown() override
    {
        // Owner permissions come back first, so a folder that a test made read-only can still be
        // removed.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        std::filesystem::remove_all(dir);
        // The hooks capture this, so they are cleared before the fixture object goes away.
        anschluesse = Toptionsanschluesse{};
    }

    std::vector<std::uint8_t> readfile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writefile(const std::vector<std::uint8_t>& bytes) const
    {
        // The file is truncated and refilled with exactly the given bytes.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writeconfig() const
    {
        // Writes the in-memory record byte for byte as config.dat.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&config), sizeof(Tconfig));
    }
    std::vector<std::uint8_t> image() const
    {
        // A byte copy of config lets a test compare the record before and after.
        std::vector<std::uint8_t> v(sizeof(Tconfig));
        std::memcpy(v.data(), &config, sizeof(Tconfig));
        return v;
    }
    // Starts the program from the record as it stands in `config`, through the file.
    void startemit()
    {
        writeconfig();
        configstartwerte();
        // An ASSERT in a helper only leaves the helper, so the calling test runs on after a
        // failure here.
        ASSERT_TRUE(optionsstart(file));
    }

    struct Mixerruf {
        std::string was;
        std::int32_t a, b;
        // The defaulted comparison lets whole call lists be checked with one EXPECT_EQ.
        bool operator==(const Mixerruf&) const = default;
    };

    std::filesystem::path dir;
    std::string file;
    std::map<std::string, int> rufe;
    std::vector<Mixerruf> mixer;
    std::vector<std::pair<std::int32_t, std::string>> namenszeilen;
};
