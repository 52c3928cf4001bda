// Scenario features for a newcomer: controls named by their layout constants, echoed lines,
// close requests that do what the dialog's Return does, paths from the scenario's folder.
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvo::tools {
namespace {

std::string run(const std::string& scenario, const ScenarioOptions& options = {}) {
    std::ostringstream out;
    runScenario(scenario, out, options);
    return out.str();
}

std::string errorOf(const std::string& scenario) {
    try {
        run(scenario);
    } catch (const ScenarioError& e) {
        return e.what();
    }
    return "no error";
}

// The same session written with numbers and with names gives the same transcript.
struct NamedCase {
    const char* name;
    const char* byNumber;
    const char* byName;
};
void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

class NamedControls : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NamedControls, GiveTheTranscriptOfTheirNumbers) {
    const std::string start = "rack 2=R 4=E\nstart\nclick main 1000\n";
    const std::string byNumber = run(start + GetParam().byNumber);
    EXPECT_EQ(run(start + GetParam().byName), byNumber);
    EXPECT_NE(byNumber, "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NamedControls,
    ::testing::Values(
        NamedCase{"Click", "click main 1000\nprint dialog config\nprint calls\n",
                  "click main Configuration\nprint dialog config\nprint calls\n"},
        NamedCase{"ChooseAndPrintControl",
                  "choose config 1009 2\nprint calls\nprint control config 1009\n",
                  "choose config PulseMode 2\nprint calls\nprint control config PulseMode\n"},
        NamedCase{"TypeAndNode",
                  "node config 1004 \"MCX-4 in Slot:4\" \"Axis_Y\"\ntype config 1031 \"12\"\n"
                  "print control config 1031\nprint tree config 1004\n",
                  "node config Tree \"MCX-4 in Slot:4\" \"Axis_Y\"\ntype config RingCounterValue \"12\"\n"
                  "print control config RingCounterValue\nprint tree config Tree\n"},
        NamedCase{"ListOfAnotherDialog", "print list basic 1035\nprint control basic 1065\n",
                  "print list basic CommandList\nprint control basic Forward\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamedControls, AnUnknownNameStopsTheRunAtItsLine) {
    EXPECT_EQ(errorOf("start\nclick config Forward\n"),
              "line 2: \"Forward\" is not a control identifier: no control of config has that name "
              "(names in docs/controls.md)");
    EXPECT_EQ(errorOf("start\n\nclick config IconSaveConfig\n"),
              "line 3: \"IconSaveConfig\" is not a control identifier: no control of config has that "
              "name (names in docs/controls.md)");
    EXPECT_EQ(errorOf("start\nclick config 12x\n"), "line 2: \"12x\" is not a control identifier");
    // Input that is ignored names the control by its number, as a scenario with numbers does.
    EXPECT_EQ(run("start\nclick main BasicOperation\n"), "ignored main 1001\n");
}

TEST(Echo, EachLineRunsAfterItsEchoAndNoOutputLineLooksLikeOne) {
    ScenarioOptions options;
    options.echo = true;
    const std::string out =
        run("# a comment is not echoed\nrack 2=R\n  start  \nprint dialog main\nclick main 1001\n",
            options);
    EXPECT_EQ(out,
              "> rack 2=R\n"
              "> start\n"
              "> print dialog main\n"
              "dialog main visible=1\n"
              "> click main 1001\n"
              "ignored main 1001\n");
    EXPECT_EQ(run("rack 2=R\nstart\nprint dialog main\nclick main 1001\n"),
              "dialog main visible=1\nignored main 1001\n");
}

TEST(Close, DoesWhatReturnDoesOnEveryWorkingDialog) {
    // Basic Operation shown through Switch To Test (answered No); then left by its Return or
    // by a close request, with the same servo-off calls and the same visibility afterwards.
    const std::string start =
        "rack 4=E\nstart\nclick main 1000\nnode config 1004 \"MCX-4 in Slot:4\" \"Axis_Y\"\n"
        "answer no\nclick config 1007\nprint calls\n";
    const std::string after = "print calls\nprint dialog basic\nprint dialog config\nprint state\n";
    EXPECT_EQ(run(start + "close basic\n" + after), run(start + "click basic 1001\n" + after));
    const std::string advanced = "wait 1000\nclick main 1002\nprint dialog advanced\n";
    EXPECT_EQ(run(start + advanced + "close advanced\n" + after),
              run(start + advanced + "click advanced 1001\n" + after));
    const std::string config = "rack 4=E\nstart\nclick main 1000\n";
    EXPECT_EQ(run(config + "close config\nprint dialog config\n"),
              run(config + "click config 1001\nprint dialog config\n"));
}

TEST(Close, OfAHiddenDialogIsIgnoredAndOfTheMainWindowEndsTheProgram) {
    EXPECT_EQ(run("start\nclose config\nprint dialog config\n"),
              "ignored config close\ndialog config visible=0\n");
    EXPECT_EQ(run("start\nclose main\nprint dialog main\n"), "dialog main visible=0\n");
}

TEST(Close, OfTheMainWindowEndsTheWorkingDialogsOnEveryFamily) {
    // A move runs in Basic Operation and Advanced Feature is open when the main window closes:
    // from then on the dialogs are gone, no timer runs, no call is made, input is ignored, and
    // the run goes on to its end.
    const struct {
        const char* rack;
        const char* module;
    } cases[] = {{"4=E", "MCX-4 in Slot:4"}, {"4=S", "MCX-4F in Slot:4"}, {"4=R", "MCX-2 in Slot:4"},
                 {"4=D", "MCX-4H in Slot:4"}, {"4=U", "MCX-4A in Slot:4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rack);
        const std::string module = std::string("\"") + c.module + "\"";
        const std::string transcript = run(
            std::string("rack ") + c.rack + "\nstart\nclick main Configuration\nanswer no\n" +
            "click config SwitchToTest\nnode basic Tree " + module + " \"Axis_X\"\n" +
            "click basic Continuous\nclick basic Forward\nwait 200\nclick main AdvancedFeature\n" +
            "wait 200\nclose main\nprint calls\nprint dialog basic\nwait 5000\nprint calls\n" +
            "print dialog main\nprint dialog config\nprint dialog advanced\nprint timer main 1\n" +
            "print timer basic 1\nprint timer basic 2\nprint timer basic 3\nclick basic Stop\n" +
            "type basic OutputPulse \"5\"\nnode basic Tree " + module + "\nclick main Configuration\n" +
            "close advanced\nprint calls\n");
        const auto at = transcript.find("dialog basic visible=0\n");
        ASSERT_NE(at, std::string::npos) << transcript;
        EXPECT_EQ(transcript.substr(at),
                  "dialog basic visible=0\n"
                  "dialog main visible=0\ndialog config visible=0\ndialog advanced visible=0\n"
                  "timer main 1 running=0\ntimer basic 1 running=0\ntimer basic 2 running=0\n"
                  "timer basic 3 running=0\nignored basic 1064\nignored basic 1050\n"
                  "ignored basic 1005\nignored main 1000\nignored advanced close\n");
    }
}

TEST(Paths, StartFromTheScenarioFolder) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tarvo-script-paths-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "program");
    {
        std::ofstream rack(base / "program" / "rack.txt");
        rack << "3 R\n";
    }
    ScenarioOptions options;
    options.scenarioFolder = base.string();
    // The rack file of the folder named relative to the scenario is the one read.
    EXPECT_EQ(run("folder program\nstart\nprint tree config 1004\n", options),
              "node \"MCX-2 in Slot:3\" selected=1\n"
              "  node \"Axis_X\" selected=0\n"
              "  node \"Axis_Y\" selected=0\n");
    // An absolute path stands as it is.
    options.scenarioFolder = "/nowhere";
    EXPECT_EQ(run("folder " + (base / "program").string() + "\nstart\nprint tree config 1004\n", options)
                  .substr(0, 28),
              "node \"MCX-2 in Slot:3\" selec");
    std::filesystem::remove_all(base);
}

} // namespace
} // namespace tarvo::tools
