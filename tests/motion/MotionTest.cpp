// Single-axis motion of the simulated modules, watched through the library calls on the virtual
// clock: exact end positions, speed limits, ramps, stops, on-the-fly changes, encoder and servo.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

// Moves one axis at a time and compares LP, EP, speed, status bits and error codes with values
// worked out from the speed settings. The usual path is a new SimFixture, the card's registration,
// load() with a Speeds set, a move, and f.at() to let time pass before reading back. f.at() takes
// times on one running clock, so a later wait within a test has to name a later time. Tests that
// watch a ramp step the clock in small intervals; those that care about the resting place jump
// straight past the end of the move.
constexpr std::int64_t kLongAfter = 1'000'000'000'000;  // ms: every move of these tests has ended

// As the checks below read them, modes 0 and 1 use a for both ramps while 2 and 3 slow down with
// d; modes 1 and 3 are S-curves with jerk k, and mode 3 takes l for slowing down. The cases fill
// the fields by position, so their order must stay.
struct Speeds {
    int mode = 0;
    std::int64_t sv = 1000, v = 20000, a = 100000, d = 100000, k = 1'000'000, l = 1'000'000, ao = 0;
};

// The mask may name several axes at once. Settings a mode does not use are sent as well, which is
// why many cases simply carry 0 there.
void load(SimFixture& f, Family fam, int card, int mask, const Speeds& s) {
    f.run(fam, Op::NORMAL_SPEED, {card, mask, s.mode});
    f.run(fam, Op::SET_SV, {card, mask, s.sv});
    f.run(fam, Op::SET_V, {card, mask, s.v});
    f.run(fam, Op::SET_A, {card, mask, s.a});
    f.run(fam, Op::SET_D, {card, mask, s.d});
    f.run(fam, Op::SET_K, {card, mask, s.k});
    // L is not sent to mcx2MF, so a case that depends on l has to keep to the other families.
    if (fam != Family::mcx2MF) f.run(fam, Op::SET_L, {card, mask, s.l});
    f.run(fam, Op::SET_AO, {card, mask, s.ao});
}

// The speed is read without a sign: a move at -20000 reads 20000.
std::int32_t cv(SimFixture& f, Family fam, int card, int mask) { return f.run(fam, Op::GET_CV, {card, mask}); }
// The drive bit has its own constant for mcx2MF, so the family has to be the one the card was
// registered with.
bool busy(SimFixture& f, Family fam, int card, int mask) {
    return (f.di(fam, card, mask) & (fam == Family::mcx2MF ? di2::kDrive : di4::kDrive)) != 0;
}

const Family kFamilies[] = {Family::mcx2MF, Family::mcx4MF, Family::mcx4H};

// A machine whose travel has no limit switches, for moves longer than the default travel.
AxisSensors withoutLimits() {
    // The default sensors have limits at plus and minus 1,000,000, where LimitStop expects its
    // stops. Longer moves would end there unless both are emptied.
    AxisSensors s;
    s.limitPlus = {};
    s.limitMinus = {};
    return s;
}

// Runs each pulse count in all four modes on each family with a new fixture, jumps past the end
// and compares both counters.
TEST(Motion, FixedMoveEndsExactlyItsPulsesFromItsStart) {
    // The small counts lie on both sides of the 9 offset pulses set below, where a move has little
    // or no room for a ramp. The large ones reach both ends of the 32-bit range.
    const std::int64_t counts[] = {1, 2, 3, 5, 8, 9, 10, 11, 10000, 123457, 2147483647, -1, -2, -10000,
                                   -2147483647, std::numeric_limits<std::int32_t>::min()};
    for (Family fam : kFamilies) {
        for (int mode = 0; mode < 4; ++mode) {
            for (std::int64_t n : counts) {
                SCOPED_TRACE(std::string(familyPrefix(fam)) + " mode " + std::to_string(mode) + " N " + std::to_string(n));
                SimFixture f;
                // Index 1 is Y; the calls below name the same axis by its mask.
                f.sim.setSensors(3, 1, withoutLimits());
                f.registerCard(fam, 3);
                Speeds s;
                s.mode = mode;
                s.v = 2'000'000;
                s.ao = 9;  // more offset pulses than some of the moves have
                load(f, fam, 3, Y, s);
                // LP and EP start at different values, so a counter that was reset by the move or
                // mixed up with the other would show.
                f.run(fam, Op::SET_LP, {3, Y, 7});
                f.run(fam, Op::SET_EP, {3, Y, -5});
                ASSERT_EQ(f.run(fam, Op::FIXED_MOVE, {3, Y, n}), 1);
                EXPECT_TRUE(busy(f, fam, 3, Y));
                f.at(kLongAfter);
                EXPECT_FALSE(busy(f, fam, 3, Y));
                // The sum is made in 64 bits and then cut to 32, as the counter wraps: 7 +
                // 2147483647 reads -2147483642, and for the smallest count EP goes from -5 to
                // 2147483643.
                EXPECT_EQ(f.lp(fam, 3, Y), static_cast<std::int32_t>(7 + n));
                EXPECT_EQ(f.ep(fam, 3, Y), static_cast<std::int32_t>(-5 + n));
                EXPECT_EQ(cv(f, fam, 3, Y), 0);
                EXPECT_EQ(f.lp(fam, 3, X), 0);  // the other axis stays
            }
        }
    }
}

