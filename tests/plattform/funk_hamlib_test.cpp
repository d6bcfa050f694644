// The connection to a real rigctld (hamlib's dummy rig), changed with rigctl as a user does:
// it sees mode, passband and frequency change, says when rigctld goes, hangs or never was,
// comes back by itself, and refuses addresses it cannot read.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "plattform/funk_hamlib.h"
#include "rigctld.h"

namespace {

using namespace std::chrono_literals;
using testrig::Trigctld;
using testrig::warten;

// Quick retries, so that reconnecting takes a test a second, not half a minute.
constexpr Tfunktakt schnell{100, 1000, 100, 400};

// The lines the connection wrote, from a file of their own.
struct Tprotokoll {
    std::FILE* f = std::tmpfile();
    ~Tprotokoll() { std::fclose(f); }
    std::string text() const
    {
        std::fflush(f);
        std::string s;
        std::rewind(f);
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) s += buf;
        return s;
    }
    // In what was written from character `ab` on.
    int zeilen(const std::string& teil, std::size_t ab = 0) const
    {
        const std::string s = text();
        int n = 0;
        for (auto i = s.find(teil, ab); i != std::string::npos; i = s.find(teil, i + 1)) ++n;
        return n;
    }
};

bool ist(const Tfunkverbindung& v, Funkzustand z) { return v.stand().zustand == z; }

TEST(Funkverbindung, SeesModePassbandAndFrequencyChangedWithRigctl)
{
    Trigctld rig;
    ASSERT_TRUE(rig.laeuft());
    Tprotokoll p;
    Tfunkverbindung v(rig.adresse(), schnell, p.f);
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::verbunden); }, 20s)) << v.stand().meldung;
    // The dummy rig starts at 145 MHz FM.
    ASSERT_TRUE(warten([&] { return v.stand().modus == "FM"; }, 10s)) << v.stand().modus;
    EXPECT_DOUBLE_EQ(v.stand().frequenz, 145e6);

    struct Fall {
        const char *modus, *breite;
        double hz;
    };
    const Fall faelle[] = {{"CW", "500", 7030000}, {"USB", "2400", 14074000}, {"LSB", "2700", 3700000}, {"AM", "6000", 6070000}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        ASSERT_EQ(testrig::rigctl(rig.port(), {"M", f.modus, f.breite}), 0);
        ASSERT_EQ(testrig::rigctl(rig.port(), {"F", std::to_string(static_cast<long>(f.hz))}), 0);
        EXPECT_TRUE(warten([&] {
            const Tfunkstand s = v.stand();
            return s.modus == f.modus && s.passband == std::stoi(f.breite) && s.frequenz == f.hz;
        }, 10s)) << v.stand().modus << " " << v.stand().passband << " " << v.stand().frequenz;
    }
    EXPECT_EQ(p.zeilen("connected"), 1) << p.text();
}

TEST(Funkverbindung, KilledRigctldIsSaidOnceAndARestartReconnects)
{
    Trigctld rig;
    ASSERT_TRUE(rig.laeuft());
    Tprotokoll p;
    Tfunkverbindung v(rig.adresse(), schnell, p.f);
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::verbunden); }, 20s)) << v.stand().meldung;
    // On a busy machine the first attempt may come before rigctld listens; that retry is not
    // the kill's.
    const std::size_t ab = p.text().size();
    rig.beenden();
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::getrennt); }, 10s));
    EXPECT_FALSE(v.stand().meldung.empty());
    EXPECT_GT(v.stand().wartems, 0);
    // Several attempts fail meanwhile; the terminal hears of each kind of failure once.
    const auto folge = v.stand().folge;
    ASSERT_TRUE(warten([&] { return v.stand().wartems == schnell.hoechstwartems; }, 10s)) << "no back-off";
    EXPECT_GT(v.stand().folge, folge);
    EXPECT_LE(p.zeilen("retrying", ab), 2) << p.text();
    EXPECT_GE(p.zeilen("retrying", ab), 1) << p.text();

    ASSERT_TRUE(rig.starten());
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::verbunden); }, 20s)) << v.stand().meldung;
    EXPECT_TRUE(v.stand().meldung.empty());
    EXPECT_EQ(p.zeilen("connected"), 2) << p.text();
    std::cout << p.text();
}

