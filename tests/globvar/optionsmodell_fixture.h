/*
 * Gives each options-model test fresh global state: it resets options, settings, hooks and the
 * config record, and gives the test a private temp directory. Every hook it installs records what
 * it sees. Plain hooks add to a per-name count in rufe, mixer hooks append their arguments to
 * mixer, and name rows go to namenszeilen. mixerinputnames always answers with four fixed names.
 * Tests check the model's effects through these records and the public config.
 */
#pragma once
// A clean settings model with counting hooks and a private directory for "config.dat".
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "globvar/blocks.h"
#include "globvar/config.h"
#include "globvar/optionshandler.h"
#include "globvar/settings.h"

class Optionsmodell : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("ohrwald-optionen-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "config.dat").string();

        // The globals are reset before configstartwerte and the hooks, so nothing from an earlier
        // test leaks in.
        optionen = Toptionen{};
        settings = Tsettings{};
        anschluesse = Toptionsanschluesse{};
        blocks.ausgangsfaktor = 0.0;
        configstartwerte();
        // The hooks capture this, so TearDown clears them before the fixture goes away.
        anschluesse.filterupdate = [this] { ++rufe["filterupdate"]; };
        anschluesse.oberflupdate = [this] { ++rufe["oberflupdate"]; };
        anschluesse.lcdupdate = [this] { ++rufe["lcdupdate"]; };
        anschluesse.filtersymbole = [this] { ++rufe["filtersymbole"]; };
        anschluesse.filterwerte = [this] { ++rufe["filterwerte"]; };
        anschluesse.mixerrestore = [this] { ++rufe["mixerrestore"]; };
        anschluesse.mixerselect = [this](std::int32_t n) { mixer.push_back({"select", n, 0}); };
        anschluesse.mixerinputvolume = [this](std::int32_t n, std::int32_t v) { mixer.push_back({"input", n, v}); };
        anschluesse.mixervolume = [this](std::int32_t k, std::int32_t v) { mixer.push_back({"volume", k, v}); };
        anschluesse.namenszeile = [this](std::int32_t n, const std::string& name) { namenszeilen.push_back({n, name}); };
        anschluesse.mixerinputnames = [] { return std::vector<std::string>{"Mic", "Line", "CD", "Aux"}; };
    }
    void TearDown() override
    {
        // Owner rights are given back first, in case a test made the directory read-only.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        std::filesystem::remove_all(dir);
        anschluesse = Toptionsanschluesse{};
    }

    std::vector<std::uint8_t> readfile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writefile(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writeconfig() const
    {
        // Writes exactly sizeof(Tconfig) raw bytes, the same layout configladen reads.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&config), sizeof(Tconfig));
    }
    std::vector<std::uint8_t> image() const
    {
        std::vector<std::uint8_t> v(sizeof(Tconfig));
        std::memcpy(v.data(), &config, sizeof(Tconfig));
        return v;
    }
    // Starts the program from the record as it stands in `config`, through the file.
    void startemit()
    {
        // The file is written before the reset, so every value the model then shows can only have
        // come through the file.
        writeconfig();
        configstartwerte();
        ASSERT_TRUE(optionsstart(file));
    }

    // A single mixer hook call: which hook and its up to two integer arguments, with b left 0 for
    // select. The defaulted == lets whole call sequences be compared.
    struct Mixerruf {
        std::string was;
        std::int32_t a, b;
        bool operator==(const Mixerruf&) const = default;
    };

    std::filesystem::path dir;
    std::string file;
    std::map<std::string, int> rufe;
    std::vector<Mixerruf> mixer;
    std::vector<std::pair<std::int32_t, std::string>> namenszeilen;
};