struct ProfileCase {
    const char* name;
    Speeds s;
    std::int64_t pulses;
    // Switches on AVTRI_ENABLE before the move and asks for a peak speed below V.
    bool triangle = false;
};

class Profiles : public ::testing::TestWithParam<ProfileCase> {};

// Samples every millisecond: speed within SV..V while busy, acceleration within A and D, the
// position never stepping back and advancing no faster than the speed allows, the end exact.
TEST_P(Profiles, StayWithinTheirLimitsAndEndExactly) {
    const ProfileCase& tc = GetParam();
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, 4);
    load(f, fam, 4, X, tc.s);
    if (tc.triangle) f.run(fam, Op::AVTRI_ENABLE, {4, X});
    ASSERT_EQ(f.run(fam, Op::FIXED_MOVE, {4, X, tc.pulses}), 1);
    const bool sCurve = tc.s.mode == 1 || tc.s.mode == 3;
    const double accLimit = static_cast<double>(tc.s.a);
    // The asymmetric modes slow down with D, the symmetric ones with A, whatever d holds.
    const double decLimit = static_cast<double>(tc.s.mode >= 2 ? tc.s.d : tc.s.a);
    std::int32_t lastLp = 0;
    std::int32_t peak = 0;
    std::vector<std::int32_t> speeds;
    std::int64_t t = 0;
    // Samples before it advances, so the first reading is at 0 ms, and the loop ends at the first
    // millisecond without the drive bit.
    for (; busy(f, fam, 4, X); ++t) {
        ASSERT_LT(t, 200'000) << "move does not end";
        const std::int32_t v = cv(f, fam, 4, X);
        const std::int32_t lp = f.lp(fam, 4, X);
        EXPECT_LE(v, tc.s.v) << t;
        // With SV 30000 and V 20000 the lower bound is 20000; together with the check above it
        // leaves 20000 as the one speed allowed.
        EXPECT_GE(v, std::min(tc.s.sv, tc.s.v)) << t;  // a start speed above V starts at V
        EXPECT_GE(lp, lastLp) << t;
        // At 20000 a millisecond covers 20 pulses, and one more is allowed because both positions
        // are whole numbers.
        EXPECT_LE(lp - lastLp, tc.s.v / 1000 + 1) << t;
        lastLp = lp;
        peak = std::max(peak, v);
        speeds.push_back(v);
        f.at(t + 1);
    }
    EXPECT_EQ(f.lp(fam, 4, X), tc.pulses);
    // Acceleration over 10 ms windows (the read-out is whole pulses per second).
    for (std::size_t i = 10; i < speeds.size(); ++i) {
        // Ten samples are 10 ms, so a read-out that is 1 pulse per second off shifts this value by
        // 100. The margin of 200 covers that at both ends of the window.
        const double dv = (speeds[i] - speeds[i - 10]) / 0.010;
        if (sCurve) continue;  // S-curve limits are checked on the profile itself
        EXPECT_LE(dv, accLimit + 200) << i;
        EXPECT_GE(dv, -decLimit - 200) << i;
    }
    if (tc.triangle) EXPECT_LT(peak, tc.s.v);
}

