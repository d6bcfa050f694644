#include "lauf/waveio.h"

#include "lauf/aufnahme.h"
#include "lauf/cycle.h"
#include "stufen/kette.h"

Twaveio waveio{};

namespace {
constexpr std::uint32_t blockbytes = blocklen * sizeof(std::int16_t);

Twaveformat pcmformat()
{
    Twaveformat f;
    f.formattag = wave_format_pcm;
    f.channels = 1;
    f.samplespersec = samplerate;
    f.avgbytespersec = samplerate * 2;
    f.blockalign = 2;
    f.bitspersample = 16;
    f.cbsize = 0;
    return f;
}
} // namespace

void twaverecorder::processblock(std::uint16_t, Twaveheader*, std::int32_t)
{
    ::processblock();
}

void wavestart()
{
    kettevorbereiten(); // before the first block: whatever a stage allocates
    static twaverecorder einrecorder;
    waveio.recorder = &einrecorder;
    waveio.informat = pcmformat();
    waveio.outformat = pcmformat();
    for (int n = 0; n < ringslots; ++n) {
        waveio.inheaders[n] = {};
        waveio.inheaders[n].data = ring.inbuffers[n];
        waveio.inheaders[n].bufferlength = blockbytes;
        waveio.outheaders[n] = {};
        waveio.outheaders[n].data = ring.outbuffers[n];
        waveio.outheaders[n].bufferlength = blockbytes;
    }

    if (Taudiogeraet* g = waveio.geraet) {
        g->outopen(waveio.outformat);
        g->inopen(waveio.informat, waveincallback, &waveio.recorder);
        for (auto& h : waveio.inheaders) g->inprepareheader(h);
        // A block takes a whole block period to fill, so the first one cannot come back before
        // waveaktiv is set below.
        g->inaddbuffer(waveio.inheaders[0]);
        g->instart();
        for (int n = 1; n < ringslots; ++n) g->inaddbuffer(waveio.inheaders[n]);
        for (auto& h : waveio.outheaders) g->outprepareheader(h);
    }
    waveio.waveaktiv = true;
}

void wavestop()
{
    waveio.waveaktiv = false;
    if (Taudiogeraet* g = waveio.geraet) {
        // inreset waits for a cycle still running, so nothing is closed under it.
        g->inreset();
        g->inclose();
        g->outreset();
        g->outclose();
    }
}

void waveincallback(Taudiogeraet*, std::uint32_t message, void* instanz, Twaveheader*, std::uintptr_t)
{
    if (!waveio.waveaktiv) return;
    const std::int32_t n = ring.ringindex;
    twaverecorder* recorder = *static_cast<twaverecorder**>(instanz);
    recorder->processblock(static_cast<std::uint16_t>(message), &waveio.inheaders[n], blockbytes);
    if (message != mm_wim_data) return;
    aufnahmeblock(n);
    requeueblock(n);
    waveio.geraet->outwrite(waveio.outheaders[n]);
    ring.ringindex = (n + 1) % ringslots;
}

bool requeueblock(std::int32_t n)
{
    waveio.geraet->inaddbuffer(waveio.inheaders[n]);
    return true;
}
