#include "einstellungen/optionsmodell.h"

#include <algorithm>
#include <iterator>

#include "einstellungen/optionshandler.h"
#include "kern/uebersetzbar.h"

Toptionen optionen{};
Toptionsanschluesse anschluesse{};

namespace {

using A = Art;
using H = Handler;

// name, kind, min, max, design, tick, line, page, handler, items
const Teilinfo tabelle[] = {
    {"hpgrenz", A::regler, 20, 1000, 20, 100, 1, 2, H::optionsupdate, {}},
    {"tpgrenz", A::regler, 1000, 4000, 1000, 300, 1, 2, H::optionsupdate, {}},
    {"bf1mitte", A::regler, 100, 4000, 100, 400, 1, 2, H::optionsupdate, {}},
    {"bf2mitte", A::regler, 100, 4000, 100, 400, 1, 2, H::optionsupdate, {}},
    {"bf1breit", A::regler, 1, 21, 1, 2, 1, 2, H::optionsupdate, {}},
    {"bf2breit", A::regler, 1, 21, 1, 2, 1, 2, H::optionsupdate, {}},
    {"hpord", A::regler, 1, 5, 2, 1, 2, 1, H::optionsupdate, {}},
    {"tpord", A::regler, 1, 5, 2, 1, 2, 1, H::optionsupdate, {}},
    {"TrackBarrausch", A::regler, 0, 40, 10, 10, 1, 2, H::optionsupdate, {}},
    {"TrackBar2", A::regler, 0, 40, 0, 10, 1, 2, H::optionsupdate, {}},
    {"TrackBar3", A::regler, 1, 4000, 1, 0, 1, 1, H::optionsupdate, {}},
    {"trackbareingang", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {}},
    {"trackbarsummeein", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {}},
    {"TrackBarsummeaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {}},
    {"TrackBarwaveaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {}},
    {"TrackBardigaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {}},
    {"ProgressBar1", A::regler, 0, 100, 0, 0, 0, 0, H::keiner, {}},

    {"hpein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"Tpein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"bf1ein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"bf2ein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"pll1checkbox", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"pll2checkbox", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"bfsperr1", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"bfsperr2", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {}},
    {"checkboxdynverst", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"CheckBoxdynvauto", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"CheckBox2", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"CheckBox4", A::haken, 0, 1, 0, 0, 0, 0, H::keiner, {}},
    {"lighton", A::haken, 0, 1, 0, 0, 0, 0, H::bgfarbeClick, {}},

    {"filtercharackt", A::gruppe, -1, 1, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Butterworth"), UEBERSETZBAR("Teil", "Tschebyscheff 3 dB")}},
    {"fftglatt", A::gruppe, -1, 3, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Keine"), UEBERSETZBAR("Teil", "Mittel"), UEBERSETZBAR("Teil", "Hoch"), UEBERSETZBAR("Teil", "Spitzen")}},
    {"bgfarbe", A::gruppe, -1, 3, 0, 0, 0, 0, H::bgfarbeClick,
     {UEBERSETZBAR("Teil", "LCDgrün"), UEBERSETZBAR("Teil", "LCDblau"), UEBERSETZBAR("Teil", "LCDrot"), UEBERSETZBAR("Teil", "Deine")}},
    {"Radiolevel", A::gruppe, -1, 2, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Spitze"), UEBERSETZBAR("Teil", "Effektiv"), UEBERSETZBAR("Teil", "Dynamik")}},

    {"ComboBoxmixereingang", A::liste, -1, -1, -1, 0, 0, 0, H::mixerupdate, {}},
    {"Comboname", A::liste, -1, -1, -1, 0, 0, 0, H::zfoptions, {}},
    {"Combomod", A::liste, -1, -1, -1, 0, 0, 0, H::zfoptions, {}},
    {"Combotaste", A::liste, -1, -1, -1, 0, 0, 0, H::tastbelegClick, {}},

    {"Editname", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Editmod", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Edit1", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Edit2", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Edittaste", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelhilf1", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labeleingang", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelsummeein", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelsummeaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelwaveaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labeldigaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},

    {"colorchoice", A::knopf, 0, 0, 0, 0, 0, 0, H::colorchoiceClick, {}},
    {"einmessen", A::knopf, 0, 0, 0, 0, 0, 0, H::einmessenClick, {}},
    {"Button2", A::knopf, 0, 0, 0, 0, 0, 0, H::zfoptions, {}},
    {"tastbeleg", A::knopf, 0, 0, 0, 0, 0, 0, H::tastbelegClick, {}},

    {"austasterein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"austasterregler", A::regler, 10, 40, 18, 5, 1, 5, H::optionsupdate, {}},
    {"autonotchein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"Labelautonotch", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"latenz", A::gruppe, -1, 2, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "niedrig"), UEBERSETZBAR("Teil", "normal"), UEBERSETZBAR("Teil", "sicher")}},

    {"entrauscherein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"entrauscherregler", A::regler, 0, 40, 20, 10, 1, 5, H::optionsupdate, {}},
    {"agcein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {}},
    {"agcregler", A::regler, -30, -6, -16, 6, 1, 3, H::optionsupdate, {}},

    {"eingangsgeraet", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"ausgangsgeraet", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"aufnahmeordner", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    // Items in the order of Aufnahmeart and Aufnahmeformat: the words the settings file stores;
    // the dialog shows its own captions for them.
    {"aufnahmequelle", A::gruppe, -1, 2, 0, 0, 0, 0, H::keiner, {"ausgang", "eingang", "beide"}},
    {"aufnahmeformat", A::gruppe, -1, 1, 0, 0, 0, 0, H::keiner, {"flac", "wav"}},
    // The items are the words the settings file stores, shown nowhere.
    {"spektrumoffen", A::haken, 0, 1, 0, 0, 0, 0, H::keiner, {}},
    {"spektrumlage", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"spektrumquelle", A::gruppe, -1, 1, 0, 0, 0, 0, H::keiner, {"ausgang", "eingang"}},
    {"spektrumunten", A::regler, -160, -10, -120, 0, 5, 5, H::keiner, {}},
    {"spektrumoben", A::regler, -150, 0, -20, 0, 5, 5, H::keiner, {}},

    {"dialog", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"panel", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"timer", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
};
static_assert(std::size(tabelle) == teilanzahl, "one row per control");

Tsteuer& steuer(Teil t) { return optionen.teil[static_cast<int>(t)]; }

void melden(Teil t)
{
    if (anschluesse.geaendert) anschluesse.geaendert(t);
}

} // namespace

const Teilinfo& info(Teil t) { return tabelle[static_cast<int>(t)]; }
const char* teilname(Teil t) { return info(t).name; }

std::array<Tsteuer, teilanzahl> Toptionen::designzustand()
{
    std::array<Tsteuer, teilanzahl> a{};
    for (int i = 0; i < teilanzahl; ++i) a[i].wert = tabelle[i].design;
    auto z = [&](Teil t) -> Tsteuer& { return a[static_cast<int>(t)]; };
    z(Teil::CheckBox4).enabled = false;
    z(Teil::Button2).enabled = false;
    z(Teil::Comboname).items = {"0:", "1:", "2:"};
    z(Teil::Editname).text = "leer";
    z(Teil::Editmod).text = "leer";
    z(Teil::Labeleingang).text = UEBERSETZBAR("Teil", "Eingang");
    z(Teil::Labelsummeein).text = UEBERSETZBAR("Teil", "Summeein");
    z(Teil::Labelsummeaus).text = UEBERSETZBAR("Teil", "Summeaus");
    z(Teil::Labelwaveaus).text = UEBERSETZBAR("Teil", "Waveaus");
    z(Teil::Labeldigaus).text = UEBERSETZBAR("Teil", "Digaus");
    return a;
}

std::int32_t klemmen(Teil t, std::int32_t p)
{
    const Teilinfo& i = info(t);
    switch (i.art) {
    case Art::regler: return std::clamp(p, i.min, i.max);
    case Art::haken: return p != 0 ? 1 : 0;
    // Above the last item: the last one; negative: no selection.
    case Art::gruppe: return p < 0 ? -1 : std::min<std::int32_t>(p, static_cast<std::int32_t>(i.items.size()) - 1);
    case Art::liste: {
        const auto n = static_cast<std::int32_t>(steuer(t).items.size());
        return p >= 0 && p < n ? p : -1;
    }
    default: return p;
    }
}

std::int32_t position(Teil t) { return steuer(t).wert; }
bool haken(Teil t) { return steuer(t).wert != 0; }
std::int32_t wahl(Teil t) { return steuer(t).wert; }
const std::string& text(Teil t) { return steuer(t).text; }
const std::vector<std::string>& items(Teil t) { return steuer(t).items; }
bool enabled(Teil t) { return steuer(t).enabled; }

void ereignis(Teil t)
{
    switch (info(t).handler) {
    case Handler::keiner: break;
    case Handler::optionsupdate: optionsupdate(t); break;
    case Handler::filtmodusupdate: filtmodusupdate(t); break;
    case Handler::bgfarbeClick: bgfarbeClick(t); break;
    case Handler::colorchoiceClick: colorchoiceClick(t); break;
    case Handler::mixerupdate: mixerupdate(t); break;
    case Handler::zfoptions: zfoptions(t); break;
    case Handler::einmessenClick: einmessenClick(t); break;
    case Handler::tastbelegClick: tastbelegClick(t); break;
    }
}

void setposition(Teil t, std::int32_t p)
{
    steuer(t).wert = klemmen(t, p);
    melden(t);
}

void sethaken(Teil t, bool an)
{
    steuer(t).wert = an ? 1 : 0;
    melden(t);
    ereignis(t);
}

void setwahl(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    melden(t);
    ereignis(t);
}

void setlistenwahl(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    melden(t);
}

void setitems(Teil t, std::vector<std::string> neu)
{
    steuer(t).items = std::move(neu);
    steuer(t).wert = klemmen(t, steuer(t).wert);
    melden(t);
}

void setitem(Teil t, std::int32_t index, std::string s)
{
    auto& v = steuer(t).items;
    if (index < 0 || index >= static_cast<std::int32_t>(v.size())) return;
    v[static_cast<std::size_t>(index)] = std::move(s);
    melden(t);
}

void settext(Teil t, std::string s)
{
    steuer(t).text = std::move(s);
    melden(t);
}

void setenabled(Teil t, bool an)
{
    steuer(t).enabled = an;
    melden(t);
}

void bewegen(Teil t, std::int32_t p)
{
    const std::int32_t neu = klemmen(t, p);
    if (neu == steuer(t).wert) return;
    steuer(t).wert = neu;
    ereignis(t);
}

void klicken(Teil t)
{
    if (!steuer(t).enabled) return;
    if (info(t).art == Art::haken) steuer(t).wert = steuer(t).wert ? 0 : 1;
    ereignis(t);
}

void waehlen(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    ereignis(t);
}

void listewaehlen(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    ereignis(t);
}

void eintippen(Teil t, std::string s) { steuer(t).text = std::move(s); }
