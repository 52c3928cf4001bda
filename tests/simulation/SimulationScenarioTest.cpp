// Scenario lines that reach the simulated axes: input, print axis.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvo::tools {
namespace {

std::string run(const std::string& scenario) { return scenarioTranscript(scenario); }

TEST(SimulationScenario, PrintAxisShowsCountersSpeedAndStates) {
    EXPECT_EQ(run("start\nprint axis 4 1\nprint axis 2 0\n"),
              "axis 4 1 lp=0 ep=0 speed=0 busy=0 servo=1\n"
              "axis 2 0 lp=0 ep=0 speed=0 busy=0 servo=1\n");
}

TEST(SimulationScenario, BadAxisAndInputLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"print axis 3 0", "line 2: slot 3 has no motion module with axis 0"},
        {"print axis 2 2", "line 2: slot 2 has no motion module with axis 2"},
        {"print axis 8 0", "line 2: \"8\" is not a slot 1 to 7"},
        {"print axis 4 4", "line 2: \"4\" is not an axis 0 to 3"},
        {"print axis 4", "line 2: malformed \"print\" line"},
        {"input 4 0 LMT on", "line 2: \"LMT\" is not an input (LMT+, LMT-, NHOME, HOME, Z, EMG, ALM, INP)"},
        {"input 4 0 EMG yes", "line 2: an input is switched on or off"},
        {"input 5 0 EMG on", "line 2: slot 5 has no motion module with axis 0"},
        {"input 4 0 EMG", "line 2: malformed \"input\" line"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.line);
        try {
            run(std::string("start\n") + tc.line + "\n");
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            EXPECT_STREQ(e.what(), tc.message);
        }
    }
}

// The Basic Operation dialog puts the MCX-4's Y axis under the hand wheel (10000 pulses per
// detent); turning it moves the axis over virtual time.
TEST(SimulationScenario, HandWheelMovesAnAxisUnderManualPulser) {
    const std::string out = run(
        "start\n"
        "click main 1000\n"
        "click config 1007\n"
        "node basic 1005 \"MCX-4 in Slot:4\" \"Axis_Y\"\n"
        "click basic 1040\n"
        "click basic 1065\n"
        "wheel 4 1 2\n"
        "print axis 4 1\n"
        "wait 5000\n"
        "print axis 4 1\n"
        "wheel 4 1 -3\n"
        "wait 5000\n"
        "print axis 4 1\n");
    EXPECT_EQ(out,
              "box caption=\"Information\" text=\"Save all of settings?\" buttons=yesno icon=question answer=yes\n"
              "axis 4 1 lp=0 ep=0 speed=20000 busy=1 servo=1\n"
              "axis 4 1 lp=20000 ep=20000 speed=0 busy=0 servo=1\n"
              "axis 4 1 lp=-10000 ep=-10000 speed=0 busy=0 servo=1\n");
}

// The transcript without the message boxes of leaving the Configuration dialog.
std::string withoutBoxes(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("box ", 0) != 0) kept += line + "\n";
    return kept;
}

constexpr const char* kToBasicOperation = "start\nclick main 1000\nclick config 1007\n";

// The Basic Operation lamps follow the simulated inputs and the drive.
TEST(SimulationScenario, LampsFollowTheSimulatedAxis) {
    const std::string out = withoutBoxes(run(std::string(kToBasicOperation) +
                                             "node basic 1005 \"MCX-4 in Slot:4\" \"Axis_Y\"\n"
                                             "wait 100\n"
                                             "print control basic 1092\n"  // EMG
                                             "input 4 1 EMG on\n"
                                             "wait 100\n"
                                             "print control basic 1092\n"
                                             "input 4 1 EMG off\n"
                                             "click basic 1065\n"  // Forward: 10000 pulses at 20000 pps
                                             "wait 200\n"
                                             "print control basic 1089\n"  // DRV
                                             "print axis 4 1\n"
                                             "wait 1000\n"
                                             "print control basic 1089\n"
                                             "print axis 4 1\n"));
    const std::string lit = " kind=picture caption=\"\" text=\"\" enabled=1 visible=1 checked=0 selection=-1 image=148\n";
    const std::string dark = " kind=picture caption=\"\" text=\"\" enabled=1 visible=1 checked=0 selection=-1 image=147\n";
    EXPECT_EQ(out, "control 1092" + dark + "control 1092" + lit + "control 1089" + lit +
                       "axis 4 1 lp=4000 ep=4000 speed=20000 busy=1 servo=1\n" + "control 1089" + dark +
                       "axis 4 1 lp=10000 ep=10000 speed=0 busy=0 servo=1\n");
}

