// The planned move against the simulated one: the plan made from the parameters alone (as the
// scope makes it from the Basic Operation dialog's fields) gives, at every millisecond, the
// logic position and speed that the simulated axis shows when the same parameters are sent and
// the move started; its phases add up to the move.
#include "platform/motion/sim/MovePlan.h"
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 2;
using K = MovePhase::Kind;

// One row drives both sides of the comparison: settingsOf turns it into the planner's input and
// send into card calls. It holds values for all parameters, even those its mode ignores. The first
// row carries D 500, K 500 and L 300, yet with mode 0 none of them reaches the plan or the card.
struct Case {
    const char* name;
    Family family;
    int mode;  // NORMAL_SPEED
    std::int64_t maxV, sv, v, a, d, k, l, ao, p;
    bool avtri;
    // The kinds expected in the plan, in order; the whole list is compared, so an extra or missing
    // phase fails.
    std::vector<K> phases;
};

// ContinuousMoveAgreesAndRunsOnAtV picks its row by index 4, so a row inserted above the four-axis
// S asym one changes what that test runs.
const Case kCases[] = {
    // name, family, mode, maxV, SV, V, A, D, K, L, AO, P, AVTRI, phases
    {"dialog defaults: SV = V", Family::mcx4MF, 0, 2'000'000, 20000, 20000, 100000, 500, 500, 300, 9, 10000, false,
     {K::Constant, K::Offset}},
    {"T sym", Family::mcx4MF, 0, 2'000'000, 1000, 20000, 100000, 0, 0, 0, 9, 50000, false,
     {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"T asym, no offset pulses", Family::mcx4H, 2, 2'000'000, 500, 30000, 100000, 30000, 0, 0, 0, 80000, false,
     {K::Accelerate, K::Constant, K::Decelerate}},
    {"S sym, A limits the ramp", Family::mcx4MF, 1, 2'000'000, 1000, 40000, 100000, 0, 400000, 0, 20, 90000, false,
     {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"S asym, four-axis: L down", Family::mcx4H, 3, 2'000'000, 1000, 30000, 100000, 60000, 400000, 150000, 5, 70000,
     false, {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"S asym, two-axis: K both ways", Family::mcx2MF, 3, 2'000'000, 1000, 30000, 100000, 60000, 400000, 150000, 5,
     70000, false, {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"T triangle", Family::mcx4MF, 0, 2'000'000, 1000, 50000, 100000, 0, 0, 0, 9, 3000, false,
     {K::Accelerate, K::Decelerate, K::Offset}},
    {"S triangle", Family::mcx4H, 1, 2'000'000, 1000, 50000, 100000, 0, 200000, 0, 0, 2000, false,
     {K::Accelerate, K::Decelerate}},
    {"T triangle prevented", Family::mcx4MF, 0, 2'000'000, 1000, 50000, 100000, 0, 0, 0, 9, 3000, true,
     {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"backward", Family::mcx2MF, 0, 2'000'000, 2000, 25000, 80000, 0, 0, 0, 3, -25000, false,
     {K::Accelerate, K::Constant, K::Decelerate, K::Offset}},
    {"speed range caps V", Family::mcx4MF, 0, 10000, 1000, 50000, 100000, 0, 0, 0, 0, 20000, false,
     {K::Accelerate, K::Constant, K::Decelerate}},
    {"one pulse", Family::mcx4MF, 1, 2'000'000, 1000, 20000, 100000, 0, 500, 0, 9, 1, false, {K::Offset}},
};

// Must choose parameters by the same mode and family conditions as send. If only one of them
// changes, plan and axis start from different settings and the comparison means nothing.
AxisSettings settingsOf(const Case& c) {
    AxisSettings s;  // as after RESET_CARD
    s.speedMode = c.mode;
    // With this false there is no separate L, and K shapes both ramps. That is why the mcx2MF row
    // with mode 3 has L 150000 but neither settingsOf nor send passes it on.
    s.separateDecelJerk = c.family != Family::mcx2MF;
    s.speedRange = c.maxV;
    s.startSpeed = c.sv;
    s.driveSpeed = c.v;
    s.acceleration = c.a;
    if (c.mode == 2) s.deceleration = c.d;
    if (c.mode == 3) s.deceleration = c.d;
    s.jerk = c.mode == 1 || c.mode == 3 ? c.k : s.jerk;
    if (c.mode == 3 && c.family != Family::mcx2MF) s.decelJerk = c.l;
    s.offsetPulses = c.ao;
    s.trianglePrevention = c.avtri;
    return s;
}

// The calls Forward makes for these parameters (and AVTRI, D and L where the profile uses them).
void send(SimFixture& f, const Case& c) {
    const Family fam = c.family;
    f.run(fam, Op::SET_MAX_V, {kCard, X, c.maxV});
    f.run(fam, Op::SET_V, {kCard, X, c.v});
    f.run(fam, Op::SET_AO, {kCard, X, c.ao});
    f.run(fam, Op::SET_SV, {kCard, X, c.sv});
    f.run(fam, Op::NORMAL_SPEED, {kCard, X, c.mode});
    f.run(fam, Op::SET_A, {kCard, X, c.a});
    if (c.mode == 2 || c.mode == 3) f.run(fam, Op::SET_D, {kCard, X, c.d});
    if (c.mode == 1 || c.mode == 3) f.run(fam, Op::SET_K, {kCard, X, c.k});
    if (c.mode == 3 && fam != Family::mcx2MF) f.run(fam, Op::SET_L, {kCard, X, c.l});
    if (c.avtri) f.run(fam, Op::AVTRI_ENABLE, {kCard, X});
}

// The drive bit is taken from a different constant for mcx2MF than for the other families, so the
// mask has to follow the family.
bool busy(SimFixture& f, Family fam) {
    return (f.di(fam, kCard, X) & (fam == Family::mcx2MF ? di2::kDrive : di4::kDrive)) != 0;
}

TEST(MovePlan, FixedMoveAgreesWithTheSimulatedAxisAtEveryMillisecond) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MovePlan plan = planFixedMove(settingsOf(c), c.p);
        SimFixture f;
        f.registerCard(c.family, kCard);
        send(f, c);
        // The move is commanded at 10 ms, not at 0, so plan time t corresponds to simulator time
        // 10 + t in the loop below.
        f.at(10);
        f.run(c.family, Op::FIXED_MOVE, {kCard, X, c.p});
        // An endless plan has an infinite total, which can't be converted to an integer loop
        // bound; stop here instead.
        ASSERT_TRUE(std::isfinite(plan.totalMs));
        // The first whole millisecond at which the move is over. A total of 12.3 ms gives 13: the
        // axis must still be driving at 12 and idle at 13.
        const auto endMs = static_cast<std::int64_t>(std::ceil(plan.totalMs));
        // Runs two milliseconds past the end, so the check also covers the axis and the plan
        // staying at rest.
        for (std::int64_t t = 0; t <= endMs + 2; ++t) {
            f.at(10 + t);
            const MovePlan::Point want = plan.at(static_cast<double>(t));
            SCOPED_TRACE("t " + std::to_string(t));
            // Planned pulses are counted without sign; direction turns them into the logic
            // position, which for the backward row ends at -25000.
            ASSERT_EQ(f.lp(c.family, kCard, X), plan.direction * want.pulses);
            ASSERT_EQ(f.run(c.family, Op::GET_CV, {kCard, X}), want.speed);
            ASSERT_EQ(busy(f, c.family), t < endMs);
        }
        EXPECT_EQ(f.lp(c.family, kCard, X), c.p);
    }
}

TEST(MovePlan, PhasesAddUpToTheMove) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const AxisSettings s = settingsOf(c);
        const MovePlan plan = planFixedMove(s, c.p);
        std::vector<K> kinds;
        // Both are running sums. Before each phase is added, t is the end of the previous one, so
        // comparing it with startMs rules out gaps and overlaps.
        double t = 0, distance = 0;
        for (const MovePhase& ph : plan.phases) {
            kinds.push_back(ph.kind);
            EXPECT_NEAR(ph.startMs, t, 1e-6);
            EXPECT_GT(ph.durationMs, 0);
            t += ph.durationMs;
            distance += ph.distance;
            EXPECT_LE(ph.endSpeed, plan.peakSpeed);
        }
        EXPECT_EQ(kinds, c.phases);
        EXPECT_NEAR(t, plan.totalMs, 1e-6);
        EXPECT_NEAR(distance, static_cast<double>(std::llabs(c.p)), 1e-3);
        // The speed range limits the drive speed: the row with V 50000 and maxV 10000 can reach
        // only 10000.
        const double v = std::min<double>(static_cast<double>(c.v), static_cast<double>(c.maxV));
        EXPECT_LE(plan.peakSpeed, v + 1e-6);
        // A Constant phase normally means the axis got up to V. With triangle prevention it
        // cruises at a lower speed, so that row belongs with the triangles, whose peak must stay
        // below V.
        const bool reachesV = std::find(c.phases.begin(), c.phases.end(), K::Constant) != c.phases.end() && !c.avtri;
        if (reachesV) EXPECT_NEAR(plan.peakSpeed, v, 1e-6);
        else EXPECT_LT(plan.peakSpeed, v);
        // The last AO pulses run at SV.
        const MovePhase& last = plan.phases.back();
        // Moves too short for a full offset stretch are left out: the one-pulse row has AO 9, and
        // 1 is not above 90. Rows with AO 0 have no offset phase to check.
        if (c.ao > 0 && std::llabs(c.p) > c.ao * 10) {
            EXPECT_EQ(last.kind, K::Offset);
            EXPECT_EQ(last.startSpeed, static_cast<double>(c.sv));
            EXPECT_NEAR(last.distance, static_cast<double>(c.ao), 1.0);
        }
    }
}

// The speed passed to the call replaces the row's V of 30000, and its sign gives the direction, so
// each run must settle at 25000 or 18000.
TEST(MovePlan, ContinuousMoveAgreesAndRunsOnAtV) {
    const Case& c = kCases[4];  // S asym on a four-axis module
    const std::int64_t speeds[] = {25000, -18000};
    for (const std::int64_t speed : speeds) {
        SCOPED_TRACE(speed);
        const MovePlan plan = planContinuousMove(settingsOf(c), speed);
        SimFixture f;
        f.registerCard(c.family, kCard);
        // No target ends this move, so a sensor stop on the way would part the axis from the plan.
        // In 1500 ms at up to 25000 pulses per second it covers less than 37500 pulses.
        f.sim.setSensors(kCard, 0, AxisSensors{});
        send(f, c);
        f.run(c.family, Op::CONTINUE_MOVE, {kCard, X, speed});
        for (std::int64_t t = 0; t <= 1500; ++t) {
            f.at(t);
            const MovePlan::Point want = plan.at(static_cast<double>(t));
            ASSERT_EQ(f.lp(c.family, kCard, X), plan.direction * want.pulses) << t;
            ASSERT_EQ(f.run(c.family, Op::GET_CV, {kCard, X}), want.speed) << t;
        }
        // An assertion, not an expectation, because the lines below index both phases.
        ASSERT_EQ(plan.phases.size(), 2u);
        EXPECT_EQ(plan.phases[0].kind, K::Accelerate);
        EXPECT_EQ(plan.phases[1].kind, K::Constant);
        EXPECT_EQ(plan.phases[1].endSpeed, static_cast<double>(std::llabs(speed)));
        EXPECT_EQ(plan.totalMs, kForever);
    }
}

// A zero distance has no phases, and reading the plan at a later time must still work, giving no
// pulses and no speed.
TEST(MovePlan, NoPulsesPlanNothing) {
    const MovePlan plan = planFixedMove(AxisSettings{}, 0);
    EXPECT_TRUE(plan.phases.empty());
    EXPECT_EQ(plan.totalMs, 0);
    EXPECT_EQ(plan.at(5).pulses, 0);
    EXPECT_EQ(plan.at(5).speed, 0);
}

} // namespace
} // namespace tarvo::motion::sim