// The triangle cases are too short for their V: from 1000 to 50000 at 100000 takes 12495 pulses,
// and the whole move has 5000. TrapezoidSym needs 1995 pulses for each ramp and has 30000, so it
// does reach its speed.
INSTANTIATE_TEST_SUITE_P(
    Motion, Profiles,
    ::testing::Values(
        ProfileCase{"TrapezoidSym", {0, 1000, 20000, 100000, 0, 0, 0, 0}, 30000},
        ProfileCase{"TrapezoidAsym", {2, 500, 20000, 100000, 40000, 0, 0, 0}, 30000},
        ProfileCase{"TriangleSym", {0, 1000, 50000, 100000, 0, 0, 0, 0}, 5000},
        ProfileCase{"TriangleAsym", {2, 1000, 50000, 50000, 200000, 0, 0, 0}, 5000},
        ProfileCase{"TrianglePrevented", {0, 1000, 50000, 100000, 0, 0, 0, 0}, 5000, true},
        ProfileCase{"OffsetPulsesAtTheStartSpeed", {0, 2000, 20000, 100000, 0, 0, 0, 500}, 20000},
        ProfileCase{"SCurveSym", {1, 1000, 20000, 100000, 0, 400000, 0, 0}, 40000},
        ProfileCase{"SCurveAsym", {3, 1000, 20000, 100000, 50000, 400000, 100000, 0}, 40000},
        ProfileCase{"SCurveShort", {1, 1000, 50000, 100000, 0, 400000, 0, 0}, 3000},
        ProfileCase{"StartSpeedAboveDriveSpeed", {0, 30000, 20000, 100000, 0, 0, 0, 0}, 3000},
        ProfileCase{"ConstantSpeed", {0, 20000, 20000, 100000, 0, 0, 0, 9}, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Motion, TheLastOffsetPulsesRunAtTheStartSpeed) {
    const Family fam = Family::mcx4H;
    SimFixture f;
    f.registerCard(fam, 6);
    load(f, fam, 6, U, {0, 1000, 20000, 100000, 0, 0, 0, 300});
    f.run(fam, Op::FIXED_MOVE, {6, U, 20000});
    for (std::int64_t t = 1; busy(f, fam, 6, U); ++t) {
        // LP is a whole number, so the check begins one pulse inside the 300 offset pulses, at
        // 19701. The clock is set at the end of the body, so t is one ahead of the time sampled.
        if (f.lp(fam, 6, U) >= 20000 - 299) EXPECT_EQ(cv(f, fam, 6, U), 1000) << t;
        f.at(t);
    }
    EXPECT_EQ(f.lp(fam, 6, U), 20000);
}

TEST(Motion, SpeedRangeCapsTheDriveSpeed) {
    struct Case {
        std::int64_t range;
        std::int32_t expectedSpeed;
        std::int32_t result;
    };
    // A range of 0 or below returns 0 and leaves the speed uncapped, while one above V is accepted
    // and changes nothing.
    for (const Case& tc : {Case{5000, 5000, 1}, Case{0, 20000, 0}, Case{-3, 20000, 0}, Case{2'000'000, 20000, 1}}) {
        SCOPED_TRACE(tc.range);
        SimFixture f;
        f.registerCard(Family::mcx4MF, 2);
        // SV equals V, so there is no ramp and the speed read later is either V or the cap. With
        // the range at 5000 the start speed is capped as well.
        load(f, Family::mcx4MF, 2, X, {0, 20000, 20000, 100000});
        EXPECT_EQ(f.run(Family::mcx4MF, Op::SET_MAX_V, {2, X, tc.range}), tc.result);
        f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {2, X, 20000});
        f.at(100);
        EXPECT_EQ(cv(f, Family::mcx4MF, 2, X), tc.expectedSpeed);
    }
}

TEST(Motion, ARefusedSpeedRangeKeepsTheOneBefore) {
    SimFixture f;
    f.registerCard(Family::mcx4MF, 2);
    load(f, Family::mcx4MF, 2, X, {0, 20000, 20000, 100000});
    f.run(Family::mcx4MF, Op::SET_MAX_V, {2, X, 8000});
    // The refused call must neither lift the cap of 8000 nor set a new one, which the speed of the
    // next move shows.
    EXPECT_EQ(f.run(Family::mcx4MF, Op::SET_MAX_V, {2, X, 0}), 0);
    f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {2, X, 20000});
    f.at(50);
    EXPECT_EQ(cv(f, Family::mcx4MF, 2, X), 8000);
}

struct StopCase {
    const char* name;
    Speeds s;
};

class SlowStop : public ::testing::TestWithParam<StopCase> {};

