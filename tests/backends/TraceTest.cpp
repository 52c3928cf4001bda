// The program on a backend that is not the simulator, and the trace backend: its file holds the
// calls that `print calls` shows, each with its time and result.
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

TEST(OtherBackend, TheProgramRunsOnItAndTheSimulatorsOwnCommandsSaySoWithoutIt) {
    ScenarioOptions o;
    o.backend = FAKE_OK;
    // The fake's slot 3 reads 'E': discovery registers an MCX-4 there.
    const std::string t = scenarioTranscript("start\nprint calls\nprint state\n", o);
    // Both calls are searched as one string, so they must be adjacent and in this order.
    EXPECT_NE(t.find("call mcx4MF_REGISTRATION(3,3)\ncall mcx4MF_RESET_CARD(3)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("state moduleCodes=0,0,0,69,0,0,0,0"), std::string::npos) << t;

    struct Case {
        const char* scenario;
        const char* message;
    };
    const Case cases[] = {
        {"rack 2=R\nstart\n", "line 2: rack needs the simulator backend (the backend is fake)"},
        {"start\ninput 3 0 HOME on\n", "line 2: \"input\" needs the simulator backend (the backend is fake)"},
        {"start\nwheel 3 0 5\n", "line 2: \"wheel\" needs the simulator backend (the backend is fake)"},
        {"start\nprint axis 3 0\n", "line 2: \"print\" needs the simulator backend (the backend is fake)"},
        {"start\nbackend " FAKE_OK "\n", "line 2: \"backend\" must come before start"},
        {"backend " FAKE_V2 "\nstart\n", "line 1: backend " FAKE_V2 ": implements backend interface version 2"},
        {"backend " FAKE_REFUSING "\nstart\n", "line 2: backend " FAKE_REFUSING ": cannot be opened: no controller answers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        EXPECT_NE(errorOf(c.scenario, o).find(c.message), std::string::npos) << errorOf(c.scenario, o);
    }
}

// The trace backend takes its settings from environment variables, so the fixture gives each test
// its own folder and file and a known environment before any scenario runs.
class Trace : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-trace-XXXXXX").string();
        folder_ = mkdtemp(tmpl.data());
        file_ = (folder_ / "calls.trace").string();
        // The last argument 1 replaces a value inherited from the shell. The inner backend is
        // unset for the same reason, which leaves the trace on the simulator.
        setenv("TARVO_TRACE_FILE", file_.c_str(), 1);
        unsetenv("TARVO_TRACE_BACKEND");
    }
    // The environment belongs to the whole process, so it is cleared for the tests that follow.
    // This also runs after a failed assertion.
    void TearDown() override {
        unsetenv("TARVO_TRACE_FILE");
        unsetenv("TARVO_TRACE_BACKEND");
        std::filesystem::remove_all(folder_);
    }
    // Reads the file afresh on each call, so it shows the latest run; a file that does not exist
    // gives an empty string.
    std::string traced() const {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path folder_;
    std::string file_;
};

// A session with moves, a home search that blocks in the call and reads of a running axis.
constexpr const char* kSession = R"(rack 2=R 3=E 6=D
start
click main Configuration
click config SaveConfig
wait 1000
click main BasicOperation
node basic Tree "MCX-2 in Slot:2" "Axis_X"
click basic Home
click basic Stop
wait 300
node basic Tree "MCX-4 in Slot:3" "Axis_Y"
click basic Forward
wait 500
input 3 1 LMT+ on
wait 100
print calls
)";

TEST_F(Trace, TheFileHoldsEveryCallThatPrintCallsShowsWithItsTimeAndResult) {
    // The run without the trace comes first and sets the standard: the traced run must give the
    // same transcript, and its file must hold the calls listed there.
    ScenarioOptions direct;
    const std::string expected = scenarioTranscript(kSession, direct);
    ScenarioOptions o;
    o.backend = TRACE_BACKEND;
    EXPECT_EQ(scenarioTranscript(kSession, o), expected);  // the trace changes nothing

    std::vector<std::string> printed;
    // Strips the five characters of "call ", so "call mcx4MF_RESET_CARD(3)" becomes
    // "mcx4MF_RESET_CARD(3)", the form used in the trace file.
    for (const std::string& l : lines(expected))
        if (l.rfind("call ", 0) == 0) printed.push_back(l.substr(5));
    // Guards the comparison at the end: two nearly empty lists would agree without proving
    // anything.
    ASSERT_GT(printed.size(), 20u);

    const std::vector<std::string> file = lines(traced());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0], std::string("# trace of backend simulator ") + TARVO_VERSION + " (" + SIM_BACKEND + ")");
    // Group 1 is the time, 2 the whole call, 3 the family prefix, 6 the result. For "0
    // IoReadByte(1073754112) -> 69" these are "0", the call, unmatched, and "69".
    const std::regex line(R"(^(\d+) ((mcx2MF_|mcx4MF_|mcx4H_)?[A-Za-z_0-9]+\((-?\d+(,-?\d+)*)?\)) -> (-?\d+)$)");
    std::vector<std::string> calls;
    long long last = 0;
    bool autoHome = false;
    // Starts at 1 because entry 0 is the heading checked above, which does not fit the pattern.
    for (std::size_t i = 1; i < file.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(file[i], m, line)) << file[i];
        const long long t = std::stoll(m[1]);
        EXPECT_GE(t, last) << file[i];
        last = t;
        // Calls without a family prefix are the slot address and byte reads. The printed list does
        // not contain them, so they are checked by name and kept out of the comparison.
        if (m[3].matched) calls.push_back(m[2]);
        else EXPECT_TRUE(m[2].str().rfind("GetSlotAddr(", 0) == 0 || m[2].str().rfind("IoReadByte(", 0) == 0);
        if (m[2].str().rfind("mcx2MF_AUTO_HOME(", 0) == 0) {
            autoHome = true;
            EXPECT_EQ(m[6].str(), "1");  // the search ended inside the call
        }
    }
    EXPECT_TRUE(autoHome);
    // Compares order and number as well as text, so a call that is missing, doubled or moved
    // fails.
    EXPECT_EQ(calls, printed);
    EXPECT_NE(traced().find("0 IoReadByte(1073754112) -> 69\n"), std::string::npos);  // slot 3 reads 'E'
}

