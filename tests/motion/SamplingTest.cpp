// The simulator's sample source: a sample of every watched axis at every millisecond, equal to
// what the read calls would have returned then, while the calls themselves return exactly what
// they return with nobody watching. And the trace ring: bounded whatever the history.
#include "platform/motion/Sampling.h"
#include "platform/motion/sim/SimulatedSampleSource.h"
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 3;

// One action of a scenario. When input is set, op and args are ignored and the input is forced to
// the state in on.
struct Step {
    std::int64_t at;  // ms
    Op op;
    CallArgs args;
    std::optional<Input> input = std::nullopt;  // instead of the call: the operator actuates it
    bool on = true;
};

// The steps must be in order of time: play() walks them with a single cursor, and a step earlier
// than the one before it would block itself and all after it. Steps later than endMs are not run.
struct Scenario {
    const char* name;
    Family family;
    std::vector<Step> steps;
    std::int64_t endMs;
};

// Sets the speeds and rates of Y at 0 ms and starts the move at 3 ms, so the settings are in place
// before it and the first samples show the axis at rest.
std::vector<Step> basicMove(int mode, std::int64_t pulses) {
    return {{0, Op::SET_MAX_V, {kCard, Y, 2'000'000}}, {0, Op::SET_V, {kCard, Y, 20000}},
            {0, Op::SET_AO, {kCard, Y, 9}},           {0, Op::SET_SV, {kCard, Y, 2000}},
            {0, Op::NORMAL_SPEED, {kCard, Y, mode}},  {0, Op::SET_A, {kCard, Y, 100000}},
            {0, Op::SET_D, {kCard, Y, 30000}},        {0, Op::SET_K, {kCard, Y, 400000}},
            {3, Op::FIXED_MOVE, {kCard, Y, pulses}}};
}

// Appends the parts in the order given without sorting, so each must begin no earlier than the
// previous one ends.
template <class... Parts>
std::vector<Step> join(std::vector<Step> a, Parts... rest) {
    (a.insert(a.end(), rest.begin(), rest.end()), ...);
    return a;
}

const std::vector<Scenario>& scenarios() {
    // Each family appears at least once. In the servo scenario the step at 500 ms carries an
    // input, so its GET_LP only fills the field and is not called by that step.
    static const std::vector<Scenario> all = {
        {"T-curve fixed move", Family::mcx4MF, basicMove(0, 10000), 900},
        {"asymmetric S-curve, V and P changed on the fly", Family::mcx4H,
         join(basicMove(3, 30000), std::vector<Step>{{200, Op::SET_V, {kCard, Y, 35000}},
                                                     {420, Op::FIXED_MOVE, {kCard, Y, 12000}}}),
         1500},
        {"continuous, stopped", Family::mcx2MF,
         join(basicMove(1, 1), std::vector<Step>{{5, Op::CONTINUE_MOVE, {kCard, Y, -15000}},
                                                 {400, Op::STOP_SLOWLY, {kCard, Y}}}),
         800},
        {"servo off mid-move, EMG", Family::mcx4MF,
         join(basicMove(0, 40000), std::vector<Step>{{150, Op::SERVO_OFF, {kCard, Y}},
                                                     {300, Op::SERVO_ON, {kCard, Y}},
                                                     {500, Op::GET_LP, {kCard, Y}, Input::Emg, true}}),
         700},
        {"home search", Family::mcx4MF,
         {{0, Op::SET_V, {kCard, X, 50000}},
          {0, Op::SET_HV, {kCard, X, 5000}},
          {0, Op::SET_HOME_MODE, {kCard, X, 2, 2, 2, 1, 120000}},
          {1, Op::HOME_START, {kCard, X}}},
         4000},
        {"two-axis line", Family::mcx4H,
         {{0, Op::AXIS_ASSIGN, {kCard, X, Z, 0}},
          {0, Op::VECTOR_SPEED, {kCard, 1}},
          {0, Op::SET_VSV, {kCard, 1000}},
          {0, Op::SET_VV, {kCard, 20000}},
          {0, Op::SET_VA, {kCard, 80000}},
          {2, Op::LINE_2D, {kCard, 7000, -3001}}},
         900},
    };
    return all;
}

