// Reads during a single axis's move, the fast way (PlanReader's form of the current segment) against
// the reference's expressions alone (setReferenceReads), over a table of profiles and changes on
// the fly: the same calls at the same times give the same counters, speeds, status words and error
// codes at every millisecond, read at uneven steps and several times at one instant.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 3;

struct Call {
    std::int64_t atMs;
    Op op;
    std::vector<std::int64_t> values;  // after the card number and the axis mask
};

struct Profile {
    const char* name;
    Family family;
    std::vector<Call> calls;
    std::int64_t withinMs;  // the axis stands still again by then
    AxisSensors sensors{};
};

std::vector<Call> speeds(int mode, std::int64_t sv, std::int64_t v, std::int64_t a, std::int64_t d = 0, std::int64_t k = 0,
                         std::int64_t l = 0, std::int64_t ao = 0) {
    std::vector<Call> c{{0, Op::NORMAL_SPEED, {mode}}, {0, Op::SET_SV, {sv}}, {0, Op::SET_V, {v}}, {0, Op::SET_A, {a}},
                        {0, Op::SET_AO, {ao}}};
    if (d) c.push_back({0, Op::SET_D, {d}});
    if (k) c.push_back({0, Op::SET_K, {k}});
    if (l) c.push_back({0, Op::SET_L, {l}});
    return c;
}

std::vector<Call> operator+(std::vector<Call> a, const std::vector<Call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

AxisSensors limitsAt(std::int64_t plus) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(plus);
    return s;
}

const Profile kProfiles[] = {
    {"T sym", Family::mcx4MF, speeds(0, 100, 1000, 10000) + std::vector<Call>{{5, Op::FIXED_MOVE, {3000}}}, 10000},
    {"T asym, backwards", Family::mcx4H, speeds(2, 500, 30000, 100000, 30000) + std::vector<Call>{{0, Op::FIXED_MOVE, {-80000}}},
     10000},
    {"S sym, A limits the ramp, offset pulses", Family::mcx4MF,
     speeds(1, 1000, 40000, 100000, 0, 400000, 0, 20) + std::vector<Call>{{0, Op::FIXED_MOVE, {90000}}}, 10000},
    {"S asym, four-axis: L down", Family::mcx4H,
     speeds(3, 1000, 30000, 100000, 60000, 400000, 150000, 5) + std::vector<Call>{{0, Op::FIXED_MOVE, {70000}}}, 10000},
    {"S asym, two-axis: K both ways", Family::mcx2MF,
     speeds(3, 1000, 30000, 100000, 60000, 400000, 0, 5) + std::vector<Call>{{0, Op::FIXED_MOVE, {-70000}}}, 10000},
    {"S ramps of seconds", Family::mcx4MF,
     speeds(1, 10, 5000, 1'000'000, 0, 2000) + std::vector<Call>{{0, Op::FIXED_MOVE, {20000}}}, 30000},
    {"T triangle prevented", Family::mcx4MF,
     speeds(0, 1000, 50000, 100000) + std::vector<Call>{{0, Op::AVTRI_ENABLE, {}}, {0, Op::FIXED_MOVE, {3000}}}, 10000},
    {"retargets: further on the fly, then behind (turns round)", Family::mcx4MF,
     speeds(1, 1000, 40000, 200000, 0, 900000) +
         std::vector<Call>{{0, Op::FIXED_MOVE, {50000}}, {300, Op::FIXED_MOVE, {80000}}, {900, Op::FIXED_MOVE, {10000}}},
     10000},
    {"V and SV changed on the fly", Family::mcx4H,
     speeds(3, 1000, 20000, 100000, 50000, 300000, 100000) +
         std::vector<Call>{{0, Op::FIXED_MOVE, {60000}},
                           {150, Op::SET_V, {60000}},
                           {600, Op::SET_V, {5000}},
                           {900, Op::SET_SV, {8000}},
                           {1300, Op::SET_A, {30000}}},
     30000},
    {"slow stop in the middle of a ramp", Family::mcx4MF,
     speeds(1, 1000, 40000, 100000, 0, 400000) + std::vector<Call>{{0, Op::FIXED_MOVE, {100000}}, {150, Op::STOP_SLOWLY, {}}},
     10000},
    {"continuous: V raised, then stopped", Family::mcx4MF,
     speeds(1, 1000, 20000, 100000, 0, 400000) +
         std::vector<Call>{{0, Op::CONTINUE_MOVE, {20000}}, {400, Op::CONTINUE_MOVE, {50000}}, {1200, Op::STOP_SLOWLY, {}}},
     10000},
    {"limit reached, decelerating stop", Family::mcx4MF,
     speeds(0, 1000, 30000, 200000) + std::vector<Call>{{0, Op::LIMITSTOP_MODE, {1}}, {0, Op::FIXED_MOVE, {100000}}}, 10000,
     limitsAt(20000)},
    {"home search (near home, home, index, offset)", Family::mcx4MF,
     speeds(0, 1000, 50000, 100000) + std::vector<Call>{{0, Op::SET_HV, {5000}},
                                                         {0, Op::SET_HOME_MODE, {2, 2, 1, 1, 12000}},
                                                         {0, Op::HOME_START, {}}},
     60000},
};

struct Twin {
    SimFixture fast, reference;
    Family family;
    explicit Twin(Family f) : family(f) { reference.sim.setReferenceReads(true); }
    void run(Op op, CallArgs a) {
        fast.run(family, op, a);
        reference.run(family, op, a);
    }
};

// Reads come at uneven steps, some several times at one instant (0: the same time again).
const int kSteps[] = {1, 0, 1, 1, 3, 0, 1, 1, 7, 1, 2, 0, 1, 1, 1};

class AxisReads : public ::testing::TestWithParam<Profile> {};

TEST_P(AxisReads, FastReadsMatchTheReferenceAtEveryMillisecond) {
    const Profile& p = GetParam();
    Twin tw(p.family);
    tw.fast.sim.setSensors(kCard, 0, p.sensors);
    tw.reference.sim.setSensors(kCard, 0, p.sensors);
    tw.run(Op::REGISTRATION, {kCard, kCard});
    tw.run(Op::RESET_CARD, {kCard});
    const std::uint16_t drive = p.family == Family::mcx2MF ? di2::kDrive : di4::kDrive;
    std::size_t next = 0;
    std::int64_t t = 0, standing = 0;
    for (int n = 0; standing < 20; ++n) {
        ASSERT_LT(t, p.withinMs) << "the axis still moves";
        t += kSteps[n % std::size(kSteps)];
        tw.fast.at(t);
        tw.reference.at(t);
        for (; next < p.calls.size() && p.calls[next].atMs <= t; ++next) {
            CallArgs a{kCard, X};
            for (const std::int64_t v : p.calls[next].values) a.v[static_cast<std::size_t>(a.count++)] = v;
            tw.run(p.calls[next].op, a);
        }
        for (const Op op : {Op::GET_LP, Op::GET_EP, Op::GET_CV, Op::GET_DI_ALL, Op::GET_ERROR_CODE}) {
            const std::int32_t fast = tw.fast.run(p.family, op, {kCard, X});
            const std::int32_t reference = tw.reference.run(p.family, op, {kCard, X});
            ASSERT_EQ(fast, reference) << callText(p.family, op, {kCard, X}) << " at " << t << " ms";
            if (op == Op::GET_DI_ALL) standing = next == p.calls.size() && !(fast & drive) ? standing + 1 : 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, AxisReads, ::testing::ValuesIn(kProfiles), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

} // namespace
} // namespace tarvo::motion::sim
