#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::tools {
namespace {

// A short name for the call; the error test relies on exceptions passing through it unchanged.
std::string run(const std::string& scenario) { return scenarioTranscript(scenario); }

// Comment and blank lines produce no output. The byte 67 in slot 7 is no known module, so it gets
// neither a tree node nor a call, and the run goes on. The second "print calls" prints nothing
// because the first has already shown all calls up to then. The tree can be printed while its
// dialog is hidden, and the first module found is the selected one.
TEST(Scenario, TranscriptOfAStartOnAGivenRack) {
    const std::string out = run(
        "# rack with an unknown byte\n"
        "rack 2=R 5=E 7=67\n"
        "\n"
        "start\n"
        "print tree config 1004\n"
        "print calls\n"
        "print calls\n"
        "print dialog main\n"
        "print dialog config\n"
        "print control config 1004\n");
    EXPECT_EQ(out,
              "node \"MCX-2 in Slot:2\" selected=1\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=0\n"
              "node \"MCX-4 in Slot:5\" selected=0\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=0\n"
              "  node \"Axis_Z\" selected=0\n"
              "  node \"Axis_U\" selected=0\n"
              "call mcx2MF_REGISTRATION(2,2)\n"
              "call mcx2MF_RESET_CARD(2)\n"
              "call mcx4MF_REGISTRATION(5,5)\n"
              "call mcx4MF_RESET_CARD(5)\n"
              "dialog main visible=1\n"
              "dialog config visible=0\n"
              "control 1004 kind=tree caption=\"\" text=\"MCX-2 in Slot:2\" enabled=1 visible=1 checked=0 "
              "selection=-1 image=-1\n");
}

// The code letter is stored as its character value, so U in slot 7 appears as 85 in the last of
// eight places. With the module node selected, not one axis, axisMask is 15, that is 1 + 2 + 4 +
// 8, and axisIndex is 4, one past the axis indexes 0 to 3.
TEST(Scenario, StatePrintsEveryField) {
    const std::string out = run("rack 7=U\nstart\nprint state\n");
    EXPECT_EQ(out,
              "state moduleCodes=0,0,0,0,0,0,0,85\n"
              "state moduleLabels=\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"MCX-4A in Slot:7\"\n"
              "state currentSlot=7\n"
              "state axisIndex=4\n"
              "state axisMask=15\n"
              "state selectedModuleText=\"MCX-4A in Slot:7\"\n"
              "state selectedAxisText=\"\"\n"
              "state selectionIsModule=1\n"
              "state configSelectionChanged=1\n"
              "state basicSelectionChanged=0\n"
              "state advancedSelectionChanged=0\n"
              "state settingsSaved=0\n");
}

// Ignored input is reported in the transcript and the run goes on; it is not an error. The same
// node line is sent twice: it is ignored while the dialog is hidden and selects Axis_Y after the
// click on 1140.
TEST(Scenario, InputToHiddenOrDisabledControlsIsIgnored) {
    const std::string out = run(
        "rack 1=E\nstart\n"
        "click main 1002\n"          // disabled
        "node config 1004 \"MCX-4 in Slot:1\" \"Axis_Y\"\n"  // dialog hidden
        "click main 1140\n"
        "node config 1004 \"MCX-4 in Slot:1\" \"Axis_Y\"\n"
        "print tree config 1004\n");
    EXPECT_EQ(out,
              "ignored main 1002\n"
              "ignored config 1004\n"
              "node \"MCX-4 in Slot:1\" selected=0\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=1\n"
              "  node \"Axis_Z\" selected=0\n"
              "  node \"Axis_U\" selected=0\n");
}

// Looks at one button after 998 ms and at another after a further 100000 ms. The virtual clock
// makes such a long wait cheap.
TEST(Scenario, GatingFollowsTheVirtualClock) {
    // Nothing saves yet in this build of the dialogs: the buttons stay disabled however long.
    const std::string out = run("rack 1=E\nstart\nwait 998\nprint control main 1002\nwait 100000\n"
                                "print control main 1146\n");
    EXPECT_EQ(out,
              "control 1002 kind=button caption=\"         Advanced Feature\" text=\"\" enabled=0 visible=1 "
              "checked=0 selection=-1 image=-1\n"
              "control 1146 kind=picture caption=\"\" text=\"\" enabled=0 visible=1 checked=0 selection=-1 "
              "image=164\n");
}

// One faulty scenario and the error it must raise.
struct ErrorCase {
    const char* scenario;
    int line;
    // A piece of the message, looked for with find, so the text around it is left open.
    const char* message;
};

TEST(Scenario, BadLinesStopTheRunNamingTheLine) {
    const ErrorCase cases[] = {
        {"start\nfly away\n", 2, "unknown command \"fly\""},
        {"start\nclick nowhere 1000\n", 2, "unknown dialog \"nowhere\""},
        {"start\nclick main 4242\n", 2, "unknown control 4242"},
        {"start\nclick main abc\n", 2, "\"abc\" is not a control identifier"},
        {"click main 1000\n", 1, "the program has not started"},
        {"start\nrack 1=E\n", 2, "\"rack\" must come before start"},
        {"rack 8=E\n", 1, "slot 1 to 7"},
        {"rack 1=Q\n", 1, "the code is not D, E, R, S, U or 0 to 255"},
        {"rack 1=256\n", 1, "the code is not"},
        {"start\nwait -5\n", 2, "is not a time"},
        {"start\nwait\n", 2, "malformed \"wait\" line"},
        {"start\ntype main 1000 \"unterminated\n", 2, "text without closing quote"},
        {"start\ntype main 1000 \"a\\q\"\n", 2, "bad escape"},
        {"start\ntype main 1000 plain\n", 2, "double quotes"},
        {"start\nclick main 1000\nnode config 1004 \"MCX-9 in Slot:1\"\n", 3, "no such node"},
        {"start\nchoose main 1000 0\n", 2, "is not a drop-down list"},
        {"start\nprint list main 1000\n", 2, "is not a list"},
        {"start\nprint nothing\n", 2, "unknown print \"nothing\""},
        {"start\nanswer maybe\n", 2, "answer yes, no or ok"},
        {"start\nstart\n", 2, "\"start\" must come before start"},
        {"folder /no/such/folder/anywhere\nstart\n", 2, "no folder"},
        {"start\nshot main x.png\n", 2, "screenshots need the desktop build"},
        {"start\nkey main F3\nview scope TracePlot 10 5 0 1\n", 3, "a view goes from FROM to a greater TO"},
        {"start\nkey main F3\nview scope TracePlot 0 10 1 1\n", 3, "from LOW to a greater HIGH"},
        {"start\nkey main F3\nview scope TracePlot 0 1e400 0 1\n", 3, "\"1e400\" is not a number"},
        {"start\nkey main F3\nview scope TracePlot 0 nan 0 1\n", 3, "\"nan\" is not a number"},
        {"start\nkey main F3\nview scope TracePlot 0 1,5 0 1\n", 3, "\"1,5\" is not a number"},
        {"start\nkey main F3\nview scope TracePlot 0 10 0 1 auto\n", 3, "\"auto\" is not fit"},
        {"start\nkey main F3\nview scope TracePlot 0 10 0\n", 3, "malformed \"view\" line"},
        {"start\nview main 1000 0 10 0 1\n", 2, "control 1000 is not a plot"},
        {"start\nkey main F3\ncursor scope TracePlot 3 100\n", 3, "\"3\" is not a cursor (1 or 2)"},
        {"start\nkey main F3\ncursor scope TracePlot 1 soon\n", 3, "\"soon\" is not a time"},
        {"start\nprint captures now\n", 2, "malformed \"print\" line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        try {
            run(c.scenario);
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Blanks at the ends and between words add no words, so the line gives five, the last being an
// empty text. That one exists because of its quotes, and the quoted flag tells it from a word that
// isn't there.
TEST(Scenario, WordsAndQuotes) {
    const auto w = splitWords("  type basic 1044 \"say \\\"hi\\\" \\\\ there\"  \"\" ");
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].text, "type");
    EXPECT_FALSE(w[0].quoted);
    EXPECT_EQ(w[3].text, "say \"hi\" \\ there");
    EXPECT_TRUE(w[3].quoted);
    EXPECT_EQ(w[4].text, "");
    EXPECT_TRUE(w[4].quoted);
    // The way back: quotes and backslashes get a backslash in front, and the whole is put in
    // quotes, so splitWords can read it again.
    EXPECT_EQ(quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

} // namespace
} // namespace tarvo::tools
