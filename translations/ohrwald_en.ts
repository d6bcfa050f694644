<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Audiogeraete</name>
    <message>
        <source>Audiogeräte</source>
        <translation>Sound devices</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Beide</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Aufnahmeordner</source>
        <translation>Recording folder</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Nimmt auf: %1</source>
        <translation>Recording: %1</translation>
    </message>
    <message>
        <source>Nicht da, Standard benutzt: %1</source>
        <translation>Missing, using the default: %1</translation>
    </message>
    <message>
        <source>niedrig</source>
        <translation>low</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>sicher</source>
        <translation>safe</translation>
    </message>
    <message>
        <source>Verzögerung: %1 ms</source>
        <translation>Delay: %1 ms</translation>
    </message>
    <message>
        <source>Als Gerät „Ohrwald“</source>
        <translation>As device “Ohrwald”</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Kein Gerät „Ohrwald“: Der Soundserver lädt keine Module.</source>
        <translation>No device “Ohrwald”: the sound server loads no modules.</translation>
    </message>
    <message>
        <source>Rückkopplung: Die Wiedergabe spielt in das Gerät, das die Aufnahme abhört.</source>
        <translation>Feedback: the playback plays into the device the capture listens to.</translation>
    </message>
    <message>
        <source>Takt 1:1</source>
        <translation>Clock 1:1</translation>
    </message>
    <message>
        <source>Takt %1 ppm</source>
        <translation>Clock %1 ppm</translation>
    </message>
    <message>
        <source>minimal</source>
        <translation>minimal</translation>
    </message>