TEST_F(Trace, ItForwardsToTheBackendNamedAndRefusesOneItCannotUse) {
    struct Case {
        const char* inner;  // TARVO_TRACE_BACKEND; nullptr: unset
        const char* file;   // TARVO_TRACE_FILE; nullptr: the test's
        const char* message;  // empty: it runs
    };
    // The refused cases cover the trace naming itself, an inner backend whose own message is
    // passed on, an empty file name, which counts as not set, and a file in a folder that does not
    // exist.
    const Case cases[] = {
        {FAKE_OK, nullptr, ""},
        {TRACE_BACKEND, nullptr, "cannot be opened: TARVO_TRACE_BACKEND names the trace backend itself"},
        {FAKE_LACKING, nullptr, "cannot be opened: TARVO_TRACE_BACKEND: backend " FAKE_LACKING ": lacks 1 function"},
        {nullptr, "", "cannot be opened: TARVO_TRACE_FILE is not set"},
        {nullptr, "/no/such/folder/calls.trace", "cannot be opened: cannot write TARVO_TRACE_FILE /no/such/folder/calls.trace"},
    };
    ScenarioOptions o;
    o.backend = TRACE_BACKEND;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both variables are set or cleared on each pass, because values from the case before
        // would otherwise remain in the environment.
        if (c.inner) setenv("TARVO_TRACE_BACKEND", c.inner, 1);
        else unsetenv("TARVO_TRACE_BACKEND");
        setenv("TARVO_TRACE_FILE", c.file ? c.file : file_.c_str(), 1);
        const std::string e = errorOf("start\nprint calls\n", o);
        if (*c.message) {
            EXPECT_NE(e.find(std::string("line 1: backend ") + TRACE_BACKEND + ": " + c.message), std::string::npos) << e;
        } else {
            EXPECT_EQ(e, "(ran)");
            // The fake answers with the operation's number, which is 0 for REGISTRATION, so this
            // line shows that the call reached the inner backend and that its answer was recorded.
            EXPECT_NE(traced().find(" mcx4MF_REGISTRATION(3,3) -> 0\n"), std::string::npos) << traced();
        }
    }
}

} // namespace
