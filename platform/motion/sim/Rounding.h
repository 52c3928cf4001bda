#pragma once
// Whole numbers from doubles for the simulator's reads, without a library call on every read, and
// the checked forms that decide a whole number from a fast value known only to within a margin.
// A fast value differs from the reference's double by a bounded amount; when no rounding boundary
// (a whole number for floor, a half for rounding) lies within that bound of it, both give the same
// whole number. Otherwise the caller takes the reference's expressions.
#include <cmath>
#include <cstdint>

namespace tarvo::motion::sim::rounding {

// u = 2^-53, the unit roundoff: every operation's result is within u of exact (relatively).
inline constexpr double kU = 1.0 / 9007199254740992.0;
inline constexpr double kExactInt = 4503599627370496.0;   // 2^52: from here on every double is whole
inline constexpr double kFastRange = 2251799813685248.0;  // 2^51: fractions still carry the margins

// std::llround and std::floor: below 2^52 the truncation and the fraction left are exact, so the
// results are the same. The fraction decides by flags, not by a branch: it changes from read to
// read as a coordinate runs.
inline std::int64_t roundHalfAway(double x) {
    if (!(std::fabs(x) < kExactInt)) return static_cast<std::int64_t>(std::llround(x));
    const auto i = static_cast<std::int64_t>(x);
    const double f = x - static_cast<double>(i);
    return i + static_cast<std::int64_t>(f >= 0.5) - static_cast<std::int64_t>(f <= -0.5);
}
inline std::int64_t floorToInt(double x) {
    if (!(std::fabs(x) < kExactInt)) return static_cast<std::int64_t>(std::floor(x));
    const auto i = static_cast<std::int64_t>(x);
    return static_cast<double>(i) > x ? i - 1 : i;
}

// x within `margin` of a double that floors to n: n when no whole number lies within the margin.
inline bool floorSure(double x, double margin, std::int64_t& n) {
    if (!(x >= 0 && x < kFastRange)) return false;
    const auto i = static_cast<std::int64_t>(x);
    const double f = x - static_cast<double>(i);
    if (f <= margin || f >= 1 - margin) return false;
    n = i;
    return true;
}

// The whole number nearest to x, |x| < 2^51, as a double: the sum rounds to the unit, the
// difference is exact. A tie rounds to even, but roundIsSure accepts no value near a half.
inline constexpr double kRoundShift = 6755399441055744.0;  // 2^52 + 2^51
inline double nearestWhole(double x) { return (x + kRoundShift) - kRoundShift; }

// x within `margin` of a double that rounds (half away from zero) to one whole number: true when
// no half lies within the margin of x (the nearest half is 1/2 - |x - nearest| away).
inline bool roundIsSure(double x, double margin) {
    return std::fabs(x) < kFastRange && 0.5 - std::fabs(x - nearestWhole(x)) > margin;
}

// The same, and n that whole number.
inline bool roundSure(double x, double margin, std::int64_t& n) {
    if (!roundIsSure(x, margin)) return false;
    n = static_cast<std::int64_t>(nearestWhole(x));
    return true;
}

} // namespace tarvo::motion::sim::rounding
