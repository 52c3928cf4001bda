// tarvo-script transcripts of operator sessions on the Advanced Feature dialog.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::tools {
namespace {

// The transcript without the Basic Operation dialog's lamp polls, which run all the time.
std::string run(const std::string& scenario) {
    std::istringstream in(scenarioTranscript(scenario));
    std::string kept, line;
    // The match is on the end of the function name plus its bracket, so a poll is dropped whatever
    // prefix it has: "mcx4H_GET_DI_ALL(" goes, "mcx4H_GET_LP(" stays. getline strips the newline,
    // so each kept line gets one back.
    while (std::getline(in, line))
        if (line.find("_GET_DI_ALL(") == std::string::npos && line.find("_GET_ERROR_CODE(") == std::string::npos)
            kept += line + '\n';
    return kept;
}

// Unlocks and shows the Advanced Feature dialog.
const char* const kOpen =
    "start\n"
    "click main 1000\n"
    "click config 1135\n"
    "wait 1000\n"
    "click main 1002\n"
    "print calls\n";

// The typed 250 is the second point argument of the arc and comes out as -250 because the move
// runs backward, while the arc still goes out as CCW. T-Curve on this arc gives vector speed 5,
// and this family gets SET_VV once, where the H family gets it again after SET_VSV.
TEST(AdvancedScenario, CircularBackwardOnAnMFModule) {
    // The std::string around the first literal is needed: kOpen is a pointer, and + can't join two
    // char pointers. Calls are printed once before the click on 1130, so the print after it lists
    // just the calls made since.
    const std::string out = run(std::string("rack 4=S\n") + kOpen +
                                "click advanced 1097\n"
                                "click advanced 1102\n"
                                "type advanced 1112 \"250\"\n"
                                "print calls\n"
                                "click advanced 1130\n"
                                "print list advanced 1121\n"
                                "print calls\n"
                                "print control advanced 1062\n"
                                "print control advanced 1099\n");
    // Output before the first servo-off call is not pinned. If that call is missing, find gives
    // npos and substr throws std::out_of_range, so the test fails here and not in the comparison.
    const std::string tail = out.substr(out.find("call mcx4MF_SERVO_OFF"));
    EXPECT_EQ(tail,
              "call mcx4MF_SERVO_OFF(4,7)\n"
              "row 0 tag=\" 0\" text=\"\" image=-1 selected=1\n"
              "row 1 tag=\" 1\" text=\"mcx4MF_SET_VV(4,2000)\" image=-1 selected=0\n"
              "row 2 tag=\" 2\" text=\"mcx4MF_AXIS_ASSIGN(4,1,2,0)\" image=-1 selected=1\n"
              "row 3 tag=\" 3\" text=\"mcx4MF_VECTOR_SPEED(4,5)\" image=-1 selected=0\n"
              "row 4 tag=\" 4\" text=\"mcx4MF_SET_VSV(4,500)\" image=-1 selected=1\n"
              "row 5 tag=\" 5\" text=\"mcx4MF_SET_VA(4,1000)\" image=-1 selected=0\n"
              "row 6 tag=\" 6\" text=\"mcx4MF_SET_VAO(4,20)\" image=-1 selected=1\n"
              "row 7 tag=\" 7\" text=\"mcx4MF_ARC_CCW(4,-10000,-250,-10000,-5000)\" image=-1 selected=0\n"
              "call mcx4MF_SET_VV(4,2000)\n"
              "call mcx4MF_AXIS_ASSIGN(4,1,2,0)\n"
              "call mcx4MF_VECTOR_SPEED(4,5)\n"
              "call mcx4MF_SET_VSV(4,500)\n"
              "call mcx4MF_SET_VA(4,1000)\n"
              "call mcx4MF_SET_VAO(4,20)\n"
              "call mcx4MF_ARC_CCW(4,-10000,-250,-10000,-5000)\n"
              "control 1062 kind=button caption=\"CCW\" text=\"\" enabled=1 visible=1 checked=0 selection=-1 image=-1\n"
              "control 1099 kind=radio caption=\"T-Curve\" text=\"\" enabled=0 visible=1 checked=1 selection=-1 "
              "image=-1\n");
}

// The trees show the selection at different depths: the dialog's own tree lists modules only and
// marks slot 5, while the configuration tree marks Axis_U and leaves its module at selected=0. The
// slow stop then goes to slot 5 with axis value 8, which shows that the pick held.
TEST(AdvancedScenario, AnAxisPickedInTheConfigurationTreeHoldsWhileThisTreeFollows) {
    const std::string out = run(std::string("rack 2=E 5=D\n") + kOpen +
                                "click main 1000\n"
                                "node config 1004 \"MCX-4H in Slot:5\" \"Axis_U\"\n"
                                "wait 200\n"
                                "print tree advanced 1006\n"
                                "print tree config 1004\n"
                                "click advanced 1123\n"
                                "print calls\n");
    // Both trees print this node. find stops at the first, in the dialog's tree, so the tail
    // covers both trees and the calls.
    const std::string tail = out.substr(out.find("node \"MCX-4 in Slot:2\""));
    EXPECT_EQ(tail,
              "node \"MCX-4 in Slot:2\" selected=0\n"
              "node \"MCX-4H in Slot:5\" selected=1\n"
              "node \"MCX-4 in Slot:2\" selected=0\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=0\n"
              "  node \"Axis_Z\" selected=0\n"
              "  node \"Axis_U\" selected=0\n"
              "node \"MCX-4H in Slot:5\" selected=0\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=0\n"
              "  node \"Axis_Z\" selected=0\n"
              "  node \"Axis_U\" selected=1\n"
              "call mcx4H_GET_LP(5,1)\n"
              "call mcx4H_GET_LP(5,2)\n"
              "call mcx4H_GET_EP(5,1)\n"
              "call mcx4H_GET_EP(5,2)\n"
              "call mcx4H_STOP_SLOWLY(5,8)\n"
              "call mcx4H_CLEAR_STOP(5)\n");
}

// The click on 1131 starts timer 1, while timer 2 already runs when the dialog opens. Hiding the
// dialog does not stop timer 1: it still reads running=1 after the click on 1001.
TEST(AdvancedScenario, ThePositionTimerRunsFromAPressUntilStop) {
    const std::string out = run(std::string("rack 1=U\n") + kOpen +
                                "print timer advanced 1\n"
                                "print timer advanced 2\n"
                                "click advanced 1131\n"
                                "print timer advanced 1\n"
                                "click advanced 1001\n"
                                "print timer advanced 1\n"
                                "click advanced 1064\n"
                                "print timer advanced 1\n");
    // Return hides the dialog, so the click on the stop sign after it is ignored.
    EXPECT_EQ(out.substr(out.find("timer")),
              "timer advanced 1 running=0\n"
              "timer advanced 2 running=1\n"
              "timer advanced 1 running=1\n"
              "timer advanced 1 running=1\n"
              "ignored advanced 1064\n"
              "timer advanced 1 running=1\n");
}

} // namespace
} // namespace tarvo::tools
