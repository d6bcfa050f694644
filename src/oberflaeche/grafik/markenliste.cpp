// The marks in the order they stand in the name line: the original stages' here, one line
// each, then those of the chain's stages that name a tag (Tstufe::marke).
#include <iterator>
#include <vector>

#include <QtGlobal>

#include "kern/anzeigewerte.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "stufen/kette.h"
#include "oberflaeche/grafik/marken.h"

namespace {

const Tmarke festemarken[] = {
    {QT_TRANSLATE_NOOP("Marken", "A/B"), QT_TRANSLATE_NOOP("Marken", "Alles umgangen: zu hören ist der Eingang, mit der Ausgangsstufe."),
     [] { return bool(blocks.umgehen); }, nullptr, 'A'},
    {QT_TRANSLATE_NOOP("Marken", "RR"), QT_TRANSLATE_NOOP("Marken", "Die Rauschreduktion ist an."),
     [] { return bool(settings.dynverstaktiv); }},
    {QT_TRANSLATE_NOOP("Marken", "TR"), QT_TRANSLATE_NOOP("Marken", "Die Tonreduktion ist an."),
     [] { return bool(settings.tonaktiv); }},
    {QT_TRANSLATE_NOOP("Marken", "SP"), QT_TRANSLATE_NOOP("Marken", "Die Rauschsperre ist geschlossen."),
     [] { return bool(anzeigewerte.sperrezu); }},
};

} // namespace

std::span<const Tmarke> markenliste()
{
    // The stages' own tags after the fixed ones, in the chain's order; built on first use.
    static const std::vector<Tmarke> marken = [] {
        std::vector<Tmarke> m(std::begin(festemarken), std::end(festemarken));
        for (const Tstufe* s : kette())
            if (const Tstufenmarke t = s->marke(); t.zeichen) m.push_back({t.zeichen, t.bedeutung, nullptr, s});
        return m;
    }();
    return marken;
}

char Tmarke::taste() const
{
    return stufe ? stufe->taste() : taste_;
}

bool Tmarke::zeigt() const
{
    if (an) return an();
    return stufe && stufe->an();
}
