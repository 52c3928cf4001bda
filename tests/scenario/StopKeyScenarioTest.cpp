// `key DLG Esc` in scenarios: moves on every family, an interpolation and a four-axis home search
// stopped from the main window, the Advanced Feature and the Configuration dialog; a hidden
// dialog ignores the key.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::tools {
namespace {

// One scenario in three parts: single-axis moves on five modules stopped from the main window, an
// interpolation stopped from the Advanced Feature dialog, and a home search stopped from the
// Configuration dialog. After each stop the axes are printed again a second later, so an axis that
// was still moving would show a changed position or a speed.
TEST(StopKeyScenario, EscStopsEveryFamilysMovesFromEveryWindow) {
    // The rack holds one module of each code, and the moves use different axes, so a stop that
    // reached just the first axis or the selected module would leave others running. The fixed
    // move of 1000000 is long enough to be still under way when Esc comes.
    const std::string out = scenarioTranscript(
        "rack 1=R 2=E 3=S 4=D 5=U\n"
        "start\n"
        "click main 1000\n"
        "click config 1007\n"
        "# continuous moves forward and backward, and a long fixed move, one axis of each module\n"
        "node basic 1005 \"MCX-2 in Slot:1\" \"Axis_X\"\n"
        "click basic 1039\n"
        "click basic 1065\n"
        "node basic 1005 \"MCX-4 in Slot:2\" \"Axis_Y\"\n"
        "click basic 1039\n"
        "click basic 1062\n"
        "node basic 1005 \"MCX-4F in Slot:3\" \"Axis_Z\"\n"
        "click basic 1039\n"
        "click basic 1065\n"
        "node basic 1005 \"MCX-4H in Slot:4\" \"Axis_U\"\n"
        "type basic 1050 \"1000000\"\n"
        "click basic 1065\n"
        "node basic 1005 \"MCX-4A in Slot:5\" \"Axis_X\"\n"
        "click basic 1039\n"
        "click basic 1065\n"
        "wait 1000\n"
        "print calls\n"
        "print dialog basic\n"
        "print axis 1 0\n"
        "print axis 2 1\n"
        "print axis 3 2\n"
        "print axis 4 3\n"
        "print axis 5 0\n"
        "# one Esc in the main window stops them all\n"
        "key main Esc\n"
        "print calls\n"
        "wait 1000\n"
        "print axis 1 0\n"
        "print axis 2 1\n"
        "print axis 3 2\n"
        "print axis 4 3\n"
        "print axis 5 0\n"
        "# an interpolation, stopped from its own dialog\n"
        "click main 1002\n"
        "node advanced 1006 \"MCX-4 in Slot:2\"\n"
        "click advanced 1065\n"
        "wait 300\n"
        "print axis 2 0\n"
        "key advanced Esc\n"
        "wait 1000\n"
        "print axis 2 0\n"
        "print axis 2 1\n"
        "print list advanced 1121\n"
        "node basic 1005 \"MCX-4H in Slot:4\" \"Axis_X\"\n"
        "# a home search: Esc from inside its wait ends it, and the counters are zeroed\n"
        "click basic 1041\n"
        "click main 1000\n"
        "click basic 1064\n"
        "wait 300\n"
        "print axis 4 0\n"
        "key config Esc\n"
        "wait 1000\n"
        "print axis 4 0\n"
        "print list config 1010\n"
        "click config 1001\n"
        "key config Esc\n");
    // Cuts off the calls printed while the moves were set up. The first "dialog basic" line is the
    // mark, printed right after those calls, so everything from the stop onwards is still compared
    // in full.
    const auto from = out.find("dialog basic visible=1\n");
    // Fatal, since substr throws when it is given npos as its start.
    ASSERT_NE(from, std::string::npos) << out;
    // At speed 20000, one second gives 20000 pulses, and the position stays there after Esc. The
    // mask is 3 for the two-axis module and 15 for the others. The line to (10000,5000) at 2000
    // covers 600 along its path in 300 ms: 600 * 0.894 gives 536 for X, and 600 * 0.447 gives 268
    // for Y, which began at -20000 and so ends at -19732. The home search is caught at -3902 and
    // reads 0 afterwards. The last Esc goes to the closed Configuration dialog and is ignored.
    EXPECT_EQ(out.substr(from),
              "dialog basic visible=1\n"
              "axis 1 0 lp=20000 ep=20000 speed=20000 busy=1 servo=1\n"
              "axis 2 1 lp=-20000 ep=-20000 speed=20000 busy=1 servo=1\n"
              "axis 3 2 lp=20000 ep=20000 speed=20000 busy=1 servo=1\n"
              "axis 4 3 lp=20000 ep=20000 speed=20000 busy=1 servo=1\n"
              "axis 5 0 lp=20000 ep=20000 speed=20000 busy=1 servo=1\n"
              "call mcx2MF_STOP_SLOWLY(1,3)\n"
              "call mcx2MF_CLEAR_STOP(1)\n"
              "call mcx4MF_STOP_SLOWLY(2,15)\n"
              "call mcx4MF_CLEAR_STOP(2)\n"
              "call mcx4MF_STOP_SLOWLY(3,15)\n"
              "call mcx4MF_CLEAR_STOP(3)\n"
              "call mcx4H_STOP_SLOWLY(4,15)\n"
              "call mcx4H_CLEAR_STOP(4)\n"
              "call mcx4H_STOP_SLOWLY(5,15)\n"
              "call mcx4H_CLEAR_STOP(5)\n"
              "axis 1 0 lp=20000 ep=20000 speed=0 busy=0 servo=1\n"
              "axis 2 1 lp=-20000 ep=-20000 speed=0 busy=0 servo=1\n"
              "axis 3 2 lp=20000 ep=20000 speed=0 busy=0 servo=1\n"
              "axis 4 3 lp=20000 ep=20000 speed=0 busy=0 servo=1\n"
              "axis 5 0 lp=20000 ep=20000 speed=0 busy=0 servo=1\n"
              "axis 2 0 lp=536 ep=536 speed=2000 busy=1 servo=1\n"
              "axis 2 0 lp=536 ep=536 speed=0 busy=0 servo=1\n"
              "axis 2 1 lp=-19732 ep=-19732 speed=0 busy=0 servo=1\n"
              "row 0 tag=\" 0\" text=\"\" image=-1 selected=1\n"
              "row 1 tag=\" 1\" text=\"mcx2MF_STOP_SLOWLY(1,3)\" image=-1 selected=0\n"
              "row 2 tag=\" 2\" text=\"mcx2MF_CLEAR_STOP(1)\" image=-1 selected=1\n"
              "row 3 tag=\" 3\" text=\"mcx4MF_STOP_SLOWLY(2,15)\" image=-1 selected=0\n"
              "row 4 tag=\" 4\" text=\"mcx4MF_CLEAR_STOP(2)\" image=-1 selected=1\n"
              "row 5 tag=\" 5\" text=\"mcx4MF_STOP_SLOWLY(3,15)\" image=-1 selected=0\n"
              "row 6 tag=\" 6\" text=\"mcx4MF_CLEAR_STOP(3)\" image=-1 selected=1\n"
              "row 7 tag=\" 7\" text=\"mcx4H_STOP_SLOWLY(4,15)\" image=-1 selected=0\n"
              "row 8 tag=\" 8\" text=\"mcx4H_CLEAR_STOP(4)\" image=-1 selected=1\n"
              "row 9 tag=\" 9\" text=\"mcx4H_STOP_SLOWLY(5,15)\" image=-1 selected=0\n"
              "row 10 tag=\" 10\" text=\"mcx4H_CLEAR_STOP(5)\" image=-1 selected=1\n"
              "row 11 tag=\" 0\" text=\"\" image=-1 selected=1\n"
              "row 12 tag=\" 1\" text=\"mcx4MF_SET_VV(2,2000)\" image=-1 selected=0\n"
              "row 13 tag=\" 2\" text=\"mcx4MF_AXIS_ASSIGN(2,1,2,0)\" image=-1 selected=1\n"
              "row 14 tag=\" 3\" text=\"mcx4MF_VECTOR_SPEED(2,0)\" image=-1 selected=0\n"
              "row 15 tag=\" 4\" text=\"mcx4MF_LINE_2D(2,10000,5000)\" image=-1 selected=1\n"
              "axis 4 0 lp=-3902 ep=-3902 speed=5000 busy=1 servo=1\n"
              "axis 4 0 lp=0 ep=0 speed=0 busy=0 servo=1\n"
              "row 0 tag=\"Fun 0\" text=\"mcx2MF_STOP_SLOWLY(1,3)\" image=0 selected=0\n"
              "row 1 tag=\"Fun 0\" text=\"mcx2MF_CLEAR_STOP(1)\" image=0 selected=0\n"
              "row 2 tag=\"Fun 0\" text=\"mcx4MF_STOP_SLOWLY(2,15)\" image=0 selected=0\n"
              "row 3 tag=\"Fun 0\" text=\"mcx4MF_CLEAR_STOP(2)\" image=0 selected=0\n"
              "row 4 tag=\"Fun 0\" text=\"mcx4MF_STOP_SLOWLY(3,15)\" image=0 selected=0\n"
              "row 5 tag=\"Fun 0\" text=\"mcx4MF_CLEAR_STOP(3)\" image=0 selected=0\n"
              "row 6 tag=\"Fun 0\" text=\"mcx4H_STOP_SLOWLY(4,15)\" image=0 selected=0\n"
              "row 7 tag=\"Fun 0\" text=\"mcx4H_CLEAR_STOP(4)\" image=0 selected=0\n"
              "row 8 tag=\"Fun 0\" text=\"mcx4H_STOP_SLOWLY(5,15)\" image=0 selected=0\n"
              "row 9 tag=\"Fun 0\" text=\"mcx4H_CLEAR_STOP(5)\" image=0 selected=0\n"
              "ignored config Esc\n");
}

// Wrong names, a missing key and a surplus one are errors that stop the run, in contrast to a key
// sent to a hidden dialog, which is merely reported as ignored.
TEST(StopKeyScenario, BadKeyLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"key basic F4", "line 3: \"F4\" is not a key (Esc, F1, F2 or F3)"},
        {"key basic esc", "line 3: \"esc\" is not a key (Esc, F1, F2 or F3)"},
        {"key basic", "line 3: malformed \"key\" line"},
        {"key basic Esc Esc", "line 3: malformed \"key\" line"},
        {"key panel Esc", "line 3: unknown dialog \"panel\" (main, config, basic, advanced, help, rack or scope)"},
    };
    for (const Case& c : cases) {
        // Adds the scenario line to a failure message, which would otherwise not tell which case
        // of the loop failed.
        SCOPED_TRACE(c.line);
        try {
            scenarioTranscript(std::string("rack 2=E\nstart\n") + c.line + "\n");
            // Reached if the line was accepted without an error.
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            // Compares the full text, with the lists of valid keys and dialogs, so adding a key or
            // a dialog changes the expectation here.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        scenarioTranscript("key main Esc\n");
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_STREQ(e.what(), "line 1: the program has not started (no start line)");
    }
}

} // namespace
} // namespace tarvo::tools
