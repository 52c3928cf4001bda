// axis-fault lines on every family, watched the way the operator watches an axis: the Basic
// Operation dialog's LP, EP and position error fields and its lamps, after a Forward move of
// 10000 pulses towards a limit switch at 8000. The program knows nothing of the faults; it sees
// only what the libraries report.
#include "tests/files/TempFolder.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvo::tools {
namespace {

struct Module {
    int slot;
    const char* label;
    bool twoAxis;
};
constexpr Module kModules[] = {{1, "MCX-2 in Slot:1", true},
                               {2, "MCX-4 in Slot:2", false},
                               {3, "MCX-4A in Slot:3", false},
                               {4, "MCX-4F in Slot:4", false},
                               {5, "MCX-4H in Slot:5", false}};

// A rack of every family, each X axis with its + limit switch at 8000.
class FaultRack {
public:
    FaultRack() {
        std::string rack;
        for (const Module& m : kModules) rack += "axis " + std::to_string(m.slot) + " X lmt+=8000\n";
        rack += "1 R\n2 E\n3 U\n4 S\n5 D\n";
        folder_.write("rack.txt", rack);
    }
    // Start, the alarm input enabled for X in the Configuration dialog, Basic Operation on X.
    std::string head(const Module& m) const {
        const std::string node = std::string(" \"") + m.label + "\" \"Axis_X\"\n";
        return "folder " + folder_.path() + "\nstart\nclick main 1000\nnode config 1004" + node +
               "click config 1020\nclick config 1007\nnode basic 1005" + node;
    }

private:
    testing::TempFolder folder_;
};

// LP, EP, position error and the lit lamps, as one line.
std::string watched(const std::string& transcript) {
    std::istringstream in(transcript);
    std::string line, out;
    while (std::getline(in, line)) {
        for (const char* field : {"control 1057 ", "control 1058 ", "control 1059 "})
            if (line.rfind(field, 0) == 0) {
                const auto t = line.find("text=\"") + 6;
                out += line.substr(t, line.find('"', t) - t) + ' ';
            }
        if (line.rfind("lamp ", 0) == 0 && line.size() > 3 && line.compare(line.size() - 3, 3, " on") == 0)
            out += line.substr(5, line.size() - 8) + ' ';
    }
    return out;
}

constexpr const char* kWatch = "print control basic 1057\nprint control basic 1058\nprint control basic 1059\nprint lamps\n";

TEST(AxisFaultScenario, EachFaultShowsOnEveryFamilyAsOnAMachine) {
    struct Case {
        const char* fault;  // the axis-fault line's arguments, "" for none
        const char* fourAxis;
        const char* twoAxis;
    };
    // The MCX-2 reads a limit switch as EMG, ALM, LMT+ and LMT- (its own status word), and NHOME
    // is lit at rest (docs/simulated-modules.md).
    const Case cases[] = {
        {"", "8000 8000 0 LMT+ RDY ", "8000 8000 0 LMT- NHOME LMT+ ALM EMG "},
        // The encoder counts 3 of 4: an error that grows with the travel.
        {"slip 1 4", "8000 6000 2000 LMT+ RDY ", "8000 6000 2000 LMT- NHOME LMT+ ALM EMG "},
        {"dead-encoder", "8000 0 8000 LMT+ RDY ", "8000 0 8000 LMT- NHOME LMT+ ALM EMG "},
        // The pulses all go out, the machine never reaches the switch.
        {"stuck", "10000 0 10000 RDY ", "10000 0 10000 NHOME RDY "},
        // The drive alarms after 4000 pulses; enabled, ALM stops the axis there.
        {"alarm after 4000", "4000 4000 0 ALM ", "4000 4000 0 NHOME ALM EMG "},
        {"alarm", "0 0 0 ALM ", "0 0 0 NHOME ALM EMG "},
    };
    const FaultRack rack;
    for (const Module& m : kModules)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.label) + ": " + c.fault);
            std::string s = rack.head(m);
            if (*c.fault) s += "axis-fault " + std::to_string(m.slot) + " 0 " + c.fault + "\n";
            s += "click basic 1065\nwait 3000\n";
            s += kWatch;
            EXPECT_EQ(watched(scenarioTranscript(s)), m.twoAxis ? c.twoAxis : c.fourAxis);
        }
}

// Cleared, the machine is sound again from where it is, and what the counters counted stays:
// after Forward under the fault, the clear, then Backward (10000 pulses).
TEST(AxisFaultScenario, ClearingAFaultLetsTheMachineGoOnFromWhereItIs) {
    struct Case {
        const char* fault;
        const char* fourAxis;
        const char* twoAxis;
    };
    const Case cases[] = {
        // The machine stood at 0 while LP went to 10000: it goes back onto the home dog.
        {"stuck", "0 -10000 10000 HOME NHOME RDY ", "0 -10000 10000 HOME NHOME RDY "},
        // Stopped at 4000 by the alarm, back past the home dog.
        {"alarm after 4000", "-6000 -6000 0 HOME NHOME RDY ", "-6000 -6000 0 HOME NHOME RDY "},
        // 4000 of the 8000 pulses to the switch counted, then every pulse of the way back.
        {"slip 1 2", "-2000 -6000 4000 NHOME RDY ", "-2000 -6000 4000 NHOME RDY "},
    };
    const FaultRack rack;
    for (const Module& m : kModules)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.label) + ": " + c.fault);
            const std::string slot = std::to_string(m.slot);
            std::string s = rack.head(m) + "axis-fault " + slot + " 0 " + c.fault + "\n";
            s += "click basic 1065\nwait 3000\naxis-fault " + slot + " 0 clear\n";
            s += "click basic 1062\nwait 3000\n";
            s += kWatch;
            s += "print faults " + slot + " 0\n";
            const std::string out = scenarioTranscript(s);
            EXPECT_EQ(watched(out), m.twoAxis ? c.twoAxis : c.fourAxis);
            EXPECT_NE(out.find("faults " + slot + " 0 none\n"), std::string::npos);
        }
}