</context>
<context>
    <name>Funkgeraet</name>
    <message>
        <source>–</source>
        <translation>–</translation>
    </message>
    <message>
        <source>Funkgerät</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>rigctld-Adresse</source>
        <translation>rigctld address</translation>
    </message>
    <message>
        <source>aus – etwa localhost:4532</source>
        <translation>off – e.g. localhost:4532</translation>
    </message>
    <message>
        <source>Speicher je Betriebsart</source>
        <translation>Memory per mode</translation>
    </message>
    <message>
        <source>Wechselt der Empfänger die Betriebsart, ruft Ohrwald den Speicher ab, der ihr zugeordnet ist – wie ein Druck auf seine Taste. Eine Speichertaste von Hand gilt bis zum nächsten Wechsel. Ohrwald liest den Empfänger über rigctld aus hamlib (etwa: rigctld -m MODELL -r /dev/ttyUSB0).</source>
        <translation>When the receiver changes its mode, Ohrwald recalls the memory mapped to it – as a press on its button does. A memory button pressed by hand stays until the next change. Ohrwald reads the receiver through hamlib&apos;s rigctld (for example: rigctld -m MODEL -r /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>Aus: keine Adresse</source>
        <translation>Off: no address</translation>
    </message>
    <message>
        <source>Verbinde mit %1 …</source>
        <translation>Connecting to %1 …</translation>
    </message>
    <message>
        <source>Verbunden mit %1: %2 kHz, %3</source>
        <translation>Connected to %1: %2 kHz, %3</translation>
    </message>
    <message>
        <source>, Bandbreite %1 Hz</source>
        <translation>, passband %1 Hz</translation>
    </message>
    <message>
        <source>Getrennt von %1: %2 – neuer Versuch in %3 s</source>
        <translation>Disconnected from %1: %2 – next attempt in %3 s</translation>
    </message>
    <message>
        <source>Adresse ungültig: %1</source>
        <translation>Invalid address: %1</translation>
    </message>
</context>
<context>
    <name>Marken</name>
    <message>
        <source>CLIP</source>
        <translation>CLIP</translation>
    </message>
    <message>
        <source>Ausgang %1 dB</source>
        <translation>Output %1 dB</translation>
    </message>
    <message>
        <source>RR</source>
        <translation>NR</translation>
    </message>
    <message>
        <source>Die Rauschreduktion ist an.</source>
        <translation>The dynamic noise reduction is on.</translation>
    </message>
    <message>
        <source>TR</source>
        <translation>TR</translation>
    </message>
    <message>
        <source>Die Tonreduktion ist an.</source>
        <translation>The tone reduction is on.</translation>
    </message>
    <message>
        <source>SP</source>
        <translation>SQ</translation>
    </message>
    <message>
        <source>Die Rauschsperre ist geschlossen.</source>
        <translation>The squelch is closed.</translation>
    </message>
    <message>
        <source>SA</source>
        <translation>NB</translation>
    </message>
    <message>
        <source>Der Störaustaster ist an.</source>
        <translation>The noise blanker is on.</translation>
    </message>
    <message>
        <source>AN</source>
        <translation>ANF</translation>
    </message>
    <message>
        <source>Die Autonotch ist an.</source>
        <translation>The automatic notch is on.</translation>
    </message>
    <message>
        <source>ER</source>
        <translation>NR2</translation>
    </message>
    <message>
        <source>Der Entrauscher ist an.</source>
        <translation>The spectral noise reduction is on.</translation>
    </message>
    <message>
        <source>AGC</source>
        <translation>AGC</translation>
    </message>
    <message>
        <source>Die Regelung ist an.</source>
        <translation>The level control is on.</translation>
    </message>
    <message>
        <source>Ein Klick oder die Taste %1 schaltet um.</source>
        <translation>A click or the key %1 switches it.</translation>
    </message>
    <message>
        <source>A/B</source>
        <translation>A/B</translation>
    </message>
    <message>
        <source>Alles umgangen: zu hören ist der Eingang, mit der Ausgangsstufe.</source>
        <translation>Everything bypassed: you hear the input, at the output level.</translation>
    </message>
</context>
<context>
    <name>Panel</name>
    <message>
        <source>Ruft Speicher %1 ab: „%2“ (Taste %1).</source>
        <translation>Recalls memory %1: “%2” (key %1).</translation>
    </message>
    <message>
        <source>Lauter: die Ausgangsstufe 6 dB höher (Taste + oder Pfeil hoch, Mausrad).</source>
        <translation>Louder: the output step 6 dB up (key + or arrow up, mouse wheel).</translation>
    </message>
    <message>
        <source>Leiser: die Ausgangsstufe 6 dB tiefer (Taste − oder Pfeil runter, Mausrad).</source>
        <translation>Softer: the output step 6 dB down (key − or arrow down, mouse wheel).</translation>
    </message>
    <message>
        <source>Schaltet die Anzeige weiter: Zeit, Spektrum, Pegel (Taste B oder Tab).</source>
        <translation>Switches the display on: time, spectrum, level (key B or Tab).</translation>
    </message>
    <message>
        <source>Schaltet Ohrwald aus (Taste Q).</source>
        <translation>Switches Ohrwald off (key Q).</translation>
    </message>
    <message>
        <source>Öffnet die Einstellungen (Taste M).</source>
        <translation>Opens the settings (key M).</translation>
    </message>
    <message>
        <source>Hier ziehen, um das Fenster zu verschieben.</source>
        <translation>Drag here to move the window.</translation>
    </message>
    <message>
        <source>CLIP: Ausgangsproben erreichen die Grenze und werden abgeschnitten; leiser stellen.</source>
        <translation>CLIP: output samples reach the limit and are cut off; turn the volume down.</translation>
    </message>
    <message>
        <source>Der zuletzt abgerufene Speicher.</source>
        <translation>The memory recalled last.</translation>
    </message>
    <message>
        <source>Auf Wiederhören!</source>
        <translation>Goodbye!</translation>
    </message>
    <message>
        <source>Ohrwald schaltet ab ...</source>
        <translation>Ohrwald is switching off ...</translation>
    </message>
    <message>
        <source>Laut</source>
        <translation>Louder</translation>
    </message>
    <message>
        <source>Leise</source>
        <translation>Softer</translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Menü</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>DSP-AUDIOFILTER  ·  KW / AFU</source>
        <translation>DSP AUDIO FILTER  ·  SW / HAM</translation>
    </message>
    <message>
        <source>Ein</source>
        <translation>On</translation>
    </message>
</context>
<context>
    <name>Teil</name>
    <message>
        <source>Butterworth</source>
        <translation>Butterworth</translation>
    </message>
    <message>
        <source>Tschebyscheff 3 dB</source>
        <translation>Chebyshev 3 dB</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Hoch</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Spitzen</source>
        <translation>Peaks</translation>
    </message>
    <message>
        <source>LCDgrün</source>
        <translation>LCD green</translation>
    </message>
    <message>
        <source>LCDblau</source>
        <translation>LCD blue</translation>
    </message>
    <message>
        <source>LCDrot</source>
        <translation>LCD red</translation>
    </message>
    <message>
        <source>Deine</source>
        <translation>Yours</translation>
    </message>
    <message>
        <source>Spitze</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>Effektiv</source>
        <translation>RMS</translation>
    </message>
    <message>
        <source>Dynamik</source>
        <translation>Dynamic</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Summeein</source>
        <translation>Rec. total</translation>
    </message>
    <message>
        <source>Summeaus</source>
        <translation>Play total</translation>
    </message>
    <message>
        <source>Waveaus</source>
        <translation>Wave out</translation>
    </message>
    <message>
        <source>Digaus</source>
        <translation>Digital out</translation>
    </message>
    <message>
        <source>niedrig</source>
        <translation>low</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>sicher</source>
        <translation>safe</translation>
    </message>
    <message>
        <source>minimal</source>
        <translation>minimal</translation>
    </message>
</context>
<context>
    <name>Toptions</name>
    <message>
        <source>Grenzfrequenz des Hochpasses: tiefere Töne werden abgeschwächt.</source>
        <translation>Cut-off of the high-pass: lower tones are attenuated.</translation>
    </message>
    <message>
        <source>Grenzfrequenz des Tiefpasses: höhere Töne werden abgeschwächt.</source>
        <translation>Cut-off of the low-pass: higher tones are attenuated.</translation>
    </message>
    <message>
        <source>Mittenfrequenz des Bandfilters: der Ton, den es durchlässt oder sperrt.</source>
        <translation>Centre frequency of the band filter: the tone it passes or stops.</translation>
    </message>
    <message>
        <source>Breite des Bandfilters relativ zur Mittenfrequenz; darunter die Breite in Hz zwischen den −3-dB-Punkten.</source>
        <translation>Width of the band filter relative to its centre; below it the width in Hz between the −3 dB points.</translation>
    </message>
    <message>
        <source>Ordnung des Hochpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler.</source>
        <translation>Order of the high-pass from 2 to 10: each step makes the slope 12 dB per octave steeper.</translation>
    </message>
    <message>
        <source>Ordnung des Tiefpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler.</source>
        <translation>Order of the low-pass from 2 to 10: each step makes the slope 12 dB per octave steeper.</translation>
    </message>
    <message>
        <source>Schaltet den Hochpass ein.</source>
        <translation>Switches the high-pass on.</translation>
    </message>
    <message>
        <source>Schaltet den Tiefpass ein.</source>
        <translation>Switches the low-pass on.</translation>
    </message>
    <message>
        <source>Schaltet das Bandfilter ein.</source>
        <translation>Switches the band filter on.</translation>
    </message>
    <message>
        <source>Lässt das Bandfilter einem wandernden Ton nahe seiner Mitte folgen.</source>
        <translation>Lets the band filter follow a drifting tone near its centre.</translation>
    </message>
    <message>
        <source>Macht das Bandfilter zur Bandsperre, die den Ton bei der Mittenfrequenz entfernt.</source>
        <translation>Turns the band filter into a band-stop that removes the tone at its centre.</translation>
    </message>
    <message>
        <source>Charakter von Hoch- und Tiefpass: Butterworth ist im Durchlass glatt, Tschebyscheff steiler mit 3 dB Welligkeit.</source>
        <translation>Character of high-pass and low-pass: Butterworth is flat in the pass band, Chebyshev steeper with 3 dB ripple.</translation>
    </message>
    <message>
        <source>Schaltet die Rauschreduktion ein: ein signalgesteuerter Tiefpass und ein Expander gegen den Rauschpegel.</source>
        <translation>Switches the dynamic noise reduction on: a signal-controlled low-pass that cuts the treble and an expander against the noise level.</translation>
    </message>
    <message>
        <source>Misst den Rauschpegel laufend aus dem Signal, statt den eingestellten zu nehmen.</source>
        <translation>Measures the noise level from the signal all the time instead of taking the one set.</translation>
    </message>
    <message>
        <source>Rauschpegel, gegen den die Rauschreduktion arbeitet, in dB unter Vollaussteuerung.</source>
        <translation>Noise level the dynamic noise reduction works against, in dB below full scale.</translation>
    </message>
    <message>
        <source>Pegel der Rauschsperre: bleibt das Signal darunter, wird der Ausgang nach 0,6 s stumm.</source>
        <translation>Squelch level: when the signal stays below it, the output is muted after 0.6 s.</translation>
    </message>
    <message>
        <source>Frequenz des Störtons, den die Tonreduktion lernt und abzieht.</source>
        <translation>Frequency of the interfering tone the tone reduction learns and subtracts.</translation>
    </message>
    <message>
        <source>Schaltet die Tonreduktion ein.</source>
        <translation>Switches the tone reduction on.</translation>
    </message>
    <message>
        <source>Spitzenreduktion des Spektrums: nicht verfügbar.</source>
        <translation>Spectral peak reduction: not available.</translation>
    </message>
    <message>
        <source>Wählt den Empfänger, dessen ZF-Filter gemessen und genutzt wird.</source>
        <translation>Chooses the receiver whose IF filter is measured and used.</translation>
    </message>
    <message>
        <source>Name des gewählten Empfängers.</source>
        <translation>Name of the chosen receiver.</translation>
    </message>
    <message>
        <source>Wählt die Modulationsart, zu der die Messung gehört.</source>
        <translation>Chooses the mode the measurement belongs to.</translation>
    </message>
    <message>
        <source>Name der gewählten Modulationsart.</source>
        <translation>Name of the chosen mode.</translation>
    </message>
    <message>
        <source>Untere Grenze des gemessenen Empfängerdurchlasses.</source>
        <translation>Lower edge of the measured receiver passband.</translation>
    </message>
    <message>
        <source>Obere Grenze des gemessenen Empfängerdurchlasses.</source>
        <translation>Upper edge of the measured receiver passband.</translation>
    </message>
    <message>
        <source>Fortschritt der laufenden Messung, etwa 15 s.</source>
        <translation>Progress of the running measurement, about 15 s.</translation>
    </message>
    <message>
        <source>Misst den Durchlass des Empfängerfilters aus dem Rauschen am Eingang; den Empfänger dazu auf eine leere Frequenz stellen.</source>
        <translation>Measures the receiver filter&apos;s passband from the noise at the input; tune the receiver to an empty frequency first.</translation>
    </message>
    <message>
        <source>Übernimmt die Messung in das Profil des Empfängers.</source>
        <translation>Takes the measurement into the receiver&apos;s profile.</translation>
    </message>
    <message>
        <source>Wie stark das Spektrum in der Anzeige geglättet wird.</source>
        <translation>How strongly the spectrum on the display is smoothed.</translation>
    </message>
    <message>
        <source>Hintergrundfarbe der Anzeige.</source>
        <translation>Background colour of the display.</translation>
    </message>
    <message>
        <source>Hellt die Hintergrundfarbe auf.</source>
        <translation>Makes the background colour lighter.</translation>
    </message>
    <message>
        <source>Wählt die eigene Farbe für „Deine“.</source>
        <translation>Picks your own colour for “Yours”.</translation>
    </message>
    <message>
        <source>Was die Pegelanzeige misst: Spitzenwert, Effektivwert oder dynamischen Pegel.</source>
        <translation>What the level meter measures: peak value, RMS value or dynamic level.</translation>
    </message>
    <message>
        <source>Eingang der Soundkarte, der aufgenommen wird.</source>
        <translation>Input of the sound card that is recorded.</translation>
    </message>
    <message>
        <source>Lautstärke des gewählten Eingangs.</source>
        <translation>Volume of the chosen input.</translation>
    </message>
    <message>
        <source>Gesamtlautstärke der Aufnahme.</source>
        <translation>Overall recording volume.</translation>
    </message>
    <message>
        <source>Gesamtlautstärke der Wiedergabe.</source>
        <translation>Overall playback volume.</translation>
    </message>
    <message>
        <source>Lautstärke der Wave-Wiedergabe, über die Ohrwald spielt.</source>
        <translation>Volume of the wave output Ohrwald plays through.</translation>
    </message>
    <message>
        <source>Digitale Ausgangsstufe in 6-dB-Schritten, wie „Laut“ und „Leise“ am Gerät.</source>
        <translation>Digital output step in 6 dB steps, like “Louder” and “Softer” on the panel.</translation>
    </message>
    <message>
        <source>Wählt die Speichertaste, die belegt wird.</source>
        <translation>Chooses the memory key to assign.</translation>
    </message>
    <message>
        <source>Name, unter dem der Speicher abgelegt wird.</source>
        <translation>Name the memory is stored under.</translation>
    </message>
    <message>
        <source>Legt die aktuellen Filter- und Rauscheinstellungen in der gewählten Speichertaste ab.</source>
        <translation>Stores the current filter and noise settings in the chosen memory key.</translation>
    </message>
    <message>
        <source>Filtereinstellungen</source>
        <translation>Filter settings</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Rauschen</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>Optionen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden:</source>
        <translation>The settings could not be saved:</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>%1 rel.</source>
        <translation>%1 rel.</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>−3 dB: %1 Hz</source>
        <translation>−3 dB: %1 Hz</translation>
    </message>
    <message>
        <source>Hochpaß</source>
        <translation>High-pass</translation>
    </message>
    <message>
        <source>Tiefpaß</source>
        <translation>Low-pass</translation>
    </message>
    <message>
        <source>Grenzfrequenz:</source>
        <translation>Cut-off:</translation>
    </message>
    <message>
        <source>Ordnung:</source>
        <translation>Order:</translation>
    </message>
    <message>
        <source>aktiv</source>
        <translation>active</translation>
    </message>
    <message>
        <source>Bandfilter1</source>
        <translation>Band filter 1</translation>
    </message>
    <message>
        <source>Mittenfrequenz</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Bandfilter2</source>
        <translation>Band filter 2</translation>
    </message>
    <message>
        <source>Mittenfrequenz:</source>
        <translation>Centre:</translation>
    </message>
    <message>
        <source>Bandbreite:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>rel.</source>
        <translation>rel.</translation>
    </message>
    <message>
        <source>einrasten</source>
        <translation>lock on</translation>
    </message>
    <message>
        <source>Bandsperre</source>
        <translation>Band-stop</translation>
    </message>
    <message>
        <source>Hp/Tp-Charackter</source>
        <translation>HP/LP character</translation>
    </message>
    <message>
        <source>Rauschredudtion</source>
        <translation>Dynamic noise reduction</translation>
    </message>
    <message>
        <source>automatisch</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Rauschpegel</source>
        <translation>Noise level</translation>
    </message>
    <message>
        <source>Rauschsperrepegel</source>
        <translation>Squelch level</translation>
    </message>
    <message>
        <source>Tonreduktion</source>
        <translation>Tone reduction</translation>
    </message>
    <message>
        <source>Tonefrequenz</source>
        <translation>Tone frequency</translation>
    </message>
    <message>
        <source>Sp.Spitzenred.</source>
        <translation>Spec. peak red.</translation>
    </message>
    <message>
        <source>ZF-/NF-Filter/Modulationstyp</source>
        <translation>IF/AF filter / mode</translation>
    </message>
    <message>
        <source>Empfängername</source>
        <translation>Receiver name</translation>
    </message>
    <message>
        <source>Modulationsart</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>12 dB Leistungsbandbreite:</source>
        <translation>12 dB power bandwidth:</translation>
    </message>
    <message>
        <source>untere Grenzfrq.</source>
        <translation>lower edge</translation>
    </message>
    <message>
        <source>obere Grenzfreq.</source>
        <translation>upper edge</translation>
    </message>
    <message>
        <source>Einmessen</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>FFT-Glättung</source>
        <translation>FFT smoothing</translation>
    </message>
    <message>
        <source>Hintergrundfarbe</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Hell</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>WähleFarbe</source>
        <translation>Pick colour</translation>
    </message>
    <message>
        <source>Levelmeter</source>
        <translation>Level meter</translation>
    </message>
    <message>
        <source>Speichern/Mixer</source>
        <translation>Save/Mixer</translation>
    </message>
    <message>
        <source>Mixerlautstärke</source>
        <translation>Mixer volume</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Tastenbelegungen</source>
        <translation>Memory keys</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Einstellungsordner</source>
        <translation>Settings folder</translation>
    </message>
    <message>
        <source>Filterspeicher</source>
        <translation>Filter memories</translation>
    </message>
    <message>
        <source>TOML-Dateien (*.toml);;Alle Dateien (*)</source>
        <translation>TOML files (*.toml);;All files (*)</translation>
    </message>
    <message>
        <source>Die Speicher konnten nicht exportiert werden:
</source>
        <translation>The memories could not be exported:
</translation>
    </message>
    <message>
        <source>Die Speicher wurden nicht importiert:
</source>
        <translation>The memories were not imported:
</translation>
    </message>
    <message>
        <source>Exportieren…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Importieren…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>Spektrum…</source>
        <translation>Spectrum…</translation>
    </message>
    <message>
        <source>Bietet den gefilterten Ton zusätzlich als Gerät „Ohrwald“ an: Decoder und andere Programme nehmen ihn von „Monitor of Ohrwald“ auf. Braucht PulseAudio oder PipeWire.</source>
        <translation>Offers the filtered sound also as the device “Ohrwald”: decoders and other programs record it from “Monitor of Ohrwald”. Needs PulseAudio or PipeWire.</translation>
    </message>
    <message>
        <source>Schaltet den Entrauscher ein: er lernt das Rauschen im Spektrum binnen etwa 1,5 s, folgt ihm und senkt es zwischen den Lauten.</source>
        <translation>Switches the spectral noise reduction on: it learns the noise in the spectrum within about 1.5 s, follows it and lowers it between the sounds.</translation>
    </message>
    <message>
        <source>Größte Absenkung des Entrauschers: um so viel wird reines Rauschen höchstens leiser.</source>
        <translation>Largest cut of the spectral noise reduction: noise alone is made at most this much softer.</translation>
    </message>
    <message>
        <source>Schaltet die Regelung ein: sie gleicht Schwund aus und hebt das Rauschen in den Pausen nicht an.</source>
        <translation>Switches the level control on: it evens out fading and does not lift the noise in the pauses.</translation>
    </message>
    <message>
        <source>Zielpegel der Regelung in dB unter Vollaussteuerung: auf diese Höhe bringt sie die Spitzen des Signals.</source>
        <translation>Target level of the level control in dB below full scale: it brings the signal&apos;s peaks to this height.</translation>
    </message>
    <message>
        <source>%1 dBFS</source>
        <translation>%1 dBFS</translation>
    </message>
    <message>
        <source>Entrauscher</source>
        <translation>Spectral noise reduction</translation>
    </message>
    <message>
        <source>Regelung</source>
        <translation>Level control</translation>
    </message>
    <message>
        <source>Gerät, von dem der Empfänger aufgenommen wird; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.</source>
        <translation>Device the receiver is captured from; “Default” follows the desktop. The choice applies at once and at the next start.</translation>
    </message>
    <message>
        <source>Gerät, auf dem der gefilterte Ton spielt; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.</source>
        <translation>Device the filtered sound plays on; “Default” follows the desktop. The choice applies at once and at the next start.</translation>
    </message>
    <message>
        <source>Was aufgenommen wird: der gefilterte Ausgang, der Empfängereingang oder beide als Stereodatei (links Eingang, rechts Ausgang).</source>
        <translation>What is recorded: the filtered output, the receiver input, or both as a stereo file (left input, right output).</translation>
    </message>
    <message>
        <source>Dateiformat der Aufnahme: FLAC ist verlustfrei gepackt, WAV ungepackt.</source>
        <translation>File format of the recording: FLAC is losslessly compressed, WAV uncompressed.</translation>
    </message>
    <message>
        <source>Ordner, in den die Aufnahmen geschrieben werden; er wird bei Bedarf angelegt.</source>
        <translation>Folder the recordings are written to; it is created when needed.</translation>
    </message>
    <message>
        <source>Startet und beendet eine Aufnahme in eine neue Datei im Aufnahmeordner.</source>
        <translation>Starts and stops a recording into a new file in the recording folder.</translation>
    </message>
    <message>
        <source>Wählt den Aufnahmeordner.</source>
        <translation>Chooses the recording folder.</translation>
    </message>
    <message>
        <source>Schaltet den Störaustaster ein: kurze Knackse werden vor den Filtern erkannt und überbrückt.</source>
        <translation>Turns the noise blanker on: short clicks are found before the filters and bridged.</translation>
    </message>
    <message>
        <source>Schwelle des Störaustasters: wie weit ein Knack über dem Pegel ringsum stehen muss.</source>
        <translation>Threshold of the noise blanker: how far a click must stand above the level around it.</translation>
    </message>
    <message>
        <source>Schaltet die Autonotch ein: gleichbleibende und langsam wandernde Pfeiftöne werden gefunden und entfernt.</source>
        <translation>Turns the automatic notch on: steady and slowly drifting whistles are found and removed.</translation>
    </message>
    <message>
        <source>Störaustaster</source>
        <translation>Noise blanker</translation>
    </message>
    <message>
        <source>Autonotch</source>
        <translation>Automatic notch</translation>
    </message>
    <message>
        <source>kein Ton</source>
        <translation>no tone</translation>
    </message>
    <message>
        <source>1 Ton: %1 Hz</source>
        <translation>1 tone: %1 Hz</translation>
    </message>
    <message>
        <source>%1 Töne: %2 Hz</source>
        <translation>%1 tones: %2 Hz</translation>
    </message>
    <message>
        <source>Stufen</source>
        <translation>Stages</translation>
    </message>
    <message>
        <source>%1 (Taste %2)</source>
        <translation>%1 (key %2)</translation>
    </message>
    <message>
        <source>Adresse von rigctld (hamlib), über das Ohrwald Frequenz und Betriebsart des Empfängers liest, etwa localhost:4532; leer: aus.</source>
        <translation>Address of rigctld (hamlib), through which Ohrwald reads the receiver&apos;s frequency and mode, e.g. localhost:4532; empty: off.</translation>
    </message>
    <message>
        <source>Funkgerät</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Taste A: alles umgehen und zurück (A/B), um mit und ohne Filter zu vergleichen.</source>
        <translation>Key A: bypass everything and back (A/B), to compare with and without the filters.</translation>
    </message>
    <message>
        <source>Wie viel Ton die Wiedergabe vorhält: niedrig gibt eine kurze Verzögerung, sicher übersteht einen stark belasteten Rechner ohne Aussetzer. Minimal verarbeitet Achtelblöcke: die kürzeste Verzögerung, für Telegrafie und Abstimmen nach Gehör.</source>
        <translation>How much sound the playback keeps in reserve: low gives a short delay, safe rides out a heavily loaded computer without dropouts. Minimal processes eighths of blocks: the shortest delay, for CW and tuning by ear.</translation>
    </message>
</context>
<context>
    <name>Tspektrumfenster</name>
    <message>
        <source>Spektrum</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>Wasserfall:</source>
        <translation>Waterfall:</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Bereich:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Links: Bandfilter 1, rechts: Bandfilter 2, Rad: Breite</source>
        <translation>Left: band filter 1, right: band filter 2, wheel: width</translation>
    </message>
</context>
<context>
    <name>Tspektrumflaeche</name>
    <message>
        <source>&lt;b&gt;Maus im Spektrum und im Wasserfall&lt;/b&gt;&lt;br&gt;Linksklick: Bandfilter 1 auf diese Frequenz (Durchlass oder Sperre wie eingestellt)&lt;br&gt;Umschalt+Linksklick: Bandfilter 1 als Bandsperre auf diese Frequenz&lt;br&gt;Rechtsklick: Bandfilter 2 auf diese Frequenz&lt;br&gt;Mit gehaltener Taste ziehen: das Bandfilter folgt&lt;br&gt;Flanke des Hochpasses oder Tiefpasses ziehen: Grenzfrequenz verschieben&lt;br&gt;Rad über einem Bandfilter: seine Breite&lt;br&gt;Mittelklick, Strg+Rechtsklick oder Menütaste: Menü mit Bandpass und Bandsperre</source>
        <translation>&lt;b&gt;Mouse in the spectrum and the waterfall&lt;/b&gt;&lt;br&gt;Left click: band filter 1 to this frequency (pass or stop as set)&lt;br&gt;Shift+left click: band filter 1 as a band-stop on this frequency&lt;br&gt;Right click: band filter 2 to this frequency&lt;br&gt;Drag with the button held: the band filter follows&lt;br&gt;Drag the high-pass or low-pass edge: move its cut-off&lt;br&gt;Wheel over a band filter: its width&lt;br&gt;Middle click, Ctrl+right click or the menu key: a menu with band-pass and band-stop</translation>
    </message>
    <message>
        <source>Bandsperre (Bandfilter 1) auf %1 Hz</source>
        <translation>Band-stop (band filter 1) on %1 Hz</translation>
    </message>
    <message>
        <source>Bandpass (Bandfilter 1) auf %1 Hz</source>
        <translation>Band-pass (band filter 1) on %1 Hz</translation>
    </message>
    <message>
        <source>Bandsperre (Bandfilter 2) auf %1 Hz</source>
        <translation>Band-stop (band filter 2) on %1 Hz</translation>
    </message>
    <message>
        <source>Bandpass (Bandfilter 2) auf %1 Hz</source>
        <translation>Band-pass (band filter 2) on %1 Hz</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>TP</source>
        <translation>LP</translation>
    </message>
    <message>
        <source>BF1</source>
        <translation>BF1</translation>
    </message>
    <message>
        <source>BF2</source>
        <translation>BF2</translation>
    </message>
    <message>
        <source>Ton</source>
        <translation>Tone</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>Notch</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>%1 Hz   Eingang %2 dB   Ausgang %3 dB</source>
        <translation>%1 Hz   input %2 dB   output %3 dB</translation>
    </message>
</context>
</TS>
