// Interpolation of the simulated four-axis modules at every millisecond: on a line each axis within
// half a pulse of the ideal line at the leading axis's position, on a circle every point within half
// a pulse of the circle; exact ends, vector speed along the path, stops.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace tarvo::motion::sim {
namespace {

// Starts lines and circles on card 4 and holds the logic counters against geometry the tests work
// out themselves. A test registers the card, names the axes with AXIS_ASSIGN, loads the vector
// speeds and gives the move; the order of the assigned axes is the order of the move's
// coordinates, which count from where the axes stand. Some tests then advance the clock a
// millisecond at a time while the drive bit is set and check each sample. Others jump far ahead in
// one call and check the resting place and the error code. Each test builds its own SimFixture, so
// no state passes between them.
constexpr int kCard = 4;

// Filled by position in the cases below: {5, 500, 20000, 100000} sets mode, vsv, vv and va and
// leaves the rest at the defaults. Moving or inserting a field changes the meaning of those lists
// without a compile error.
struct Vector {
    int mode;
    std::int64_t vsv = 500, vv = 20000, va = 100000, vd = 50000, vk = 2'000'000, vl = 1'000'000, vao = 0;
};

void loadVector(SimFixture& f, Family fam, const Vector& v) {
    f.run(fam, Op::VECTOR_SPEED, {kCard, v.mode});
    f.run(fam, Op::SET_VSV, {kCard, v.vsv});
    f.run(fam, Op::SET_VV, {kCard, v.vv});
    f.run(fam, Op::SET_VA, {kCard, v.va});
    f.run(fam, Op::SET_VD, {kCard, v.vd});
    f.run(fam, Op::SET_VK, {kCard, v.vk});
    f.run(fam, Op::SET_VL, {kCard, v.vl});
    f.run(fam, Op::SET_VAO, {kCard, v.vao});
}

// Asks about one axis, but the loops use it for the whole move: they pass the first assigned axis,
// whose drive bit stays set until the interpolated move ends.
bool busy(SimFixture& f, Family fam, int mask) { return (f.di(fam, kCard, mask) & di4::kDrive) != 0; }

struct LineCase {
    const char* name;
    Family family;
    std::array<int, 3> masks;  // AXIS_ASSIGN
    // Travel from the start, not a position; entry k belongs to masks[k]. Two-axis cases leave the
    // third entry 0, and the test does not read it.
    std::array<std::int64_t, 3> end;
    bool threeAxes;
    Vector speed;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

// Finds the leading axis, then at each millisecond turns its position into a fraction of the whole
// travel and expects the other axes at that same fraction of theirs, so the check needs no model
// of the speed ramp.
TEST_P(Lines, StayWithinHalfAPulseOfTheLineAndEndOnIt) {
    const LineCase& tc = GetParam();
    const Family fam = tc.family;
    SimFixture f;
    f.registerCard(fam, kCard);
    const int count = tc.threeAxes ? 3 : 2;
    f.run(fam, Op::AXIS_ASSIGN, {kCard, tc.masks[0], tc.masks[1], tc.threeAxes ? tc.masks[2] : 0});
    loadVector(f, fam, tc.speed);
    // The axes start at 100, 200 and 300, so ends taken as positions instead of distances would
    // show: ConstantXY has to finish at 10100 and 5200. The same offsets are taken off again
    // wherever LP is read below.
    for (int k = 0; k < count; ++k) f.run(fam, Op::SET_LP, {kCard, tc.masks[static_cast<std::size_t>(k)], 100 * (k + 1)});
    const std::int32_t r = tc.threeAxes ? f.run(fam, Op::LINE_3D, {kCard, tc.end[0], tc.end[1], tc.end[2]})
                                        : f.run(fam, Op::LINE_2D, {kCard, tc.end[0], tc.end[1]});
    // A refused move would leave the drive bit clear, and the loop below would then check nothing.
    ASSERT_EQ(r, 1);
    // The axis with the longest travel leads; the others are within half a pulse of the line there.
    int major = 0;
    // The strict comparison keeps the first axis on a tie, as with -20000 and -20000. The travel
    // found here is a divisor below, so a case needs at least one axis that moves.
    for (int k = 1; k < count; ++k)
        if (std::llabs(tc.end[static_cast<std::size_t>(k)]) > std::llabs(tc.end[static_cast<std::size_t>(major)])) major = k;
    double length = 0;
    for (int k = 0; k < count; ++k) length += static_cast<double>(tc.end[static_cast<std::size_t>(k)] * tc.end[static_cast<std::size_t>(k)]);
    length = std::sqrt(length);
    std::int64_t t = 0;
    std::int32_t fastest = 0;
    std::array<std::int64_t, 3> last{};
    // The clock advances at the end of the body, so the first sample is taken at 0 ms and t ends
    // as the first millisecond at which the move is over.
    for (; busy(f, fam, tc.masks[0]); ++t) {
        // Ends the test after ten simulated minutes if the drive bit never clears.
        ASSERT_LT(t, 600'000);
        std::array<std::int64_t, 3> p{};
        for (int k = 0; k < count; ++k)
            p[static_cast<std::size_t>(k)] = f.lp(fam, kCard, tc.masks[static_cast<std::size_t>(k)]) - 100 * (k + 1);
        // Both values carry the same sign, so the fraction is positive for negative travel too. In
        // TSymYX, -3500 of -7001 gives 0.49993 and an ideal of 1666.26 on the other axis: 1666
        // passes, 1667 is 0.74 off and fails.
        const double along = static_cast<double>(p[static_cast<std::size_t>(major)]) /
                             static_cast<double>(tc.end[static_cast<std::size_t>(major)]);
        for (int k = 0; k < count; ++k) {
            const double ideal = along * static_cast<double>(tc.end[static_cast<std::size_t>(k)]);
            // The leading axis meets its own ideal by construction. The tiny extra lets an exact
            // half pulse through in spite of floating-point rounding.
            ASSERT_LE(std::fabs(static_cast<double>(p[static_cast<std::size_t>(k)]) - ideal), 0.5 + 1e-9) << "t " << t << " axis " << k;
        }
        // Speed along the path: no faster than VV, and the distance a millisecond covers fits it.
        const std::int32_t v = f.run(fam, Op::GET_CV, {kCard, tc.masks[0]});
        EXPECT_LE(v, tc.speed.vv) << t;
        fastest = std::max(fastest, v);
        double step = 0;
        for (int k = 0; k < count; ++k) {
            const double d = static_cast<double>(p[static_cast<std::size_t>(k)] - last[static_cast<std::size_t>(k)]);
            step += d * d;
        }
        // At 20000 pulses per second a millisecond covers 20 pulses. Rounding to whole pulses can
        // add up to one on each axis, at most the square root of 3 over three axes, which the 2
        // covers.
        EXPECT_LE(std::sqrt(step), static_cast<double>(tc.speed.vv) / 1000 + 2) << t;
        last = p;
        f.at(t + 1);
    }
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(f.lp(fam, kCard, tc.masks[static_cast<std::size_t>(k)]), 100 * (k + 1) + tc.end[static_cast<std::size_t>(k)]) << k;
    // Only a path longer than half a second at VV has to reach it. At 20000 that means over 10000
    // pulses: ConstantXY with 11180 is checked, TSymYX with 7754 is not.
    if (length / static_cast<double>(tc.speed.vv) > 0.5) EXPECT_EQ(fastest, tc.speed.vv);
    // Time taken against the path length at the vector speed (ramps add to it).
    EXPECT_GE(static_cast<double>(t), 1000 * length / static_cast<double>(tc.speed.vv) - 2);
}

// A lone {0} or {7} is a Vector with that mode and the default speeds. Masks appear out of axis
// order so that a mix-up of assigned and physical order shows, and TAsymSteep has a single pulse
// of cross travel over 20000. GoogleTest needs the names unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Interpolation, Lines,
    ::testing::Values(
        LineCase{"ConstantXY", Family::mcx4H, {X, Y, 0}, {10000, 5000, 0}, false, {0}},
        LineCase{"TSymYX", Family::mcx4MF, {Y, X, 0}, {-7001, 3333, 0}, false, {1}},
        LineCase{"SSymZU", Family::mcx4MF, {Z, U, 0}, {123, -45678, 0}, false, {2}},
        LineCase{"TAsymSteep", Family::mcx4H, {X, U, 0}, {1, 20000, 0}, false, {3}},
        LineCase{"SAsymWithOffset", Family::mcx4H, {U, Z, 0}, {-20000, -20000, 0}, false, {4, 500, 20000, 100000, 50000, 2'000'000, 1'000'000, 50}},
        LineCase{"Const3D", Family::mcx4MF, {X, Y, Z}, {10000, 5000, 2000}, true, {7}},
        LineCase{"TSym3D", Family::mcx4H, {Z, X, U}, {-3000, 29999, 17}, true, {8}},
        LineCase{"SAsym3D", Family::mcx4MF, {U, Y, X}, {5, -6, 7}, true, {11}},
        LineCase{"Short2D", Family::mcx4MF, {X, Y, 0}, {1, -1, 0}, false, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArcCase {
    const char* name;
    Op op;
    // The circles carry 0 for the end, since their call takes the centre alone.
    std::int64_t cx, cy, ex, ey;  // centre and end relative to the start
    Vector speed;
};

class Arcs : public ::testing::TestWithParam<ArcCase> {};

// Works in polar form around the centre: the distance of each sample is held against the radius,
// and the change of its angle shows the direction and adds up to the turn made.
TEST_P(Arcs, StayWithinHalfAPulseOfTheCircleAndEndExactly) {
    const ArcCase& tc = GetParam();
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    // Y takes the first coordinate and Z the second; X stays out so that the end of the test can
    // show it did not move.
    f.run(fam, Op::AXIS_ASSIGN, {kCard, Y, Z, 0});
    loadVector(f, fam, tc.speed);
    const bool full = tc.op == Op::CIRCLE_CW || tc.op == Op::CIRCLE_CCW;
    ASSERT_EQ(full ? f.run(fam, tc.op, {kCard, tc.cx, tc.cy}) : f.run(fam, tc.op, {kCard, tc.cx, tc.cy, tc.ex, tc.ey}), 1);
    // The circle passes through the start, so the distance from start to centre is the radius:
    // -3000 and 4123 give 5098.9.
    const double radius = std::hypot(static_cast<double>(tc.cx), static_cast<double>(tc.cy));
    const bool ccw = tc.op == Op::ARC_CCW || tc.op == Op::CIRCLE_CCW;
    // Seen from the centre the start lies at (-cx, -cy). For QuarterArcCcw that is (0, -8000),
    // straight below, and the end lies at (8000, 0), a quarter turn on.
    double lastAngle = std::atan2(static_cast<double>(-tc.cy), static_cast<double>(-tc.cx));
    double turned = 0;
    std::int64_t t = 0;
    for (; busy(f, fam, Y); ++t) {
        ASSERT_LT(t, 600'000);
        const double x = f.lp(fam, kCard, Y) - static_cast<double>(tc.cx);
        const double y = f.lp(fam, kCard, Z) - static_cast<double>(tc.cy);
        ASSERT_LE(std::fabs(std::hypot(x, y) - radius), 0.5 + 1e-9) << "t " << t;
        double a = std::atan2(y, x);
        // The angle jumps by a full turn where it passes pi, so the difference is brought back
        // into one half turn either way: from 3.14 to -3.14 is -6.28 at first and 0.003 after the
        // loop.
        double d = a - lastAngle;
        while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
        while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
        // Rounding to whole pulses can turn the point back a little; a thousandth of a radian is 5
        // pulses at radius 5000.
        EXPECT_TRUE(ccw ? d >= -1e-3 : d <= 1e-3) << "t " << t << " turns the wrong way";
        turned += d;
        lastAngle = a;
        f.at(t + 1);
    }
    const std::int64_t ex = full ? 0 : tc.ex, ey = full ? 0 : tc.ey;
    EXPECT_EQ(f.lp(fam, kCard, Y), ex);
    EXPECT_EQ(f.lp(fam, kCard, Z), ey);
    // A circle ends where it starts, so the end position alone would also fit a move that went
    // nowhere; the summed angle tells them apart.
    if (full) EXPECT_NEAR(std::fabs(turned), 2 * std::numbers::pi, 0.05);
    EXPECT_EQ(f.lp(fam, kCard, X), 0);  // not assigned
}

// ThreeQuarterArcCw starts to the right of its centre and ends above it, which is 270 degrees when
// going clockwise. CircleSmall has a radius of 3 pulses, where half a pulse is a large share of
// the circle.
INSTANTIATE_TEST_SUITE_P(
    Interpolation, Arcs,
    ::testing::Values(ArcCase{"CircleCw", Op::CIRCLE_CW, 5000, 0, 0, 0, {5, 500, 20000, 100000}},
                      ArcCase{"CircleCcwOffCentre", Op::CIRCLE_CCW, -3000, 4123, 0, 0, {6, 500, 30000, 100000, 60000}},
                      ArcCase{"CircleSmall", Op::CIRCLE_CCW, 0, 3, 0, 0, {5, 10, 100, 1000}},
                      ArcCase{"HalfArcCw", Op::ARC_CW, 10000, 0, 20000, 0, {5, 500, 20000, 100000}},
                      ArcCase{"QuarterArcCcw", Op::ARC_CCW, 0, 8000, 8000, 8000, {6, 500, 20000, 100000, 50000}},
                      ArcCase{"ThreeQuarterArcCw", Op::ARC_CW, -6000, 0, -6000, 6000, {5, 500, 20000, 100000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interpolation, AnEndPointOffTheCircleEndsTheArcOnTheCircleInItsDirection) {
    const Family fam = Family::mcx4H;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {5, 500, 20000, 100000});
    // Centre (1000, 0), radius 1000; the end point (1000, 900000) lies straight above the centre.
    ASSERT_EQ(f.run(fam, Op::ARC_CCW, {kCard, 1000, 0, 1000, 900000}), 1);
    std::int32_t lastX = 0, lastY = 0;
    // The clock is set at the end of the body, so the sample reported as t belongs to t - 1 ms.
    for (std::int64_t t = 1; busy(f, fam, X); ++t) {
        ASSERT_LT(t, 100'000);
        const std::int32_t x = f.lp(fam, kCard, X), y = f.lp(fam, kCard, Y);
        EXPECT_LE(std::hypot(x - lastX, y - lastY), 22) << t;  // no jump: 20 pulses a millisecond
        lastX = x;
        lastY = y;
        f.at(t);
    }
    EXPECT_EQ(f.lp(fam, kCard, X), 1000);
    EXPECT_EQ(f.lp(fam, kCard, Y), 1000);  // three quarters round, to the top of the circle
}

TEST(Interpolation, StoppingOneAxisStopsTheMoveOnItsPath) {
    const Family fam = Family::mcx4H;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {1, 500, 20000, 100000});
    f.run(fam, Op::LINE_2D, {kCard, 100000, 50000});
    f.at(2000);
    EXPECT_TRUE(busy(f, fam, X));
    EXPECT_TRUE(busy(f, fam, Y));
    f.run(fam, Op::STOP_SLOWLY, {kCard, Y});
    // Without the stop the line of 111803 pulses would be over by now at 20000 pulses per second,
    // so X short of 100000 proves that stopping Y ended the move for both.
    f.at(10'000);
    EXPECT_FALSE(busy(f, fam, X));
    EXPECT_FALSE(busy(f, fam, Y));
    const std::int32_t x = f.lp(fam, kCard, X), y = f.lp(fam, kCard, Y);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 100000);
    EXPECT_LE(std::fabs(y - x / 2.0), 0.5);
    f.at(100'000);
    EXPECT_EQ(f.lp(fam, kCard, X), x);  // stays stopped
}

TEST(Interpolation, ALineStopsWhereOneOfItsAxesMeetsALimitSwitch) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    AxisSensors near;  // Y's + limit at 3000
    near.limitPlus = SensorSpan::from(3000);
    // Sensors are addressed by axis index, 0 for X and 1 for Y, while the library calls take
    // masks.
    f.sim.setSensors(kCard, 1, near);
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {0, 500, 20000});
    f.run(fam, Op::LINE_2D, {kCard, 10000, 5000});
    f.at(100'000);  // no call in between: the stop is found, not sampled
    EXPECT_FALSE(busy(f, fam, X));
    EXPECT_EQ(f.lp(fam, kCard, Y), 3000);
    // At X 5999 the ideal Y is 2999.5, which rounds up to 3000; one pulse earlier it is 2999.
    EXPECT_EQ(f.lp(fam, kCard, X), 5999);  // where Y first rounds to 3000
    EXPECT_EQ(f.error(fam, kCard, Y), err::kLimitPlus);
    // Away from the limit is allowed.
    EXPECT_EQ(f.run(fam, Op::LINE_2D, {kCard, -10, -5}), 1);
    f.at(200'000);
    // The new line counts from the stopping place: 3000 less 5.
    EXPECT_EQ(f.lp(fam, kCard, Y), 2995);
}

TEST(Interpolation, ACircleStopsWhereAnAxisFirstMeetsALimitSwitch) {
    const Family fam = Family::mcx4H;
    SimFixture f;
    AxisSensors low;  // Y's - limit at -4000: a circle of radius 5000 around (0, 0) reaches -5000
    low.limitMinus = SensorSpan::upTo(-4000);
    f.sim.setSensors(kCard, 1, low);
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {5, 500, 20000, 100000});
    f.run(fam, Op::SET_LP, {kCard, X, 5000});  // the start (5000, 0) on the circle around (0, 0)
    f.run(fam, Op::CIRCLE_CW, {kCard, -5000, 0});  // clockwise: Y goes down first
    f.at(100'000);
    EXPECT_FALSE(busy(f, fam, X));
    EXPECT_EQ(f.lp(fam, kCard, Y), -4000);
    // Y reads -4000 over half a pulse either way, and on this part of the circle that moves X by
    // about 0.67, hence the margin.
    EXPECT_NEAR(f.lp(fam, kCard, X), 3000, 1);  // 3-4-5
    EXPECT_EQ(f.error(fam, kCard, Y), err::kLimitMinus);
}

// A forced limit stops the path where an axis would turn toward it, and the axis says which limit
// stopped it, as where it meets a limit while moving (the line and the circle above).
TEST(Interpolation, AnAxisThatWouldTurnIntoAForcedLimitStopsThePathWithThatLimitsError) {
    struct Case {
        const char* name;
        Family family;
        Op op;
        int forcedAxis;
        Input forced;
        std::int32_t x, y;  // where the path stops
        std::uint16_t error;
    };
    const Case cases[] = {
        // Clockwise from (5000, 0) around (0, 0): Y goes down first and turns up at (0, -5000).
        {"CW, Y turns into LMT+", Family::mcx4MF, Op::CIRCLE_CW, Y, Input::LimitPlus, 0, -5000, err::kLimitPlus},
        // Counter-clockwise: Y goes up first and turns down at (0, 5000); X turns up at (-5000, 0).
        {"CCW, Y turns into LMT-", Family::mcx4H, Op::CIRCLE_CCW, Y, Input::LimitMinus, 0, 5000, err::kLimitMinus},
        {"CCW, X turns into LMT+", Family::mcx4MF, Op::CIRCLE_CCW, X, Input::LimitPlus, -5000, 0, err::kLimitPlus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimFixture f;
        f.registerCard(c.family, kCard);
        f.run(c.family, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
        loadVector(f, c.family, {5, 500, 20000, 100000});
        f.run(c.family, Op::SET_LP, {kCard, X, 5000});
        f.sim.forceInput(kCard, c.forcedAxis == X ? 0 : 1, c.forced, true);
        ASSERT_EQ(f.run(c.family, c.op, {kCard, -5000, 0}), 1);
        f.at(100'000);  // no call in between
        EXPECT_FALSE(busy(f, c.family, X));
        EXPECT_NEAR(f.lp(c.family, kCard, X), c.x, 1);
        EXPECT_NEAR(f.lp(c.family, kCard, Y), c.y, 1);
        EXPECT_EQ(f.error(c.family, kCard, c.forcedAxis), c.error);
    }
}

// A limit switch that is actuated only over a stretch of the travel (rack file LO..HI) stops the
// path where the axis reaches it, also when the path would carry the axis past the whole stretch
// with no call in between.
TEST(Interpolation, APathStopsWhereAnAxisReachesALimitSwitchStretch) {
    struct Case {
        const char* name;
        Op op;
        CallArgs args;
        std::int64_t startX;
        SensorSpan limitPlus, limitMinus;  // of Y
        std::int32_t yStops;
        double xStops;
    };
    // The second stretch lies at negative Y, which a line going up from 0 never meets, so that
    // move runs to its end. The circle comes from above and meets its stretch at the upper edge,
    // -3800, where X is about 3249.6. Left alone it would pass through and be back at its start
    // long before the clock is read.
    const Case cases[] = {
        {"line through the + stretch", Op::LINE_2D, {kCard, 10000, 5000}, 0, {3000, 3500}, {}, 3000, 5999},
        {"line ahead of a stretch behind it", Op::LINE_2D, {kCard, 10000, 5000}, 0, {-800, -700}, {}, 5000, 10000},
        {"circle through the - stretch", Op::CIRCLE_CW, {kCard, -5000, 0}, 5000, {}, {-4200, -3800}, -3800,
         std::sqrt(5000.0 * 5000 - 3800.0 * 3800)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Family fam = Family::mcx4MF;
        SimFixture f;
        AxisSensors y;
        y.limitPlus = tc.limitPlus;
        y.limitMinus = tc.limitMinus;
        f.sim.setSensors(kCard, 1, y);
        f.registerCard(fam, kCard);
        f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
        loadVector(f, fam, {0, 500, 20000});
        f.run(fam, Op::SET_LP, {kCard, X, tc.startX});
        ASSERT_EQ(f.run(fam, tc.op, tc.args), 1);
        f.at(100'000);  // no call in between
        EXPECT_FALSE(busy(f, fam, X));
        EXPECT_EQ(f.lp(fam, kCard, Y), tc.yStops);
        EXPECT_NEAR(f.lp(fam, kCard, X), tc.xStops, 1);
    }
}

TEST(Interpolation, ALineStopsAtASoftwareLimit) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    AxisSensors soft;
    soft.softLimitMinus = -700;
    f.sim.setSensors(kCard, 0, soft);
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {0, 500, 20000});
    f.run(fam, Op::LINE_2D, {kCard, -1000, 3000});
    f.at(100'000);
    EXPECT_FALSE(busy(f, fam, Y));
    EXPECT_EQ(f.lp(fam, kCard, X), -700);
    // Y leads with three pulses to one of X: at 2099 X is at -699.67 and rounds to -700, at 2098
    // it is still -699.
    EXPECT_EQ(f.lp(fam, kCard, Y), 2099);  // where X first rounds to -700
    EXPECT_EQ(f.error(fam, kCard, X), 2);
}

TEST(Interpolation, EmgStopsTheMoveAtOnce) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, 0});
    loadVector(f, fam, {0, 500, 20000});
    f.run(fam, Op::LINE_2D, {kCard, 100000, 50000});
    f.at(1000);
    // The input is forced at axis index 3, which the line does not use, and X must stop all the
    // same. LP is read at the same instant, so the later comparison allows no ramp.
    f.sim.forceInput(kCard, 3, Input::Emg, true);
    const std::int32_t x = f.lp(fam, kCard, X);
    f.at(5000);
    EXPECT_FALSE(busy(f, fam, X));
    EXPECT_EQ(f.lp(fam, kCard, X), x);
    EXPECT_EQ(f.error(fam, kCard, X), err::kEmg);
}

TEST(Interpolation, RefusedWithEqualAxesABusyAxisOrNoCentre) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    loadVector(f, fam, {0, 500, 20000});
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, X, 0});
    EXPECT_EQ(f.run(fam, Op::LINE_2D, {kCard, 100, 100}), 0);
    // The repeated axis is now in the third place, which the three-axis line uses. The circle is
    // refused for its centre at the start, which leaves a radius of 0.
    f.run(fam, Op::AXIS_ASSIGN, {kCard, X, Y, Y});
    EXPECT_EQ(f.run(fam, Op::LINE_3D, {kCard, 100, 100, 100}), 0);
    EXPECT_EQ(f.run(fam, Op::CIRCLE_CW, {kCard, 0, 0}), 0);
    // Y now moves on its own, so a line that needs it is refused. X still at 0 at the end shows
    // that none of the refused calls moved anything.
    f.run(fam, Op::CONTINUE_MOVE, {kCard, Y, 1000});
    EXPECT_EQ(f.run(fam, Op::LINE_2D, {kCard, 100, 100}), 0);
    f.at(10'000);
    EXPECT_EQ(f.lp(fam, kCard, X), 0);
}

} // namespace
} // namespace tarvo::motion::sim
