// A sentence for every control of the settings dialog, shown as its tooltip.
#include <QLabel>

#include "oberflaeche/dialog/optionen.h"

namespace {

struct Hinweis {
    Teil teil;
    const char* text;
};

// German, the program's own; English through the translation context "Toptions".
const Hinweis hinweistabelle[] = {
    {Teil::hpgrenz, QT_TRANSLATE_NOOP("Toptions", "Grenzfrequenz des Hochpasses: tiefere Töne werden abgeschwächt.")},
    {Teil::tpgrenz, QT_TRANSLATE_NOOP("Toptions", "Grenzfrequenz des Tiefpasses: höhere Töne werden abgeschwächt.")},
    {Teil::bf1mitte, QT_TRANSLATE_NOOP("Toptions", "Mittenfrequenz des Bandfilters: der Ton, den es durchlässt oder sperrt.")},
    {Teil::bf2mitte, QT_TRANSLATE_NOOP("Toptions", "Mittenfrequenz des Bandfilters: der Ton, den es durchlässt oder sperrt.")},
    {Teil::bf1breit, QT_TRANSLATE_NOOP("Toptions", "Breite des Bandfilters relativ zur Mittenfrequenz; darunter die Breite in Hz zwischen den −3-dB-Punkten.")},
    {Teil::bf2breit, QT_TRANSLATE_NOOP("Toptions", "Breite des Bandfilters relativ zur Mittenfrequenz; darunter die Breite in Hz zwischen den −3-dB-Punkten.")},
    {Teil::hpord, QT_TRANSLATE_NOOP("Toptions", "Ordnung des Hochpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler.")},
    {Teil::tpord, QT_TRANSLATE_NOOP("Toptions", "Ordnung des Tiefpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler.")},
    {Teil::hpein, QT_TRANSLATE_NOOP("Toptions", "Schaltet den Hochpass ein.")},
    {Teil::Tpein, QT_TRANSLATE_NOOP("Toptions", "Schaltet den Tiefpass ein.")},
    {Teil::bf1ein, QT_TRANSLATE_NOOP("Toptions", "Schaltet das Bandfilter ein.")},
    {Teil::bf2ein, QT_TRANSLATE_NOOP("Toptions", "Schaltet das Bandfilter ein.")},
    {Teil::pll1checkbox, QT_TRANSLATE_NOOP("Toptions", "Lässt das Bandfilter einem wandernden Ton nahe seiner Mitte folgen.")},
    {Teil::pll2checkbox, QT_TRANSLATE_NOOP("Toptions", "Lässt das Bandfilter einem wandernden Ton nahe seiner Mitte folgen.")},
    {Teil::bfsperr1, QT_TRANSLATE_NOOP("Toptions", "Macht das Bandfilter zur Bandsperre, die den Ton bei der Mittenfrequenz entfernt.")},
    {Teil::bfsperr2, QT_TRANSLATE_NOOP("Toptions", "Macht das Bandfilter zur Bandsperre, die den Ton bei der Mittenfrequenz entfernt.")},
    {Teil::filtercharackt, QT_TRANSLATE_NOOP("Toptions", "Charakter von Hoch- und Tiefpass: Butterworth ist im Durchlass glatt, Tschebyscheff steiler mit 3 dB Welligkeit.")},
    {Teil::checkboxdynverst, QT_TRANSLATE_NOOP("Toptions", "Schaltet die Rauschreduktion ein: ein signalgesteuerter Tiefpass und ein Expander gegen den Rauschpegel.")},
    {Teil::CheckBoxdynvauto, QT_TRANSLATE_NOOP("Toptions", "Misst den Rauschpegel laufend aus dem Signal, statt den eingestellten zu nehmen.")},
    {Teil::TrackBarrausch, QT_TRANSLATE_NOOP("Toptions", "Rauschpegel, gegen den die Rauschreduktion arbeitet, in dB unter Vollaussteuerung.")},
    {Teil::TrackBar2, QT_TRANSLATE_NOOP("Toptions", "Pegel der Rauschsperre: bleibt das Signal darunter, wird der Ausgang nach 0,6 s stumm.")},
    {Teil::TrackBar3, QT_TRANSLATE_NOOP("Toptions", "Frequenz des Störtons, den die Tonreduktion lernt und abzieht.")},
    {Teil::CheckBox2, QT_TRANSLATE_NOOP("Toptions", "Schaltet die Tonreduktion ein.")},
    {Teil::austasterein, QT_TRANSLATE_NOOP("Toptions", "Schaltet den Störaustaster ein: kurze Knackse werden vor den Filtern erkannt und überbrückt.")},
    {Teil::austasterregler, QT_TRANSLATE_NOOP("Toptions", "Schwelle des Störaustasters: wie weit ein Knack über dem Pegel ringsum stehen muss.")},
    {Teil::autonotchein, QT_TRANSLATE_NOOP("Toptions", "Schaltet die Autonotch ein: gleichbleibende und langsam wandernde Pfeiftöne werden gefunden und entfernt.")},
    {Teil::entrauscherein, QT_TRANSLATE_NOOP("Toptions", "Schaltet den Entrauscher ein: er lernt das Rauschen im Spektrum binnen etwa 1,5 s, folgt ihm und senkt es zwischen den Lauten.")},
    {Teil::entrauscherregler, QT_TRANSLATE_NOOP("Toptions", "Größte Absenkung des Entrauschers: um so viel wird reines Rauschen höchstens leiser.")},
    {Teil::agcein, QT_TRANSLATE_NOOP("Toptions", "Schaltet die Regelung ein: sie gleicht Schwund aus und hebt das Rauschen in den Pausen nicht an.")},
    {Teil::agcregler, QT_TRANSLATE_NOOP("Toptions", "Zielpegel der Regelung in dB unter Vollaussteuerung: auf diese Höhe bringt sie die Spitzen des Signals.")},
    {Teil::CheckBox4, QT_TRANSLATE_NOOP("Toptions", "Spitzenreduktion des Spektrums: nicht verfügbar.")},
    {Teil::Comboname, QT_TRANSLATE_NOOP("Toptions", "Wählt den Empfänger, dessen ZF-Filter gemessen und genutzt wird.")},
    {Teil::Editname, QT_TRANSLATE_NOOP("Toptions", "Name des gewählten Empfängers.")},
    {Teil::Combomod, QT_TRANSLATE_NOOP("Toptions", "Wählt die Modulationsart, zu der die Messung gehört.")},
    {Teil::Editmod, QT_TRANSLATE_NOOP("Toptions", "Name der gewählten Modulationsart.")},
    {Teil::Edit1, QT_TRANSLATE_NOOP("Toptions", "Untere Grenze des gemessenen Empfängerdurchlasses.")},
    {Teil::Edit2, QT_TRANSLATE_NOOP("Toptions", "Obere Grenze des gemessenen Empfängerdurchlasses.")},
    {Teil::ProgressBar1, QT_TRANSLATE_NOOP("Toptions", "Fortschritt der laufenden Messung, etwa 15 s.")},
    {Teil::einmessen, QT_TRANSLATE_NOOP("Toptions", "Misst den Durchlass des Empfängerfilters aus dem Rauschen am Eingang; den Empfänger dazu auf eine leere Frequenz stellen.")},
    {Teil::Button2, QT_TRANSLATE_NOOP("Toptions", "Übernimmt die Messung in das Profil des Empfängers.")},
    {Teil::fftglatt, QT_TRANSLATE_NOOP("Toptions", "Wie stark das Spektrum in der Anzeige geglättet wird.")},
    {Teil::bgfarbe, QT_TRANSLATE_NOOP("Toptions", "Hintergrundfarbe der Anzeige.")},
    {Teil::lighton, QT_TRANSLATE_NOOP("Toptions", "Hellt die Hintergrundfarbe auf.")},
    {Teil::colorchoice, QT_TRANSLATE_NOOP("Toptions", "Wählt die eigene Farbe für „Deine“.")},
    {Teil::Radiolevel, QT_TRANSLATE_NOOP("Toptions", "Was die Pegelanzeige misst: Spitzenwert, Effektivwert oder dynamischen Pegel.")},
    {Teil::ComboBoxmixereingang, QT_TRANSLATE_NOOP("Toptions", "Eingang der Soundkarte, der aufgenommen wird.")},
    {Teil::trackbareingang, QT_TRANSLATE_NOOP("Toptions", "Lautstärke des gewählten Eingangs.")},
    {Teil::trackbarsummeein, QT_TRANSLATE_NOOP("Toptions", "Gesamtlautstärke der Aufnahme.")},
    {Teil::TrackBarsummeaus, QT_TRANSLATE_NOOP("Toptions", "Gesamtlautstärke der Wiedergabe.")},
    {Teil::TrackBarwaveaus, QT_TRANSLATE_NOOP("Toptions", "Lautstärke der Wave-Wiedergabe, über die Ohrwald spielt.")},
    {Teil::TrackBardigaus, QT_TRANSLATE_NOOP("Toptions", "Digitale Ausgangsstufe in 6-dB-Schritten, wie „Laut“ und „Leise“ am Gerät.")},
    {Teil::Combotaste, QT_TRANSLATE_NOOP("Toptions", "Wählt die Speichertaste, die belegt wird.")},
    {Teil::Edittaste, QT_TRANSLATE_NOOP("Toptions", "Name, unter dem der Speicher abgelegt wird.")},
    {Teil::tastbeleg, QT_TRANSLATE_NOOP("Toptions", "Legt die aktuellen Filter- und Rauscheinstellungen in der gewählten Speichertaste ab.")},
    {Teil::eingangsgeraet, QT_TRANSLATE_NOOP("Toptions", "Gerät, von dem der Empfänger aufgenommen wird; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.")},
    {Teil::ausgangsgeraet, QT_TRANSLATE_NOOP("Toptions", "Gerät, auf dem der gefilterte Ton spielt; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.")},
    {Teil::aufnahmequelle, QT_TRANSLATE_NOOP("Toptions", "Was aufgenommen wird: der gefilterte Ausgang, der Empfängereingang oder beide als Stereodatei (links Eingang, rechts Ausgang).")},
    {Teil::latenz, QT_TRANSLATE_NOOP("Toptions", "Wie viel Ton die Wiedergabe vorhält: niedrig gibt die kürzeste Verzögerung, sicher übersteht einen stark belasteten Rechner ohne Aussetzer.")},
    {Teil::aufnahmeformat, QT_TRANSLATE_NOOP("Toptions", "Dateiformat der Aufnahme: FLAC ist verlustfrei gepackt, WAV ungepackt.")},
    {Teil::aufnahmeordner, QT_TRANSLATE_NOOP("Toptions", "Ordner, in den die Aufnahmen geschrieben werden; er wird bei Bedarf angelegt.")},
};

// Controls outside the settings model, by their object names.
struct Objekthinweis {
    const char* name;
    const char* text;
};
const Objekthinweis objekthinweise[] = {
    {"aufnahme", QT_TRANSLATE_NOOP("Toptions", "Startet und beendet eine Aufnahme in eine neue Datei im Aufnahmeordner.")},
    {"aufnahmeordnerwahl", QT_TRANSLATE_NOOP("Toptions", "Wählt den Aufnahmeordner.")},
};

} // namespace

void Toptions::hinweise()
{
    for (const Hinweis& h : hinweistabelle) {
        const QString text = tr(h.text);
        if (QWidget* w = widget(h.teil)) w->setToolTip(text);
        // The value beside a slider explains the same control.
        if (QLabel* l = wertlabel(h.teil)) l->setToolTip(text);
    }
    for (const Objekthinweis& h : objekthinweise)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(h.name))) w->setToolTip(tr(h.text));
    for (int b = 1; b <= 2; ++b)
        if (QLabel* l = bandbreitelabel(b)) l->setToolTip(tr(hinweistabelle[4].text));
}
