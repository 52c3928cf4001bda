// The closed-form profiles on their own: continuity, rates within their limits, distances.
#include "platform/motion/sim/Profile.h"
#include "tests/motion/Rates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvo::motion::sim {
namespace {

// One move to plan. The plan starts at r.startSpeed, so no case covers a move that begins at a
// higher speed.
struct PlanCase {
    const char* name;
    Rates r;
    double distance;
};

class FixedPlans : public ::testing::TestWithParam<PlanCase> {};

// Each segment is evaluated from its own coefficients at both ends. Acceleration is linear inside
// a segment, so its two end values bound it.
TEST_P(FixedPlans, AreContinuousWithinTheirRatesAndCoverTheDistance) {
    const PlanCase& tc = GetParam();
    const Plan p = planFixed(tc.r, tc.r.startSpeed, 0, tc.distance);
    ASSERT_GT(p.size(), 0u);
    const double tol = 1e-6;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Segment& g = p.segment(i);
        // The sign of the starting acceleration decides which jerk limit applies, not the sign of
        // the jerk: easing off an acceleration has a0 > 0 and j < 0 and is still held to jerkUp.
        // Only a segment starting at zero acceleration is judged by its jerk.
        const bool accelerating = g.a0 > 0 || (g.a0 == 0 && g.j > 0);
        EXPECT_LE(std::fabs(g.j), (accelerating ? tc.r.jerkUp : tc.r.jerkDown) * (1 + tol) + (tc.r.sCurve ? 0 : 0)) << i;
        if (!tc.r.sCurve) EXPECT_EQ(g.j, 0) << i;
        // The endless last segment is checked at its start only, since zero times infinity would
        // give NaN.
        const double end = std::isinf(g.duration) ? 0 : g.duration;
        for (double t : {0.0, end}) {
            const double a = g.a0 + g.j * t;
            const double v = g.v0 + g.a0 * t + g.j * t * t / 2;
            EXPECT_LE(a, tc.r.acceleration * (1 + tol)) << i;
            EXPECT_GE(a, -tc.r.deceleration * (1 + tol)) << i;
            EXPECT_LE(v, tc.r.driveSpeed * (1 + tol)) << i;
            EXPECT_GE(v, tc.r.startSpeed * (1 - tol)) << i;
        }
        // The previous segment is integrated over its whole duration and must land on the start of
        // this one. T-curves are exempt from the acceleration check because their acceleration
        // steps at the joints.
        if (i > 0) {  // continuous distance and speed; acceleration too on S-curves
            const Segment& h = p.segment(i - 1);
            const double t = h.duration;
            EXPECT_NEAR(g.v0, h.v0 + h.a0 * t + h.j * t * t / 2, 1e-6 * tc.r.driveSpeed) << i;
            if (tc.r.sCurve) EXPECT_NEAR(g.a0, h.a0 + h.j * t, 1e-6 * (tc.r.acceleration + tc.r.deceleration)) << i;
            EXPECT_NEAR(g.s0, h.s0 + h.v0 * t + h.a0 * t * t / 2 + h.j * t * t * t / 6, 1e-6 * tc.distance + 1e-9) << i;
        }
    }
    // The last segment runs on at the start speed; where it begins, the offset pulses remain.
    const Segment& creep = p.segment(p.size() - 1);
    EXPECT_TRUE(std::isinf(creep.duration));
    EXPECT_DOUBLE_EQ(creep.v0, tc.r.startSpeed);
    // With 20000 pulses and an offset of 900 the creep begins at 19100; with 5 pulses and the same
    // offset the difference is negative and it begins at 0.
    EXPECT_NEAR(creep.s0, std::max(0.0, tc.distance - tc.r.offsetPulses), 1e-6 * tc.distance + 1e-6);
    // The creep has no end, so the target is reached even when it lies inside the offset.
    const double reach = p.timeAt(tc.distance);
    EXPECT_NEAR(p.at(reach).s, tc.distance, 1e-6 * tc.distance + 1e-6);
}

