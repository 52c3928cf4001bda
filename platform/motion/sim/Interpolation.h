#pragma once
// Linear and circular interpolation of up to three axes of a module: one speed profile along the
// path, and the axes' whole-pulse positions taken from the path at any time.
#include "platform/motion/sim/Profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tarvo::motion::sim {

// The module's vector speed settings (VECTOR_SPEED, SET_VSV ... SET_VAO), after RESET_CARD.
struct VectorSettings : SpeedSettings {
    int mode = 0;

    // The path profile of the mode: constant speed (0, 7), T-curve (1, 3, 5, 6, 8, 10) or
    // S-curve (2, 4, 9, 11), asymmetric for 3, 4, 6, 10, 11. speedRange caps the drive speed.
    Rates rates(std::int64_t speedRange) const;
};

class Interpolation {
public:
    // The path at one time, as positions(), direction(), speed() and axisSpeed() give it (on an
    // arc the axis speeds to the whole pulse per second), from one reading of the profile.
    struct Sample {
        std::array<std::int64_t, 3> positions{};
        std::array<int, 3> directions{};
        std::array<double, 3> axisSpeeds{};  // speed of each axis along its own direction
        double speed = 0;                    // along the path
    };

    bool active() const { return active_; }
    // Changes whenever the path or its profile is planned anew (start, stop).
    std::uint64_t serial() const { return serial_; }
    int count() const { return count_; }
    int axis(int k) const { return axes_[static_cast<std::size_t>(k)]; }

    // A straight line by `delta` from `start` (count 2 or 3 axes).
    void startLine(const Rates& r, const std::array<int, 3>& axes, int count, const std::array<std::int64_t, 3>& start,
                   const std::array<std::int64_t, 3>& delta, double t);
    // An arc around start + centre to start + end (ccw: counter-clockwise); full: a whole circle.
    // An end point more than a pulse off the circle ends the arc on the circle in its direction.
    // False when the centre is the start point.
    bool startArc(const Rates& r, const std::array<int, 3>& axes, const std::array<std::int64_t, 3>& start,
                  std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool ccw, bool full, double t);

    double endTime() const { return end_; }  // ms
    // Whole-pulse positions of the axes at time t (the end point once the path is done).
    std::array<std::int64_t, 3> positions(double t) const;
    Sample sample(double t) const;
    // What sample(t) gives of one axis k (0 .. count - 1) alone, when the fast form is sure of it:
    // its whole-pulse position, and its speed along its own direction (the first axis: the path's
    // speed) to the whole pulse per second. False otherwise (then sample(t) has it).
    bool fastPosition(double t, int k, std::int64_t& p) const;
    bool fastSpeed(double t, int k, std::int64_t& v) const;
    double speed(double t) const;
    // Speed of axis k along its own direction, and that direction (+1, -1, 0) at time t.
    double axisSpeed(int k, double t) const;
    int direction(int k, double t) const;
    // The direction each axis takes on from time t: where an axis turns at t, the one it turns to
    // (a path cut where an axis would turn into a stop signal ends with that signal's error).
    std::array<int, 3> directionsOnward(double t) const;
    // The time (ms) at which the path, from time `from` on, first brings one of its axes to where a
    // stop signal forbids it to go on; kForever when it never does. firstBlocked(k, p, dir) gives the
    // first such position of axis k from p on in direction dir. The path is cut where an axis turns
    // (arcs: every quarter turn), so that on each piece every axis moves one way and the point where
    // an axis reaches its position is found by bisection.
    template <class FirstBlocked>
    double firstBlocked(double from, FirstBlocked firstBlockedFrom) const {
        if (!active_) return kForever;
        const double end = endTime();
        const double sEnd = distanceAt(end);
        for (double a = distanceAt(from); a < sEnd;) {
            const double b = std::min(sEnd, pieceEnd(a));
            const auto dirs = directionsAt((a + b) / 2);
            const auto pa = at(a), pb = at(b);
            double hit = kForever;
            for (int k = 0; k < count_; ++k) {
                const std::size_t i = static_cast<std::size_t>(k);
                const int d = dirs[i];
                if (d == 0) continue;
                const auto q = firstBlockedFrom(k, pa[i], d);
                if (!q || (pb[i] - *q) * d < 0) continue;  // not reached on this piece
                double lo = a, hi = b;
                if ((pa[i] - *q) * d >= 0) hi = lo;
                for (int n = 0; n < 200 && hi - lo > 1e-7; ++n) {
                    const double mid = (lo + hi) / 2;
                    ((at(mid)[i] - *q) * d >= 0 ? hi : lo) = mid;
                }
                hit = std::min(hit, hi);
            }
            if (hit != kForever) return std::clamp(t0_ + 1000 * plan_.timeAt(hit - sBase_), from, end);
            a = b;
        }
        return kForever;
    }
    // A time before which firstBlocked, asked from `from` or any later time with the stop signals
    // as they are now, cannot find the path blocked: the first distance at which an axis's ideal
    // coordinate comes within kSlack pulses of a position where a stop signal holds it, mapped to
    // time. Whole pulses stay within 1.5 pulses of the ideal path on every axis (lines: the leading
    // axis truncates, the others round a truncated share; arcs: one axis rounds, the other rounds
    // the circle there), so no whole-pulse position reaches such a place before it. Found once;
    // reads until then need not search the path for stop signals.
    template <class FirstBlocked>
    double clearUntil(double from, FirstBlocked firstBlockedFrom) const {
        if (!active_) return kForever;
        const double sEnd = distanceAt(end_);
        for (double a = distanceAt(from); a < sEnd;) {
            const double b = std::min(sEnd, pieceEnd(a));
            const auto dirs = directionsAt((a + b) / 2);
            double hit = kForever;
            for (int k = 0; k < count_; ++k) {
                const int d0 = dirs[static_cast<std::size_t>(k)];
                for (const int d : {d0 == 0 ? -1 : d0, d0 == 0 ? 1 : d0}) {
                    const double ia = ideal(k, a), ib = ideal(k, b);
                    const double slack = static_cast<double>(kSlack);
                    const std::int64_t probe = d > 0 ? static_cast<std::int64_t>(std::floor(ia)) - kSlack
                                                     : static_cast<std::int64_t>(std::ceil(ia)) + kSlack;
                    const auto q = firstBlockedFrom(k, probe, d);
                    if (!q) continue;
                    const double reach = static_cast<double>(*q) - d * slack;
                    if ((ib - reach) * d < 0) continue;  // not within reach on this piece
                    double lo = a, hi = b;  // the ideal coordinate moves one way on a piece
                    if ((ia - reach) * d >= 0) hi = lo;
                    for (int n = 0; n < 200 && hi - lo > 1e-7; ++n) {
                        const double mid = (lo + hi) / 2;
                        ((ideal(k, mid) - reach) * d >= 0 ? hi : lo) = mid;
                    }
                    hit = std::min(hit, lo);
                }
            }
            if (hit != kForever) {
                const double need = hit - sBase_ - 1e-3;
                return need <= 0 ? t0_ : t0_ + 1000 * plan_.timeAt(need);
            }
            a = b;
        }
        return kForever;
    }
    // Decelerates along the path to the start speed and stops there.
    void stop(const Rates& r, double t);
    void end() { active_ = false; }

private:
    static constexpr std::int64_t kSlack = 3;  // pulses: more than whole pulses stray from the ideal path