// A home search takes its time on the four-axis module (the scenario goes on inside the wait) and
// none that the scenario sees on the two-axis one (AUTO_HOME returns at the search's end).
TEST(SimulationScenario, HomeSearchesRunOverVirtualTime) {
    const std::string out = withoutBoxes(run(std::string(kToBasicOperation) +
                                             "node basic 1005 \"MCX-4 in Slot:4\" \"Axis_Y\"\n"
                                             "click basic 1065\n"
                                             "wait 1000\n"
                                             "click basic 1041\n"  // HOME
                                             "click basic 1064\n"  // STOP starts the search
                                             "wait 300\n"
                                             "print axis 4 1\n"
                                             "wait 30000\n"
                                             "print axis 4 1\n"
                                             "node basic 1005 \"MCX-2 in Slot:2\" \"Axis_X\"\n"
                                             "click basic 1041\n"
                                             "click basic 1064\n"
                                             "print axis 2 0\n"));
    EXPECT_EQ(out,
              "axis 4 1 lp=-5255 ep=-5255 speed=43000 busy=1 servo=1\n"
              "axis 4 1 lp=0 ep=0 speed=0 busy=0 servo=1\n"
              "axis 2 0 lp=0 ep=0 speed=0 busy=0 servo=1\n");
}

// The speeds of the "print axis" lines of a transcript, in order.
std::vector<long> speedsOf(const std::string& out) {
    std::vector<long> speeds;
    for (std::size_t at = out.find(" speed="); at != std::string::npos; at = out.find(" speed=", at + 1))
        speeds.push_back(std::stol(out.substr(at + 7)));
    return speeds;
}

// A home search on the MCX-4F speeding up at its T-curve; the operator chooses S-Curve (K 500) and
// presses Backward, which in the home mode loads V 20000, SV 20000 and the S-curve, and then Stop in
// Advanced Feature: the axis slows down from the speed it had to SV and stops.
TEST(SimulationScenario, StopDuringAHomeSearchAfterAnSCurveChosenSlowsTheAxisDown) {
    std::string scenario = "rack 5=S\n" + std::string(kToBasicOperation) +
                           "node basic 1005 \"MCX-4F in Slot:5\" \"Axis_X\"\n"
                           "type basic OutputPulse \"200000\"\n"
                           "click basic Forward\n"
                           "wait 11000\n"
                           "click basic Home\n"
                           "click basic Stop\n"  // starts the search; what follows runs inside its wait
                           "wait 150\n"
                           "click basic SCurve\n"
                           "node basic 1005 \"MCX-4F in Slot:5\" \"Axis_Y\"\n"
                           "node basic 1005 \"MCX-4F in Slot:5\" \"Axis_X\"\n"
                           "click basic Backward\n"
                           "click main AdvancedFeature\n"
                           "node advanced 1006 \"MCX-4F in Slot:5\"\n"
                           "print axis 5 0\n"
                           "click advanced Stop\n";
    for (int i = 0; i < 20; ++i) scenario += "wait 1000\nprint axis 5 0\n";
    const std::vector<long> speeds = speedsOf(run(scenario));
    ASSERT_EQ(speeds.size(), 21u);
    EXPECT_EQ(speeds.front(), 45000) << "accelerating at the stop";
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_LE(speeds[i], speeds[i - 1]) << "print " << i;
    EXPECT_EQ(speeds.back(), 0) << "at rest";
}

// A two-axis axis driven into its minus limit stands on the home dog: the lamps show the limit
// (the two-axis rule shows any limit as EMG, ALM, LMT+ and LMT-), not the home switch and LMT+.
TEST(SimulationScenario, TwoAxisLampsShowTheMinusLimitOnTheHomeDog) {
    const std::string out = withoutBoxes(run(std::string(kToBasicOperation) +
                                             "node basic 1005 \"MCX-2 in Slot:2\" \"Axis_X\"\n"
                                             "click basic Continuous\n"
                                             "type basic DriveVelocity \"200000\"\n"
                                             "click basic Backward\n"
                                             "wait 6000\n"
                                             "print axis 2 0\n"
                                             "print lamps\n"));
    EXPECT_EQ(out,
              "axis 2 0 lp=-1000000 ep=-1000000 speed=0 busy=0 servo=1\n"
              "lamp LMT- on\nlamp SLMT- off\nlamp HOME off\nlamp NHOME on\nlamp SLMT+ off\n"
              "lamp LMT+ on\nlamp DRV off\nlamp RDY off\nlamp ALM on\nlamp EMG on\n");
}

TEST(SimulationScenario, BadWheelLinesNameTheLine) {
    for (const char* line : {"wheel 4 1", "wheel 4 1 x", "wheel 4 1 1000001", "wheel 3 0 1"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(run(std::string("start\n") + line + "\n"), ScenarioError);
    }
}

TEST(SimulationScenario, InputBeforeStartIsAnError) {
    EXPECT_THROW(run("input 4 0 EMG on\n"), ScenarioError);
}

} // namespace
} // namespace tarvo::tools
