// A rack read through the library's read calls, as the Rack window and the Motion scope read one
// that is not the simulator: the status word read back into signals, the inspection against what
// the simulator shows of the same modules, and the polled sample source.
#include "platform/motion/sim/Inspection.h"
#include "platform/motion/sim/ReadCalls.h"
#include "platform/motion/sim/SimulatedModules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kFour = 4;  // an MCX-4 (four-axis MF)
constexpr int kTwo = 2;   // an MCX-2

// Counts the calls that pass on to the simulated modules.
struct Counting final : CallHandler {
    explicit Counting(CallHandler& next) : next(next) {}
    std::int32_t handle(Family f, Op op, const CallArgs& a) override {
        ++calls;
        return next.handle(f, op, a);
    }
    CallHandler& next;
    int calls = 0;
};

struct Rack {
    ui::VirtualClock clock;
    SimulatedModules sim{clock};
    Counting counting{sim};
    bool running = true;  // false: the program has ended
    FamilyOf familyOf = [this](int card) -> std::optional<Family> {
        if (!running) return std::nullopt;
        if (card == kFour) return Family::mcx4MF;
        if (card == kTwo) return Family::mcx2MF;
        return std::nullopt;
    };
    Rack() {
        for (auto [card, family] : {std::pair{kFour, Family::mcx4MF}, std::pair{kTwo, Family::mcx2MF}}) {
            sim.handle(family, Op::REGISTRATION, {card, card});
            sim.handle(family, Op::RESET_CARD, {card});
        }
    }
    void move(int card, Family f, int axis, std::int32_t pulses) {
        sim.handle(f, Op::SET_V, {card, 1 << axis, 20000});
        sim.handle(f, Op::FIXED_MOVE, {card, 1 << axis, pulses});
    }
    void wait(std::int64_t ms) { clock.advanceTo(clock.nowMs() + ms); }
};

