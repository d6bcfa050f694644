// Values with units beside the sliders, tooltips, the tidy layout, and the dialog in English.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "dialogfixture.h"
#include "stufen/filter/bandbreite.h"
#include "plattform/sprache.h"

namespace {

// The dialog fixture under a suite name of its own.
class Werte : public Dialog {};

struct Wertfall {
    Teil teil;
    int position;
    const char* text;
};

TEST_F(Werte, EverySliderShowsItsValueWithItsUnitWhileItMoves)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    starten();
    const Wertfall faelle[] = {
        {Teil::hpgrenzfrq, 300, "300 Hz"},        {Teil::tpgrenzfrq, 2700, "2700 Hz"},
        {Teil::bf1mittefrq, 1000, "1000 Hz"},     {Teil::bf2mittefrq, 4000, "4000 Hz"},
        {Teil::bf1breite, 1, "0,01 rel."},      {Teil::bf2breite, 21, "0,21 rel."},
        {Teil::hpordnung, 1, "2"},                 {Teil::tpordnung, 5, "10"},
        {Teil::rauschpegel, 10, "-40 dB"},  {Teil::sperrpegel, 0, "-50 dB"},
        {Teil::sperrpegel, 40, "-10 dB"},       {Teil::tonfrequenz, 1234, "1234 Hz"},
        {Teil::eingangspegel, 0, "100 %"},   {Teil::summeein, 3, "70 %"},
        {Teil::summeaus, 10, "0 %"},   {Teil::waveaus, 5, "50 %"},
        {Teil::digaus, 0, "+6 dB"},    {Teil::digaus, 1, "0 dB"},
        {Teil::digaus, 10, "-54 dB"},  {Teil::entrauscherdb, 0, "0 dB"},
        {Teil::entrauscherdb, 40, "40 dB"}, {Teil::agcziel, -30, "-30 dBFS"},
        {Teil::agcziel, -6, "-6 dBFS"},
    };
    for (const auto& f : faelle) {
        auto* s = qobject_cast<QSlider*>(d->widget(f.teil));
        ASSERT_NE(s, nullptr) << teilname(f.teil);
        QLabel* l = d->wertlabel(f.teil);
        ASSERT_NE(l, nullptr) << teilname(f.teil);
        // The user's move: the slider's own change signal, as a drag raises it.
        s->setValue(f.position == s->value() ? f.position + (f.position < s->maximum() ? 1 : -1) : f.position);
        s->setValue(f.position);
        EXPECT_EQ(l->text(), QString::fromUtf8(f.text)) << teilname(f.teil);
    }
}

TEST_F(Werte, ValuesSetFromCodeShowToo)
{
    starten();
    setposition(Teil::hpgrenzfrq, 640);
    anschluesse.geaendert(Teil::hpgrenzfrq);
    EXPECT_EQ(d->wertlabel(Teil::hpgrenzfrq)->text(), "640 Hz");
    // A memory recall puts its values into the controls the same way.
    config.speicher[3].tpgrenz = 1800;
    speicherabruf(3);
    EXPECT_EQ(d->wertlabel(Teil::tpgrenzfrq)->text(), "1800 Hz");
}

TEST_F(Werte, BandWidthShowsItsMinus3dBWidthInHertzAtTheCurrentCentre)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    starten();
    auto* mitte = qobject_cast<QSlider*>(d->widget(Teil::bf1mittefrq));
    auto* breite = qobject_cast<QSlider*>(d->widget(Teil::bf1breite));
    mitte->setValue(1000);
    breite->setValue(10);
    auto erwartet = [](double hz) {
        return QStringLiteral("−3 dB: ") + QLocale().toString(hz, 'f', hz < 100 ? 1 : 0) + QStringLiteral(" Hz");
    };
    EXPECT_EQ(d->bandbreitelabel(1)->text(), erwartet(bandbreite3db(1000, 0.10, false)));
    EXPECT_EQ(d->bandbreitelabel(1)->text(), QString::fromUtf8("−3 dB: 94,5 Hz"));
    // The same relative width is narrower in hertz at a lower centre.
    mitte->setValue(500);
    EXPECT_EQ(d->bandbreitelabel(1)->text(), erwartet(bandbreite3db(500, 0.10, false)));
    // As band-stop the notch's own width.
    mitte->setValue(1000);
    breite->setValue(1);
    auto* sperre = qobject_cast<QCheckBox*>(d->widget(Teil::bf1sperre));
    sperre->click();
    EXPECT_EQ(d->bandbreitelabel(1)->text(), erwartet(bandbreite3db(1000, 0.01, true)));
    EXPECT_NE(d->bandbreitelabel(1)->text(), erwartet(bandbreite3db(1000, 0.01, false)));
    // Band filter 2 has its own.
    EXPECT_EQ(d->bandbreitelabel(2)->text(), erwartet(bandbreite3db(100, 0.01, false)));
}

