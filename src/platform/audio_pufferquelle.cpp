// A recording or a generated signal in place of the capture device: block after block at the
// real-time pace, looped, through the same ring and callback as the sound card; the processed
// sound goes to the default playback device.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/audio_sdl.h"
#include "platform/audio_sdl_geraet.h"
#include "waveiounit/denormals.h"

namespace {

class Tpufferquelle final : public Taudiogeraet {
public:
    ~Tpufferquelle() override { anhalten(); }

    void setzen(std::vector<std::int16_t> samples)
    {
        anhalten();
        samples_ = std::move(samples);
        pos_ = 0;
    }

    bool outopen(const Twaveformat& f) override { return wiedergabe_.outopen(f); }
    bool outprepareheader(Twaveheader& h) override { return wiedergabe_.outprepareheader(h); }
    bool outwrite(Twaveheader& h) override { return wiedergabe_.outwrite(h); }
    void outreset() override { wiedergabe_.outreset(); }
    void outclose() override { wiedergabe_.outclose(); }
    double latenzms() const override { return wiedergabe_.latenzms(); }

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

    // Block k is due when k + 1 blocks of real time have passed since the start, as if it had
    // been recorded; counting from the start keeps the pace free of drift.
    void lauf()
    {
        flushdenormals();
        using namespace std::chrono;
        const auto start = steady_clock::now();
        for (std::uint64_t k = 1;; ++k) {
            const auto faellig = start + nanoseconds(k * 1024 * 1'000'000'000ull / format_.samplespersec);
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

    void fuellen(std::int16_t* ziel, std::size_t n)
    {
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
    std::thread faden_;
    std::mutex m_;
    std::condition_variable wecker_;
    bool ende_ = true;
};

} // namespace

Taudiogeraet& pufferquelle(std::vector<std::int16_t> samples)
{
    static Tpufferquelle quelle;
    quelle.setzen(std::move(samples));
    return quelle;
}
