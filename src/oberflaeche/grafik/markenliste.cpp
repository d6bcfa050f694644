// The marks of the stages, in the order they stand in the name line. One line per stage.
#include <QtGlobal>

#include "kern/anzeigewerte.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/marken.h"

namespace {

const Tmarke marken[] = {
    {QT_TRANSLATE_NOOP("Marken", "RR"), QT_TRANSLATE_NOOP("Marken", "Die Rauschreduktion ist an."),
     [] { return bool(settings.dynverstaktiv); }},
    {QT_TRANSLATE_NOOP("Marken", "TR"), QT_TRANSLATE_NOOP("Marken", "Die Tonreduktion ist an."),
     [] { return bool(settings.tonaktiv); }},
    {QT_TRANSLATE_NOOP("Marken", "SP"), QT_TRANSLATE_NOOP("Marken", "Die Rauschsperre ist geschlossen."),
     [] { return bool(anzeigewerte.sperrezu); }},
    {QT_TRANSLATE_NOOP("Marken", "SA"), QT_TRANSLATE_NOOP("Marken", "Der Störaustaster ist an."),
     [] { return bool(settings.austaster); }},
    {QT_TRANSLATE_NOOP("Marken", "AN"), QT_TRANSLATE_NOOP("Marken", "Die Autonotch ist an."),
     [] { return bool(settings.autonotch); }},
    {QT_TRANSLATE_NOOP("Marken", "ER"), QT_TRANSLATE_NOOP("Marken", "Der Entrauscher ist an."),
     [] { return bool(settings.entrauscher); }},
    {QT_TRANSLATE_NOOP("Marken", "AGC"), QT_TRANSLATE_NOOP("Marken", "Die Regelung ist an."),
     [] { return bool(settings.agc); }},
};

} // namespace

std::span<const Tmarke> markenliste()
{
    return marken;
}
