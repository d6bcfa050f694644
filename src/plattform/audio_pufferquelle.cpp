// A recording or a generated signal in place of the capture device: block after block at the
// real-time pace, looped, through the same ring and callback as the sound card; the processed
// sound goes to the default playback device.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "plattform/audio_sdl.h"
#include "plattform/audio_sdl_geraet.h"
#include "kern/denormals.h"
#include "plattform/audio_echtzeit.h"

namespace {

class Tpufferquelle final : public Taudiogeraet {
public:
    ~Tpufferquelle() override
    {
        anhalten();
        leserhalten();
    }

    void setzen(std::vector<std::int16_t> samples)
    {
        anhalten();
        leserhalten();
        samples_ = std::move(samples);
        pos_ = 0;
    }

    void setzen(std::unique_ptr<Tsamplequelle> quelle)
    {
        anhalten();
        leserhalten();
        samples_.clear();
        pos_ = 0;
        quelle_ = std::move(quelle);
        geschrieben_ = gelesen_ = 0;
        if (!quelle_) return;
        ring_.assign(ringgroesse, 0);
        leer_ = false;
        // Full before the sound starts; from then on the reader keeps seconds ahead.
        while (nachschub()) {
        }
        leserende_ = false;
        leser_ = std::thread([this] { vorauslesen(); });
    }

    bool outopen(const Twaveformat& f) override { return wiedergabe_.outopen(f); }
    bool outprepareheader(Twaveheader& h) override { return wiedergabe_.outprepareheader(h); }
    bool outwrite(Twaveheader& h) override { return wiedergabe_.outwrite(h); }
    void outreset() override { wiedergabe_.outreset(); }
    void outclose() override { wiedergabe_.outclose(); }
    double latenzms() const override { return wiedergabe_.latenzms(); }
    double taktppm() const override { return wiedergabe_.taktppm(); }
    const Tsdlaudio& wiedergabe() const noexcept { return wiedergabe_; }

    bool inopen(const Twaveformat& f, Twaveincallback callback, void* instanz) override
    {
        format_ = f;
        callback_ = callback;
        instanz_ = instanz;
        callback(this, mm_wim_open, instanz, nullptr, 0);
        return f.bitspersample == 16 && f.channels == 1 && f.samplespersec > 0;
    }
    bool inprepareheader(Twaveheader& h) override
    {
        h.flags |= whdr_prepared;
        return true;
    }
    bool inaddbuffer(Twaveheader& h) override
    {
        h.flags = (h.flags | whdr_inqueue) & ~whdr_done;
        queue_.add(&h);
        return true;
    }
    bool instart() override
    {
        anhalten();
        ende_ = false;
        faden_ = std::thread([this] { lauf(); });
        return true;
    }
    // Joining the thread is the wait for a callback still running.
    void inreset() override
    {
        anhalten();
        Twaveheader* zurueck[64];
        int n = 0;
        while (Twaveheader* h = queue_.front()) {
            queue_.pop();
            if (n < 64) zurueck[n++] = h;
        }
        for (int i = 0; i < n; ++i) {
            zurueck[i]->flags = (zurueck[i]->flags & ~whdr_inqueue) | whdr_done;
            callback_(this, mm_wim_data, instanz_, zurueck[i], 0);
        }
    }
    void inclose() override
    {
        if (callback_) callback_(this, mm_wim_close, instanz_, nullptr, 0);
    }

private:
    void anhalten()
    {
        {
            std::lock_guard l(m_);
            ende_ = true;
        }
        wecker_.notify_all();
        if (faden_.joinable()) faden_.join();
    }