// Reached, the chattering switch's lamp goes out and on again while it chatters, then stays lit;
// the axis stopped at the first contact all the same.
TEST(AxisFaultScenario, AChatteringLimitSwitchFlickersItsLampThenStaysLit) {
    const FaultRack rack;
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.label);
        std::string s = rack.head(m) + "axis-fault " + std::to_string(m.slot) + " 0 chatter 300\nclick basic 1065\n";
        for (int i = 0; i < 120; ++i) s += "wait 10\nprint lamps\n";
        s += "print control basic 1057\n";
        const std::string out = scenarioTranscript(s);
        std::string lamp;  // LMT+ every 10 ms
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("lamp LMT+ ", 0) == 0) lamp += line == "lamp LMT+ on" ? '1' : '0';
        ASSERT_EQ(lamp.size(), 120u);
        const auto first = lamp.find('1');
        ASSERT_NE(first, std::string::npos);
        const std::string chatter = lamp.substr(first, 30);  // 300 ms
        EXPECT_NE(chatter.find("10"), std::string::npos) << lamp;
        EXPECT_NE(chatter.find("01"), std::string::npos) << lamp;
        EXPECT_EQ(lamp.find('0', first + 31), std::string::npos) << lamp;
        EXPECT_NE(out.find("control 1057 kind=edit caption=\"\" text=\"8000\""), std::string::npos);
    }
}

TEST(AxisFaultScenario, BadAxisFaultLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"axis-fault 4 0 slip 5 4", "line 2: a slip cannot lose more pulses (5) than it counts (4)"},
        {"axis-fault 4 0 slip 0 4", "line 2: \"0\" is not a number of pulses 1 to 2147483647"},
        {"axis-fault 4 0 slip 1 2147483648", "line 2: \"2147483648\" is not a number of pulses 1 to 2147483647"},
        {"axis-fault 4 0 slip 1", "line 2: slip N M: the encoder loses N of every M pulses"},
        {"axis-fault 4 0 alarm before 4", "line 2: alarm, or alarm after N pulses"},
        {"axis-fault 4 0 alarm after", "line 2: alarm, or alarm after N pulses"},
        {"axis-fault 4 0 alarm after -1", "line 2: \"-1\" is not a number of pulses 0 to 2147483647"},
        {"axis-fault 4 0 chatter 0", "line 2: \"0\" is not a time of 1 to 60000 ms"},
        {"axis-fault 4 0 chatter 60001", "line 2: \"60001\" is not a time of 1 to 60000 ms"},
        {"axis-fault 4 0 wobble",
         "line 2: \"wobble\" is not a fault (slip N M, dead-encoder, stuck, alarm [after N], chatter MS, clear)"},
        {"axis-fault 4 0 stuck now", "line 2: malformed \"axis-fault\" line"},
        {"axis-fault 4 0 clear wobble", "line 2: \"wobble\" is not a fault (slip, dead-encoder, stuck, alarm, chatter)"},
        {"axis-fault 4 0 clear stuck now", "line 2: malformed \"axis-fault\" line"},
        {"axis-fault 4 0", "line 2: malformed \"axis-fault\" line"},
        {"axis-fault 3 0 stuck", "line 2: slot 3 has no motion module with axis 0"},
        {"axis-fault 2 2 stuck", "line 2: slot 2 has no motion module with axis 2"},
        {"axis-fault 8 0 stuck", "line 2: \"8\" is not a slot 1 to 7"},
        {"print faults 4", "line 2: malformed \"print\" line"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.line);
        try {
            scenarioTranscript(std::string("start\n") + tc.line + "\n");
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            EXPECT_STREQ(e.what(), tc.message);
        }
    }
}

TEST(AxisFaultScenario, PrintFaultsShowsWhatIsSetAndCleared) {
    EXPECT_EQ(scenarioTranscript("start\n"
                                 "print faults 4 1\n"
                                 "axis-fault 4 1 chatter 40\n"
                                 "axis-fault 4 1 slip 2 100\n"
                                 "axis-fault 4 1 alarm after 500\n"
                                 "print faults 4 1\n"
                                 "axis-fault 4 1 clear slip\n"
                                 "axis-fault 4 1 alarm\n"
                                 "axis-fault 2 0 dead-encoder\n"
                                 "axis-fault 2 0 stuck\n"
                                 "print faults 4 1\n"
                                 "print faults 2 0\n"
                                 "axis-fault 4 1 clear\n"
                                 "print faults 4 1\n"),
              "faults 4 1 none\n"
              "faults 4 1 slip:2/100,alarm-after:500,chatter:40\n"
              "faults 4 1 alarm,chatter:40\n"
              "faults 2 0 dead-encoder,stuck\n"
              "faults 4 1 none\n");
}

} // namespace
} // namespace tarvo::tools
