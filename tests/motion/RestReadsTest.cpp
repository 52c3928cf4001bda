// The status reads of a card at rest (GET_DI_ALL, GET_ERROR_CODE), answered from the words kept
// while nothing can change, against the axis evaluated at every call (setReferenceStatus): two
// simulators given the same calls and operator's actions at the same times read the same words of
// every axis at every millisecond, read twice at each, over a table of cases around the moments
// the words change, and over random sequences.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 2;

// The same machine twice: `kept` answers from its kept words, `reference` evaluates every read.
struct Twins {
    SimFixture kept, reference;
    Family fam;

    explicit Twins(Family family, const AxisSensors& sensors = {}) : fam(family) {
        reference.sim.setReferenceStatus(true);
        for (SimFixture* f : {&kept, &reference}) {
            for (int axis = 0; axis < 4; ++axis) f->sim.setSensors(kCard, axis, sensors);
            f->registerCard(fam, kCard);
        }
    }
    void both(const std::function<void(SimFixture&)>& act) {
        act(kept);
        act(reference);
    }
    void at(std::int64_t ms) {
        both([&](SimFixture& f) { f.at(ms); });
    }
    // Every axis's words, and those of axis masks that name none or more than one; a family the
    // card is not driven through reads nothing.
    void compare(const std::string& where) {
        for (Op op : {Op::GET_DI_ALL, Op::GET_ERROR_CODE})
            for (Family f : {fam, fam == Family::mcx4H ? Family::mcx4MF : Family::mcx4H})
                for (std::int64_t mask : {1, 2, 4, 8, 0, 6, 16}) {
                    const std::int32_t want = reference.run(f, op, {kCard, mask});
                    for (int i = 0; i < 2; ++i)
                        ASSERT_EQ(kept.run(f, op, {kCard, mask}), want)
                            << where << ", " << opName(op) << " mask " << mask << (f == fam ? "" : " other family");
                }
    }
};

struct Step {
    std::int64_t atMs;
    std::function<void(SimFixture&)> act;
};

std::function<void(SimFixture&)> call(Family fam, Op op, std::vector<std::int64_t> values, std::int64_t mask = X) {
    return [=](SimFixture& f) {
        CallArgs a;
        a.v[0] = kCard;
        a.v[1] = mask;
        for (std::size_t i = 0; i < values.size(); ++i) a.v[i + 2] = values[i];
        a.count = static_cast<int>(values.size()) + 2;
        f.run(fam, op, a);
    };
}
std::function<void(SimFixture&)> force(int axis, Input in, Force how) {
    return [=](SimFixture& f) { f.sim.forceInput(kCard, axis, in, how); };
}
std::function<void(SimFixture&)> fault(int axis, AxisFault x) {
    return [=](SimFixture& f) { f.sim.setFault(kCard, axis, x); };
}
std::function<void(SimFixture&)> clearFault(int axis, FaultKind kind) {
    return [=](SimFixture& f) { f.sim.clearFault(kCard, axis, kind); };
}

AxisSensors near() {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(300);
    s.limitMinus = SensorSpan::upTo(-300);
    s.home = {40, 60};
    s.nearHome = {20, 80};
    s.indexPeriod = 100;
    s.indexAt = 10;
    return s;
}

