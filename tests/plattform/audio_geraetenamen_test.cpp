// SDL's device names beside the sound server's: paired as SDL numbers repeated descriptions,
// found by any of their names, and a playback into the capture's own sink told apart.
#include <gtest/gtest.h>

#include "plattform/audio_geraetenamen.h"

namespace {

// Two sinks of one description, as SDL lists them (numbering the second) and as the server
// does; the server hands them out of index order.
const std::vector<Tservergeraet> senken = {
    {7, "ohrwald_n2", "Null Output", ""}, {2, "ohrwald_rx", "Receiver", ""}, {5, "ohrwald_n1", "Null Output", ""}};
// Three monitors, each naming in its fourth field the sink it listens to, and one microphone with
// that field empty.
const std::vector<Tservergeraet> quellen = {{3, "ohrwald_rx.monitor", "Monitor of Receiver", "ohrwald_rx"},
                                            {6, "ohrwald_n1.monitor", "Monitor of Null Output", "ohrwald_n1"},
                                            {8, "ohrwald_n2.monitor", "Monitor of Null Output", "ohrwald_n2"},
                                            {9, "usb_mic", "USB Mic", ""}};

TEST(Geraetenamen, PairsSdlsNumberedNamesWithTheServersInIndexOrder)
{
    // SDL's plain "Null Output" pairs with ohrwald_n1 (index 5), not ohrwald_n2, though the server
    // lists n2 first: twins go by server index, and SDL's "(2)" takes the second.
    const auto e = geraeteeintraege({"Receiver", "Null Output", "Null Output (2)", "Bluetooth"}, senken);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].anzeige, "Receiver (ohrwald_rx)");
    EXPECT_EQ(e[1].anzeige, "Null Output (ohrwald_n1)");
    EXPECT_EQ(e[1].sdlname, "Null Output");
    EXPECT_EQ(e[2].anzeige, "Null Output (ohrwald_n2)");
    EXPECT_EQ(e[2].sdlname, "Null Output (2)");
    // A name the server lacks keeps SDL's text and an empty server name.
    EXPECT_EQ(e[3].anzeige, "Bluetooth") << "unknown to the server: SDL's name as it is";
    EXPECT_EQ(e[3].servername, "");
    // Without a server SDL's names stand alone.
    const auto ohne = geraeteeintraege({"Receiver", "Null Output"}, {});
    EXPECT_EQ(ohne[1].anzeige, "Null Output");
}

TEST(Geraetenamen, FindsAnEntryByAnyOfItsNamesOrAPartOfOne)
{
    const auto e = geraeteeintraege({"Monitor of Receiver", "Monitor of Null Output", "Monitor of Null Output (2)", "USB Mic"},
                                    quellen);
    struct Fall {
        const char* muster;
        const char* sdlname; // nullptr: not found
        const char* fehler;
    };
    // Matching tries the server name, the display name and SDL's name, then a part of any,
    // ignoring case ("usb"). An exact SDL name wins over the longer names that contain it. A part
    // shared by two entries is an error, and so is the empty pattern.
    const Fall faelle[] = {
        {"ohrwald_n2.monitor", "Monitor of Null Output (2)", ""},
        {"Monitor of Null Output (ohrwald_n1.monitor)", "Monitor of Null Output", ""},
        {"Monitor of Null Output (2)", "Monitor of Null Output (2)", ""},
        {"Monitor of Null Output", "Monitor of Null Output", ""}, // SDL's name exactly
        {"rx.monitor", "Monitor of Receiver", ""},
        {"usb", "USB Mic", ""},
        {"null output", nullptr, "'null output' matches 2 devices"},
        {"Funkgerät", nullptr, "no device matches 'Funkgerät'"},
        {"", nullptr, "no device matches ''"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.muster);
        std::string fehler;
        // Returns a pointer into `e`, or nullptr with `fehler` set.
        const Tgeraeteeintrag* t = eintragsuchen(e, f.muster, fehler);
        if (!f.sdlname) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(fehler, f.fehler);
        } else {
            // The error text is printed if an expected match is missing.
            ASSERT_NE(t, nullptr) << fehler;
            EXPECT_EQ(t->sdlname, f.sdlname);
        }
    }
}

TEST(Geraetenamen, WarnsOfPlaybackIntoTheSinkTheCaptureListensTo)
{
    const auto ein = geraeteeintraege({"Monitor of Receiver", "Monitor of Null Output", "Monitor of Null Output (2)", "USB Mic"},
                                      quellen);
    const auto aus = geraeteeintraege({"Receiver", "Null Output", "Null Output (2)"}, senken);
    // The monitor of ohrwald_rx and playback into ohrwald_rx give a warning quoting both display
    // names.
    EXPECT_EQ(rueckkopplung(&ein[0], &aus[0]),
              "playback into 'Receiver (ohrwald_rx)' feeds the capture 'Monitor of Receiver (ohrwald_rx.monitor)' "
              "(its monitor): the program will hear itself");
    // Twins are told apart by server name, not by their shared description.
    EXPECT_NE(rueckkopplung(&ein[2], &aus[2]), "") << "the second of twins";
    EXPECT_EQ(rueckkopplung(&ein[1], &aus[2]), "") << "a twin's monitor is not its sibling's";
    // A source whose fourth field is empty is never a monitor, so it never warns.
    EXPECT_EQ(rueckkopplung(&ein[3], &aus[0]), "") << "not a monitor";
    // A missing device on either side means no warning.
    EXPECT_EQ(rueckkopplung(nullptr, &aus[0]), "");
    EXPECT_EQ(rueckkopplung(&ein[0], nullptr), "");
}

} // namespace