    void planned();  // the profile changed: its end and the time it covers the path's length
    double distanceAt(double t) const;
    double ideal(int k, double s) const;  // axis k's exact coordinate at distance s

public:
    // Whole-pulse positions at distance s along the path.
    std::array<std::int64_t, 3> at(double s) const;

private:
    std::array<std::int64_t, 2> circlePoint(double phi) const;
    std::array<std::int64_t, 2> circlePoint(double cosPhi, double sinPhi) const;
    double pieceEnd(double s) const;                  // where the next axis turns (lines: the end)
    std::array<int, 3> directionsAt(double s) const;  // each axis: +1, -1 or 0
    std::array<double, 3> unitTangent(double s) const;
    // sample() by the reference expressions, and its fast form: the same results, found with
    // the profile's fast form (PlanReader), multiplications by reciprocals made at plan time and,
    // on arcs, a sine and cosine turned from an earlier read's or from a table; false where a
    // result lies too near a rounding boundary to be sure. s and v come within ds and dv of the
    // reference's distance and speed.
    void exactSample(double t, Sample& out) const;
    bool fastSample(double t, Sample& out) const;
    bool fastDistance(double t, double& s, double& ds) const;
    bool fastPathSpeed(double t, double& v, double& dv) const;
    bool lineFast(double s, double ds, double dv, Sample& out) const;
    bool lineLead(double s, double ds, std::int64_t& n) const;
    bool lineOffset(int k, std::int64_t n, std::int64_t& off) const;
    bool arcFast(double s, double ds, double dv, Sample& out) const;
    void arcAngle(double s, double& c, double& sn) const;
    double arcError(double ds) const;
    bool arcLead(double c, double sn, double e, int& lead, double& w, double& other) const;
    std::int64_t arcRest(double w, double other) const;
    void precompute();  // the reciprocals of a new path

    bool active_ = false;
    bool arc_ = false;
    bool stopping_ = false;
    int count_ = 0;
    std::array<int, 3> axes_{};
    std::array<std::int64_t, 3> start_{};
    std::array<std::int64_t, 3> delta_{};  // end point relative to the start
    double length_ = 0;
    int major_ = 0;  // line: the axis with the longest travel
    std::array<double, 3> lineTangent_{};  // line: unitTangent, the same all along
    // Arc: centre relative to the start, radius, start angle, signed sweep.
    std::int64_t cx_ = 0, cy_ = 0;
    double radius_ = 0, phi0_ = 0, sweep_ = 0;
    // Plan-time factors of the fast forms: line, the leading axis's pulses per unit of distance and
    // each axis's share of the leading one's travel; arc, the signed angle per unit of distance.
    double majorPerLength_ = 0;
    std::array<double, 3> shareOfMajor_{};
    double anglePerLength_ = 0;
    double twoPerRadius_ = 0;  // arc: 2 / r for the error bound, rounded up
    std::array<int, 3> lineDirections_{};
    mutable PlanReader reader_;  // reads plan_; forgets it in planned()
    // Arc: the angle of an earlier fast read and its table cosine and sine, which the next reads
    // turn from while their angle stays near it. They hold on any path, and no result depends on
    // them: only how a read finds its sine and cosine.
    struct TurnFrom {
        double phi = kForever, cos = 1, sin = 0;
    };
    mutable TurnFrom turnFrom_;
    double t0_ = 0;      // ms
    double sBase_ = 0;   // distance covered before the current plan
    Plan plan_;
    double end_ = 0;               // endTime()
    bool coversLength_ = false;    // the plan reaches the path's length before it ends
    std::uint64_t serial_ = 0;
};

} // namespace tarvo::motion::sim