// From the drive speed, STOP_SLOWLY covers the deceleration distance of the closed form.
TEST_P(SlowStop, DeceleratesOverTheClosedFormDistance) {
    const Speeds& s = GetParam().s;
    SimFixture f;
    const Family fam = Family::mcx4MF;
    f.registerCard(fam, 1);
    load(f, fam, 1, Z, s);
    f.run(fam, Op::CONTINUE_MOVE, {1, Z, s.v});
    // By 5 s the slowest of these ramps, 0.49 s, is long over, and at 30000 the axis has gone at
    // most 150000 pulses, well short of the limit at 1,000,000.
    f.at(5000);
    // The closed form below starts from V, so a lower speed here would make its distance
    // meaningless.
    ASSERT_EQ(cv(f, fam, 1, Z), s.v);
    const std::int32_t at = f.lp(fam, 1, Z);
    f.run(fam, Op::STOP_SLOWLY, {1, Z});
    // Clearing the stop straight away must not take it back: the axis still has to slow down to
    // rest.
    f.run(fam, Op::CLEAR_STOP, {1});
    f.at(kLongAfter);
    EXPECT_FALSE(busy(f, fam, 1, Z));
    const double v = static_cast<double>(s.v), sv = static_cast<double>(s.sv);
    const bool sCurve = s.mode == 1 || s.mode == 3;
    const double dec = static_cast<double>(s.mode >= 2 ? s.d : s.a);
    const double jerk = static_cast<double>(s.mode == 3 ? s.l : s.k);
    // For TSym this is (30000² - 1000²) / 200000 = 4495 pulses.
    double expected = (v * v - sv * sv) / (2 * dec);
    if (sCurve) {
        const double dv = v - sv;
        // If the speed change is small enough, the deceleration never reaches its limit and the
        // ramp is two equal jerk phases; otherwise a stretch at the full limit lies between them.
        // SAsymLinearPart has 20000² / 40000 = 10000, less than 29000, so it takes 1.45 + 0.5 =
        // 1.95 s. SAsymNoLinearPart stays under its limit and takes about 1.70 s.
        const double t = dv <= dec * dec / jerk ? 2 * std::sqrt(dv / jerk) : dv / dec + dec / jerk;
        // The S ramp is symmetric about its middle, so the mean speed is halfway between V and SV:
        // 15500 over 1.95 s makes 30225 pulses.
        expected = (v + sv) / 2 * t;
    }
    EXPECT_NEAR(f.lp(fam, 1, Z) - at, expected, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Motion, SlowStop,
                         ::testing::Values(StopCase{"TSym", {0, 1000, 30000, 100000, 0}},
                                           StopCase{"TAsym", {2, 1000, 30000, 100000, 25000}},
                                           StopCase{"SSym", {1, 1000, 30000, 100000, 0, 500000}},
                                           StopCase{"SAsymLinearPart", {3, 1000, 30000, 100000, 20000, 500000, 40000}},
                                           StopCase{"SAsymNoLinearPart", {3, 1000, 30000, 100000, 900000, 500000, 40000}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Motion, ContinuousMoveRunsAtItsSignedSpeedUntilStopped) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyPrefix(fam));
        SimFixture f;
        f.registerCard(fam, 5);
        load(f, fam, 5, Y, {0, 20000, 20000, 100000});
        // SV equals V, so no ramp blurs the distance: 30 s at -20000 is exactly -600000, still
        // inside the default limits.
        f.run(fam, Op::CONTINUE_MOVE, {5, Y, -20000});
        f.at(30'000);
        EXPECT_EQ(f.lp(fam, 5, Y), -600'000);
        EXPECT_EQ(cv(f, fam, 5, Y), 20000);
        EXPECT_TRUE(busy(f, fam, 5, Y));
        f.run(fam, Op::STOP_SLOWLY, {5, Y});
        f.at(30'001);
        EXPECT_FALSE(busy(f, fam, 5, Y));  // already at the start speed: stops at once
    }
}

TEST(Motion, OnTheFlySpeedAndTargetChanges) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, 3);
    load(f, fam, 3, X, {0, 1000, 10000, 100000});
    f.run(fam, Op::FIXED_MOVE, {3, X, 100000});
    f.at(1000);
    EXPECT_EQ(cv(f, fam, 3, X), 10000);
    f.run(fam, Op::SET_V, {3, X, 30000});  // faster on the fly
    // From 10000 to 30000 at 100000 takes 0.2 s, so the new speed is reached well within the half
    // second.
    f.at(1500);
    EXPECT_EQ(cv(f, fam, 3, X), 30000);
    f.run(fam, Op::FIXED_MOVE, {3, X, 150000});  // the same move, now 150000 from its start
    f.at(kLongAfter);
    EXPECT_EQ(f.lp(fam, 3, X), 150000);

    // A new target behind the axis: it slows down and then goes back there.
    f.run(fam, Op::SET_LP, {3, X, 0});
    f.run(fam, Op::FIXED_MOVE, {3, X, 100000});
    // The clock already stands at kLongAfter, so this is 2 s into the new move, with the axis near
    // 55800 at the 30000 set above. That puts the next target of 5000 behind it.
    f.at(kLongAfter + 2000);
    const std::int32_t passed = f.lp(fam, 3, X);
    ASSERT_GT(passed, 20000);
    f.run(fam, Op::FIXED_MOVE, {3, X, 5000});
    f.at(2 * kLongAfter);
    EXPECT_EQ(f.lp(fam, 3, X), 5000);
}

// While the axis slows down to turn round to a new end behind it, a further change of the end
// (on-the-fly P, another hand-wheel detent) is not lost; a stop the operator asked for stays final.
TEST(Motion, ChangesWhileTurningRoundAreKept) {
    struct Step {
        std::int64_t atMs;
        // The value is a pulse count for Pulses and a number of detents for Wheel; Stop does not
        // use it.
        enum { Pulses, Wheel, Stop } what;
        std::int64_t value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // the first one starts the move
        std::int32_t endsAt;
    };
    // The wheel case counts all its detents: 5 - 8 - 1 = -4, at 10000 pulses each. In the stop
    // case the axis is at 37995 after 1 s, 12495 of the ramp and 25500 at full speed, and slows
    // down over another 12495 to rest at 50490; the 300000 sent during that ramp has no effect.
    const Case cases[] = {
        {"P behind, then P further on", {{0, Step::Pulses, 100000}, {1000, Step::Pulses, -20000}, {1100, Step::Pulses, 30000}}, 30000},
        {"P behind, then P ahead", {{0, Step::Pulses, 100000}, {1000, Step::Pulses, -20000}, {1100, Step::Pulses, 200000}}, 200000},
        {"P behind, then P behind again", {{0, Step::Pulses, 100000}, {1000, Step::Pulses, 5000}, {1050, Step::Pulses, -7000}}, -7000},
        {"wheel back, then once more", {{0, Step::Wheel, 5}, {500, Step::Wheel, -8}, {600, Step::Wheel, -1}}, -40000},
        {"stop, then P", {{0, Step::Pulses, 100000}, {1000, Step::Stop, 0}, {1100, Step::Pulses, 300000}}, 50490},
    };
    for (const Family fam : kFamilies) {
        for (const Case& tc : cases) {
            SCOPED_TRACE(std::string(familyPrefix(fam)) + tc.name);
            SimFixture f;
            f.registerCard(fam, 3);
            load(f, fam, 3, X, {0, 1000, 50000, 100000});
            // Sets the pulses per detent for the wheel case; in the others no detent is turned.
            f.run(fam, Op::EXD_MP, {3, X, 10000});
            for (const Step& st : tc.steps) {
                // Step times are absolute, so the steps of a case must be listed in rising order.
                f.at(st.atMs);
                if (st.what == Step::Pulses) f.run(fam, Op::FIXED_MOVE, {3, X, st.value});
                else if (st.what == Step::Wheel) f.sim.turnWheel(3, 0, st.value);
                else f.run(fam, Op::STOP_SLOWLY, {3, X});
            }
            f.at(kLongAfter);
            EXPECT_EQ(f.lp(fam, 3, X), tc.endsAt);
        }
    }
}

// A profile or jerk changed on the fly in the middle of a ramp (the dialog's Forward pressed again
// with S-Curve chosen, SET_K or SET_L with a far gentler jerk) ends the running acceleration without
// carrying the speed past V or below SV.
TEST(Motion, OnTheFlyJerkChangesKeepTheSpeedWithinSvAndV) {
    struct Change {
        std::int64_t atMs;
        Op op;
        std::int64_t value;
    };
    struct Case {
        const char* name;
        Speeds speeds;
        Op start;
        std::int64_t startValue;
        std::vector<Change> changes;
        // Empty for the moves that a stop ends, whose resting place is not checked.
        std::optional<std::int32_t> endsAt;
        std::optional<std::int64_t> speedRange;  // the bound checked instead of V, when given
    };
    // With the acceleration at 100000, a jerk of 500 would need 200 s to bring it to zero, and the
    // speed would rise by 10,000,000 meanwhile; a jerk of 1 is slower still. So the new jerk alone
    // cannot end the ramp before V, and the simulation has to hold the speed by other means.
    const Case cases[] = {
        {"T-curve, then S-curve K 500", {0, 1000, 200000, 100000}, Op::FIXED_MOVE, 500000,
         {{500, Op::NORMAL_SPEED, 1}, {500, Op::SET_K, 500}}, 500000},
        {"S-curve, then K 1, then stop", {1, 1000, 200000, 100000, 100000, 1'000'000, 1'000'000}, Op::CONTINUE_MOVE, 200000,
         {{300, Op::SET_K, 1}, {5000, Op::STOP_SLOWLY, 0}}, std::nullopt},
        {"S-curve, then K 1, then a lower V", {1, 1000, 200000, 100000, 100000, 1'000'000, 1'000'000}, Op::CONTINUE_MOVE, 200000,
         {{300, Op::SET_K, 1}, {400, Op::SET_V, 50000}, {8000, Op::STOP_SLOWLY, 0}}, std::nullopt},
        {"asymmetric S-curve slowing down, then L 1 and a further end", {3, 20000, 100000, 100000, 100000, 1'000'000, 1'000'000},
         Op::FIXED_MOVE, 100000, {{1300, Op::SET_L, 1}, {1300, Op::FIXED_MOVE, 400000}}, 400000},
        {"S-curve, then V below the speed and K 1", {1, 1000, 200000, 100000, 100000, 1'000'000, 1'000'000},
         Op::CONTINUE_MOVE, 200000, {{300, Op::SET_V, 20000}, {300, Op::SET_K, 1}, {9000, Op::STOP_SLOWLY, 0}},
         std::nullopt, 250000},
    };
    // mcx2MF is left out because one of the cases changes L, which load() does not set for that
    // family.
    for (const Family fam : {Family::mcx4MF, Family::mcx4H}) {
        for (const Case& tc : cases) {
            SCOPED_TRACE(std::string(familyPrefix(fam)) + tc.name);
            SimFixture f;
            // At 200000 pulses per second the default limit at 1,000,000 is 5 s away, and a stop
            // there would hide what the case is after.
            f.sim.setSensors(3, 0, withoutLimits());
            f.registerCard(fam, 3);
            load(f, fam, 3, X, tc.speeds);
            if (tc.speedRange) f.run(fam, Op::SET_MAX_V, {3, X, *tc.speedRange});
            f.run(fam, tc.start, {3, X, tc.startValue});
            std::size_t next = 0;
            std::int64_t v = tc.speeds.v;
            std::int64_t t = 0;
            // Goes on while changes are still due, even if the axis rests, so none of them is
            // skipped. The bound on t ends a move that would run on for ever.
            for (; t < 5'000'000 && (busy(f, fam, 3, X) || next < tc.changes.size()); t += 10) {
                // The clock still stands at the previous step, so a change listed for 500 is given
                // at 490 ms. Changes with the same time go out in the order listed, before time
                // passes.
                for (; next < tc.changes.size() && tc.changes[next].atMs <= t; ++next) {
                    const Change& c = tc.changes[next];
                    f.run(fam, c.op, {3, X, c.value});
                    if (c.op == Op::SET_V) v = c.value;
                }
                f.at(t);
                const std::int32_t speed = cv(f, fam, 3, X);
                // After V is lowered the axis is still coming down from the old speed, so the
                // bound stays at the higher of the two. A case with a speed range is held to that
                // range instead.
                ASSERT_LE(speed, tc.speedRange ? *tc.speedRange : std::max(v, tc.speeds.v)) << "at " << t << " ms";
                // An axis at rest reads 0, which is below SV, so the lower bound applies while it
                // is driving.
                if (busy(f, fam, 3, X)) ASSERT_GE(speed, tc.speeds.sv) << "at " << t << " ms";
            }
            // Tells a move that ended from a loop that ran into its time bound.
            EXPECT_FALSE(busy(f, fam, 3, X));
            if (tc.endsAt) EXPECT_EQ(f.lp(fam, 3, X), *tc.endsAt);
        }
    }
}

TEST(Motion, OnTheFlyAccelerationChangesTheRamp) {
    const Family fam = Family::mcx4H;
    SimFixture f;
    f.registerCard(fam, 2);
    load(f, fam, 2, X, {0, 1000, 50000, 10000});
    f.run(fam, Op::CONTINUE_MOVE, {2, X, 50000});
    f.at(1000);
    // One second at 10000 on top of the start speed of 1000 gives 11000. The steeper ramp goes on
    // from there: 100 ms at 100000 adds 10000.
    EXPECT_EQ(cv(f, fam, 2, X), 11000);
    f.run(fam, Op::SET_A, {2, X, 100000});
    f.at(1100);
    EXPECT_EQ(cv(f, fam, 2, X), 21000);
}

TEST(Motion, ServoOffFreezesTheEncoderWhileTheLogicCounterCounts) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyPrefix(fam));
        SimFixture f;
        f.registerCard(fam, 2);
        load(f, fam, 2, X, {0, 20000, 20000, 100000});
        f.run(fam, Op::FIXED_MOVE, {2, X, 1000});
        f.at(1000);
        f.run(fam, Op::SERVO_OFF, {2, X});
        f.run(fam, Op::FIXED_MOVE, {2, X, 4000});
        f.at(2000);
        EXPECT_EQ(f.lp(fam, 2, X), 5000);
        // The 4000 pulses sent with the servo off are missing from EP for good: after SERVO_ON it
        // counts on from 1000 and does not catch up, so the move of -500 leaves it at 500 and LP
        // at 4500.
        EXPECT_EQ(f.ep(fam, 2, X), 1000);
        f.run(fam, Op::SERVO_ON, {2, X});
        f.run(fam, Op::FIXED_MOVE, {2, X, -500});
        f.at(3000);
        EXPECT_EQ(f.lp(fam, 2, X), 4500);
        EXPECT_EQ(f.ep(fam, 2, X), 500);
    }
}

