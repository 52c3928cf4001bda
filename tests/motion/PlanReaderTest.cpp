// PlanReader, the fast form of a plan's current segment, against Plan::at: wherever it answers, its
// distance (also with an offset added) and speed lie within the bounds it gives of the reference's
// (at constant speed the speed is the reference's own), read at every millisecond, at random times
// in any order, and a few roundings either side of every segment's start; and it answers nearly
// every read.
#include "platform/motion/sim/Profile.h"
#include "tests/motion/Rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

struct ReaderCase {
    const char* name;
    std::function<Plan()> plan;
    double tailMs;  // how far to read into a last segment that lasts for ever
};

const ReaderCase kCases[] = {
    {"T sym, 2^31 - 1 pulses", [] { return planFixed(rates(100, 1000, 10000, 10000, 0, 0, false), 100, 0, 2147483647.0); }, 2000},
    {"T asym", [] { return planFixed(rates(500, 30000, 100000, 30000, 0, 0, false), 500, 0, 80000); }, 2000},
    {"S sym, A limits the ramp, offset pulses",
     [] { return planFixed(rates(1000, 40000, 100000, 100000, 400000, 400000, true, 20), 1000, 0, 90000); }, 2000},
    {"S asym, the jerk limits the ramp",
     [] { return planFixed(rates(1000, 30000, 1e6, 6e5, 4e5, 1.5e5, true, 5), 1000, 0, 70000); }, 2000},
    {"S triangle", [] { return planFixed(rates(1000, 50000, 100000, 100000, 200000, 200000, true), 1000, 0, 2000); }, 2000},
    {"S ramps of a jerk of 1 pps/s^2",
     [] { return planFixed(rates(100, 1000, 10000, 10000, 1, 1, true), 100, 0, 2147483647.0); }, 2000},
    {"on the fly: from a running acceleration to a short distance",
     [] { return planFixed(rates(1000, 40000, 100000, 100000, 400000, 400000, true), 25000, 80000, 9000); }, 2000},
    {"ramps far below a millisecond", [] { return planFixed(rates(10, 2e6, 1e12, 1e12, 0, 0, false), 10, 0, 5e6); }, 2000},
    {"continuous from rest", [] { return planContinuous(rates(1000, 30000, 100000, 60000, 4e5, 1.5e5, true), 1000, 0); }, 60000},
    {"continuous, down from above V",
     [] { return planContinuous(rates(1000, 5000, 100000, 60000, 4e5, 1.5e5, true), 30000, -20000); }, 60000},
    {"stop from a running deceleration",
     [] { return planStop(rates(1000, 40000, 100000, 70000, 4e5, 3e5, true), 30000, -50000); }, 0},
    {"constant at 2,000,000 pps", [] { return planConstant(2e6); }, 1e7},
};

class PlanReading : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PlanReading, StaysWithinItsBoundsOfTheReference) {
    const Plan plan = GetParam().plan();
    const double endMs = plan.duration() != kForever ? plan.duration() * 1000
                                                     : plan.segment(plan.size() - 1).t0 * 1000 + GetParam().tailMs;
    ASSERT_GT(endMs, 0);
    PlanReader reader;
    std::size_t answered = 0, asked = 0;
    auto check = [&](double d) -> bool {
        SCOPED_TRACE("d " + std::to_string(d) + " ms");
        const Kinematics ref = plan.at(d / 1000);
        double s = 0, ds = 0, v = 0, dv = 0;
        const bool hasDistance = reader.distance(plan, d, s, ds);
        const bool hasSpeed = reader.speed(plan, d, v, dv);
        EXPECT_EQ(hasDistance, hasSpeed);
        if (!hasDistance) return false;
        EXPECT_LT(d / 1000, plan.duration()) << "answered past the plan's end";
        EXPECT_LE(std::fabs(s - ref.s), ds);
        // With an offset (the distance before the plan, a fraction of a pulse) the sum in exact terms.
        for (const double o : {0.25, 1e6 + 1.0 / 3, 3e9}) {
            double so = 0, dso = 0;
            EXPECT_TRUE(reader.distance(plan, d, o, so, dso));
            EXPECT_LE(std::fabs(static_cast<long double>(so) - (static_cast<long double>(o) + ref.s)), dso) << "offset " << o;
        }
        EXPECT_LE(std::fabs(v - ref.v), dv);
        if (dv == 0) {
            EXPECT_EQ(v, ref.v);
        }
        return true;
    };
    // Every millisecond of the plan's first 200 s, then 100,000 reads spread over the rest.
    const double later = std::max(997.0, std::floor(endMs / 100'000));
    for (double d = 0; d < endMs + 3; d += d < 200'000 ? 1 : later) {
        ++asked;
        if (check(d)) ++answered;
    }
    // Any order, any fraction of a millisecond.
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> anyTime(0, endMs + 3);
    for (int n = 0; n < 20000; ++n) {
        const double d = anyTime(rng);
        ++asked;
        if (check(d)) ++answered;
    }
    // Either side of each segment's start, a few roundings and a few nanoseconds away.
    for (std::size_t i = 1; i < plan.size(); ++i) {
        const double at = plan.segment(i).t0 * 1000;
        if (!std::isfinite(at)) continue;
        double below = at, above = at;
        for (int k = 0; k < 40; ++k) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, kForever);
            check(below);
            check(above);
        }
        check(at - 1e-6);
        check(at + 1e-6);
    }
    // The fast form stands for the reference nearly everywhere.
    EXPECT_GE(static_cast<double>(answered), 0.99 * static_cast<double>(asked)) << answered << " of " << asked;
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanReading, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(info.index);
});

// A plan changed under the reader (forget()) is read anew: the segment it kept was another plan's.
TEST(PlanReader, ForgetsTheSegmentOfAnEarlierPlan) {
    const Plan slow = planConstant(1000), fast = planConstant(3000);
    PlanReader reader;
    double s = 0, ds = 0;
    ASSERT_TRUE(reader.distance(slow, 500, s, ds));
    EXPECT_NEAR(s, 500, 1e-9);
    reader.forget();
    ASSERT_TRUE(reader.distance(fast, 500, s, ds));
    EXPECT_NEAR(s, 1500, 1e-9);
}

} // namespace
} // namespace tarvo::motion::sim
