#pragma once
// Following the receiver: where its rigctld listens, which memory each of its modes recalls,
// what the connection reports, and the rule that turns a mode change into a recall. The
// connection itself lives in the platform layer (plattform/funk_hamlib.h); everything here is
// plain data for the UI thread.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr int funkstandardport = 4532; // rigctld's own

struct Tfunkadresse {
    std::string host; // name or address; IPv6 without its brackets
    int port = funkstandardport;
    std::string text() const; // "host:port", "[::1]:4532"
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT". False with a one-line `fehler` naming the
// text for anything else (empty, spaces, control characters, a port outside 1..65535).
bool funkadresselesen(std::string_view text, Tfunkadresse& a, std::string& fehler);

// The modes the dialog offers, in its order; the settings file may name any other hamlib mode.
std::vector<std::string> funkmodi();
// A hamlib mode name: 1..16 of A-Z, 0-9; lower case counts as upper case.
bool funkmodusgueltig(std::string_view modus);
std::string funkmodusnorm(std::string_view modus); // upper case

// Mode -> memory 1..6, as [funkgeraet.speicher] keeps it; a mode without an entry recalls
// nothing.
struct Tfunkbelegung {
    std::map<std::string, std::int32_t> speicher;

    std::int32_t fuer(std::string_view modus) const; // 0: none
    // n = 0 removes the mode's entry; false for an invalid mode or n outside 0..6.
    bool setzen(std::string_view modus, std::int32_t n);
    std::string text() const; // "CW=3,USB=1": to compare, and for messages
};

extern Tfunkbelegung funkbelegung;

// "--rig HOST:PORT": this run's address in place of the saved one; empty: the saved one.
extern std::string funkadressediesmal;
// The address this run follows: --rig's, else the setting "rigctld"; empty: off.
std::string funkadresseinbenutzung();

enum class Funkzustand : std::uint8_t {
    aus,       // no address
    verbindet, // first attempt under way
    verbunden, // polls succeed
    getrennt,  // an attempt or a poll failed; retrying
    ungueltig, // the address cannot be read; no attempt
};

// What the connection last saw. `folge` grows with every published state, so a reader sees
// whether anything is new.
struct Tfunkstand {
    Funkzustand zustand = Funkzustand::aus;
    std::string adresse;  // as given
    std::string meldung;  // why it is not connected (getrennt), one line
    std::string modus;    // hamlib's name, "USB"; empty before the first poll
    double frequenz = 0;  // Hz
    std::int32_t passband = 0; // Hz, 0: not known
    std::int32_t wartems = 0;  // getrennt: the pause before the next attempt
    std::uint64_t folge = 0;
};

// The rule between the receiver's mode and the memories: a mode that differs from the last one
// seen recalls its memory, once. Nothing else recalls, so a memory pressed by hand stays until
// the mode changes again; a lost connection forgets nothing, so the same mode after a
// reconnect recalls nothing either. UI thread only.
class Tfunkfolge {
public:
    // The memory to recall now, 0: none.
    std::int32_t neu(const Tfunkstand& s, const Tfunkbelegung& b = funkbelegung);
    const std::string& letztermodus() const { return modus_; }

private:
    std::string modus_;
};

// Hz as kHz with two decimals: "14.074,00".
std::string funkkhz(double hz, std::string_view dezimaltrenner = ",");
// The receiver's part of the panel's name line: "14.074,00 USB" (kHz, two decimals with the
// given separator, thousands with '.' beside a decimal comma, else ','), or empty when not
// connected.
std::string funkzeile(const Tfunkstand& s, std::string_view dezimaltrenner = ",");