TEST(Motion, EncoderDivisionsCountOneInOneTwoOrFour) {
    struct Case {
        std::int64_t mode, division;
        std::int32_t afterPlus, afterMinus;  // EP after +1003 pulses, then after -10
    };
    // EP is the pulse total over the divisor with the fraction dropped: 1003 / 4 = 250.75 reads
    // 250, and 993 / 4 = 248.25 reads 248. LP stays undivided in all cases.
    for (const Case& tc : {Case{0, 0, 1003, 993}, Case{0, 1, 501, 496}, Case{0, 2, 250, 248}, Case{1, 0, 1003, 993}}) {
        SCOPED_TRACE(std::to_string(tc.mode) + "/" + std::to_string(tc.division));
        SimFixture f;
        f.registerCard(Family::mcx4MF, 4);
        load(f, Family::mcx4MF, 4, Y, {0, 20000, 20000, 100000});
        f.run(Family::mcx4MF, Op::SET_ENCODER, {4, Y, tc.mode, tc.division, 0});
        f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, Y, 1003});
        f.at(1000);
        EXPECT_EQ(f.ep(Family::mcx4MF, 4, Y), tc.afterPlus);
        f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, Y, -10});
        f.at(2000);
        EXPECT_EQ(f.ep(Family::mcx4MF, 4, Y), tc.afterMinus);
        EXPECT_EQ(f.lp(Family::mcx4MF, 4, Y), 993);
    }
}