TEST_F(Werte, EveryControlHasATooltipSentence)
{
    starten();
    for (int i = 0; i < teilanzahl; ++i) {
        const Teil t = static_cast<Teil>(i);
        QWidget* w = d->widget(t);
        // Labels only show values; the triggers are no controls.
        if (!w || qobject_cast<QLabel*>(w)) continue;
        EXPECT_GT(w->toolTip().size(), 10) << teilname(t);
        EXPECT_TRUE(w->toolTip().endsWith(QLatin1Char('.'))) << teilname(t);
    }
    // The sound groups' controls that are no setting.
    for (const char* name : {"aufnahme", "aufnahmeordnerwahl"}) {
        auto* w = d->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_GT(w->toolTip().size(), 10) << name;
        EXPECT_TRUE(w->toolTip().endsWith(QLatin1Char('.'))) << name;
    }
    EXPECT_NE(d->widget(Teil::eingangsgeraet), nullptr);
}

constexpr int knopfrand = 3; // pixels a push button's caption keeps from either side

// Every label's text fits its box, and no two widgets of one parent overlap.
void ordentlich(QWidget* seite, const char* name)
{
    for (auto* l : seite->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(seite) || l->text().isEmpty()) continue;
        if (l->wordWrap()) {
            // A wrapping label needs the height its lines take at its width.
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << name << ": \"" << l->text().toStdString() << "\" is cut";
            continue;
        }
        const int breite = QFontMetrics(l->font()).horizontalAdvance(l->text());
        EXPECT_LE(breite, l->width()) << name << ": \"" << l->text().toStdString() << "\" is cut";
    }
    // Switches show their box and the whole caption; a push button keeps a little room either
    // side of its caption; a group's title fits above the group.
    for (auto* k : seite->findChildren<QAbstractButton*>()) {
        if (!k->isVisibleTo(seite) || k->text().isEmpty()) continue;
        const int noetig = qobject_cast<QPushButton*>(k)
                               ? QFontMetrics(k->font()).horizontalAdvance(k->text()) + 2 * knopfrand
                               : k->sizeHint().width();
        EXPECT_LE(noetig, k->width()) << name << ": \"" << k->text().toStdString() << "\" is cut (" << noetig << " > " << k->width() << ")";
    }
    for (auto* g : seite->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(seite) || g->title().isEmpty()) continue;
        EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(g->title()), g->width())
            << name << ": \"" << g->title().toStdString() << "\" is cut";
    }
    QList<QWidget*> alle = seite->findChildren<QWidget*>();
    alle << seite;
    for (auto* eltern : alle) {
        QList<QWidget*> kinder;
        for (QObject* o : eltern->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisibleTo(seite) && !w->isWindow()) kinder << w;
        for (int i = 0; i < kinder.size(); ++i) {
            EXPECT_TRUE(eltern->rect().contains(kinder[i]->geometry()))
                << name << ": " << kinder[i]->metaObject()->className() << " "
                << kinder[i]->objectName().toStdString() << " leaves its parent";
            for (int j = i + 1; j < kinder.size(); ++j) {
                // Radio buttons inside a group box are laid out by the group itself.
                if (qobject_cast<QRadioButton*>(kinder[i])) continue;
                EXPECT_FALSE(kinder[i]->geometry().intersects(kinder[j]->geometry()))
                    << name << ": " << kinder[i]->metaObject()->className() << " \""
                    << kinder[i]->objectName().toStdString() << "\" overlaps "
                    << kinder[j]->metaObject()->className() << " \"" << kinder[j]->objectName().toStdString()
                    << "\" at " << kinder[i]->geometry().x() << "," << kinder[i]->geometry().y();
            }
        }
    }
}

