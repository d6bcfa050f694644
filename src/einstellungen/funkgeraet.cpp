/*
 * Parses and prints rigctld addresses, checks and upper-cases hamlib mode names, keeps the
 * mode-to-memory map, and formats the receiver's frequency for the panel. Two globals are shared
 * with the rest of the program: funkbelegung, the map Tfunkfolge::neu reads by default, and
 * funkadressediesmal, which overrides the saved address. Mode names are upper-cased with gross
 * both when stored and when looked up, so the map's keys and its queries always meet in upper
 * case. Everything runs on the UI thread and holds no locks.
 */
#include "einstellungen/funkgeraet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "einstellungen/optionsmodell.h"
#include "kern/verketten.h"

Tfunkbelegung funkbelegung{};
std::string funkadressediesmal;

namespace {

// Spaces count as well; bytes from 0x80 up pass.
bool steuerzeichen(std::string_view s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == ' ') return true;
    return false;
}

// ASCII only; no locale is consulted.
char gross(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::string Tfunkadresse::text() const
{
    // Any colon marks an IPv6 host and gets brackets: host "::1", port 4532 gives "[::1]:4532".
    const bool v6 = host.find(':') != std::string::npos;
    return verketten({v6 ? "[" : "", host, v6 ? "]" : "", ":", std::to_string(port)});
}

bool funkadresselesen(std::string_view text, Tfunkadresse& a, std::string& fehler)
{
    auto falsch = [&](std::string_view warum) {
        fehler = verketten({"rigctld address '", text, "': ", warum});
        return false;
    };
    if (text.empty()) return falsch("empty; expected HOST:PORT");
    if (steuerzeichen(text)) return falsch("contains spaces or control characters");
    // An empty port means the default port at 468.
    std::string_view host = text, port;
    if (text.front() == '[') {
        const auto zu = text.find(']');
        if (zu == std::string_view::npos) return falsch("'[' without ']'");
        host = text.substr(1, zu - 1);
        const std::string_view rest = text.substr(zu + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return falsch("expected ':' after ']'");
            port = rest.substr(1);
            if (port.empty()) return falsch("no port after ':'");
        }
    } else {
        const auto doppel = text.find(':');
        if (doppel != std::string_view::npos) {
            // Two colons without brackets would be ambiguous, so they are rejected.
            if (text.find(':', doppel + 1) != std::string_view::npos)
                return falsch("an IPv6 address needs brackets, as in [::1]:4532");
            host = text.substr(0, doppel);
            port = text.substr(doppel + 1);
            if (port.empty()) return falsch("no port after ':'");
        }
    }
    if (host.empty()) return falsch("no host before the port");
    int p = funkstandardport;
    if (!port.empty()) {
        // The whole port must be digits: "45x" stops early and is rejected, as is 0 or 70000.
        const auto r = std::from_chars(port.data(), port.data() + port.size(), p);
        if (r.ec != std::errc{} || r.ptr != port.data() + port.size() || p < 1 || p > 65535)
            return falsch(verketten({"port '", port, "' is not a number from 1 to 65535"}));
    }
    // `a` is written only on success.
    a.host = std::string(host);
    a.port = p;
    return true;
}

std::vector<std::string> funkmodi()
{
    return {"USB", "LSB", "CW", "CWR", "AM", "SAM", "FM", "WFM", "RTTY", "RTTYR", "PKTUSB", "PKTLSB", "PKTFM"};
}

bool funkmodusgueltig(std::string_view modus)
{
    if (modus.empty() || modus.size() > 16) return false;
    for (char c : modus) {
        const char g = gross(c);
        if (!((g >= 'A' && g <= 'Z') || (g >= '0' && g <= '9'))) return false;
    }
    return true;
}

std::string funkmodusnorm(std::string_view modus)
{
    std::string s(modus);
    for (char& c : s) c = gross(c);
    return s;
}

std::int32_t Tfunkbelegung::fuer(std::string_view modus) const
{
    // Normalised, so "usb" finds the entry stored as "USB".
    const auto i = speicher.find(funkmodusnorm(modus));
    return i == speicher.end() ? 0 : i->second;
}

bool Tfunkbelegung::setzen(std::string_view modus, std::int32_t n)
{
    if (!funkmodusgueltig(modus) || n < 0 || n > 6) return false;
    if (n == 0) speicher.erase(funkmodusnorm(modus));
    else speicher[funkmodusnorm(modus)] = n;
    return true;
}

std::string Tfunkbelegung::text() const
{
    std::string s;
    // The map is ordered, so the text is sorted by mode and two equal maps give equal texts.
    for (const auto& [modus, n] : speicher) s.append(s.empty() ? "" : ",").append(modus).append("=").append(std::to_string(n));
    return s;
}

std::string funkadresseinbenutzung()
{
    return funkadressediesmal.empty() ? text(Teil::rigctld) : funkadressediesmal;
}

std::int32_t Tfunkfolge::neu(const Tfunkstand& s, const Tfunkbelegung& b)
{
    // modus_ takes the new mode even when no memory is mapped to it, so returning to a mode
    // recalls again only after another mode was seen.
    if (s.zustand != Funkzustand::verbunden || s.modus.empty() || s.modus == modus_) return 0;
    modus_ = s.modus;
    return b.fuer(s.modus);
}

std::string funkkhz(double hz, std::string_view dezimaltrenner)
{
    // In tens of hertz, so the two decimals of the kilohertz come out exactly.
    const long long zehner = std::llround(std::clamp(hz, 0.0, 1e15) / 10.0);
    const char* tausender = dezimaltrenner == "," ? "." : ",";
    const std::string ziffern = std::to_string(zehner / 100);
    // Built forward piece by piece: g++ 12 misreports insert() on -O3.
    std::string khz;
    for (std::size_t i = 0; i < ziffern.size(); ++i) {
        if (i > 0 && (ziffern.size() - i) % 3 == 0) khz.append(tausender);
        khz.push_back(ziffern[i]);
    }
    char rest[8];
    // Two digits with a leading zero: a remainder of 5 prints "05".
    std::snprintf(rest, sizeof rest, "%02lld", zehner % 100);
    return verketten({khz, dezimaltrenner, rest});
}

std::string funkzeile(const Tfunkstand& s, std::string_view dezimaltrenner)
{
    if (s.zustand != Funkzustand::verbunden || s.modus.empty()) return {};
    return verketten({funkkhz(s.frequenz, dezimaltrenner), " ", s.modus});
}
