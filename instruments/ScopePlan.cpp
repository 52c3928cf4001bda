/*
 * Works out what a requested move would do and offers the result as curves to plot. settingsFor()
 * lays the request over the axis's present settings, passing each value through the library's
 * conversion, and planFor() hands them to the planner for a continuous or a fixed move. A
 * PlanCurve then owns a plan and evaluates it at whole milliseconds as the plot reads it.
 */
#include "instruments/ScopePlan.h"

#include "platform/motion/Families.h"
#include "state/MotionTypes.h"

#include <algorithm>
#include <cmath>

namespace tarvo::instruments {

using motion::Op;

namespace {
// The value a call would carry after the library's conversion.
std::int64_t carried(const MoveRequest& r, Op op, std::int64_t value) {
    // The axis travels as a bit, axis 2 as 4, and the value is the third argument, hence index 2
    // of the result.
    return motion::converted(r.family, op, {r.card, std::int64_t{1} << r.axis, value})[2];
}
} // namespace

motion::sim::AxisSettings settingsFor(const motion::sim::AxisSettings& present, const MoveRequest& r) {
    motion::sim::AxisSettings s = present;
    const std::int64_t maxV = carried(r, Op::SET_MAX_V, r.maxV);
    if (maxV >= 1) s.speedRange = maxV;  // the module refuses less
    s.driveSpeed = carried(r, Op::SET_V, r.v);
    s.offsetPulses = carried(r, Op::SET_AO, r.ao);
    s.startSpeed = carried(r, Op::SET_SV, r.sv);
    // Symmetric trapezoid 0, symmetric S-curve 1, asymmetric 2, both 3.
    s.speedMode = (r.sCurve ? 1 : 0) + (r.asymmetric ? 2 : 0);
    if (r.sCurve) {
        s.jerk = carried(r, Op::SET_K, r.k);
        if (r.asymmetric && motion::familyHas(r.family, Op::SET_L)) s.decelJerk = carried(r, Op::SET_L, r.l);
    } else {
        s.acceleration = carried(r, Op::SET_A, r.a);
        if (r.asymmetric) s.deceleration = carried(r, Op::SET_D, r.d);
    }
    return s;
}

std::optional<motion::sim::MovePlan> planFor(const motion::sim::AxisSettings& present, const MoveRequest& r) {
    const motion::sim::AxisSettings s = settingsFor(present, r);
    if (r.continuous) {
        const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.v, INT32_MIN, INT32_MAX));
        const std::int64_t speed = carried(r, Op::CONTINUE_MOVE, r.backward ? negated(v) : v);
        return motion::sim::planContinuousMove(s, speed);
    }
    const auto p = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.p, INT32_MIN, INT32_MAX));
    // The clamp comes before the sign is applied: 3,000,000,000 becomes 2,147,483,647. Zero is
    // tested after conversion, on the pulses the call would really carry.
    const std::int64_t pulses = carried(r, Op::FIXED_MOVE, r.backward ? negated(p) : p);
    if (pulses == 0) return std::nullopt;
    return motion::sim::planFixedMove(s, pulses);
}

PlanCurve::PlanCurve(motion::sim::MovePlan plan, std::int64_t startMs, double basePosition, Quantity q,
                     std::int64_t lengthMs)
    : plan_(std::move(plan)), startMs_(startMs), base_(basePosition), q_(q) {
    double length = static_cast<double>(std::max<std::int64_t>(lengthMs, 0));
    // A fixed move: to its last pulse and one millisecond beyond, where the speed reads 0.
    if (std::isfinite(plan_.totalMs)) length = std::min(length, std::ceil(plan_.totalMs) + 1);
    // Both ends count: a total of 250.4 ms gives a length of 252 and 253 points, unless lengthMs
    // is shorter.
    points_ = static_cast<std::size_t>(length) + 1;
}

ui::PlotPoint PlanCurve::point(std::size_t i) const {
    const motion::sim::MovePlan::Point p = plan_.at(static_cast<double>(i));
    const double x = static_cast<double>(startMs_) + static_cast<double>(i);
    if (q_ == Quantity::Speed) return {x, static_cast<double>(p.speed)};
    return {x, base_ + static_cast<double>(plan_.direction) * static_cast<double>(p.pulses)};
}

// Point i lies i ms after the start: from 5002.3 with a start of 5000 gives 3. The bound is
// checked before the cast, so an infinite or huge value never reaches it.
std::size_t PlanCurve::lowerBound(double from) const {
    const double i = std::ceil(from - static_cast<double>(startMs_));
    if (!(i > 0)) return 0;
    return i >= static_cast<double>(points_) ? points_ : static_cast<std::size_t>(i);
}

} // namespace tarvo::instruments