// The triangle cases are too short for the drive speed: from 1000 to 50000 at 100000 takes (50000²
// - 1000²) / 200000 = 12495 pulses, more than the 5000 there are. SWithoutLinearPart has rates of
// 1e9, so the jerk alone shapes its ramps.
INSTANTIATE_TEST_SUITE_P(
    Profile, FixedPlans,
    ::testing::Values(PlanCase{"TTrapezoid", rates(1000, 20000, 100000, 100000, 0, 0, false), 30000},
                      PlanCase{"TTriangle", rates(1000, 50000, 100000, 40000, 0, 0, false), 5000},
                      PlanCase{"TTrianglePrevented", rates(1000, 50000, 100000, 40000, 0, 0, false, 0, true), 5000},
                      PlanCase{"SWithLinearPart", rates(1000, 100000, 50000, 80000, 200000, 300000, true), 500000},
                      PlanCase{"SWithoutLinearPart", rates(1000, 20000, 1e9, 1e9, 400000, 100000, true), 40000},
                      PlanCase{"STriangle", rates(1000, 90000, 100000, 100000, 500000, 500000, true), 3000},
                      PlanCase{"STrianglePrevented", rates(1000, 90000, 100000, 100000, 500000, 500000, true, 0, true), 3000},
                      PlanCase{"WithOffset", rates(500, 20000, 100000, 100000, 0, 0, false, 900), 20000},
                      PlanCase{"ShorterThanOffset", rates(500, 20000, 100000, 100000, 0, 0, false, 900), 5},
                      PlanCase{"Long", rates(1000, 2000000, 1000000, 1000000, 5000000, 5000000, true, 9), 2147483647.0},
                      PlanCase{"ConstantSpeed", rates(20000, 20000, 100000, 100000, 0, 0, false), 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Profile, StopFromSpeedCoversTheClosedFormDistance) {
    struct Case {
        Rates r;
        double v0, expected;
    };
    // The S-curve distances are mean speed times time. With a deceleration of 2000 and a jerk of
    // 40000, the 29000 of speed takes 14.5 s plus 0.05 s of rounding, and 15500 * 14.55 = 225525
    // pulses. With 1e9 the limit is never met, leaving two jerk phases of sqrt(29000 / 40000) s
    // each.
    const Case cases[] = {
        {rates(1000, 50000, 100000, 25000, 0, 0, false), 30000, (30000.0 * 30000 - 1000.0 * 1000) / (2 * 25000)},
        {rates(1000, 50000, 100000, 1e9, 500000, 40000, true), 30000, (30000.0 + 1000) / 2 * 2 * std::sqrt(29000.0 / 40000)},
        {rates(1000, 50000, 100000, 2000, 500000, 40000, true), 30000, (30000.0 + 1000) / 2 * (29000.0 / 2000 + 2000.0 / 40000)},
        {rates(1000, 50000, 100000, 25000, 0, 0, false), 800, 0},  // below the start speed: at once
    };
    for (const Case& tc : cases) {
        const Plan p = planStop(tc.r, tc.v0, 0);
        EXPECT_NEAR(p.distance(), tc.expected, 1e-6 * tc.expected + 1e-9);
        // A stop plan must come to an end, unlike a fixed plan, whose last segment runs on.
        EXPECT_FALSE(std::isinf(p.duration()));
    }
}

TEST(Profile, ContinuousReachesTheDriveSpeedAndStays) {
    const Plan p = planContinuous(rates(1000, 21000, 10000, 10000, 0, 0, false), 1000, 0);
    EXPECT_NEAR(p.at(1.0).v, 11000, 1e-9);
    EXPECT_NEAR(p.at(2.0).v, 21000, 1e-9);
    EXPECT_NEAR(p.at(1e6).v, 21000, 1e-9);
    EXPECT_TRUE(std::isinf(p.duration()));
    EXPECT_TRUE(std::isinf(p.distance()));
}

TEST(Profile, TimeAtIsTheEarliestTimeOfADistance) {
    const Plan p = planFixed(rates(1000, 20000, 100000, 100000, 0, 0, false), 1000, 0, 30000);
    double last = 0;
    for (double s : {0.0, 1.0, 1.5, 100.0, 2000.0, 29999.0, 30000.0}) {
        const double t = p.timeAt(s);
        EXPECT_GE(t, last);
        EXPECT_NEAR(p.at(t).s, s, 1e-6);
        last = t;
    }
    // A plan without segments reaches no distance.
    EXPECT_EQ(Plan{}.timeAt(5), kForever);
}

} // namespace
} // namespace tarvo::motion::sim