// Runs the scenario's steps, reading GET_LP, GET_EP and GET_CV of every axis every `readEveryMs`
// (and right after each step); returns those reads by (ms, axis).
using Reads = std::map<std::tuple<std::int64_t, int>, std::tuple<std::int32_t, std::int32_t, std::int32_t>>;
// The clock advances one millisecond at a time whatever the read interval, so that each step runs
// at its own time. Within a millisecond the order is clock, steps, reads, tick; runs can be
// compared only because it is the same in all of them.
Reads play(SimFixture& f, const Scenario& sc, int readEveryMs, const std::function<void()>& tick = {}) {
    const int axes = SimulatedModules::axisCount(sc.family);
    const int masks[] = {X, Y, Z, U};
    Reads reads;
    std::size_t next = 0;
    for (std::int64_t t = 0; t <= sc.endMs; ++t) {
        f.at(t);
        bool stepped = false;
        // Steps that share a millisecond run in their listed order, as the settings of basicMove()
        // need.
        for (; next < sc.steps.size() && sc.steps[next].at == t; ++next) {
            const Step& s = sc.steps[next];
            if (s.input) f.sim.forceInput(kCard, 1, *s.input, s.on);
            else f.run(sc.family, s.op, s.args);
            stepped = true;
        }
        // Reads after a step fall outside the regular interval too: with reads every 50 ms, a step
        // at 3 ms adds reads at 3 ms.
        if (stepped || t % readEveryMs == 0) {
            for (int a = 0; a < axes; ++a)
                reads[{t, a}] = {f.run(sc.family, Op::GET_LP, {kCard, masks[a]}),
                                 f.run(sc.family, Op::GET_EP, {kCard, masks[a]}),
                                 f.run(sc.family, Op::GET_CV, {kCard, masks[a]})};
        }
        if (tick && t % 33 == 0) tick();
    }
    return reads;
}

// Plays each scenario three times on separate fixtures. The densely read run gives the expected
// samples, and the two sparsely read runs, one watched and one not, must return identical reads.
TEST(SimulatedSampleSource, SamplesEveryMillisecondAsTheReadsWouldAndChangesNoRead) {
    for (const Scenario& sc : scenarios()) {
        SCOPED_TRACE(sc.name);
        const int axes = SimulatedModules::axisCount(sc.family);
        // The truth: every axis read through the calls at every millisecond.
        SimFixture truth;
        truth.registerCard(sc.family, kCard);
        const Reads every = play(truth, sc, 1);
        // Nobody watching, reads every 50 ms as the dialogs poll.
        SimFixture alone;
        alone.registerCard(sc.family, kCard);
        const Reads unwatched = play(alone, sc, 50);
        // The same, watched at every millisecond and taken every 33 ms.
        SimFixture watched;
        watched.registerCard(sc.family, kCard);
        SimulatedSampleSource source(watched.sim, watched.clock);
        std::vector<AxisRef> refs;
        for (int a = 0; a < axes; ++a) refs.push_back({kCard, a});
        // Watching starts before the clock has moved, so the first samples are those of 0 ms.
        source.watch(refs);
        std::vector<AxisSample> samples;
        const Reads withScope = play(watched, sc, 50, [&] { source.take(samples); });
        // Collects what came after the last tick: in a run of 900 ms that tick is at 891, leaving
        // 892 to 900.
        source.take(samples);

        EXPECT_EQ(withScope, unwatched);
        // Both ends count: 900 ms on four axes give 901 * 4 = 3604 samples. The takes must
        // therefore add to the vector and neither lose nor repeat a millisecond.
        ASSERT_EQ(samples.size(), static_cast<std::size_t>((sc.endMs + 1) * axes));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const AxisSample& s = samples[i];
            const auto want = every.at({s.tMs, s.axis.axis});
            SCOPED_TRACE("t " + std::to_string(s.tMs) + " axis " + std::to_string(s.axis.axis));
            // Samples are ordered by time, then by axis. With four axes, index 9 is axis 1 at 2
            // ms.
            EXPECT_EQ(s.tMs, static_cast<std::int64_t>(i) / axes);
            EXPECT_EQ(s.axis, (AxisRef{kCard, static_cast<int>(i) % axes}));
            // A step at a millisecond acts from that millisecond's read on; the sample of that
            // millisecond is taken just before it.
            const bool stepAt = std::any_of(sc.steps.begin(), sc.steps.end(), [&](const Step& st) { return st.at == s.tMs; });
            if (stepAt) continue;
            // The fields are in the order in which play() stores its reads: GET_LP, GET_EP,
            // GET_CV.
            ASSERT_EQ(std::make_tuple(s.logic, s.encoder, s.speed), want);
        }
        // The watch must have seen motion, or the scenario proves nothing.
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const AxisSample& s) { return s.speed > 0; }));
    }
}

