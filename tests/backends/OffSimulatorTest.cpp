// The Rack window and the Motion scope on a backend that is not the simulator: the trace backend
// over a simulated rack that the program sees only through its calls (opaque-sim). They say so,
// follow a move through the library's read calls, which reach the backend but no command list and
// no `print calls`, and on the simulator nothing of this shows.
#include "tests/Transcript.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarvo::tools::ScenarioOptions;
using tarvo::tools::scenarioTranscript;

using tarvo::tests::errorOf;
using tarvo::tests::lines;
using tarvo::tests::linesStarting;

// A whole number after `key=` in a line.
long long field(const std::string& line, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("(^| )" + key + "=(-?[0-9]+)"))) return -999999;
    return std::stoll(m[2]);
}

class OffSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-off-sim-XXXXXX").string();
        folder_ = mkdtemp(tmpl.data());
        file_ = (folder_ / "calls.trace").string();
        setenv("TARVO_TRACE_FILE", file_.c_str(), 1);
        setenv("TARVO_TRACE_BACKEND", OPAQUE_SIM, 1);
        options_.backend = TRACE_BACKEND;
    }
    void TearDown() override {
        unsetenv("TARVO_TRACE_FILE");
        unsetenv("TARVO_TRACE_BACKEND");
        std::filesystem::remove_all(folder_);
    }
    std::vector<std::string> traced() const {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return lines(s.str());
    }
    std::filesystem::path folder_;
    std::string file_;
    ScenarioOptions options_;
};

constexpr const char* kToTheAxis = R"(start
click main Configuration
click config SaveConfig
wait 1000
click main BasicOperation
node basic Tree "MCX-4 in Slot:4" "Axis_Y"
)";

// A fixed move of slot 4's Y, looked at three times; the windows open or not.
std::string moveSession(bool windows) {
    std::string s = kToTheAxis;
    if (windows) s += "key main F2\nkey main F3\n";
    s += "click basic Forward\n";
    for (int ms : {200, 200, 2000}) {
        s += "wait " + std::to_string(ms) + "\n";
        if (windows) s += "print rack\nprint control rack Slot4_Y_Lp\n";
    }
    if (windows) s += "print scope\n";
    return s + "print list basic CommandList\nprint calls\n";
}

TEST_F(OffSimulator, TheRackWindowAndTheScopeSaySoAndFollowAMoveThroughTheReadCalls) {
    const std::string t = scenarioTranscript(moveSession(true), options_);

    const std::vector<std::string> notes = linesStarting(t, "rack-note ");
    ASSERT_EQ(notes.size(), 3u) << t;
    EXPECT_EQ(notes[0].find("rack-note \"Backend trace is not the simulator: "), 0u) << notes[0];
    // Each print rack begins with its note, then the slots as on the simulator.
    EXPECT_NE(t.find(notes[0] + "\nrack slot 1 empty\nrack slot 2 module=MCX-2 emg=0 emg-force=wired\n"), std::string::npos);

    const std::vector<std::string> reads = linesStarting(t, "rack read 4 Y ");
    ASSERT_EQ(reads.size(), 3u) << t;
    EXPECT_GT(field(reads[0], "lp"), 0) << reads[0];
    EXPECT_GT(field(reads[1], "lp"), field(reads[0], "lp")) << reads[1];
    EXPECT_NE(reads[1].find(" state=moving "), std::string::npos) << reads[1];
    EXPECT_EQ(reads[2], "rack read 4 Y lp=10000 ep=10000 speed=0 state=idle active=INP");
    EXPECT_NE(t.find("rack read 4 X lp=0 ep=0 speed=0 state=idle active=INP\n"), std::string::npos);

    // The window's readout follows at its refresh period.
    const std::vector<std::string> lp = linesStarting(t, "control 1520 ");
    ASSERT_EQ(lp.size(), 3u);
    std::vector<long long> shown;
    for (const std::string& l : lp) shown.push_back(std::stoll(l.substr(l.find("caption=\"") + 9)));
    EXPECT_GT(shown[0], 0);
    EXPECT_GT(shown[1], shown[0]);
    EXPECT_EQ(shown[2], 10000);

    const std::vector<std::string> scope = linesStarting(t, "scope");
    ASSERT_GE(scope.size(), 2u);
    EXPECT_EQ(scope[0].find("scope-note \"Backend trace is not the simulator: traces of its read calls every 20 ms;"), 0u)
        << scope[0];
    const std::vector<std::string> logic = linesStarting(t, "scope-trace \"slot4.Y logic\" ");
    ASSERT_EQ(logic.size(), 1u) << t;
    EXPECT_GE(field(logic[0], "samples"), 25) << logic[0];  // every 20 ms through the move's half second
    EXPECT_NE(logic[0].find(":10000 min=0 max=10000"), std::string::npos) << logic[0];

    // The reads are the windows' own: the dialogs' calls and command list are those without them.
    const std::string without = scenarioTranscript(moveSession(false), options_);
    EXPECT_EQ(linesStarting(t, "call "), linesStarting(without, "call "));
    EXPECT_EQ(linesStarting(t, "row "), linesStarting(without, "row "));
    EXPECT_FALSE(linesStarting(without, "row ").empty());

    // They reach the backend, which the trace writes down: slot 4's Z is read only by the windows.
    const std::string traceWith = [&] {
        scenarioTranscript(moveSession(true), options_);
        std::string all;
        for (const std::string& l : traced()) all += l + '\n';
        return all;
    }();
    EXPECT_NE(traceWith.find(" mcx4MF_GET_LP(4,4) -> 0\n"), std::string::npos);
    EXPECT_NE(traceWith.find(" mcx4H_GET_DI_ALL(6,8) -> "), std::string::npos);
    EXPECT_EQ(t.find("GET_LP(4,4)"), std::string::npos);
}