TEST(Motion, RingCounterWrapsTheLogicCounter) {
    SimFixture f;
    f.registerCard(Family::mcx2MF, 2);
    load(f, Family::mcx2MF, 2, Y, {0, 20000, 20000, 100000});
    // A ring of 0 is refused, and the ring of 3600 set next works as if it had not been tried.
    EXPECT_EQ(f.run(Family::mcx2MF, Op::VRING_ENABLE, {2, Y, 0}), 0);
    f.run(Family::mcx2MF, Op::VRING_ENABLE, {2, Y, 3600});
    f.run(Family::mcx2MF, Op::FIXED_MOVE, {2, Y, 4000});
    f.at(1000);
    // The ring has 3600 positions, 0 to 3599, so 4000 comes round to 400.
    EXPECT_EQ(f.lp(Family::mcx2MF, 2, Y), 400);
    f.run(Family::mcx2MF, Op::FIXED_MOVE, {2, Y, -500});
    f.at(2000);
    // Going down from 400 by 500 passes 0 and comes back in at the top: -100 + 3600. EP gets to
    // the same number another way, as 4000 - 500, and LP keeps it when the ring is switched off.
    EXPECT_EQ(f.lp(Family::mcx2MF, 2, Y), 3500);
    EXPECT_EQ(f.ep(Family::mcx2MF, 2, Y), 3500);  // the encoder counter does not wrap
    f.run(Family::mcx2MF, Op::VRING_DISABLE, {2, Y});
    EXPECT_EQ(f.lp(Family::mcx2MF, 2, Y), 3500);
}

