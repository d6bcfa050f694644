#pragma once
// The receiver's rigctld through hamlib's network rig: a worker thread of its own connects,
// polls frequency, mode and passband a few times a second, and on any failure says why, waits
// (1 s, doubling up to 30 s) and tries again. Nothing here touches the sound: the worker blocks
// at most itself, and the UI thread only copies the latest state (stand()), which the worker
// publishes under a lock it never holds across a hamlib call.
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "einstellungen/funkgeraet.h"

struct Tfunktakt {
    int abfragems = 250;       // between polls
    int antwortms = 1000;      // a connect, a command's answer: at most this long
    int ersterversuchms = 1000; // first pause after a failure, doubled each time
    int hoechstwartems = 30000; // longest pause
};

class Tfunkverbindung {
public:
    // Starts following `adresse` ("HOST:PORT"). An address that cannot be read gives the
    // state `ungueltig` with the reason and no attempt. Each change of the connection's
    // state (connected, lost and why, address refused) is one line on `meldungen`; null: none.
    explicit Tfunkverbindung(const std::string& adresse, Tfunktakt takt = {}, std::FILE* meldungen = stderr);
    // Stops the worker. One stuck in a connect or an answer is left to finish on its own
    // after a short wait, so that no dead receiver holds up the program's end.
    ~Tfunkverbindung();
    Tfunkverbindung(const Tfunkverbindung&) = delete;
    Tfunkverbindung& operator=(const Tfunkverbindung&) = delete;

    // Asks the worker to stop and does not wait for it: for a new address, where the UI thread
    // must not wait for the old connection's attempt to time out. Nothing is reported after.
    void loslassen();

    Tfunkstand stand() const;
    const std::string& adresse() const { return adresse_; }

    struct Geteilt;

private:
    std::string adresse_;
    std::shared_ptr<Geteilt> g_;
    std::thread t_;
};