// Also covers the empty watch list, after which passing time must leave nothing to take.
TEST(SimulatedSampleSource, UnwatchedAxesAndAbsentModulesGiveNothingAndStopCostsNothing) {
    SimFixture f;
    f.registerCard(Family::mcx2MF, kCard);
    SimulatedSampleSource source(f.sim, f.clock);
    // Axis 2 of a two-axis module and a slot with no module give no samples.
    source.watch({{kCard, 0}, {kCard, 2}, {5, 0}});
    f.at(9);
    std::vector<AxisSample> out;
    source.take(out);
    // Milliseconds 0 to 9 of the one axis that exists.
    ASSERT_EQ(out.size(), 10u);
    for (const AxisSample& s : out) EXPECT_EQ(s.axis, (AxisRef{kCard, 0}));
    source.watch({});
    f.at(5000);
    out.clear();
    source.take(out);
    EXPECT_TRUE(out.empty());
}

TEST(SimulatedSampleSource, AnAxisAddedToTheWatchIsSampledFromNowAsTheFirstOnesWere) {
    // Watched from nothing, or added beside an axis already watched and sampled up to now: either
    // way its first sample is of now, before a call of this millisecond moves it (Y: axis 1).
    for (const bool besideAnother : {false, true}) {
        SimFixture f;
        f.registerCard(Family::mcx4MF, kCard);
        SimulatedSampleSource source(f.sim, f.clock);
        std::vector<AxisSample> out;
        if (besideAnother) {
            source.watch({{kCard, 0}});
            f.at(50);
            source.take(out);
            ASSERT_EQ(out.back().tMs, 50);
        }
        // When another axis is already watched the clock stands at 50, so this moves nothing, and
        // the 50 ms sample of the new axis can come only from the watch call below.
        f.at(50);
        source.watch({{kCard, 0}, {kCard, 1}});
        // The times in the steps are ignored here: settings and move are all called at 50 ms.
        for (const Step& step : basicMove(0, 10000)) f.run(Family::mcx4MF, step.op, step.args);
        f.at(60);
        out.clear();
        source.take(out);
        std::vector<AxisSample> ys;
        for (const AxisSample& s : out)
            if (s.axis == AxisRef{kCard, 1}) ys.push_back(s);
        // From 50 to 60 ms, both included.
        ASSERT_EQ(ys.size(), 11u) << besideAnother;
        EXPECT_EQ(ys.front().tMs, 50);
        // A sample taken only after the calls could already show the move, so count and speed must
        // still be zero.
        EXPECT_EQ(ys.front().logic, 0);
        EXPECT_EQ(ys.front().speed, 0);
        EXPECT_GT(ys.back().logic, 0);
    }
}

// AUTO_HOME advances the virtual clock while it runs. The milliseconds inside the call must be
// missing from the samples, not filled in with old values.
TEST(SimulatedSampleSource, ACallThatLetsTimePassLeavesAGapNotStaleSamples) {
    SimFixture f;
    f.registerCard(Family::mcx2MF, kCard);
    SimulatedSampleSource source(f.sim, f.clock);
    source.watch({{kCard, 0}});
    f.at(100);
    const std::int64_t before = f.clock.nowMs();
    f.run(Family::mcx2MF, Op::AUTO_HOME, {kCard, X, 0, 2, 0, 0, 120000, 50000, 5000, 6000});
    const std::int64_t after = f.clock.nowMs();
    ASSERT_GT(after, before + 10);
    f.at(after + 20);
    std::vector<AxisSample> out;
    source.take(out);
    std::int64_t last = -1;
    for (const AxisSample& s : out) {
        // The moments just before and just after the call may be sampled; only those strictly
        // between are excluded.
        EXPECT_TRUE(s.tMs <= before || s.tMs >= after) << s.tMs;
        // Strictly rising times also rule out a millisecond sampled twice.
        EXPECT_GT(s.tMs, last);
        last = s.tMs;
    }
    EXPECT_EQ(out.back().tMs, after + 20);
    EXPECT_EQ(out.back().logic, f.lp(Family::mcx2MF, kCard, X));
}

