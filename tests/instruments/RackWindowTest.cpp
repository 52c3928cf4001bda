// The Rack window on the whole program, headless: what it shows of the simulated rack, what the
// operator's actions in it do to the machine, that it wakes only while something moves, and
// that it changes nothing the Parts' windows show or call.
#include "app/Session.h"
#include "instruments/RackDialog.h"
#include "platform/ui/HeadlessHost.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::instruments {
namespace {

namespace ids = rack_layout;
using ids::AxisField;
using motion::Family;
using motion::Op;
using motion::sim::Input;

// The slot of the card under test. It goes into the control ids, the simulator's views and the
// first argument of the calls alike, so all three speak of the same card.
constexpr int kSlot = 4;

// The whole program on a virtual clock. The session is built from the clock and the host, so those
// two stand before it: members are built in the order of their declaration and destroyed in
// reverse.
struct Running {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    app::Session session;

    explicit Running(backplane::Rack rack) : session(clock, host, app::SessionOptions{"/nonexistent-folder/", rack}) {
        session.start();
        // Lets the loop run through the first 100 ms, so that a test begins after what start() has
        // set going in that time.
        wait(100);
    }
    // Static, since the rack is needed as the argument that builds a Running. The card in kSlot
    // answers to the mcx4MF family, the default of call().
    static backplane::Rack mcx4() {
        backplane::Rack r;
        r[kSlot] = 'E';
        r[6] = 'D';
        return r;
    }
    app::Program& program() { return *session.program(); }
    RackDialog& rack() { return *program().rackDialog(); }
    ui::Dialog& main() { return *program().application().mainDialog(); }
    // Time stands still between calls of this: timers fire and axes move only while the loop
    // advances to the new time.
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    // Goes straight to the modules, past the program's windows. The axis argument of the axis
    // calls is a bit mask, not an index: 1 is axis 0 and 2 is axis 1, whereas at() and view() take
    // the index.
    std::int32_t call(Op op, motion::CallArgs a, Family f = Family::mcx4MF) { return session.modules().handle(f, op, a); }
    const ui::Control& at(int axis, AxisField f) { return rack().control(ids::axisId(kSlot, axis, f)); }
    // The simulator's own state, against which the tests hold what the window's controls show.
    const motion::sim::AxisView& view(int axis) { return session.inspection()->look(kSlot).axes[static_cast<std::size_t>(axis)]; }
};

TEST(RackWindow, F2InEveryWindowShowsAndHidesItAndItStartsClosed) {
    Running r(Running::mcx4());
    EXPECT_FALSE(r.rack().visible());
    // The casts give the braced list one element type; the accessors return different dialog
    // classes.
    for (ui::Dialog* d : {&r.main(), static_cast<ui::Dialog*>(&r.program().configurationDialog()),
                          static_cast<ui::Dialog*>(&r.program().basicOperationDialog()),
                          static_cast<ui::Dialog*>(&r.program().advancedFeatureDialog())}) {
        d->show();
        ASSERT_EQ(d->key(ui::Key::F2), ui::InputResult::Delivered);
        EXPECT_TRUE(r.rack().visible()) << d->caption();
        // Closing it here also gives the next window in the loop a hidden Rack window to start
        // from.
        ASSERT_EQ(r.rack().key(ui::Key::F2), ui::InputResult::Delivered);  // in its own window too
        EXPECT_FALSE(r.rack().visible()) << d->caption();
    }
    r.rack().open();
    EXPECT_EQ(r.rack().requestClose(), ui::InputResult::Delivered);  // the close box hides it
    EXPECT_FALSE(r.rack().visible());
}

TEST(RackWindow, OpensBesideTheMainWindowNotOverIt) {
    Running r(Running::mcx4());
    const ui::PixelRect m = r.main().windowRect(), w = r.rack().windowRect();
    // Only the horizontal extents count, and touching edges are apart: a main window at x 0, 800
    // wide, and a Rack window at x 800 pass, while one at x 799 does not.
    const bool apart = w.x >= m.x + m.w || w.x + w.w <= m.x;
    EXPECT_TRUE(apart) << m.x << "+" << m.w << " vs " << w.x << "+" << w.w;
}

TEST(RackWindow, TheRefreshTimerRunsOnlyWhileTheWindowIsShownAndAnAxisMoves) {
    Running r(Running::mcx4());
    // Asks the loop for the timer itself, so a refresh that runs without changing any text would
    // still be noticed.
    auto ticking = [&] { return r.session.loop().hasTimer(r.rack(), RackDialog::kRefreshTimer); };
    r.call(Op::CONTINUE_MOVE, {kSlot, 1, 20'000});
    r.wait(100);
    EXPECT_FALSE(ticking()) << "closed";
    r.rack().open();
    EXPECT_TRUE(ticking()) << "open, moving";
    r.wait(6 * RackDialog::kRefreshPeriodMs);  // to a frame's time: it shows the axis as it is
    EXPECT_EQ(r.at(0, AxisField::State).text(), "moving");
    EXPECT_EQ(r.at(0, AxisField::Lp).text(), std::to_string(r.view(0).logicPosition));
    r.call(Op::STOP_SLOWLY, {kSlot, 1});
    // Leaves time for the slow stop to end; until then the axis still moves and the timer has
    // reason to run.
    r.wait(500);
    EXPECT_FALSE(ticking()) << "open, at rest";
    // Reads do not wake it; a call that changes a module or an action of the operator does.
    r.call(Op::GET_LP, {kSlot, 1});
    r.call(Op::GET_DI_ALL, {kSlot, 1});
    EXPECT_FALSE(ticking());
    // Nothing moves after this, yet the new position must reach the window: the timer wakes, shows
    // 777 and is gone again within 100 ms.
    r.call(Op::SET_LP, {kSlot, 1, 777});
    EXPECT_TRUE(ticking());
    r.wait(100);
    EXPECT_FALSE(ticking());
    EXPECT_EQ(r.at(0, AxisField::Lp).text(), "777");
    r.rack().close();
    r.call(Op::CONTINUE_MOVE, {kSlot, 1, 20'000});
    EXPECT_FALSE(ticking()) << "closed again";
}

// A chattering limit switch toggles while the axis stands at it: the window's lamp follows it at
// its frame rate, each frame showing what the switch does at that moment, and once the chatter
// is over it shows the switch actuated and the window wakes no more.
TEST(RackWindow, ItsLampFollowsAChatteringSwitchWhileTheAxisStandsThenSleeps) {
    Running r(Running::mcx4());
    r.rack().open();
    auto sensors = r.view(0).sensors;
    sensors.limitPlus = motion::sim::SensorSpan::from(3'000);
    ASSERT_TRUE(r.session.inspection()->moveSensors(kSlot, 0, sensors));
    constexpr int kChatterMs = 400;
    ASSERT_TRUE(r.session.inspection()->setFault(kSlot, 0, motion::sim::AxisFault::chatter(kChatterMs)));
    r.call(Op::SET_V, {kSlot, 1, 10'000});
    r.call(Op::CONTINUE_MOVE, {kSlot, 1, 10'000});
    for (int ms = 0; r.view(0).busy && ms < 5'000; ++ms) r.wait(1);
    ASSERT_FALSE(r.view(0).busy) << "stopped at the switch";
    const std::int64_t stopped = r.clock.nowMs();
    auto ticking = [&] { return r.session.loop().hasTimer(r.rack(), RackDialog::kRefreshTimer); };
    const ui::Control& lamp = r.at(0, AxisField::LmtPlus);
    std::vector<std::int64_t> changes;
    bool shown = lamp.lit();
    while (r.clock.nowMs() < stopped + kChatterMs + 3 * RackDialog::kRefreshPeriodMs) {
        r.wait(1);
        if (lamp.lit() == shown) continue;
        shown = lamp.lit();
        changes.push_back(r.clock.nowMs());
        // A frame shows the switch as it is at that moment.
        EXPECT_EQ(shown, r.view(0).input(Input::LimitPlus).actuated) << "at " << r.clock.nowMs() - stopped << " ms";
    }
    EXPECT_GE(changes.size(), static_cast<std::size_t>(kChatterMs / RackDialog::kRefreshPeriodMs - 2));
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], RackDialog::kRefreshPeriodMs) << "no more often than the frames";
    EXPECT_TRUE(lamp.lit()) << "actuated for good";
    EXPECT_FALSE(ticking()) << "the chatter is over: nothing wakes the window";
    EXPECT_EQ(r.at(0, AxisField::State).text(), "limit");
}

// An open window over a rack at rest sets no timer once it has drawn the frame that shows it,
// whatever faults and forces stand still on it.
TEST(RackWindow, OverARackAtRestItSetsNoTimer) {
    struct Case {
        const char* what;
        std::function<void(Running&)> setUp;
    };
    const Case cases[] = {
        {"nothing set", [](Running&) {}},
        {"a chatter set on an axis off its switches",
         [](Running& r) { r.session.inspection()->setFault(kSlot, 1, motion::sim::AxisFault::chatter(60'000)); }},
        {"inputs held on and off", [](Running& r) {
             r.session.inspection()->force(kSlot, 2, Input::Home, motion::sim::Force::On);
             r.session.inspection()->force(kSlot, 3, Input::LimitMinus, motion::sim::Force::Off);
         }},
        {"a force through the input filter, taken", [](Running& r) {
             r.call(Op::SET_FILTER, {kSlot, 1, 1, 7});  // 16.384 ms on the limit switches
             r.session.inspection()->force(kSlot, 0, Input::LimitPlus, motion::sim::Force::On);
         }},
    };
    for (const Case& c : cases) {
        Running r(Running::mcx4());
        r.rack().open();
        c.setUp(r);
        r.wait(3 * RackDialog::kRefreshPeriodMs);
        EXPECT_FALSE(r.session.loop().hasTimer(r.rack(), RackDialog::kRefreshTimer)) << c.what;
        // The frame it drew shows the rack as it stands.
        for (int axis = 0; axis < 4; ++axis)
            for (Input in : {Input::Home, Input::LimitMinus, Input::LimitPlus}) {
                const AxisField f = in == Input::Home ? AxisField::Home : in == Input::LimitMinus ? AxisField::LmtMinus : AxisField::LmtPlus;
                EXPECT_EQ(r.at(axis, f).lit(), r.view(axis).input(in).actuated) << c.what << " axis " << axis;
                EXPECT_EQ(r.at(axis, f).lampState(), static_cast<int>(r.view(axis).input(in).force)) << c.what;
            }
    }
}

TEST(RackWindow, AJogIntoALimitShowsOnTheTravelBarTheLampsAndTheBasicOperationLamps) {
    Running r(Running::mcx4());
    r.rack().open();
    r.program().basicOperationDialog().show();
    // A copy of the axis's present switches. With one span changed it goes back whole through
    // moveSensors, so the other three stay where they were.
    auto sensors = r.view(0).sensors;
    sensors.limitPlus = motion::sim::SensorSpan::from(3'000);
    ASSERT_TRUE(r.session.inspection()->moveSensors(kSlot, 0, sensors));
    r.call(Op::SET_V, {kSlot, 1, 10'000});
    r.call(Op::CONTINUE_MOVE, {kSlot, 1, 10'000});
    r.wait(1'500);
    EXPECT_EQ(r.at(0, AxisField::State).text(), "limit");
    EXPECT_TRUE(r.at(0, AxisField::LmtPlus).lit());
    // The axis rests on the edge of the span itself, and the lamp is lit there: 3'000 belongs to
    // the span that starts from it.
    EXPECT_EQ(r.at(0, AxisField::Travel).carriage(), 3'000);
    const ui::Control& bar = r.at(0, AxisField::Travel);
    EXPECT_EQ(bar.marks()[static_cast<std::size_t>(bar.findMark("LMT+"))].position, 3'000);
    const auto lamps = r.program().basicOperationDialog().lamps();
    EXPECT_TRUE(lamps[5]) << "the Basic Operation LMT+ lamp";
}

TEST(RackWindow, AForcedHomeSwitchEndsAHomeSearch) {
    Running r(Running::mcx4());
    r.rack().open();
    r.call(Op::SET_HOME_MODE, {kSlot, 1, 0, 2, 0, 0, 0});  // the home step only, towards -
    r.call(Op::HOME_START, {kSlot, 1});
    r.wait(300);
    // The search must still be running at this point, or the click below would not be what ends
    // it.
    EXPECT_EQ(r.at(0, AxisField::State).text(), "homing");
    ASSERT_EQ(r.rack().click(ids::axisId(kSlot, 0, AxisField::Home)), ui::InputResult::Delivered);  // forced on
    r.wait(300);
    EXPECT_EQ(r.at(0, AxisField::State).text(), "idle");
    // An idle state alone does not tell how the search ended, so the results of the calls are
    // checked too.
    EXPECT_EQ(r.call(Op::HOME_WAIT, {kSlot, 1}), 1);
    EXPECT_EQ(r.call(Op::GET_ERROR_CODE, {kSlot, 1}), 0);
    EXPECT_EQ(r.at(0, AxisField::Home).lampState(), 1);
    EXPECT_TRUE(r.at(0, AxisField::Home).lit());
}

TEST(RackWindow, EmgRaisedFromTheWindowStopsAnInterpolation) {
    Running r(Running::mcx4());
    r.rack().open();
    r.call(Op::SET_VV, {kSlot, 5'000});
    // The line takes axes 0 and 1 together, and the EMG lamp belongs to the slot, so one click
    // must stop both.
    ASSERT_EQ(r.call(Op::LINE_2D, {kSlot, 100'000, 50'000}), 1);
    r.wait(200);
    EXPECT_EQ(r.at(0, AxisField::State).text(), "moving");
    ASSERT_EQ(r.rack().click(ids::slotId(kSlot, ids::SlotField::Emg)), ui::InputResult::Delivered);
    r.wait(100);
    for (int axis : {0, 1}) {
        EXPECT_EQ(r.at(axis, AxisField::State).text(), "emg") << axis;
        EXPECT_FALSE(r.view(axis).busy) << axis;
    }
    EXPECT_TRUE(r.rack().control(ids::slotId(kSlot, ids::SlotField::Emg)).lit());
    // Forced off, then as wired: EMG no longer holds the card.
    r.rack().click(ids::slotId(kSlot, ids::SlotField::Emg));
    r.rack().click(ids::slotId(kSlot, ids::SlotField::Emg));
    // Three clicks in all make the full cycle, forced on, forced off, as wired, and 0 is the state
    // of a lamp as wired.
    EXPECT_EQ(r.rack().control(ids::slotId(kSlot, ids::SlotField::Emg)).lampState(), 0);
    EXPECT_EQ(r.call(Op::FIXED_MOVE, {kSlot, 1, 100}), 1);
}

TEST(RackWindow, TheHandWheelDrivesOnlyAnAxisInTheManualPulserModeByItsStep) {
    struct Case {
        int stepControl;
        int detents;
        bool pulser;
        // Detents times step times the 5 given to EXD_MP: two detents back at step 10 make -2 * 10
        // * 5 = -100. Without the pulser mode the wheel moves nothing.
        std::int64_t moved;
    };
    const Case cases[] = {
        {ids::kStep1, 3, true, 3 * 5},
        {ids::kStep10, -2, true, -2 * 10 * 5},
        {ids::kStep100, 1, true, 100 * 5},
        {ids::kStep100, 4, false, 0},
    };
    for (const Case& c : cases) {
        // A new program for each case, so the positions start from 0 and the expected travel can
        // be compared as an absolute position.
        Running r(Running::mcx4());
        r.rack().open();
        ASSERT_EQ(r.rack().choose(ids::kWheelAxis, 1), ui::InputResult::Delivered);  // slot 4 Y
        // Mask 2 is axis index 1, the one just chosen for the wheel.
        if (c.pulser) r.call(Op::EXD_MP, {kSlot, 2, 5});
        r.wait(50);
        // find() gives 0 when the note begins with "Not", as it must for an axis outside the
        // pulser mode; otherwise the word must not occur.
        EXPECT_EQ(r.rack().control(ids::kWheelNote).text().find("Not"), c.pulser ? std::string::npos : 0u);
        r.rack().click(c.stepControl);
        ASSERT_EQ(r.rack().turn(ids::kWheel, c.detents), ui::InputResult::Delivered);
        r.wait(2'000);
        EXPECT_EQ(r.view(1).machinePosition, c.moved) << c.detents;
        EXPECT_EQ(r.view(0).machinePosition, 0);
    }
}

TEST(RackWindow, ALampCyclesItsInputThroughWiredOnOff) {
    Running r(Running::mcx4());
    r.rack().open();
    const int id = ids::axisId(kSlot, 2, AxisField::NearHome);
    const motion::sim::Force want[] = {motion::sim::Force::On, motion::sim::Force::Off, motion::sim::Force::Wired};
    for (motion::sim::Force f : want) {
        ASSERT_EQ(r.rack().click(id), ui::InputResult::Delivered);
        EXPECT_EQ(r.view(2).input(Input::NearHome).force, f);
        // As wired the lamp is dark too: the axis has not moved, and where it rests its near home
        // switch is off.
        EXPECT_EQ(r.rack().control(id).lit(), f == motion::sim::Force::On);
    }
    // A force from elsewhere (a scenario's input line) shows on the lamp.
    r.session.modules().forceInput(kSlot, 2, Input::NearHome, true);
    r.wait(100);
    EXPECT_EQ(r.rack().control(id).lampState(), 1);
}

// A click shows its force on the lamp at once and in every frame after it, while the module's
// input filter still holds the force back from what the module reads: the lamp never shows the
// state it left again. The axis's state follows once the filter has let the force through, and
// the window then sleeps.
TEST(RackWindow, ALampClickedThroughTheInputFilterShowsItsForceInEveryFrame) {
    using motion::sim::Force;
    struct Case {
        const char* what;
        int clicks;
        Force force;
        bool lit;
        const char* state;  // once the module has taken the force
    };
    const Case cases[] = {
        {"forced on", 1, Force::On, true, "limit"},
        {"forced on, then off within the filter's delay", 2, Force::Off, false, "idle"},
        {"on, off and wired again within the filter's delay", 3, Force::Wired, false, "idle"},
    };
    constexpr double kFilterMs = 16.384;
    for (const Case& c : cases) {
        Running r(Running::mcx4());
        r.rack().open();
        r.call(Op::SET_FILTER, {kSlot, 1, 1, 7});  // 16.384 ms on the limit switches of X
        r.wait(100);
        const int id = ids::axisId(kSlot, 0, AxisField::LmtPlus);
        for (int i = 0; i < c.clicks; ++i) ASSERT_EQ(r.rack().click(id), ui::InputResult::Delivered) << c.what;
        const std::int64_t clicked = r.clock.nowMs();
        const ui::Control& lamp = r.rack().control(id);
        for (;;) {
            const std::int64_t ms = r.clock.nowMs() - clicked;
            EXPECT_EQ(lamp.lampState(), static_cast<int>(c.force)) << c.what << " at " << ms << " ms";
            EXPECT_EQ(lamp.lit(), c.lit) << c.what << " at " << ms << " ms";
            if (ms > static_cast<std::int64_t>(kFilterMs)) {
                const motion::sim::InputView in = r.view(0).input(Input::LimitPlus);
                EXPECT_EQ(in.force, c.force) << c.what << ": the module has it";
                EXPECT_EQ(in.actuated, c.lit) << c.what;
            } else {
                EXPECT_EQ(r.view(0).input(Input::LimitPlus).force, Force::Wired) << c.what << " at " << ms << " ms";
                EXPECT_EQ(r.at(0, AxisField::State).text(), "idle") << c.what << " at " << ms << " ms";
            }
            if (ms >= 4 * RackDialog::kRefreshPeriodMs) break;
            r.wait(1);
        }
        EXPECT_EQ(r.at(0, AxisField::State).text(), c.state) << c.what;
        EXPECT_FALSE(r.session.loop().hasTimer(r.rack(), RackDialog::kRefreshTimer)) << c.what;
    }
}

// The transcript of a scenario of the Parts' windows, with the Rack window opened (and used for
// nothing but looking) or not: every line but the window's own is the same.
std::string partsSession(bool withRack) {
    // Both scripts are alike but for the lines added under withRack, so a difference left in the
    // transcripts comes from the window being open.
    std::string s = "rack 2=R 4=E 6=D\nstart\n";
    if (withRack) s += "key main F2\n";
    s += "click main Configuration\nclick config SaveConfig\nwait 1000\n"
         "click main BasicOperation\nnode basic Tree \"MCX-4 in Slot:4\" \"Axis_X\"\n"
         "click basic Forward\nwait 300\ninput 4 0 LMT+ on\nwait 50\n"
         "print axis 4 0\nprint lamps\ninput 4 0 LMT+ off\nclick basic Continuous\nclick basic Backward\nwait 3000\n"
         "print axis 4 0\nprint list basic CommandList\nprint calls\n";
    if (withRack) s += "print rack\nkey main F2\n";
    return tools::scenarioTranscript(s);
}

TEST(RackWindow, OpenOrClosedItChangesNothingThePartsShowOrCall) {
    std::string closed = partsSession(false), open = partsSession(true);
    // Takes out what "print rack" wrote. A letter must follow the word, so a line such as "rack
    // 2=R 4=E 6=D" would not match.
    open = std::regex_replace(open, std::regex("rack [a-z]+ [^\n]*\n"), "");
    EXPECT_EQ(open, closed);
    // Two transcripts that broke off early would be equal as well; these two lines prove that the
    // limit was reached and the jog was called.
    EXPECT_NE(closed.find("lamp LMT+ on"), std::string::npos) << closed;
    EXPECT_NE(closed.find("call mcx4MF_CONTINUE_MOVE"), std::string::npos) << closed;
}

} // namespace
} // namespace tarvo::instruments
