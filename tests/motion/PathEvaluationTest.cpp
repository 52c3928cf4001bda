// The fast evaluation of interpolation paths against the reference evaluation (each value read on
// its own, the whole path searched for stop signals on every call): the same calls at the same
// times give the same counters, speeds, status words and error codes, whatever stops the path.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <string>
#include <tuple>
#include <utility>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 2;
constexpr Family kFamily = Family::mcx4H;

struct PathCase {
    const char* name;
    Op op;
    CallArgs args;  // after the card number
    int vectorMode;
    std::array<int, 3> masks;  // AXIS_ASSIGN
};

const PathCase kPaths[] = {
    {"Line2D", Op::LINE_2D, {kCard, 10000, 5000}, 1, {X, Y, 0}},
    {"Line2DSteep", Op::LINE_2D, {kCard, -3, 9000}, 2, {U, Z, 0}},
    {"Line3D", Op::LINE_3D, {kCard, -4000, 9999, 1717}, 10, {Z, X, U}},
    {"ArcCw", Op::ARC_CW, {kCard, 5000, 0, 10000, 0}, 5, {X, Y, 0}},
    {"ArcCcwEndOffTheCircle", Op::ARC_CCW, {kCard, -3000, 4000, -6000, 300}, 6, {Y, X, 0}},
    {"CircleCw", Op::CIRCLE_CW, {kCard, 3000, -4000}, 5, {X, Y, 0}},
    {"CircleCcwSmall", Op::CIRCLE_CCW, {kCard, 7, 2}, 6, {Z, U, 0}},
};

// What happens to the path: sensors set before it starts, or a change at kAtMs.
enum class Disturbance {
    None,
    LimitStretchAhead,    // the first axis's + limit covers a stretch on the way
    MinusLimitNear,       // the second axis's - limit close to the start
    SoftLimits,           // software limits on the first axis
    Emg,                  // EMG at kAtMs
    StopSlowly,           // STOP_SLOWLY of the second axis at kAtMs
    SoftLimitMovedIn,     // SET_LP at kAtMs brings a software limit into reach
    FilteredLimitForced,  // the limits of the first axis forced, through a 2 ms input filter
    SensorsMovedIn,       // both axes' limits moved close at kAtMs
    LimitLogicFlipped,    // SET_HLMT at kAtMs: both limits of the second axis read active
    Alarm,                // ALM enabled, actuated at kAtMs
    AlarmFault,           // the second axis's drive alarm comes near its farthest point (ALM not enabled)
};
const Disturbance kDisturbances[] = {
    Disturbance::None,           Disturbance::LimitStretchAhead,   Disturbance::MinusLimitNear,
    Disturbance::SoftLimits,     Disturbance::Emg,                 Disturbance::StopSlowly,
    Disturbance::SoftLimitMovedIn, Disturbance::FilteredLimitForced, Disturbance::SensorsMovedIn,
    Disturbance::LimitLogicFlipped, Disturbance::Alarm,               Disturbance::AlarmFault,
};
const char* const kDisturbanceNames[] = {
    "None",   "LimitStretchAhead", "MinusLimitNear",      "SoftLimits",     "Emg",          "StopSlowly",
    "SoftLimitMovedIn", "FilteredLimitForced", "SensorsMovedIn", "LimitLogicFlipped", "Alarm",
    "AlarmFault",
};
constexpr std::int64_t kAtMs = 61;

// Reads come at uneven steps, some several times at one instant (0: the same time again).
const int kSteps[] = {1, 0, 1, 3, 0, 0, 1, 7, 1, 2, 0, 1, 13, 1};

struct Twin {
    SimFixture fast, reference;
    Twin() { reference.sim.setReferencePaths(true); }
    void run(Op op, CallArgs a) {
        fast.run(kFamily, op, a);
        reference.run(kFamily, op, a);
    }
    template <class F>
    void both(F f) {
        f(fast);
        f(reference);
    }
    void at(std::int64_t ms) { both([&](SimFixture& f) { f.at(ms); }); }
};

