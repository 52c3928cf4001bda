// The session's move history: every move and home search that the program starts, its run's
// calls, and how it ended (end positions, the error LP - EP, a stop, a limit, EMG), as the
// simulated machine shows it, without a call of its own.
#include "app/MoveHistory.h"
#include "app/Session.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::recording::test {
namespace {

// Runs the scenario; the moves as they were after its last line, and every call it made.
struct Ran {
    // Replaced after each step that has a session, so what remains at the end is the history after
    // the last line.
    std::vector<app::MoveRecord> moves;
    // Taken from the printed transcript and stored without the "call " prefix, so the texts
    // compare directly with those in MoveRecord::calls.
    std::vector<std::string> calls;
};

// Adds "print calls" as the last line and feeds the lines to the driver. Moves come from the live
// session through feed.after, calls from the printed output, so the tests can hold one source
// against the other.
Ran runScenario(const std::vector<std::string>& lines) {
    Ran run;
    std::vector<std::string> all = lines;
    all.emplace_back("print calls");
    tools::ScenarioFeed feed;
    feed.next = tools::nextLineOf(all);
    feed.after = [&](const tools::ScenarioStep& step) {
        // The result is kept in run.moves because the session belongs to the feed's run and is out
        // of reach once runScenarioFeed returns. The null test covers steps without a session,
        // such as a rack line ahead of start.
        if (step.session) run.moves = step.session->moveHistory().moves();
    };
    std::ostringstream out;
    tools::runScenarioFeed(feed, out);
    std::istringstream in(out.str());
    // rfind with position 0 matches at the start of the line alone, and substr(5) drops the five
    // characters of "call ".
    for (std::string l; std::getline(in, l);)
        if (l.rfind("call ", 0) == 0) run.calls.push_back(l.substr(5));
    return run;
}

// A setting chosen in the Configuration dialog first: a call of no run.
const std::vector<std::string> kToBasic = {"rack 3=E", "start", "click main 1000",
                                           "node config 1004 \"MCX-4 in Slot:3\" \"Axis_Y\"",
                                           "choose config 1009 2", "wait 40", "click config 1135",
                                           "wait 1000", "click main 1001",
                                           "node basic 1005 \"MCX-4 in Slot:3\" \"Axis_Y\"",
                                           "type basic 1045 \"8000\""};

// Works on a copy, so kToBasic stays the same for the next case: its steps come first, then those
// in more.
std::vector<std::string> basicThen(std::initializer_list<const char*> more) {
    std::vector<std::string> l = kToBasic;
    l.insert(l.end(), more.begin(), more.end());
    return l;
}

// Runs one scenario per table row and expects a single record from it. The rows differ in what
// ends the move, and the same checks then apply to all of them, apart from the speed checks, which
// hold for fixed moves alone.
TEST(MoveHistory, EachMoveEndsAsTheMachineStoppedIt) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* kind;
        // One bit per axis: Axis_Y has index 1, so its mask is 1 << 1 = 2, while ends[0].axis
        // below holds the index 1 itself.
        int mask;
        const char* outcome;
        // False for the slipping encoder alone, where the move still ends normally but the two
        // counters part.
        bool encoderFollows;  // LP = EP at the end
    } cases[] = {
        {"to its end", basicThen({"click basic Forward", "wait 3000"}), "Fixed move", 2, "ended", true},
        {"at a limit", basicThen({"click basic Forward", "wait 300", "force 3 1 LMT+ on", "wait 500"}), "Fixed move",
         2, "stopped at LMT+", true},
        {"by Esc", basicThen({"click basic Forward", "wait 300", "key basic Esc", "wait 1000"}), "Fixed move", 2,
         "stopped by STOP_SLOWLY", true},
        {"by EMG", basicThen({"click basic Backward", "wait 300", "force 3 0 EMG on", "wait 500"}), "Fixed move", 2,
         "stopped at EMG", true},
        {"with a slipping encoder", basicThen({"axis-fault 3 1 slip 1 2", "click basic Forward", "wait 3000"}),
         "Fixed move", 2, "ended", false},
        {"a home search ended by STOP", basicThen({"click basic Home", "click basic Stop", "wait 400",
                                                   "click basic Continuous", "click basic Stop", "wait 1500"}),
         "Home search", 2, "stopped by STOP_SLOWLY", true},
    };
    for (const Case& c : cases) {
        const Ran run = runScenario(c.lines);
        // Fatal, since moves[0] is read next. Exactly one record also shows that neither the
        // configuration step nor the input that stops the move counts as a move of its own.
        ASSERT_EQ(run.moves.size(), 1u) << c.what;
        const app::MoveRecord& m = run.moves[0];
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.dialog, "Basic Operation") << c.what;
        EXPECT_EQ(m.slot, 3) << c.what;
        EXPECT_EQ(m.axisMask, c.mask) << c.what;
        EXPECT_EQ(m.outcome(), c.outcome) << c.what;
        // Fatal because the next line dereferences endedAt, which is unset if no end was recorded.
        ASSERT_TRUE(m.endedAt) << c.what;
        EXPECT_GT(*m.endedAt, m.startedAt) << c.what;
        // The run's calls as echoed, the start last and the speed typed among them.
        ASSERT_FALSE(m.calls.empty()) << c.what;
        // Looks the last recorded call up in the printed calls, so a call text put together
        // differently from the echo would fail here.
        EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), m.calls.back()), run.calls.end()) << c.what;
        if (m.kind == std::string("Fixed move")) {
            // The 8000 typed in kToBasic must arrive as slot 3, mask 2, speed 8000. The home
            // search is left out of this check.
            EXPECT_NE(std::find(m.calls.begin(), m.calls.end(), "mcx4MF_SET_V(3,2,8000)"), m.calls.end()) << c.what;
            EXPECT_EQ(m.calls.front(), "mcx4MF_SET_MAX_V(3,2,0)") << c.what;
        }
        // Calls made before the run must not leak into its record; a pulse mode call would belong
        // to the configuration step.
        for (const std::string& call : m.calls) EXPECT_EQ(call.find("SET_PULSE_MODE"), std::string::npos) << c.what;
        ASSERT_EQ(m.ends.size(), 1u) << c.what;
        EXPECT_EQ(m.ends[0].axis, 1) << c.what;
        // A position other than 0 proves that the axis moved. Without this, the comparison on the
        // next line could pass on two untouched counters, 0 == 0.
        EXPECT_NE(m.ends[0].logicPosition, 0) << c.what;
        // Compares two truth values, so the slip case demands that LP and EP differ and the others
        // that they agree.
        EXPECT_EQ(m.ends[0].logicPosition == m.ends[0].encoderPosition, c.encoderFollows) << c.what;
    }
}

