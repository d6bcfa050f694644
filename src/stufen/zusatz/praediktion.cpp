#include "stufen/zusatz/praediktion.h"

#include <cmath>
#include <numbers>

bool praediktor(const double* x, int n, int p, double* a)
{
    // A Hann window on the stretch: without it the cut edges blur tones in the estimate.
    double w[praedfenstermax];
    if (n > praedfenstermax) {
        x += n - praedfenstermax;
        n = praedfenstermax;
    }
    for (int i = 0; i < n; ++i) w[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / n));
    double r[praedordnungmax + 1] = {};
    for (int k = 0; k <= p; ++k) {
        double s = 0.0;
        for (int i = k; i < n; ++i) s += w[i] * w[i - k];
        r[k] = s;
    }
    for (int k = 0; k <= p; ++k) a[k] = 0.0;
    a[0] = 1.0;
    if (!(r[0] > 0.0)) return false;
    // A slight lift of the diagonal (-60 dB white floor) keeps the recursion well away from
    // an unstable predictor on pure tones.
    r[0] *= 1.000001;
    double fehler = r[0];
    double neu[praedordnungmax + 1] = {};
    for (int m = 1; m <= p; ++m) {
        double s = r[m];
        for (int k = 1; k < m; ++k) s += a[k] * r[m - k];
        const double km = -s / fehler;
        for (int k = 0; k <= m; ++k) neu[k] = a[k];
        for (int k = 1; k < m; ++k) neu[k] = a[k] + km * a[m - k];
        neu[m] = km;
        for (int k = 0; k <= m; ++k) a[k] = neu[k];
        fehler *= 1.0 - km * km;
        if (!(fehler > 0.0)) break;
    }
    return true;
}

void luefuellen(double* x, int von, int bis, const double* a, int p, bool rechts)
{
    const int laenge = bis - von + 1;
    if (laenge <= 0) return;
    double vor[luemax + praedordnungmax];
    double zurueck[luemax + praedordnungmax];
    const int stueck = laenge < luemax ? laenge : luemax;
    // Forward: vor[p + j] is sample von + j.
    for (int k = 0; k < p; ++k) vor[k] = x[von - p + k];
    for (int j = 0; j < stueck; ++j) {
        double s = 0.0;
        for (int k = 1; k <= p; ++k) s -= a[k] * vor[p + j - k];
        vor[p + j] = s;
    }
    if (rechts) {
        // Backward, on time-reversed samples: zurueck[p + j] is sample bis - j.
        for (int k = 0; k < p; ++k) zurueck[k] = x[bis + p - k];
        for (int j = 0; j < stueck; ++j) {
            double s = 0.0;
            for (int k = 1; k <= p; ++k) s -= a[k] * zurueck[p + j - k];
            zurueck[p + j] = s;
        }
    }
    for (int j = 0; j < stueck; ++j) {
        const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * (j + 1) / (stueck + 1));
        const double v = vor[p + j];
        x[von + j] = rechts ? w * v + (1.0 - w) * zurueck[p + stueck - 1 - j] : v;
    }
}
