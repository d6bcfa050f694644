#include "oberflaeche/panel/feinspektrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fftw3.h>

namespace {
constexpr double vollaussteuerung = 32767.0;
constexpr float glattalt = 0.5f; // weight of the previous trace value per transform
} // namespace

Tfeinspektrum::Tfeinspektrum()
{
    for (auto& v : verlauf_) v.assign(feinpunkte, 0.0);
    fenster_.resize(feinpunkte);
    // Hann window scaled so that a sine of amplitude A on a bin gives magnitude A.
    for (int n = 0; n < feinpunkte; ++n)
        fenster_[n] = (1.0 - std::cos(2.0 * std::numbers::pi * n / feinpunkte)) * 2.0 / feinpunkte;
    eingabe_ = fftw_alloc_real(feinpunkte);
    ausgabe_ = fftw_alloc_complex(feinbins);
    // ESTIMATE: no measuring runs at window creation; at about 11 transforms a second the
    // plan's speed does not matter.
    plan_ = fftw_plan_dft_r2c_1d(feinpunkte, eingabe_, static_cast<fftw_complex*>(ausgabe_), FFTW_ESTIMATE);
    leeren();
}

Tfeinspektrum::~Tfeinspektrum()
{
    fftw_destroy_plan(plan_);
    fftw_free(ausgabe_);
    fftw_free(eingabe_);
}

void Tfeinspektrum::leeren()
{
    for (auto& v : verlauf_) std::fill(v.begin(), v.end(), 0.0);
    for (int k = 0; k < 2; ++k) {
        db_[k].assign(feinbins, feinboden);
        glatt_[k].assign(feinbins, feinboden);
    }
    bloecke_ = 0;
}

void Tfeinspektrum::block(const std::int32_t ein[blocklen], const std::int32_t aus[blocklen])
{
    const std::int32_t* neu[2] = {ein, aus};
    for (int k = 0; k < 2; ++k) {
        auto& v = verlauf_[k];
        std::move(v.begin() + blocklen, v.end(), v.begin());
        std::copy(neu[k], neu[k] + blocklen, v.end() - blocklen);
        transformieren(k);
    }
    ++bloecke_;
}

void Tfeinspektrum::transformieren(int kanal)
{
    const auto& v = verlauf_[kanal];
    for (int n = 0; n < feinpunkte; ++n) eingabe_[n] = v[n] * fenster_[n];
    fftw_execute(plan_);
    const auto* x = static_cast<const fftw_complex*>(ausgabe_);
    auto& db = db_[kanal];
    auto& glatt = glatt_[kanal];
    // The window's factor 2 is for a one-sided spectrum: DC and Nyquist get it once only.
    for (int k = 0; k < feinbins; ++k) {
        double m = std::hypot(x[k][0], x[k][1]);
        if (k == 0 || k == feinbins - 1) m *= 0.5;
        const float d = m > 0.0 ? std::max(static_cast<float>(20.0 * std::log10(m / vollaussteuerung)), feinboden)
                                : feinboden;
        db[k] = d;
        glatt[k] = glattalt * glatt[k] + (1.0f - glattalt) * d;
    }
}
