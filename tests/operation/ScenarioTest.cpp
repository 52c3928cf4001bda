// tarvo-script on the Basic Operation dialog: the lamps line and operator input delivered while a
// home search waits.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::tools {
namespace {

std::string run(const std::string& scenario) { return scenarioTranscript(scenario); }

TEST(BasicOperationScenario, PrintLampsNamesTheTenLampsInLayoutOrder) {
    const std::string out = run(
        "rack 3=E\n"
        "start\n"
        "print lamps\n");
    EXPECT_EQ(out,
              "lamp LMT- off\nlamp SLMT- off\nlamp HOME off\nlamp NHOME off\nlamp SLMT+ off\n"
              "lamp LMT+ off\nlamp DRV off\nlamp RDY off\nlamp ALM off\nlamp EMG off\n");
}

TEST(BasicOperationScenario, InputDuringAHomeSearchReachesTheProgramInsideTheWait) {
    const std::string out = run(
        "rack 3=E\n"
        "start\n"
        "click main 1000\n"
        "click config 1135\n"
        "wait 1000\n"
        "click main 1001\n"
        "node basic 1005 \"MCX-4 in Slot:3\" \"Axis_Y\"\n"
        "click basic 1041\n"
        "print calls\n"
        "click basic 1064\n"
        // From here on, inside the search's wait: stop it as an operator would.
        "print list basic 1035\n"
        "click basic 1039\n"
        "click basic 1064\n"
        "print control basic 1064\n"
        "wait 60000\n"
        "print list basic 1035\n");
    const auto firstList = out.find("row 7 tag=\" 7\" text=\"mcx4MF_HOME_START(3,2)\"");
    ASSERT_NE(firstList, std::string::npos) << out;
    // The list printed inside the wait ends with HOME_START: the zeroing rows come after the end.
    EXPECT_EQ(out.find("row 8 ", firstList) , out.find("row 8 tag=\" 8\" text=\"mcx4MF_SET_LP(3,2,0)\"", firstList));
    EXPECT_LT(out.find("row 7 "), out.find("control 1064"));
    EXPECT_LT(out.find("control 1064"), out.find("row 8 tag=\" 8\" text=\"mcx4MF_SET_LP(3,2,0)\""));
    EXPECT_NE(out.find("row 9 tag=\" 9\" text=\"mcx4MF_SET_EP(3,2,0)\""), std::string::npos);
    EXPECT_NE(out.find("control 1064 kind=button caption=\"       STOP\""), std::string::npos);
}

} // namespace
} // namespace tarvo::tools
