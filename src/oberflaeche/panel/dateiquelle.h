#pragma once
// A recording for the panel's --input, read piece by piece from the file and started over at
// its end, so a recording of hours needs no more memory than one of seconds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "plattform/audio_sdl.h"
#include "dateien/soundleser.h"

class Tdateiquelle final : public Tsamplequelle {
public:
    explicit Tdateiquelle(std::string pfad) : pfad_(std::move(pfad)) {}

    // Opens the file (again, from its start); false with `fehler` naming it.
    bool oeffnen(std::string& fehler)
    {
        leser_ = std::make_unique<Tsoundleser>();
        if (leser_->open(pfad_, fehler)) return true;
        leser_.reset();
        return false;
    }
    std::size_t lesen(std::int16_t* ziel, std::size_t n) override { return leser_ ? leser_->lesen(ziel, n) : 0; }
    bool vonvorn() override
    {
        std::string fehler;
        return oeffnen(fehler);
    }

private:
    std::string pfad_;
    std::unique_ptr<Tsoundleser> leser_;
};