// Runs the same lines twice, once reading the history after each step and once not, and compares
// the transcripts. The repeated waits give the reading run several steps while the axis may still
// be moving.
TEST(MoveHistory, TheHistoryMakesNoCallOfItsOwn) {
    // A session with its history looked at while the move runs calls as one never looked at.
    const std::vector<std::string> lines = basicThen({"click basic Forward", "wait 300", "wait 300", "wait 3000"});
    std::vector<std::string> looked, plain;
    for (bool look : {true, false}) {
        std::vector<std::string> all = lines;
        all.emplace_back("print calls");
        tools::ScenarioFeed feed;
        feed.next = tools::nextLineOf(all);
        feed.after = [&](const tools::ScenarioStep& step) {
            // The result is dropped on purpose: the act of reading is what must leave the calls
            // unchanged.
            if (look && step.session) step.session->moveHistory().moves();
        };
        std::ostringstream out;
        tools::runScenarioFeed(feed, out);
        (look ? looked : plain).push_back(out.str());
    }
    // Compares the full output, so an extra call, a lost one or a changed order would show.
    EXPECT_EQ(looked, plain);
}

// A path moves two axes under one start call, so there is one record with two ends instead of one
// record per axis.
TEST(MoveHistory, APathOfTheAdvancedFeatureDialogMovesItsAxes) {
    const Ran run = runScenario({"rack 3=D", "start", "click main 1000", "click config 1135", "wait 1000",
                                 "click main 1002", "click advanced 1097", "click advanced 1065", "wait 60000"});
    ASSERT_EQ(run.moves.size(), 1u);
    const app::MoveRecord& m = run.moves[0];
    EXPECT_EQ(m.dialog, "Advanced Feature");
    EXPECT_EQ(m.kind, "Arc, clockwise");  // the circular mode's CW
    EXPECT_EQ(m.ends.size(), 2u);
    EXPECT_EQ(m.outcome(), "ended");
    ASSERT_FALSE(m.calls.empty());
    // Checks the beginning of the call, name and slot 3, and leaves the arc's remaining arguments
    // open.
    EXPECT_EQ(m.calls.back().rfind("mcx4H_ARC_CW(3,", 0), 0u) << m.calls.back();
    EXPECT_NE(std::find(m.calls.begin(), m.calls.end(), "mcx4H_AXIS_ASSIGN(3,1,2,0)"), m.calls.end());
    for (const app::AxisEnd& e : m.ends) EXPECT_EQ(e.errorCode, 0) << e.axis;
}

// Checks single and combined bits. The names come in rising bit order, whatever the order of the
// cause: 8 + 32 = 40 gives LMT- then EMG, and 1 + 2 + 16 + 64 = 83 gives the four names of bits 0,
// 1, 4 and 6. A code of 0 gives an empty list.
TEST(MoveHistory, ErrorCodeBitsHaveTheirNames) {
    struct Case {
        std::uint16_t code;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {1 << 2, {"LMT+"}},
        {(1 << 3) | (1 << 5), {"LMT-", "EMG"}},
        {(1 << 0) | (1 << 1) | (1 << 4) | (1 << 6), {"SLMT+", "SLMT-", "ALM", "no home sensor"}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::errorCodeNames(c.code), c.names) << c.code;
}

} // namespace
} // namespace tarvo::recording::test
