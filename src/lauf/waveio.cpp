#include "lauf/waveio.h"

#include <algorithm>

#include "lauf/aufnahme.h"
#include "lauf/cycle.h"
#include "lauf/latenz.h"
#include "stufen/kette.h"

Twaveio waveio{};

namespace {
constexpr std::uint32_t blockbytes = blocklen * sizeof(std::int16_t);

// A header's length as the samples of one cycle: a multiple of teilblockmin up to a block.
int teillaenge(std::uint32_t bytes)
{
    const int n = static_cast<int>(std::min<std::uint32_t>(bytes / sizeof(std::int16_t), blocklen));
    return std::max(teilblockmin, n / teilblockmin * teilblockmin);
}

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
    // The low-delay mode captures and runs parts of blocks; each header carries its length.
    const std::uint32_t bytes = static_cast<std::uint32_t>(teilblock(latenzwahl.latenz)) * sizeof(std::int16_t);
    static twaverecorder einrecorder;
    waveio.recorder = &einrecorder;
    waveio.informat = pcmformat();
    waveio.outformat = pcmformat();
    for (int n = 0; n < ringslots; ++n) {
        waveio.inheaders[n] = {};
        waveio.inheaders[n].data = ring.inbuffers[n];
        waveio.inheaders[n].bufferlength = bytes;
        waveio.outheaders[n] = {};
        waveio.outheaders[n].data = ring.outbuffers[n];
        waveio.outheaders[n].bufferlength = bytes;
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
    // The cycle runs on as many samples as the slot's header holds: a block, or a part.
    const int laenge = teillaenge(waveio.inheaders[n].bufferlength);
    blocks.laenge = laenge;
    twaverecorder* recorder = *static_cast<twaverecorder**>(instanz);
    recorder->processblock(static_cast<std::uint16_t>(message), &waveio.inheaders[n], blockbytes);
    if (message != mm_wim_data) return;
    aufnahmeblock(n, laenge);
    requeueblock(n);
    waveio.outheaders[n].bufferlength = static_cast<std::uint32_t>(laenge) * sizeof(std::int16_t);
    waveio.geraet->outwrite(waveio.outheaders[n]);
    ring.ringindex = (n + 1) % ringslots;
}

// A header goes back with the length the delay setting asks for now: a change between whole
// blocks and parts takes effect as the queued headers come round, within ten of them.
bool requeueblock(std::int32_t n)
{
    waveio.inheaders[n].bufferlength = static_cast<std::uint32_t>(teilblock(latenzwahl.latenz)) * sizeof(std::int16_t);
    waveio.geraet->inaddbuffer(waveio.inheaders[n]);
    return true;
}