TEST_F(OffSimulator, WhatNeedsTheSimulatorIsDisabledAndTheWindowsReadWhileShown) {
    const std::string t = scenarioTranscript(std::string(kToTheAxis) +
                                                 "key main F2\nkey main F3\nwait 500\n"
                                                 "print control rack BackendNote\n"
                                                 "print control rack Slot4_Y_LmtPlus\nprint control rack Slot4_Emg\n"
                                                 "print control rack Slot4_Y_Travel\nprint control rack Wheel\n"
                                                 "print control rack WheelNote\nprint control rack FaultSet\n"
                                                 "print control rack FaultNote\nprint control rack SaveSwitches\n"
                                                 "click rack Slot4_Y_Home\n"
                                                 "print control scope SourceNote\nprint control scope ShowPlan\n"
                                                 "print timer rack 1\nprint timer scope 2\n"
                                                 "key main F2\nkey main F3\n"
                                                 "print timer rack 1\nprint timer scope 2\n",
                                             options_);
    EXPECT_NE(t.find("control 1020 kind=label caption=\"Backend trace is not the simulator: showing what the "
                     "library's read calls give"),
              std::string::npos)
        << t;
    for (const char* off : {"control 1526 kind=lamp caption=\"LMT+\" text=\"\" enabled=0",
                            "control 1591 kind=lamp caption=\"EMG\" text=\"\" enabled=0",
                            "control 1525 kind=travel caption=\"\" text=\"\" enabled=0",
                            "control 1003 kind=dial caption=\"\" text=\"\" enabled=0",
                            "control 1008 kind=label caption=\"The hand wheel turns a simulated axis: it needs the simulator backend.\"",
                            "control 1016 kind=button caption=\"S&et\" text=\"\" enabled=0",
                            "control 1019 kind=label caption=\"Faults are set on a simulated machine: they need the simulator backend.\"",
                            "control 1002 kind=button caption=\"&Save switches to rack.txt\" text=\"\" enabled=0",
                            "ignored rack 1529\n",
                            "control 1431 kind=label caption=\"Backend trace is not the simulator",
                            "control 1427 kind=checkbox caption=\"Planned move\" text=\"\" enabled=0 visible=1 checked=0"})
        EXPECT_NE(t.find(off), std::string::npos) << off << "\n" << t;
    // Nothing tells of a sensor that changes: shown, they read at rest too; hidden, not at all.
    EXPECT_NE(t.find("timer rack 1 running=1\ntimer scope 2 running=1\ntimer rack 1 running=0\ntimer scope 2 running=0\n"),
              std::string::npos)
        << t;
}

TEST_F(OffSimulator, OnceTheProgramHasEndedPrintRackMakesNoCall) {
    const std::string ended = std::string(kToTheAxis) + "key main F2\nclose main\nwait 100\n";
    scenarioTranscript(ended, options_);
    const std::size_t calls = traced().size();
    const std::string t = scenarioTranscript(ended + "print rack\n", options_);
    EXPECT_EQ(traced().size(), calls);
    EXPECT_NE(t.find("rack slot 4 module=MCX-4\n"), std::string::npos) << t;
    EXPECT_TRUE(linesStarting(t, "rack read ").empty()) << t;
}

// Only off the simulator: the linked-in simulator, the simulator loaded, the trace over it.
TEST_F(OffSimulator, OnTheSimulatorNothingOfItShows) {
    struct Case {
        const char* backend;  // nullptr: the simulator linked in
        const char* beneath;  // the trace backend's
        const char* note;     // the backend the note names; nullptr: no note
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {SIM_BACKEND, nullptr, nullptr},
        {TRACE_BACKEND, SIM_BACKEND, nullptr},
        {OPAQUE_SIM, nullptr, "opaque"},
        {TRACE_BACKEND, OPAQUE_SIM, "trace"},
    };
    const std::string scenario =
        std::string(kToTheAxis) + "key main F3\nprint rack\nprint scope\nprint control scope SourceNote\nprint timer scope 2\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backend ? c.backend : "linked in");
        ScenarioOptions o;
        if (c.backend) o.backend = c.backend;
        setenv("TARVO_TRACE_BACKEND", c.beneath ? c.beneath : SIM_BACKEND, 1);
        const std::string t = scenarioTranscript(scenario, o);
        const std::string named = c.note ? std::string("Backend ") + c.note + " is not the simulator: " : "";
        EXPECT_EQ(!linesStarting(t, "rack-note \"" + named).empty(), c.note != nullptr) << t;
        EXPECT_EQ(!linesStarting(t, "scope-note \"" + named).empty(), c.note != nullptr) << t;
        EXPECT_EQ(linesStarting(t, "rack axis ").empty(), c.note != nullptr) << t;
        EXPECT_EQ(linesStarting(t, "rack read ").empty(), c.note == nullptr) << t;
        EXPECT_NE(t.find(c.note ? "visible=1" : "caption=\"\" text=\"\" enabled=1 visible=0"), std::string::npos) << t;
        EXPECT_NE(t.find(c.note ? "timer scope 2 running=1" : "timer scope 2 running=0"), std::string::npos) << t;
        const std::string noNote = errorOf(std::string(kToTheAxis) + "key main F2\nprint control rack BackendNote\n", o);
        EXPECT_EQ(noNote == "(ran)", c.note != nullptr) << noNote;
    }
}

} // namespace