TEST(Funkverbindung, AHungRigctldTimesOutAndComesBackWhenItAnswers)
{
    Trigctld rig;
    ASSERT_TRUE(rig.laeuft());
    Tfunkverbindung v(rig.adresse(), schnell, nullptr);
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::verbunden); }, 20s)) << v.stand().meldung;
    rig.anhalten();
    ASSERT_TRUE(warten([&] { return ist(v, Funkzustand::getrennt); }, 20s));
    // The reader's copy never waits for the hung answer.
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        (void)v.stand();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);
    }
    rig.weiter();
    EXPECT_TRUE(warten([&] { return ist(v, Funkzustand::verbunden); }, 20s)) << v.stand().meldung;
}

// A port that takes the connection and then says nothing, as a wedged server does.
class Tstummer {
public:
    Tstummer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t l = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
    }
    ~Tstummer() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1, port_ = 0;
};

TEST(Funkverbindung, AServerThatNeverAnswersNeitherConnectsNorHoldsUpTheEnd)
{
    Tstummer stumm;
    auto v = std::make_unique<Tfunkverbindung>("127.0.0.1:" + std::to_string(stumm.port()), schnell, nullptr);
    ASSERT_TRUE(warten([&] { return ist(*v, Funkzustand::getrennt); }, 30s)) << v->stand().meldung;
    EXPECT_FALSE(v->stand().meldung.empty());
    // Ending it while an attempt hangs: done within its short wait, not hamlib's.
    const auto t0 = std::chrono::steady_clock::now();
    v.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s);

    // A new address in the dialog lets go of the old connection without waiting at all; the
    // worker ends by itself and says nothing more.
    Tprotokoll p;
    auto w = std::make_unique<Tfunkverbindung>("127.0.0.1:" + std::to_string(stumm.port()), schnell, p.f);
    ASSERT_TRUE(warten([&] { return ist(*w, Funkzustand::getrennt); }, 30s));
    ASSERT_TRUE(warten([&] { return w->stand().wartems == schnell.hoechstwartems; }, 30s)); // attempts go on
    const int zeilen = p.zeilen("ohrwald:");
    const auto t1 = std::chrono::steady_clock::now();
    w->loslassen();
    w.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, 1s);
    std::this_thread::sleep_for(3s); // longer than an attempt: a line after the release would be there now
    EXPECT_EQ(p.zeilen("ohrwald:"), zeilen) << p.text();
}

TEST(Funkverbindung, AddressesThatCannotWorkSayWhy)
{
    struct Fall {
        const char* adresse;
        Funkzustand zustand;
        const char* meldung;
    };
    const int frei = testrig::freierport();
    const std::string nichts = "127.0.0.1:" + std::to_string(frei);
    const Fall faelle[] = {
        {"", Funkzustand::ungueltig, "empty"},
        {"localhost:", Funkzustand::ungueltig, "no port"},
        {":4532", Funkzustand::ungueltig, "no host"},
        {"localhost:0", Funkzustand::ungueltig, "1 to 65535"},
        {"localhost:65536", Funkzustand::ungueltig, "1 to 65535"},
        {"localhost:45x", Funkzustand::ungueltig, "1 to 65535"},
        {"local host:4532", Funkzustand::ungueltig, "spaces"},
        {"::1:4532", Funkzustand::ungueltig, "brackets"},
        {"[::1:4532", Funkzustand::ungueltig, "without ']'"},
        {"no-such-host.invalid:4532", Funkzustand::getrennt, "cannot find host 'no-such-host.invalid'"},
        {nichts.c_str(), Funkzustand::getrennt, "refused"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.adresse);
        Tprotokoll p;
        Tfunkverbindung v(f.adresse, schnell, p.f);
        ASSERT_TRUE(warten([&] { return ist(v, f.zustand); }, 20s)) << static_cast<int>(v.stand().zustand);
        EXPECT_NE(v.stand().meldung.find(f.meldung), std::string::npos) << v.stand().meldung;
        EXPECT_TRUE(warten([&] { return p.zeilen(f.meldung) == 1; }, 5s)) << p.text();
    }
}

} // namespace
