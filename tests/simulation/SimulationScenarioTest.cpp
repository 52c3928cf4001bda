// Scenario lines that reach the simulated axes: input, print axis.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::tools {
namespace {

std::string run(const std::string& scenario) {
    std::ostringstream out;
    runScenario(scenario, out);
    return out.str();
}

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

TEST(SimulationScenario, InputBeforeStartIsAnError) {
    EXPECT_THROW(run("input 4 0 EMG on\n"), ScenarioError);
}

} // namespace
} // namespace tarvo::tools
