// A path read the fast way (Interpolation::sample) against the reference evaluation (positions,
// direction, speed and axisSpeed, each by its own expressions) on many random lines, arcs and
// circles, profiles and read times: the same whole-pulse positions and directions, and the same
// whole pulses per second of every speed, also where a coordinate or a share lies on a half.
#include "platform/motion/sim/Interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <random>
#include <string>

namespace tarvo::motion::sim {
namespace {

using Rng = std::mt19937_64;

std::int64_t uniform(Rng& rng, std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); }

// A magnitude of any scale from 0 to 2^31 - 1, either sign.
std::int64_t anyScale(Rng& rng) {
    const int digits = static_cast<int>(uniform(rng, 0, 9));
    std::int64_t top = 1;
    for (int i = 0; i < digits; ++i) top *= 10;
    const std::int64_t v = std::min<std::int64_t>(uniform(rng, 0, top * 2), 2'147'483'647);
    return uniform(rng, 0, 1) ? v : -v;
}

Rates randomRates(Rng& rng) {
    VectorSettings v;
    v.mode = static_cast<int>(uniform(rng, 0, 11));
    v.startSpeed = uniform(rng, 1, 5000);
    v.driveSpeed = uniform(rng, 0, 1) ? uniform(rng, 1, 50'000) : uniform(rng, 1, 4'000'000);
    v.acceleration = uniform(rng, 0, 8) == 0 ? 0 : uniform(rng, 100, 10'000'000);
    v.deceleration = uniform(rng, 0, 8) == 0 ? 0 : uniform(rng, 100, 10'000'000);
    v.jerk = uniform(rng, 0, 8) == 0 ? 0 : uniform(rng, 1000, 500'000'000);
    v.decelJerk = uniform(rng, 0, 8) == 0 ? 0 : uniform(rng, 1000, 500'000'000);
    v.offsetPulses = uniform(rng, 0, 3) == 0 ? uniform(rng, 0, 100) : 0;
    return v.rates(uniform(rng, 1, 4'000'000));
}

enum class Shape { Line2, Line3, TiedLine, Arc, Circle, SmallCircle };

// A random path of the shape; false when it was refused or has nothing to travel.
bool startRandom(Interpolation& ip, Rng& rng, Shape shape) {
    const Rates r = randomRates(rng);
    const std::array<int, 3> axes{0, 1, 2};
    const std::array<std::int64_t, 3> start{anyScale(rng), anyScale(rng), anyScale(rng)};
    switch (shape) {
    case Shape::Line2:
    case Shape::Line3: {
        const std::array<std::int64_t, 3> d{anyScale(rng), anyScale(rng), shape == Shape::Line3 ? anyScale(rng) : 0};
        ip.startLine(r, axes, shape == Shape::Line3 ? 3 : 2, start, d, 0);
        break;
    }
    case Shape::TiedLine: {
        // Shares of simple fractions put the other axes exactly on halves at every other pulse.
        const std::int64_t major = uniform(rng, 1, 20'000) * 8;
        const std::int64_t dens[] = {2, 4, 8, -2, -8};
        const std::int64_t minor = major / dens[uniform(rng, 0, 4)];
        const std::array<std::int64_t, 3> d{uniform(rng, 0, 1) ? major : -major, minor, major / 8 * 3};
        ip.startLine(r, axes, 3, start, d, 0);
        break;
    }
    case Shape::Arc:
        if (!ip.startArc(r, axes, start, anyScale(rng), anyScale(rng), anyScale(rng), anyScale(rng), uniform(rng, 0, 1) != 0,
                         false, 0))
            return false;
        break;
    case Shape::Circle:
        if (!ip.startArc(r, axes, start, anyScale(rng), anyScale(rng), 0, 0, uniform(rng, 0, 1) != 0, true, 0)) return false;
        break;
    case Shape::SmallCircle:
        // Radii of a few pulses: points of the circle lie on halves and on the diagonals.
        if (!ip.startArc(r, axes, start, uniform(rng, -6, 6), uniform(rng, -6, 6), 0, 0, uniform(rng, 0, 1) != 0, true, 0))
            return false;
        break;
    }
    return ip.active();
}

// The time of the n-th of `reads` reads: spread over the path, some at whole milliseconds as the
// clock gives them, some just before the end.
double readTime(Rng& rng, double end, int n, int reads) {
    const double span = std::isfinite(end) ? end : 1e9;
    switch (n % 4) {
    case 0: return std::floor(span * n / reads);
    case 1: return std::uniform_real_distribution<double>(0, span)(rng);
    case 2: return span - std::ldexp(1.0, -static_cast<int>(uniform(rng, 0, 40)));
    default: return std::floor(std::uniform_real_distribution<double>(0, std::min(span, 2000.0))(rng));
    }
}

// Fast and reference reads at time t agree on every value the module takes from them: the sample,
// and one axis's position or speed read alone (where the fast form answers).
void expectSame(const Interpolation& ip, double t, const std::string& where) {
    const Interpolation::Sample smp = ip.sample(t);
    const auto pos = ip.positions(t);
    ASSERT_EQ(std::llround(smp.speed), std::llround(ip.speed(t))) << where << " at t " << t;
    for (int k = 0; k < ip.count(); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        ASSERT_EQ(smp.positions[i], pos[i]) << where << " at t " << t << " axis " << k;
        ASSERT_EQ(smp.directions[i], ip.direction(k, t)) << where << " at t " << t << " axis " << k;
        ASSERT_EQ(std::llround(smp.axisSpeeds[i]), std::llround(ip.axisSpeed(k, t))) << where << " at t " << t << " axis " << k;
        std::int64_t alone = 0;
        if (ip.fastPosition(t, k, alone)) {
            ASSERT_EQ(alone, pos[i]) << where << " at t " << t << " axis " << k << " alone";
        }
        if (ip.fastSpeed(t, k, alone)) {
            ASSERT_EQ(alone, std::llround(k == 0 ? ip.speed(t) : ip.axisSpeed(k, t))) << where << " at t " << t << " axis " << k << " alone";
        }
    }
}

// What the reference gives at t, as the module reads it: positions, then whole pulses per second.
std::array<std::int64_t, 7> referenceAt(const Interpolation& ip, double t) {
    const auto p = ip.positions(t);
    std::array<std::int64_t, 7> out{p[0], p[1], p[2], std::llround(ip.speed(t))};
    for (int k = 0; k < ip.count(); ++k) out[static_cast<std::size_t>(4 + k)] = std::llround(ip.axisSpeed(k, t));
    return out;
}

// The instants where a reference value changes are where a fast value near a rounding boundary
// could fall on the other side: found by bisection down to neighbouring doubles, read on both.
void expectSameAtChanges(const Interpolation& ip, Rng& rng, const std::string& where) {
    const double end = std::isfinite(ip.endTime()) ? ip.endTime() : 1e9;
    for (int n = 0; n < 6; ++n) {
        double a = std::uniform_real_distribution<double>(0, end)(rng);
        double b = std::min(end, a + std::ldexp(1.0, static_cast<int>(uniform(rng, -6, 6))));
        if (referenceAt(ip, a) == referenceAt(ip, b)) continue;
        for (int i = 0; i < 200 && std::nextafter(a, b) < b; ++i) {
            const double mid = a + (b - a) / 2;
            if (mid <= a || mid >= b) break;
            (referenceAt(ip, mid) == referenceAt(ip, a) ? a : b) = mid;
        }
        expectSame(ip, a, where + " before a change");
        expectSame(ip, b, where + " after a change");
    }
}

struct ShapeCase {
    const char* name;
    Shape shape;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PathSample : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PathSample, FastReadsMatchTheReferenceOnRandomPaths) {
    const Shape shape = GetParam().shape;
    Rng rng(0x5eed0000u + static_cast<unsigned>(shape));
    int paths = 0;
    for (int attempt = 0; paths < 1500 && attempt < 5000; ++attempt) {
        Interpolation ip;
        if (!startRandom(ip, rng, shape)) continue;
        ++paths;
        const bool stops = uniform(rng, 0, 2) == 0;
        const int reads = 120;
        for (int n = 0; n < reads; ++n) {
            double t = readTime(rng, ip.endTime(), n, reads);
            if (stops && n == reads / 2 && t < ip.endTime()) {
                ip.stop(randomRates(rng), t);  // the rest of the reads on the stop's plan
                continue;
            }
            if (stops && n > reads / 2) t = std::max(t, ip.endTime() - std::uniform_real_distribution<double>(0, 500)(rng));
            expectSame(ip, t, "path " + std::to_string(paths) + " read " + std::to_string(n));
            if (::testing::Test::HasFatalFailure()) return;
        }
        expectSameAtChanges(ip, rng, "path " + std::to_string(paths));
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(paths, 1500);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PathSample,
                         ::testing::Values(ShapeCase{"Line2D", Shape::Line2}, ShapeCase{"Line3D", Shape::Line3},
                                           ShapeCase{"LineOnHalves", Shape::TiedLine}, ShapeCase{"Arc", Shape::Arc},
                                           ShapeCase{"Circle", Shape::Circle}, ShapeCase{"SmallCircle", Shape::SmallCircle}),
                         [](const auto& info) { return std::string(info.param.name); });

// Arcs and circles read at every millisecond, as the clock gives reads: from one read to the next
// the angle moves by little or by much, so that a read turns the sine and cosine of an earlier one
// or starts anew from the table, and at the profile's speeds here it does both on the way. Each
// radius is swept from eight starting angles (on the axes and diagonals, where the rounding axis
// and the directions change, and beside them), both ways, whole circles and arcs ending on the way.
struct SweepProfile {
    const char* name;
    int mode;
    std::int64_t startSpeed, driveSpeed, acceleration;  // driveSpeed 0: the angle moves kTurn a ms
};
const SweepProfile kSweepProfiles[] = {
    {"T-curve", 1, 1, 4'000'000, 4'000'000},
    {"S-curve", 2, 1, 4'000'000, 8'000'000},
    {"constant", 0, 0, 0, 0},
};
constexpr double kTurn = 0.0039;  // rad: just within the farthest a read turns an earlier one

class ArcSweep : public ::testing::TestWithParam<double> {};

TEST_P(ArcSweep, EveryMillisecondMatchesTheReference) {
    const double radius = GetParam();
    const double pi = std::numbers::pi;
    const std::array<int, 3> axes{0, 1, 2};
    const std::array<std::int64_t, 3> start{1000, -77, 5};
    for (const SweepProfile& p : kSweepProfiles) {
        VectorSettings v;
        v.mode = p.mode;
        v.startSpeed = p.startSpeed;
        v.driveSpeed = p.driveSpeed;
        v.acceleration = p.acceleration;
        v.jerk = p.acceleration;
        if (p.driveSpeed == 0) v.startSpeed = v.driveSpeed = std::clamp<std::int64_t>(std::llround(radius * kTurn * 1000), 1, 4'000'000);
        const Rates r = v.rates(4'000'000);
        for (int k = 0; k < 8; ++k) {
            const double beside[] = {0, 0, -1e-4, 1e-4};  // on an axis, a diagonal, or just beside them
            const double a = k * pi / 4 + beside[k % 4];
            const std::int64_t cx = -std::llround(radius * std::cos(a)), cy = -std::llround(radius * std::sin(a));
            for (const bool ccw : {true, false}) {
                for (const bool full : {true, false}) {
                    // An arc ends 0.3 rad on; the end point need not lie on the circle.
                    const double b = std::atan2(static_cast<double>(-cy), static_cast<double>(-cx)) + (ccw ? 0.3 : -0.3);
                    const double rr = std::hypot(static_cast<double>(cx), static_cast<double>(cy));
                    const std::int64_t ex = full ? 0 : cx + std::llround(rr * std::cos(b));
                    const std::int64_t ey = full ? 0 : cy + std::llround(rr * std::sin(b));
                    Interpolation ip;
                    if (!ip.startArc(r, axes, start, cx, cy, ex, ey, ccw, full, 0)) continue;
                    const std::string where = std::string(p.name) + " from " + std::to_string(a) + (ccw ? " ccw" : " cw") +
                                              (full ? " circle" : " arc");
                    for (double t = 1; t <= 1500 && t <= ip.endTime() + 1; ++t) {
                        expectSame(ip, t, where);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, ArcSweep, ::testing::Values(1.0, 2.0, 7.0, 50.0, 1000.0, 65'536.0, 1'000'003.0, 123'456'789.0, 2e9),
                         [](const auto& info) { return "R" + std::to_string(static_cast<std::int64_t>(info.param)); });

} // namespace
} // namespace tarvo::motion::sim
