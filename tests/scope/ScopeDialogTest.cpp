// The Motion scope in the whole program on the simulated rack, headless: F3 in every window, the
// traces of Basic Operation's axis, the plan against the move it plans, a move drawn as it runs
// under its plan, capture and pause, and that nothing the scope does changes a call.
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/ScopeLayout.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::app {
namespace {

namespace bo = layout::basic_operation;
namespace sc = layout::scope;

// Starts the whole program on a virtual clock and a headless host, with Basic Operation shown and
// an axis selected, so that each test begins from the same state. Tests act through the dialogs as
// an operator would, call wait() to let the program's timers run, and then read the scope's plot,
// mode, plan or CSV. Time moves only through the session's loop, so times can be compared exactly.
// The session is built from the clock and the host, so both must stay declared before it.
struct Running {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    Session session;

    Running() : session(clock, host, SessionOptions{"/nonexistent-folder/", rack(), true, {}}) {
        session.start();
        basic().show();
        wait(100);
        // The X axis of the four-axis module in slot 2.
        ui::Control& tree = basic().control(bo::kTree);
        const ui::TreeItem module = tree.roots()[1];
        basic().selectNode(bo::kTree, tree.node(module)->children[0]);
        wait(100);
    }
    // The index is the slot number. The scope's axis lists run through the slots in order:
    // slot1.X, slot1.Y, then the four axes of slot 2, which makes choice 2 slot2.X and choice 5
    // slot2.U. Changing the modules here shifts the indexes the tests choose.
    static backplane::Rack rack() {
        backplane::Rack r;
        r[1] = 'R';
        r[2] = 'E';
        return r;
    }
    Program& program() { return *session.program(); }
    operation::BasicOperationDialog& basic() { return program().basicOperationDialog(); }
    instruments::ScopeDialog& scope() { return program().scopeDialog(); }
    // Relative to the current virtual time, so successive waits add up, and no real time has to
    // pass.
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    // Keeps the plot's order, which the tests compare too.
    std::vector<std::string> traceNames() {
        std::vector<std::string> n;
        for (const auto& t : scope().plot().traces) n.push_back(t.name);
        return n;
    }
};

TEST(Scope, F3InEveryWindowShowsOrHidesIt) {
    Running r;
    std::vector<ui::Dialog*> windows{r.program().application().mainDialog(), &r.program().configurationDialog(),
                                     &r.basic(), &r.program().advancedFeatureDialog()};
    for (ui::Dialog* d : windows) d->show();
    // F3 toggles, so each pass must leave the scope hidden, or the next window's F3 would hide it
    // instead of showing it.
    for (ui::Dialog* d : windows) {
        ASSERT_EQ(d->key(ui::Key::F3), ui::InputResult::Delivered);
        EXPECT_TRUE(r.scope().visible());
        r.wait(50);
        // Pressed again in the scope itself, or in the window: hidden.
        if (d == windows[0]) r.scope().key(ui::Key::F3);
        else d->key(ui::Key::F3);
        EXPECT_FALSE(r.scope().visible());
        EXPECT_TRUE(r.scope().plot().traces.empty());  // hidden, it keeps nothing
    }
    // Its close box hides it as Close does.
    r.basic().key(ui::Key::F3);
    r.scope().requestClose();
    EXPECT_FALSE(r.scope().visible());
}

TEST(Scope, ShowsBasicOperationsAxisUntilAxesArePicked) {
    Running r;
    r.basic().key(ui::Key::F3);
    r.scope().click(sc::kShowPlan);  // no plan traces here
    r.wait(100);
    EXPECT_EQ(r.traceNames(), (std::vector<std::string>{"slot2.X logic", "slot2.X encoder", "slot2.X speed", "slot2.X error"}));
    // Another axis selected in Basic Operation: followed.
    ui::Control& tree = r.basic().control(bo::kTree);
    r.basic().selectNode(bo::kTree, tree.node(tree.roots()[1])->children[2]);
    r.wait(100);
    EXPECT_EQ(r.traceNames().front(), "slot2.Z logic");
    // Picked axes replace it; the quantities apply to each.
    r.scope().choose(sc::kAxisChoice, 1);  // slot1.Y
    r.scope().click(sc::kAddAxis);
    r.scope().choose(sc::kAxisChoice, 5);  // slot2.U
    r.scope().click(sc::kAddAxis);
    // These clicks switch off two quantities that were on, for both picked axes at once: two axes
    // with two quantities each leave four traces.
    r.scope().click(sc::kShowEncoder);
    r.scope().click(sc::kShowError);
    r.wait(100);
    EXPECT_EQ(r.traceNames(), (std::vector<std::string>{"slot1.Y logic", "slot1.Y speed", "slot2.U logic", "slot2.U speed"}));
    r.scope().click(sc::kDefaultAxes);
    r.wait(100);
    // Going back to the default drops the picked axes but keeps the chosen quantities, and the
    // axis followed is the one selected last in Basic Operation.
    EXPECT_EQ(r.traceNames(), (std::vector<std::string>{"slot2.Z logic", "slot2.Z speed"}));
}

// The plan drawn before the move and the move's trace agree within one pulse and one ms.
TEST(Scope, PlannedMoveAgreesWithTheMoveRun) {
    // The three int fields are control identifiers that the test clicks, and the two strings are
    // typed as they stand into the acceleration and output pulse fields.
    struct Case {
        const char* what;
        int profile;   // kTCurve or kSCurve
        int symmetry;  // kSym or kAsym
        int mode;      // kPointToPoint or kContinuous
        const char* a;
        const char* p;
        bool backward;
    } cases[] = {
        {"T sym", bo::kTCurve, bo::kSym, bo::kPointToPoint, "40000", "30000", false},
        {"T asym", bo::kTCurve, bo::kAsym, bo::kPointToPoint, "40000", "30000", true},
        {"S sym, A limits", bo::kSCurve, bo::kSym, bo::kPointToPoint, "40000", "30000", false},
        {"S asym", bo::kSCurve, bo::kAsym, bo::kPointToPoint, "100000", "50000", true},
        {"continuous", bo::kTCurve, bo::kSym, bo::kContinuous, "20000", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case, so no position, speed or setting carries over from the case
        // before.
        Running r;
        operation::BasicOperationDialog& b = r.basic();
        // A first, on a T curve: the axis then holds it for the S curve too.
        b.type(bo::kAcceleration, c.a);
        b.click(bo::kForward);
        r.wait(3000);
        b.click(bo::kStop);
        r.wait(1000);
        b.click(c.profile);
        b.click(c.symmetry);
        b.click(c.mode);
        b.type(bo::kDriveVelocity, "60000");
        b.type(bo::kJerk, "300000");
        b.type(bo::kDeceleration, "70000");
        b.type(bo::kOutputPulse, c.p);
        b.key(ui::Key::F3);
        r.wait(200);
        ASSERT_TRUE(r.scope().plan());
        // Noted before the move and compared again after it: starting the move must not replace
        // the plan by one of another length.
        const double plannedTotal = r.scope().plan()->totalMs;
        if (c.backward) b.click(bo::kBackward);
        else b.click(bo::kForward);
        r.wait(3000);
        ASSERT_TRUE(r.scope().plan());
        EXPECT_EQ(r.scope().plan()->totalMs, plannedTotal);
        const auto& traces = r.scope().plot().traces;
        ASSERT_GE(traces.size(), 3u);
        // The plan's position and speed come before the axis's own traces, which puts the logic
        // position at index 2. The names are asserted because the comparison below relies on these
        // indexes.
        ASSERT_EQ(traces[0].name, "plan position");
        ASSERT_EQ(traces[2].name, "slot2.X logic");
        const ui::PlotSeries& plan = *traces[0].series;
        const ui::PlotSeries& logic = *traces[2].series;
        int compared = 0;
        for (std::size_t i = 0; i < logic.size(); ++i) {
            const ui::PlotPoint p = logic.point(i);
            const auto here = ui::valueAt(plan, p.x);
            // Samples taken before the plan's first point, or where the plan has no value, have
            // nothing to be compared with.
            if (!here || p.x < plan.point(0).x) continue;
            const auto before = ui::valueAt(plan, p.x - 1);
            const auto after = ui::valueAt(plan, p.x + 1);
            // Takes the smallest difference from the plan at the same ms, one ms earlier and one
            // ms later. At 30000 pulses a second the position changes by 30 pulses in a ms, so a
            // shift of one ms alone would break the limit of one pulse. A missing neighbour counts
            // as 1e9 and so cannot be the smallest.
            const double off = std::min({std::fabs(*here - p.y), before ? std::fabs(*before - p.y) : 1e9,
                                         after ? std::fabs(*after - p.y) : 1e9});
            ASSERT_LE(off, 1.0) << "at " << p.x;
            ++compared;
        }
        // Without a minimum count, a loop that skipped its samples would pass without comparing
        // anything.
        EXPECT_GT(compared, 2000);
        b.click(bo::kStop);
    }
}

TEST(Scope, TriggerHoldsACaptureFromHalfASecondBeforeTheMove) {
    Running r;
    r.basic().key(ui::Key::F3);
    r.scope().click(sc::kTrigger);  // the first axis of the list: slot1.X; choose slot2.X
    r.scope().choose(sc::kTriggerAxis, 2);
    EXPECT_EQ(r.scope().mode(), instruments::ScopeDialog::Mode::Armed);
    // Gives the scope more than the half second of history that the capture must include from
    // before the move.
    r.wait(2000);
    const std::int64_t pressed = r.clock.nowMs();
    r.basic().click(bo::kForward);
    // The capture runs from 500 ms before the press to 9500 ms after it. Waiting 12000 ms goes
    // 2500 ms past its end, so a scope that kept recording would show newer samples below.
    r.wait(12'000);
    EXPECT_EQ(r.scope().mode(), instruments::ScopeDialog::Mode::Held);
    // The trigger works once: when the capture is held, its box is cleared.
    EXPECT_FALSE(r.scope().control(sc::kTrigger).checked());
    const ui::PlotView v = r.scope().plot().view;
    EXPECT_EQ(v.x.from, static_cast<double>(pressed - 500));
    EXPECT_EQ(v.x.to, static_cast<double>(pressed - 500 + 10'000));
    const auto& logic = *r.scope().traces()[0].history;
    EXPECT_EQ(logic.newestMs(), pressed - 500 + 10'000);  // nothing after the capture
    // The CSV: a header and one row per ms of the capture that has samples.
    const std::string csv = r.scope().csv();
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "time_ms,plan position,plan speed,slot2.X logic,slot2.X encoder,slot2.X speed,slot2.X error");
    // Resumed, it rolls on.
    r.scope().click(sc::kPause);
    r.wait(100);
    EXPECT_EQ(r.scope().mode(), instruments::ScopeDialog::Mode::Rolling);
}

TEST(Scope, PausedViewStaysWhileAxesMoveAndIdleViewDoesNotChange) {
    Running r;
    r.basic().key(ui::Key::F3);
    r.wait(500);
    // The revision stands for the plot's content, so an equal number after two seconds means that
    // nothing asked for a redraw.
    const std::uint64_t idle = r.scope().plot().revision;
    r.wait(2000);
    EXPECT_EQ(r.scope().plot().revision, idle);  // nothing moves: nothing to draw again
    r.scope().click(sc::kPause);
    const ui::PlotView held = r.scope().plot().view;
    r.basic().click(bo::kForward);
    r.wait(1000);
    EXPECT_EQ(r.scope().plot().view.x, held.x);
    r.scope().click(sc::kPause);
    r.wait(100);
    EXPECT_GT(r.scope().plot().view.x.to, held.x.to);
    // The operator's zoom holds the view too.
    ui::PlotView zoomed = r.scope().plot().view;
    // Moves the left edge alone, by one second, as a zoom would. The scope must pause by itself,
    // since a rolling view would overwrite the operator's range.
    zoomed.x.from += 1000;
    ASSERT_EQ(r.scope().movePlotView(sc::kTracePlot, zoomed), ui::InputResult::Delivered);
    EXPECT_EQ(r.scope().mode(), instruments::ScopeDialog::Mode::Paused);
    r.wait(500);
    EXPECT_EQ(r.scope().plot().view.x, zoomed.x);
}

TEST(Scope, AMoveShownWithItsPlanIsDrawnAgainAsItRuns) {
    Running r;
    r.basic().key(ui::Key::F3);
    r.wait(500);
    r.basic().type(bo::kOutputPulse, "20000");  // a second at 20,000 pps
    r.basic().click(bo::kForward);
    r.wait(100);
    ASSERT_TRUE(r.scope().plan());
    // The view stays where the plan put it; the samples of the move come in all the same, and
    // each frame that brings new ones has the plot drawn again.
    const ui::PlotRange anchored = r.scope().plot().view.x;
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        const std::uint64_t before = r.scope().plot().revision;
        r.wait(40);
        EXPECT_EQ(r.scope().plot().view.x, anchored);
        EXPECT_GT(r.scope().plot().revision, before);
    }
    r.wait(2000);  // the move has ended: nothing more to draw
    const std::uint64_t still = r.scope().plot().revision;
    r.wait(1000);
    EXPECT_EQ(r.scope().plot().revision, still);
}

TEST(Scope, OpenOrClosedTheCallsAreTheSame) {
    auto run = [](bool scope) {
        Running r;
        if (scope) r.basic().key(ui::Key::F3);
        // Drops the calls made so far, including those of the start and of opening the scope, so
        // that the comparison covers the two moves alone.
        r.session.recorder().takeNew();
        r.basic().click(bo::kForward);
        r.wait(700);
        r.basic().click(bo::kBackward);
        r.wait(700);
        return r.session.recorder().takeNew();
    };
    EXPECT_EQ(run(true), run(false));
}

TEST(ScopeScenario, PrintAndExport) {
    const std::string csvPath = ::testing::TempDir() + "scope-export.csv";
    // F3 is pressed three times: in Basic Operation to open the scope, in the scope to hide it,
    // and in Basic Operation to show it again. The two `print dialog` lines report the state after
    // the second and the third.
    const std::string text = tools::scenarioTranscript(
        "rack 2=E\nstart\nclick main Configuration\nclick config SaveConfig\nwait 1000\n"
        "click main BasicOperation\nnode basic Tree \"MCX-4 in Slot:2\" \"Axis_X\"\nkey basic F3\n"
        "wait 100\nclick basic Forward\nwait 1000\nclick scope Cursors\nprint scope\nexport scope " +
        csvPath + "\nkey scope F3\nprint dialog scope\nkey basic F3\nprint dialog scope\n");
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> scopeLines;
    // rfind with position 0 matches at the start of the line only, so it is a prefix test.
    while (std::getline(lines, line))
        if (line.rfind("scope", 0) == 0 || line.rfind("export", 0) == 0 || line.rfind("dialog scope", 0) == 0)
            scopeLines.push_back(line);
    ASSERT_GE(scopeLines.size(), 8u) << text;
    EXPECT_EQ(scopeLines[0].rfind("scope shown=yes mode=rolling span=10000 ", 0), 0u) << scopeLines[0];
    EXPECT_NE(text.find("scope-trace \"slot2.X logic\" samples="), std::string::npos);
    // Times are virtual ms. The waits of 1000 and 100 before Forward give the plan's start=1100
    // below, so the sample at 2089 lies 989 ms into the move, inside the last wait of 1000.
    EXPECT_NE(text.find(" last=2089:10000 min=0 max=10000"), std::string::npos) << text;
    EXPECT_NE(text.find("scope-plan axis=slot2.X state=running start=1100 from=0 pulses=10000"), std::string::npos) << text;
    EXPECT_NE(text.find("scope-cursors t1="), std::string::npos);
    EXPECT_NE(text.find("export scope \"" + csvPath + "\"\ndialog scope visible=0\ndialog scope visible=1\n"),
              std::string::npos) << text;
    std::ifstream csv(csvPath);
    std::getline(csv, line);
    EXPECT_EQ(line, "time_ms,plan position,plan speed,slot2.X logic,slot2.X encoder,slot2.X speed,slot2.X error");
    // getline empties the string before it reads, so a file with nothing after its header would
    // leave the line empty here.
    std::getline(csv, line);
    EXPECT_FALSE(line.empty());
}

} // namespace
} // namespace tarvo::app