TEST(ReadCalls, TheStatusWordGivesBackTheSignalsItWasMadeFrom) {
    using I = Input;
    struct Case {
        Family family;
        std::vector<Input> active;
        bool busy;
        bool homeLost;  // the two-axis word has no HOME while a stop signal is active
    };
    const Case cases[] = {
        {Family::mcx4MF, {}, false, false},
        {Family::mcx4MF, {I::LimitPlus, I::Home, I::Index}, true, false},
        {Family::mcx4H, {I::LimitMinus, I::NearHome, I::Emg, I::Alarm, I::InPosition}, false, false},
        {Family::mcx2MF, {I::Home, I::NearHome, I::InPosition, I::Index}, true, false},
        {Family::mcx2MF, {I::LimitPlus, I::LimitMinus}, false, false},
        {Family::mcx2MF, {I::Emg, I::Alarm}, true, false},
        {Family::mcx2MF, {I::Home, I::LimitMinus}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        ActiveSignals s;
        for (Input in : c.active) s.active[static_cast<std::size_t>(in)] = true;
        s.busy = c.busy;
        ActiveSignals want = s;
        if (c.homeLost) want.active[static_cast<std::size_t>(I::Home)] = false;
        EXPECT_EQ(signalsOf(c.family, statusWord(c.family, s)), want);
    }
}

// What the read calls give of an axis in each state, against the simulator's own view of it.
TEST(ReadCalls, TheInspectionShowsWhatTheSimulatorShowsOfTheCountersSpeedAndSignals) {
    struct Case {
        const char* what;
        std::function<void(Rack&)> make;
        int card;
        int axis;
    };
    const Case cases[] = {
        {"at rest", [](Rack&) {}, kFour, 1},
        {"moving", [](Rack& r) { r.move(kFour, Family::mcx4MF, 1, 30000); r.wait(400); }, kFour, 1},
        {"moved", [](Rack& r) { r.move(kFour, Family::mcx4MF, 2, -5000); r.wait(3000); }, kFour, 2},
        {"at a limit", [](Rack& r) { r.sim.forceInput(kFour, 0, Input::LimitPlus, true); }, kFour, 0},
        {"EMG", [](Rack& r) { r.sim.forceInput(kFour, 0, Input::Emg, true); }, kFour, 3},
        {"alarm", [](Rack& r) { r.sim.setFault(kFour, 1, AxisFault::alarm()); r.wait(10); }, kFour, 1},
        {"two-axis, moving", [](Rack& r) { r.move(kTwo, Family::mcx2MF, 1, 8000); r.wait(200); }, kTwo, 1},
        {"two-axis, near home", [](Rack& r) { r.sim.forceInput(kTwo, 0, Input::NearHome, true); }, kTwo, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rack r;
        c.make(r);
        ReadCallInspection reads("real", r.counting, r.familyOf);
        SimulatedInspection seen(r.sim);
        const ModuleView v = reads.look(c.card);
        const ModuleView& w = seen.look(c.card);
        ASSERT_TRUE(v.present);
        EXPECT_EQ(v.family, w.family);
        EXPECT_EQ(v.axisCount, w.axisCount);
        EXPECT_EQ(v.emg, w.emg);
        EXPECT_EQ(r.counting.calls, 5 * v.axisCount);  // LP, EP, CV, DI_ALL, ERROR_CODE each
        const AxisView& a = v.axes[static_cast<std::size_t>(c.axis)];
        const AxisView& b = w.axes[static_cast<std::size_t>(c.axis)];
        EXPECT_EQ(a.logicPosition, b.logicPosition);
        EXPECT_EQ(a.encoderPosition, b.encoderPosition);
        EXPECT_EQ(a.speed, b.speed);
        EXPECT_EQ(a.busy, b.busy);
        EXPECT_EQ(a.activity, b.activity) << activityName(a.activity) << " " << activityName(b.activity);
        for (int i = 0; i < kInputCount; ++i) {
            const auto in = static_cast<Input>(i);
            EXPECT_EQ(a.input(in).active, b.input(in).active) << inputName(in);
            EXPECT_EQ(a.input(in).actuated, a.input(in).active) << inputName(in);  // the lamps show what is read
        }
        EXPECT_EQ(reads.readCallBackend(), "real");
    }
}

TEST(ReadCalls, TheInspectionCannotActOnTheMachineAndCallsNothingForNoModuleOrAfterTheEnd) {
    Rack r;
    ReadCallInspection reads("real", r.counting, r.familyOf);
    EXPECT_FALSE(reads.force(kFour, 0, Input::Home, Force::On));
    EXPECT_FALSE(reads.moveSensors(kFour, 0, AxisSensors{}));
    EXPECT_FALSE(reads.turnWheel(kFour, 0, 5));
    EXPECT_FALSE(reads.setFault(kFour, 0, AxisFault::stuck()));
    EXPECT_FALSE(reads.clearFaults(kFour, 0));
    for (int card : {0, 1, 3, 8, -1}) EXPECT_FALSE(reads.look(card).present) << card;
    r.running = false;
    EXPECT_FALSE(reads.look(kFour).present);
    EXPECT_EQ(r.counting.calls, 0);
    EXPECT_EQ(SimulatedInspection(r.sim).readCallBackend(), "");  // the simulator is seen whole
}

TEST(ReadCalls, TheSampleSourceReadsTheWatchedAxesEachPollAndNothingUnwatched) {
    Rack r;
    ReadCallSampleSource source(r.counting, r.familyOf, r.clock);
    EXPECT_TRUE(source.polled());
    std::vector<AxisSample> got;
    source.poll();
    source.take(got);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(r.counting.calls, 0);

    r.wait(100);
    r.move(kFour, Family::mcx4MF, 1, 10000);
    // The axes of no module give no samples; a watched axis is read at once.
    source.watch({{kFour, 1}, {3, 0}, {kTwo, 3}});
    source.poll();  // the same millisecond: nothing more
    for (int i = 0; i < 20; ++i) {
        r.wait(source.periodMs());
        source.poll();
    }
    source.take(got);
    ASSERT_EQ(got.size(), 21u);
    EXPECT_EQ(r.counting.calls, 3 * 21);  // LP, EP, CV
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].axis, (AxisRef{kFour, 1}));
        EXPECT_EQ(got[i].tMs, 100 + static_cast<std::int64_t>(i) * source.periodMs());
        if (i) EXPECT_GT(got[i].logic, got[i - 1].logic);
    }
    const auto now = r.sim.readout(kFour, 1);
    EXPECT_EQ(got.back().logic, now->logicPosition);
    EXPECT_EQ(got.back().encoder, now->encoderPosition);
    EXPECT_EQ(got.back().speed, now->speed);

    // An axis added later is read at once; one watched before goes on at the poll.
    got.clear();
    r.wait(5);
    source.watch({{kFour, 1}, {kTwo, 0}});
    source.take(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].axis, (AxisRef{kTwo, 0}));

    // Nothing watched: nothing kept, nothing read.
    source.poll();
    source.watch({});
    const int calls = r.counting.calls;
    r.wait(20);
    source.poll();
    got.clear();
    source.take(got);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(r.counting.calls, calls);

    // Once the program has ended no axis is read.
    source.watch({{kFour, 1}});
    r.running = false;
    r.wait(20);
    source.poll();
    source.take(got);
    EXPECT_EQ(r.counting.calls, calls + 3);  // the read at watch, before the end
}

} // namespace
} // namespace tarvo::motion::sim