struct Case {
    const char* name;
    Family fam;
    AxisSensors sensors;
    std::vector<Step> steps;  // SV = V = 1000 pps first: pulse n of a move at n ms
    std::int64_t untilMs;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
    const Family F = Family::mcx4MF, H = Family::mcx4H, M2 = Family::mcx2MF;
    AxisSensors soft = near();
    soft.softLimitPlus = 150;
    soft.softLimitMinus = -150;
    AxisSensors highLevel = near();
    highLevel.actuatedLevel = {1, 1, 1, 1, 1, 1, 1, 1};
    auto filter = [](Family f, std::int64_t groups, std::int64_t delay) {
        return Step{0, call(f, Op::SET_FILTER, {groups, delay}, 15)};
    };
    return {
        {"rest as registered", F, {}, {}, 20},
        {"forced inputs at once, on, off and wired", H, near(),
         {{5, force(0, Input::LimitPlus, Force::On)}, {9, force(1, Input::Home, Force::Off)},
          {12, force(0, Input::LimitPlus, Force::Off)}, {15, force(0, Input::LimitPlus, Force::Wired)},
          {18, force(0, Input::Emg, Force::On)}, {22, force(3, Input::Emg, Force::Wired)}},
         30},
        {"forces waiting out the filter (16.384 ms; two at one time; EMG of the card)", F, near(),
         {filter(F, 7, 7), {5, force(0, Input::LimitMinus, Force::On)}, {5, force(0, Input::Alarm, Force::On)},
          {8, force(1, Input::Index, Force::On)}, {30, force(0, Input::Emg, Force::On)},
          {40, force(0, Input::LimitMinus, Force::Wired)}},
         80},
        {"a force in a group the filter leaves out, another in one it delays by 1.024 ms", M2, near(),
         {filter(M2, 2, 3), {5, force(0, Input::LimitPlus, Force::On)}, {7, force(1, Input::Index, Force::On)},
          {7, force(1, Input::Index, Force::Wired)}},
         20},
        {"moves onto HOME, NHOME and a Z pulse, then onto LMT+", F, near(),
         {{2, call(F, Op::FIXED_MOVE, {50})}, {80, call(F, Op::FIXED_MOVE, {-40})}, {150, call(F, Op::FIXED_MOVE, {400})}},
         700},
        {"the active levels changed at rest", H, highLevel,
         {{3, call(H, Op::SET_HLMT, {1, 0}, 15)}, {6, call(H, Op::SET_HOME_EDGE, {1}, 3)},
          {9, call(H, Op::SET_NHOME, {1}, 3)}, {12, call(H, Op::SET_ENCODER, {1, 0, 1}, 15)},
          {15, call(H, Op::SET_INPOS, {1, 1}, 15)}, {18, call(H, Op::SET_ALARM, {1, 1}, 15)}},
         25},
        {"servo off and on: INP", F, {},
         {{4, call(F, Op::SERVO_OFF, {}, 3)}, {9, call(F, Op::SERVO_ON, {}, 1)}}, 15},
        {"soft limits: moved beyond, the logic position set back and forth", F, soft,
         {{2, call(F, Op::FIXED_MOVE, {200})}, {260, call(F, Op::SET_LP, {0})}, {270, call(F, Op::SET_LP, {-500})},
          {280, call(F, Op::CLEAR_STOP, {})}, {290, call(F, Op::VRING_ENABLE, {100})}},
         300},
        {"a stop latched, then cleared; a move refused at the limit", H, near(),
         {{2, force(0, Input::LimitPlus, Force::On)}, {4, call(H, Op::FIXED_MOVE, {10})},
          {6, call(H, Op::CONTINUE_MOVE, {-1000})}, {9, force(0, Input::Emg, Force::On)},
          {12, call(H, Op::CLEAR_STOP, {})}, {14, force(0, Input::Emg, Force::Wired)}},
         30},
        {"drive alarm at once, and after 30 pulses of a move", F, near(),
         {{0, call(F, Op::SET_ALARM, {1, 0}, 15)}, {3, fault(1, AxisFault::alarm())},
          {5, fault(0, AxisFault::alarm(30))}, {8, call(F, Op::FIXED_MOVE, {100})},
          {150, clearFault(0, FaultKind::Alarm)}, {160, clearFault(1, FaultKind::Alarm)}},
         180},
        {"drive alarm not enabled: the move runs on past it", M2, near(),
         {{5, fault(0, AxisFault::alarm(30))}, {8, call(M2, Op::FIXED_MOVE, {100})}}, 140},
        {"a chattering limit switch reached, and its time running out", F, near(),
         {{0, fault(0, AxisFault::chatter(40))}, {2, call(F, Op::FIXED_MOVE, {400})},
          {400, fault(0, AxisFault::chatter(7))}, {401, force(0, Input::LimitPlus, Force::Off)},
          {410, force(0, Input::LimitPlus, Force::Wired)}},
         420},
        {"stuck mechanics and a slipping, then dead encoder under a move", H, near(),
         {{2, fault(0, AxisFault::stuck())}, {4, call(H, Op::FIXED_MOVE, {50})}, {70, clearFault(0, FaultKind::Stuck)},
          {72, fault(0, AxisFault::slip(1, 3))}, {74, fault(0, AxisFault::deadEncoder())},
          {76, call(H, Op::FIXED_MOVE, {50})}},
         150},
        {"sensors dragged onto the axis and away, and set", F, near(),
         [] {
             AxisSensors onIt = near();
             onIt.limitPlus = SensorSpan::from(-5);
             onIt.home = {-10, 10};
             return std::vector<Step>{{3, [=](SimFixture& f) { f.sim.moveSensors(kCard, 0, onIt); }},
                                      {8, [](SimFixture& f) { f.sim.moveSensors(kCard, 0, near()); }},
                                      {12, [=](SimFixture& f) { f.sim.setSensors(kCard, 1, onIt); }}};
         }(),
         20},
        {"the hand wheel", H, near(),
         {{1, call(H, Op::EXD_MP, {10})}, {3, [](SimFixture& f) { f.sim.turnWheel(kCard, 0, 4); }},
          {60, [](SimFixture& f) { f.sim.turnWheel(kCard, 0, -9); }}},
         200},
        {"a home search to its end and one that cannot find HOME", F, near(),
         {{1, call(F, Op::SET_HOME_MODE, {0, 2, 0, 0, 0})}, {2, call(F, Op::HOME_START, {})},
          {200, call(F, Op::SET_HOME_MODE, {0, 1, 0, 0, 0})}, {201, call(F, Op::FIXED_MOVE, {-100})},
          {320, call(F, Op::HOME_START, {})}},
         800},
        {"a line over two axes into LMT+, then a reset and registration as another family", F, near(),
         {{1, call(F, Op::SET_VV, {1000})}, {1, call(F, Op::SET_VSV, {1000})}, {2, call(F, Op::LINE_2D, {400, 20})},
          {500, call(F, Op::RESET_CARD, {})},
          {510, [](SimFixture& f) { f.run(Family::mcx4H, Op::REGISTRATION, {kCard, kCard}); }}},
         520},
    };
}