TEST_F(Werte, PagesStayTidyInGermanAndEnglish)
{
    for (bool englisch : {false, true}) {
        ASSERT_TRUE(spracheeinrichten(englisch));
        starten();
        // Longest values the labels can show.
        setposition(Teil::tonfrequenz, 4000);
        setposition(Teil::bf1mittefrq, 4000);
        setposition(Teil::bf1breite, 21);
        setposition(Teil::rauschpegel, 0);
        for (Teil t : {Teil::tonfrequenz, Teil::bf1mittefrq, Teil::bf1breite, Teil::rauschpegel}) anschluesse.geaendert(t);
        for (int i = 0; i < d->seiten()->count(); ++i) ordentlich(d->seiten()->widget(i), englisch ? "en" : "de");
        d.reset();
    }
    spracheeinrichten(false);
}

TEST_F(Werte, InEnglishEveryCaptionItemAndTooltipIsEnglish)
{
    ASSERT_TRUE(spracheeinrichten(true));
    starten();
    EXPECT_EQ(d->windowTitle(), "Filter settings");
    EXPECT_EQ(d->seiten()->tabText(0), "Filters");
    EXPECT_EQ(d->seiten()->tabText(1), "Noise");
    EXPECT_EQ(d->seiten()->tabText(2), "Options");
    EXPECT_EQ(d->seiten()->tabText(3), "Stages");
    const QStringList t = texte();
    for (const char* s : {"High-pass", "Low-pass", "Band filter 1", "Cut-off:", "Order:", "active", "lock on",
                          "Band-stop", "Dynamic noise reduction", "Tone reduction", "Spectral noise reduction (key E)", "Level control (key R)",
                          "None", "Peak", "Measure", "Save"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The two noise reductions by what they do, not by two forms of one word.
    for (const char* s : {"Noise reduction", "Noise reducer"}) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(d->widget(Teil::dynverstaktiv)->toolTip().startsWith("Switches the dynamic noise reduction on"))
        << d->widget(Teil::dynverstaktiv)->toolTip().toStdString();
    EXPECT_TRUE(d->widget(Teil::entrauscher)->toolTip().startsWith("Switches the spectral noise reduction on"))
        << d->widget(Teil::entrauscher)->toolTip().toStdString();
    // No German caption is left.
    for (const char* s : {"Hochpaß", "Tiefpaß", "aktiv", "Rauschredudtion", "Keine", "Spitze", "Einmessen",
                          "Speichern", "Bandsperre", "Ordnung:", "Entrauscher", "Regelung"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(d->widget(Teil::hpaktiv)->toolTip(), "Switches the high-pass on.");
    EXPECT_EQ(d->wertlabel(Teil::tonfrequenz)->text(), "1 Hz");
    // The sound groups.
    for (const char* s : {"Sound devices", "Input", "Output", "Recording"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    for (const char* s : {"Audiogeräte", "Aufnahme"}) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(qobject_cast<QComboBox*>(d->widget(Teil::eingangsgeraet))->itemText(0), "Default");
    EXPECT_EQ(qobject_cast<QComboBox*>(d->widget(Teil::aufnahmequelle))->itemText(2), "Both");
    EXPECT_TRUE(d->widget(Teil::ausgangsgeraet)->toolTip().startsWith("Device the filtered sound")) << d->widget(Teil::ausgangsgeraet)->toolTip().toStdString();
    EXPECT_EQ(d->findChild<QWidget*>("aufnahmeordnerwahl")->toolTip(), "Chooses the recording folder.");
    d.reset();
    spracheeinrichten(false);
}

} // namespace