// On the desktop the samples are taken while such a call waits (its windows stay live): none of
// them comes from the copy made before the call.
TEST(SimulatedSampleSource, SamplesTakenWhileACallLetsTimePassAreNotStale) {
    struct SlicedClock final : ui::Clock {
        std::int64_t now = 100;
        std::function<void()> during;
        std::int64_t nowMs() const override { return now; }
        void pause(int ms) override {
            now += ms;
            if (during) during();
        }
        bool isVirtual() const override { return false; }  // the call waits in slices
    } clock;
    SimulatedModules sim{clock};
    sim.handle(Family::mcx2MF, Op::REGISTRATION, {kCard, kCard});
    sim.handle(Family::mcx2MF, Op::RESET_CARD, {kCard});
    SimulatedSampleSource source(sim, clock);
    source.watch({{kCard, 0}});
    std::vector<AxisSample> out;
    int takes = 0;
    clock.during = [&] {
        ++takes;
        source.take(out);
    };
    sim.handle(Family::mcx2MF, Op::AUTO_HOME, {kCard, X, 0, 2, 0, 0, 120000, 50000, 5000, 6000});
    clock.during = nullptr;
    const std::int64_t after = clock.now;
    ASSERT_GT(takes, 3);
    clock.now += 20;
    source.take(out);
    for (const AxisSample& s : out) EXPECT_TRUE(s.tMs <= 100 || s.tMs >= after) << s.tMs;
    EXPECT_EQ(out.back().tMs, after + 20);
    EXPECT_EQ(out.back().logic, sim.readout(kCard, 0)->logicPosition);
    EXPECT_NE(out.back().logic, 0);
}

TEST(SimulatedSampleSource, WaitingSamplesStayBoundedOverAVirtualHour) {
    SimFixture f;
    f.registerCard(Family::mcx4MF, kCard);
    f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 1000});
    // The third argument limits how many samples may wait to be taken.
    SimulatedSampleSource source(f.sim, f.clock, 5000);
    source.watch({{kCard, 0}});
    f.at(3'600'000);
    std::vector<AxisSample> out;
    source.take(out);
    // One axis over the hour has 3,600,001 samples due. Those from 3,595,001 ms on remain, and the
    // older ones are dropped.
    ASSERT_EQ(out.size(), 5000u);  // the newest 5000, up to now
    EXPECT_EQ(out.back().tMs, 3'600'000);
    EXPECT_EQ(out.front().tMs, 3'600'000 - 4999);
    EXPECT_EQ(out.back().logic, f.lp(Family::mcx4MF, kCard, X));
}

TEST(TraceRing, KeepsTheNewestPointsInOrderAndItsMemoryIsFixed) {
    struct Case {
        std::size_t capacity;
        std::int64_t pushes;
    };
    // The cases cover a ring of one point, one not yet full, one exactly full, one that has
    // wrapped, and an hour of points at one per millisecond.
    for (const Case c : {Case{1, 3}, Case{5, 3}, Case{5, 5}, Case{5, 12}, Case{10'000, 3'600'000}}) {
        SCOPED_TRACE(std::to_string(c.capacity) + " / " + std::to_string(c.pushes));
        TraceRing ring(c.capacity);
        // A sawtooth from -500 to 499, so that old extremes leave the ring. With capacity 5 and 12
        // pushes, times 7 to 11 remain and the minimum is -493, although -500 was pushed.
        for (std::int64_t t = 0; t < c.pushes; ++t) ring.push(t, static_cast<double>(t % 1000) - 500);
        EXPECT_EQ(ring.capacity(), c.capacity);
        const std::size_t kept = std::min<std::size_t>(c.capacity, static_cast<std::size_t>(c.pushes));
        ASSERT_EQ(ring.size(), kept);
        const std::int64_t first = c.pushes - static_cast<std::int64_t>(kept);
        for (std::size_t i = 0; i < kept; ++i) ASSERT_EQ(ring[i].tMs, first + static_cast<std::int64_t>(i));
        // lowerBound() gives the index of the first point not earlier than the time, or the size
        // when there is none. With one point kept, the next millisecond is already past the end.
        EXPECT_EQ(ring.lowerBound(first + 1), kept > 1 ? 1u : kept);
        EXPECT_EQ(ring.lowerBound(first - 100), 0u);
        EXPECT_EQ(ring.lowerBound(c.pushes), kept);
        // The expected extent is found by scanning the kept points, independently of how the ring
        // tracks it.
        double lo = 1e9, hi = -1e9;
        for (std::size_t i = 0; i < kept; ++i) {
            lo = std::min(lo, ring[i].value);
            hi = std::max(hi, ring[i].value);
        }
        ASSERT_TRUE(ring.extent());
        EXPECT_EQ(ring.extent()->min, lo);
        EXPECT_EQ(ring.extent()->max, hi);
    }
    // With no points there is no extent, and the lower bound equals the size, 0.
    TraceRing empty(4);
    EXPECT_FALSE(empty.extent());
    EXPECT_EQ(empty.lowerBound(0), 0u);
}

} // namespace
} // namespace tarvo::motion::sim