    // A block (or part) is due when its last sample would have been recorded; counting the
    // samples from the start keeps the pace free of drift.
    void lauf()
    {
        flushdenormals();
        audioechtzeit();
        using namespace std::chrono;
        const auto start = steady_clock::now();
        std::uint64_t samples = 0;
        for (;;) {
            // The buffer queued next tells how many samples come: a block, or a part of one.
            const Twaveheader* vorn = queue_.front();
            samples += vorn ? vorn->bufferlength / sizeof(std::int16_t) : 1024;
            const auto faellig = start + nanoseconds(samples * 1'000'000'000ull / format_.samplespersec);
            {
                std::unique_lock l(m_);
                if (wecker_.wait_until(l, faellig, [this] { return ende_; })) return;
            }
            Twaveheader* h = queue_.front();
            if (!h) continue; // nothing queued: this block is lost, as at a full capture queue
            queue_.pop();
            fuellen(h->data, h->bufferlength / sizeof(std::int16_t));
            h->bytesrecorded = h->bufferlength;
            h->flags = (h->flags & ~whdr_inqueue) | whdr_done;
            callback_(this, mm_wim_data, instanz_, h, 0);
        }
    }

    void leserhalten()
    {
        {
            std::lock_guard l(m_);
            leserende_ = true;
        }
        wecker_.notify_all();
        if (leser_.joinable()) leser_.join();
        quelle_.reset();
    }

    // One piece of the recording into the ring, starting it over at its end; false when the
    // ring is full or the recording gives nothing.
    bool nachschub()
    {
        constexpr std::size_t stueck = 4096;
        std::int16_t puffer[stueck];
        const std::uint64_t w = geschrieben_.load(std::memory_order_relaxed);
        if (leer_ || ringgroesse - (w - gelesen_.load(std::memory_order_acquire)) < stueck) return false;
        std::size_t n = quelle_->lesen(puffer, stueck);
        // Started over, it must give something, or it is not tried again.
        if (n == 0) leer_ = !quelle_->vonvorn() || (n = quelle_->lesen(puffer, stueck)) == 0;
        for (std::size_t i = 0; i < n; ++i) ring_[(w + i) % ringgroesse] = puffer[i];
        geschrieben_.store(w + n, std::memory_order_release);
        return n > 0;
    }

    void vorauslesen()
    {
        for (;;) {
            if (nachschub()) continue;
            std::unique_lock l(m_);
            if (wecker_.wait_for(l, std::chrono::milliseconds(20), [this] { return leserende_; })) return;
        }
    }

    void fuellen(std::int16_t* ziel, std::size_t n)
    {
        if (quelle_) {
            const std::uint64_t r = gelesen_.load(std::memory_order_relaxed);
            const std::size_t da = static_cast<std::size_t>(
                std::min<std::uint64_t>(n, geschrieben_.load(std::memory_order_acquire) - r));
            for (std::size_t i = 0; i < da; ++i) ziel[i] = ring_[(r + i) % ringgroesse];
            std::fill(ziel + da, ziel + n, std::int16_t{0});
            gelesen_.store(r + da, std::memory_order_release);
            return;
        }
        if (samples_.empty()) {
            std::memset(ziel, 0, n * sizeof(std::int16_t));
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            ziel[i] = samples_[pos_];
            if (++pos_ == samples_.size()) pos_ = 0;
        }
    }

    Tsdlaudio wiedergabe_;
    Twaveformat format_{};
    Twaveincallback callback_ = nullptr;
    void* instanz_ = nullptr;
    Theaderqueue queue_;
    std::vector<std::int16_t> samples_;
    std::size_t pos_ = 0;
    // Streaming: the reader thread writes the ring, the sound thread reads it.
    static constexpr std::size_t ringgroesse = 1 << 16; // 5.9 s
    std::unique_ptr<Tsamplequelle> quelle_;
    std::vector<std::int16_t> ring_;
    std::atomic<std::uint64_t> geschrieben_{0}, gelesen_{0};
    std::thread leser_;
    bool leserende_ = true;
    bool leer_ = false; // the recording gave nothing even from its start
    std::thread faden_;
    std::mutex m_;
    std::condition_variable wecker_;
    bool ende_ = true;
};

} // namespace

namespace {
Tpufferquelle& dieeinequelle()
{
    static Tpufferquelle quelle;
    return quelle;
}
} // namespace

Taudiogeraet& pufferquelle(std::vector<std::int16_t> samples)
{
    dieeinequelle().setzen(std::move(samples));
    return dieeinequelle();
}

const Tsdlaudio& quellenwiedergabe() { return dieeinequelle().wiedergabe(); }

Taudiogeraet& stromquelle(std::unique_ptr<Tsamplequelle> quelle)
{
    dieeinequelle().setzen(std::move(quelle));
    return dieeinequelle();
}