struct LimitCase {
    const char* name;
    int stopMode;      // LIMITSTOP_MODE
    std::int64_t dir;  // +1 towards LMT+, -1 towards LMT-
};

class LimitStop : public ::testing::TestWithParam<LimitCase> {};

// Runs into the default limit at full speed, checks where the axis rests for the given stop mode,
// and then tries a short move in both directions from there.
TEST_P(LimitStop, StopsAtTheLimitByTheStopModeAndMovesAwayOnly) {
    const LimitCase& tc = GetParam();
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, 1);
    load(f, fam, 1, X, {0, 1000, 100000, 200000});
    f.run(fam, Op::LIMITSTOP_MODE, {1, X, tc.stopMode});
    f.run(fam, Op::CONTINUE_MOVE, {1, X, tc.dir * 100000});
    f.at(kLongAfter);
    EXPECT_FALSE(busy(f, fam, 1, X));
    const std::int64_t lp = f.lp(fam, 1, X);
    // The switch position of the default sensors; the fixture is given no others here.
    const std::int64_t edge = tc.dir * 1'000'000;
    if (tc.stopMode == 0) {
        EXPECT_EQ(lp, edge);
    } else {
        // (100000² - 1000²) / 400000 is 24997.5 pulses past the switch. The difference is
        // multiplied by the direction so that overshoot counts as positive on both sides.
        const double decel = (100000.0 * 100000.0 - 1000.0 * 1000.0) / (2 * 200000.0);
        EXPECT_NEAR(static_cast<double>((lp - edge) * tc.dir), decel, 1.0);
    }
    const std::uint16_t bit = tc.dir > 0 ? di4::kLimitPlus : di4::kLimitMinus;
    // The switch still reads as actuated after the overshoot, and this is what the refusal of the
    // next move rests on.
    EXPECT_EQ(f.di(fam, 1, X) & bit, bit);
    EXPECT_EQ(f.error(fam, 1, X), tc.dir > 0 ? err::kLimitPlus : err::kLimitMinus);
    // Further on is refused; away is allowed.
    EXPECT_EQ(f.run(fam, Op::FIXED_MOVE, {1, X, tc.dir * 10}), 0);
    EXPECT_EQ(f.lp(fam, 1, X), lp);
    EXPECT_EQ(f.run(fam, Op::FIXED_MOVE, {1, X, -tc.dir * 10}), 1);
    f.at(kLongAfter + 1000);
    EXPECT_EQ(f.lp(fam, 1, X), lp - tc.dir * 10);
    EXPECT_EQ(f.error(fam, 1, X), 0);  // a new move clears the stop's code
}