int axisOf(int mask) { return mask == X ? 0 : mask == Y ? 1 : mask == Z ? 2 : 3; }

class PathEvaluation : public ::testing::TestWithParam<std::tuple<PathCase, Disturbance>> {
protected:
    const PathCase& pc = std::get<0>(GetParam());
    const Disturbance d = std::get<1>(GetParam());
    const int first = axisOf(pc.masks[0]), second = axisOf(pc.masks[1]);

    // The vector speeds and the sensors of the disturbance, then the path.
    void start(Twin& tw) {
        tw.run(Op::REGISTRATION, {kCard, kCard});
        tw.run(Op::RESET_CARD, {kCard});
        tw.run(Op::AXIS_ASSIGN, {kCard, pc.masks[0], pc.masks[1], pc.masks[2]});
        tw.run(Op::VECTOR_SPEED, {kCard, pc.vectorMode});
        tw.run(Op::SET_VSV, {kCard, 500});
        tw.run(Op::SET_VV, {kCard, 40000});
        tw.run(Op::SET_VA, {kCard, 1'000'000});
        tw.run(Op::SET_VD, {kCard, 700'000});
        tw.run(Op::SET_VK, {kCard, 50'000'000});
        tw.run(Op::SET_VL, {kCard, 30'000'000});
        tw.run(Op::SET_VAO, {kCard, 7});
        AxisSensors s1, s2;
        if (d == Disturbance::LimitStretchAhead) s1.limitPlus = {1500, 1800};
        if (d == Disturbance::MinusLimitNear) s2.limitMinus = SensorSpan::upTo(-1200);
        if (d == Disturbance::SoftLimits) {
            s1.softLimitPlus = 2100;
            s1.softLimitMinus = -900;
        }
        if (d == Disturbance::SoftLimitMovedIn) {
            s1.softLimitPlus = 6000;
            s1.softLimitMinus = -6000;
        }
        tw.both([&](SimFixture& f) {
            f.sim.setSensors(kCard, first, s1);
            f.sim.setSensors(kCard, second, s2);
            // On the arcs of radius 5000 the second axis is that far from its start only briefly.
            if (d == Disturbance::AlarmFault) f.sim.setFault(kCard, second, AxisFault::alarm(4999));
        });
        if (d == Disturbance::FilteredLimitForced) tw.run(Op::SET_FILTER, {kCard, pc.masks[0], 1, 4});
        if (d == Disturbance::Alarm) tw.run(Op::SET_ALARM, {kCard, pc.masks[1], 1, 0});
        tw.run(pc.op, pc.args);
    }

    // What happens at kAtMs.
    void disturb(Twin& tw) {
        tw.at(kAtMs);
        switch (d) {
        case Disturbance::Emg: tw.both([&](SimFixture& f) { f.sim.forceInput(kCard, second, Input::Emg, true); }); break;
        case Disturbance::StopSlowly: tw.run(Op::STOP_SLOWLY, {kCard, pc.masks[1]}); break;
        case Disturbance::SoftLimitMovedIn: tw.run(Op::SET_LP, {kCard, pc.masks[0], 5000}); break;
        case Disturbance::FilteredLimitForced:
            tw.both([&](SimFixture& f) {
                f.sim.forceInput(kCard, first, Input::LimitPlus, true);
                f.sim.forceInput(kCard, first, Input::LimitMinus, true);
            });
            break;
        case Disturbance::SensorsMovedIn:
            tw.both([&](SimFixture& f) {
                AxisSensors close;
                close.limitPlus = SensorSpan::from(2500);
                close.limitMinus = SensorSpan::upTo(-2500);
                f.sim.setSensors(kCard, first, close);
                f.sim.setSensors(kCard, second, close);
            });
            break;
        case Disturbance::LimitLogicFlipped: tw.run(Op::SET_HLMT, {kCard, pc.masks[1], 1, 1}); break;
        case Disturbance::Alarm: tw.both([&](SimFixture& f) { f.sim.forceInput(kCard, second, Input::Alarm, true); }); break;
        default: break;
        }
    }

    // One read in both; false once the axis reads idle.
    static std::int32_t compare(Twin& tw, int axis, Op op, std::int64_t t) {
        const int mask = 1 << axis;
        const std::int32_t fast = tw.fast.run(kFamily, op, {kCard, mask});
        const std::int32_t reference = tw.reference.run(kFamily, op, {kCard, mask});
        EXPECT_EQ(fast, reference) << callText(kFamily, op, {kCard, mask}) << " at " << t << " ms";
        return fast;
    }

    // Both on to the time of step n, the disturbance made once its time has come.
    void step(Twin& tw, int n, std::int64_t& t, bool& disturbed) {
        t += kSteps[n % std::size(kSteps)];
        if (!disturbed && t >= kAtMs) {
            disturbed = true;
            disturb(tw);
        }
        tw.at(t);
    }

    // The reads `ops` of every axis, in that order, in both; whether an axis still drives.
    static bool compareAll(Twin& tw, std::initializer_list<Op> ops, std::int64_t t) {
        bool busy = false;
        for (int axis = 0; axis < 4; ++axis)
            for (const Op op : ops) {
                const std::int32_t r = compare(tw, axis, op, t);
                if (op == Op::GET_DI_ALL && (r & di4::kDrive)) busy = true;
            }
        return busy;
    }
};

TEST_P(PathEvaluation, FastReadsMatchTheReference) {
    Twin tw;
    start(tw);
    std::int64_t t = 0;
    bool disturbed = false;
    for (int n = 0; n < 20000; ++n) {
        step(tw, n, t, disturbed);
        const bool busy = compareAll(tw, {Op::GET_LP, Op::GET_EP, Op::GET_CV, Op::GET_DI_ALL, Op::GET_ERROR_CODE}, t);
        ASSERT_FALSE(HasFailure());
        if (!busy) break;
    }
    EXPECT_LT(t, 20'000) << "the path ends";
}

// One read an instant, of one axis, and now and then every read of every axis: a read takes only
// what it needs of the path, and what it leaves out never shows in a later read.
TEST_P(PathEvaluation, SingleReadsMatchTheReference) {
    int off = 0;  // an axis off the path
    while (off == first || off == second || (pc.op == Op::LINE_3D && off == axisOf(pc.masks[2]))) ++off;
    // The second axis's position comes rarely: its drive alarm's short stretch passes unread.
    const std::pair<int, Op> reads[] = {{first, Op::GET_LP}, {first, Op::GET_CV}, {off, Op::GET_LP},    {first, Op::GET_EP},
                                        {second, Op::GET_CV}, {off, Op::GET_CV},  {first, Op::GET_CV},  {first, Op::GET_LP},
                                        {off, Op::GET_EP},    {first, Op::GET_EP}, {second, Op::GET_CV}, {first, Op::GET_CV},
                                        {first, Op::GET_LP},  {off, Op::GET_LP},   {first, Op::GET_CV},  {second, Op::GET_EP}};
    Twin tw;
    start(tw);
    std::int64_t t = 0;
    bool disturbed = false;
    for (int n = 0; n < 40000; ++n) {
        step(tw, n, t, disturbed);
        if (n % 37 != 36) {
            const auto& [axis, op] = reads[static_cast<std::size_t>(n) % std::size(reads)];
            compare(tw, axis, op, t);
            ASSERT_FALSE(HasFailure());
            continue;
        }
        const bool busy = compareAll(tw, {Op::GET_DI_ALL, Op::GET_ERROR_CODE, Op::GET_LP, Op::GET_EP, Op::GET_CV}, t);
        ASSERT_FALSE(HasFailure());
        if (!busy) break;
    }
    EXPECT_LT(t, 40'000) << "the path ends";
}

INSTANTIATE_TEST_SUITE_P(Paths, PathEvaluation, ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::ValuesIn(kDisturbances)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    kDisturbanceNames[static_cast<int>(std::get<1>(info.param))];
                         });

} // namespace
} // namespace tarvo::motion::sim