class RestReads : public ::testing::TestWithParam<Case> {};

TEST_P(RestReads, KeptWordsMatchTheAxisEvaluatedAtEveryMillisecond) {
    const Case& c = GetParam();
    Twins t(c.fam, c.sensors);
    t.both([&](SimFixture& f) {
        f.run(c.fam, Op::SET_SV, {kCard, 15, 1000});
        f.run(c.fam, Op::SET_V, {kCard, 15, 1000});
    });
    std::size_t next = 0;
    for (std::int64_t ms = 0; ms <= c.untilMs; ++ms) {
        t.at(ms);
        t.compare("before the steps at " + std::to_string(ms) + " ms");
        for (; next < c.steps.size() && c.steps[next].atMs == ms; ++next) {
            t.both(c.steps[next].act);
            t.compare("after step " + std::to_string(next) + " at " + std::to_string(ms) + " ms");
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RestReads, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// Random actions of every kind at random times, mostly at rest, with the filter's delays in play:
// the same words at every read.
class RandomRestReads : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomRestReads, KeptWordsMatchTheAxisEvaluated) {
    std::mt19937_64 rng(GetParam());
    const Family families[] = {Family::mcx2MF, Family::mcx4MF, Family::mcx4H};
    const Family fam = families[GetParam() % 3];
    const int axes = SimulatedModules::axisCount(fam);
    Twins t(fam, near());
    t.both([&](SimFixture& f) {
        f.run(fam, Op::SET_SV, {kCard, 15, 1000});
        f.run(fam, Op::SET_V, {kCard, 15, 1000});
        f.run(fam, Op::SET_ALARM, {kCard, 15, 1, 0});
    });
    std::int64_t ms = 0;
    for (int n = 0; n < 400; ++n) {
        ms += static_cast<std::int64_t>(rng() % 3 == 0 ? rng() % 200 : rng() % 4);
        t.at(ms);
        const int axis = static_cast<int>(rng() % static_cast<std::uint64_t>(axes));
        const std::int64_t mask = std::int64_t{1} << axis;
        const auto in = static_cast<Input>(rng() % kInputCount);
        const auto how = static_cast<Force>(rng() % 3);
        const std::int64_t pulses = static_cast<std::int64_t>(rng() % 700) - 350;
        switch (rng() % 16) {
        case 0: t.both(force(axis, in, how)); break;
        case 1: t.both(call(fam, Op::SET_FILTER, {static_cast<std::int64_t>(rng() % 8), static_cast<std::int64_t>(rng() % 8)}, mask)); break;
        case 2: t.both(call(fam, Op::FIXED_MOVE, {pulses}, mask)); break;
        case 3: t.both(call(fam, Op::SET_LP, {pulses}, mask)); break;
        case 4: t.both(call(fam, Op::CLEAR_STOP, {}, mask)); break;
        case 5: t.both(fault(axis, AxisFault::alarm(static_cast<std::int64_t>(rng() % 50)))); break;
        case 6: t.both(fault(axis, AxisFault::chatter(static_cast<std::int64_t>(1 + rng() % 30)))); break;
        case 7: t.both(fault(axis, rng() % 2 ? AxisFault::stuck() : AxisFault::slip(1, 2))); break;
        case 8: t.both([&](SimFixture& f) { f.sim.clearFaults(kCard, axis); }); break;
        case 9: t.both(call(fam, Op::SET_HLMT, {static_cast<std::int64_t>(rng() % 2), static_cast<std::int64_t>(rng() % 2)}, mask)); break;
        case 10: t.both(call(fam, rng() % 2 ? Op::SERVO_OFF : Op::SERVO_ON, {}, mask)); break;
        case 11: t.both(call(fam, Op::STOP_SLOWLY, {}, mask)); break;
        case 12: t.both(call(fam, Op::EXD_MP, {static_cast<std::int64_t>(1 + rng() % 20)}, mask)); break;
        case 13: t.both([&](SimFixture& f) { f.sim.turnWheel(kCard, axis, pulses % 5); }); break;
        default: break;  // a read alone
        }
        t.compare("action " + std::to_string(n) + " at " + std::to_string(ms) + " ms");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRestReads, ::testing::Values(1, 2, 3, 4, 5, 6));

} // namespace
} // namespace tarvo::motion::sim