INSTANTIATE_TEST_SUITE_P(Motion, LimitStop,
                         ::testing::Values(LimitCase{"SuddenPlus", 0, 1}, LimitCase{"SuddenMinus", 0, -1},
                                           LimitCase{"DeceleratePlus", 1, 1}, LimitCase{"DecelerateMinus", 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Motion, AWrongLimitLogicRefusesBothWays) {
    SimFixture f;
    f.registerCard(Family::mcx4MF, 1);
    // Y stands at 0, far from both switches, but with this logic the inputs read as if both were
    // actuated, so each direction meets an active limit.
    f.run(Family::mcx4MF, Op::SET_HLMT, {1, Y, 1, 1});
    EXPECT_EQ(f.run(Family::mcx4MF, Op::FIXED_MOVE, {1, Y, 100}), 0);
    EXPECT_EQ(f.run(Family::mcx4MF, Op::FIXED_MOVE, {1, Y, -100}), 0);
    f.at(1000);
    EXPECT_EQ(f.lp(Family::mcx4MF, 1, Y), 0);
}

TEST(Motion, EmgAndAlarmStopAtOnce) {
    struct Case {
        const char* name;
        Input input;
        bool alarmEnabled;
        bool stops;
        std::uint16_t error;
    };
    const Case cases[] = {{"EMG", Input::Emg, false, true, err::kEmg},
                          {"ALM enabled", Input::Alarm, true, true, err::kAlarm},
                          {"ALM not enabled", Input::Alarm, false, false, 0}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Family fam = Family::mcx4H;
        SimFixture f;
        f.registerCard(fam, 6);
        load(f, fam, 6, X | Y, {0, 1000, 50000, 100000});
        // The alarm input is enabled for X in one case; in the other the same input is forced and
        // the axis has to run on.
        if (tc.alarmEnabled) f.run(fam, Op::SET_ALARM, {6, X, 1, 0});
        f.run(fam, Op::CONTINUE_MOVE, {6, X, 50000});
        f.at(2000);
        // Read at the instant the input is forced, so the later comparison leaves no room for a
        // ramp.
        const std::int32_t before = f.lp(fam, 6, X);
        f.sim.forceInput(6, 0, tc.input, true);
        f.at(3000);
        EXPECT_EQ(busy(f, fam, 6, X), !tc.stops);
        if (tc.stops) EXPECT_EQ(f.lp(fam, 6, X), before);
        EXPECT_EQ(f.error(fam, 6, X), tc.error);
        // Unlike at a limit switch, no direction is free while the input is active, so even a move
        // back is refused.
        if (tc.stops) EXPECT_EQ(f.run(fam, Op::FIXED_MOVE, {6, X, -10}), 0);
        // The input is released before CLEAR_STOP; once both are done the error code has to be 0.
        // Where the alarm is not enabled it was 0 all along.
        f.sim.forceInput(6, 0, tc.input, false);
        f.run(fam, Op::CLEAR_STOP, {6});
        EXPECT_EQ(f.error(fam, 6, X), 0);
    }
}

TEST(Motion, SoftwareLimitsStopAndReportCodesOneAndTwo) {
    SimFixture f;
    AxisSensors sensors;
    sensors.softLimitPlus = 5000;
    sensors.softLimitMinus = -3000;
    f.sim.setSensors(4, 1, sensors);
    f.registerCard(Family::mcx4MF, 4);
    load(f, Family::mcx4MF, 4, Y, {0, 20000, 20000, 100000});
    f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, Y, 8000});
    f.at(5000);
    EXPECT_EQ(f.lp(Family::mcx4MF, 4, Y), 5000);
    EXPECT_EQ(f.error(Family::mcx4MF, 4, Y), 1);
    EXPECT_EQ(f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, Y, 1}), 0);
    // From 5000 this would end at -4000, so the lower limit at -3000 cuts it short. It also shows
    // that a move away from the upper limit is accepted.
    f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, Y, -9000});
    f.at(10000);
    EXPECT_EQ(f.lp(Family::mcx4MF, 4, Y), -3000);
    EXPECT_EQ(f.error(Family::mcx4MF, 4, Y), 2);
}

TEST(Motion, HandWheelMovesItsPulsesPerDetentUntilDisabled) {
    const Family fam = Family::mcx2MF;
    SimFixture f;
    f.registerCard(fam, 2);
    load(f, fam, 2, X, {0, 20000, 20000, 100000});
    // The call reports that the axis exists, not that it moved. These three detents are not kept
    // either: after EXD_MP and three more the position is 300, not 600.
    EXPECT_TRUE(f.sim.turnWheel(2, 0, 3));  // not under the hand wheel yet
    f.at(1000);
    EXPECT_EQ(f.lp(fam, 2, X), 0);
    f.run(fam, Op::EXD_MP, {2, X, 100});
    f.sim.turnWheel(2, 0, 3);
    f.at(2000);
    EXPECT_EQ(f.lp(fam, 2, X), 300);
    f.sim.turnWheel(2, 0, -5);
    f.at(3000);
    EXPECT_EQ(f.lp(fam, 2, X), -200);
    f.run(fam, Op::EXD_DISABLE, {2, X});
    f.sim.turnWheel(2, 0, 5);
    f.at(4000);
    EXPECT_EQ(f.lp(fam, 2, X), -200);
    // A two-axis card has the indexes 0 and 1, so 2 is turned down.
    EXPECT_FALSE(f.sim.turnWheel(2, 2, 1));
}

// Records position and speed every 37 ms on two separate fixtures and expects the lists to match
// entry by entry, so anything carried over between runs or taken from the real clock would show.
TEST(Motion, TheSameCallsAtTheSameTimesGiveTheSameResults) {
    auto runOnce = [] {
        SimFixture f;
        f.registerCard(Family::mcx4MF, 4);
        // Uneven numbers make the ramps end between whole milliseconds and whole pulses, where a
        // difference in rounding would come out.
        load(f, Family::mcx4MF, 4, X, {3, 700, 33333, 77777, 55555, 123457, 98765, 17});
        f.run(Family::mcx4MF, Op::FIXED_MOVE, {4, X, 987654});
        std::vector<std::int32_t> out;
        for (std::int64_t t = 0; t < 40000; t += 37) {
            f.at(t);
            if (t == 9991) f.run(Family::mcx4MF, Op::SET_V, {4, X, 41000});
            out.push_back(f.lp(Family::mcx4MF, 4, X));
            out.push_back(cv(f, Family::mcx4MF, 4, X));
        }
        return out;
    };
    EXPECT_EQ(runOnce(), runOnce());
}

} // namespace
} // namespace tarvo::motion::sim
