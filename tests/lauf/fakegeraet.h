/*
 * Stands in for a sound device in tests, logging each call by name together with the header it
 * touched. Capture buffers passed to inaddbuffer wait in a queue in the order they were added.
 * liefere and inreset hand the oldest one back through the callback that inopen stored, marked
 * done, on the calling thread. inopen must therefore come first, since the data and close messages
 * go to the callback and instance it keeps.
 */
#pragma once
// A sound device in memory: it logs every call, keeps the queued capture buffers in order and
// hands them back when the test says so, on the test's thread.
#include <deque>
#include <string>
#include <vector>

#include "lauf/audiogeraet.h"

class Tfakegeraet : public Taudiogeraet {
public:
    // One log entry: the call's name and the header address, which is null for calls that take no
    // header.
    struct Taufruf {
        std::string was;
        const Twaveheader* header = nullptr;
    };
    std::vector<Taufruf> log;
    // Headers in the order they were added; the front one is the next to come back.
    std::deque<Twaveheader*> queued;
    Twaveformat informat{}, outformat{};
    Twaveincallback callback = nullptr;
    void* instanz = nullptr;
    bool laeuft = false;

    bool outopen(const Twaveformat& f) override { outformat = f; note("outopen"); return true; }
    bool outprepareheader(Twaveheader& h) override { h.flags |= whdr_prepared; note("outprepare", &h); return true; }
    bool outwrite(Twaveheader& h) override { note("outwrite", &h); return true; }
    void outreset() override { note("outreset"); }
    void outclose() override { note("outclose"); }

    bool inopen(const Twaveformat& f, Twaveincallback cb, void* inst) override
    {
        informat = f;
        callback = cb;
        instanz = inst;
        note("inopen");
        // The open message is sent from inside inopen, before it returns, so the code under test
        // sees it synchronously.
        callback(this, mm_wim_open, instanz, nullptr, 0);
        return true;
    }
    bool inprepareheader(Twaveheader& h) override { h.flags |= whdr_prepared; note("inprepare", &h); return true; }
    bool inaddbuffer(Twaveheader& h) override
    {
        // The header is marked queued and its done flag is cleared, as when a driver takes the
        // buffer.
        h.flags = (h.flags | whdr_inqueue) & ~whdr_done;
        queued.push_back(&h);
        note("inadd", &h);
        return true;
    }
    bool instart() override { laeuft = true; note("instart"); return true; }
    void inreset() override
    {
        // Every queued buffer goes back oldest first with zero bytes recorded, each through the
        // callback, which leaves the queue empty.
        note("inreset");
        laeuft = false;
        while (!queued.empty()) zurueck(0);
    }
    void inclose() override
    {
        note("inclose");
        callback(this, mm_wim_close, instanz, nullptr, 0);
    }

    // Returns the oldest queued buffer filled with a block, as a running capture does.
    void liefere()
    {
        // Reports the whole buffer as recorded. At least one buffer must be queued.
        zurueck(static_cast<std::uint32_t>(queued.front()->bufferlength));
    }

    // Copies of the log entries with that name, in call order; empty when there are none.
    std::vector<Taufruf> calls(const std::string& was) const
    {
        std::vector<Taufruf> r;
        for (const auto& a : log)
            if (a.was == was) r.push_back(a);
        return r;
    }

private:
    void note(const char* was, const Twaveheader* h = nullptr) { log.push_back({was, h}); }
    // The flags are switched to done before the callback runs, so the callback sees a finished
    // buffer.
    void zurueck(std::uint32_t bytes)
    {
        Twaveheader* h = queued.front();
        queued.pop_front();
        h->bytesrecorded = bytes;
        h->flags = (h->flags & ~whdr_inqueue) | whdr_done;
        callback(this, mm_wim_data, instanz, h, 0);
    }
};
