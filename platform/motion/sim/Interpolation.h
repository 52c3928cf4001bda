#pragma once
// Linear and circular interpolation of up to three axes of a module: one speed profile along the
// path, and the axes' whole-pulse positions taken from the path at any time.
#include "platform/motion/sim/Profile.h"

#include <algorithm>
#include <array>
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
    bool active() const { return active_; }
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

    double endTime() const;  // ms
    // Whole-pulse positions of the axes at time t (the end point once the path is done).
    std::array<std::int64_t, 3> positions(double t) const;
    double speed(double t) const;
    // Speed of axis k along its own direction, and that direction (+1, -1, 0) at time t.
    double axisSpeed(int k, double t) const;
    int direction(int k, double t) const;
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
    // Decelerates along the path to the start speed and stops there.
    void stop(const Rates& r, double t);
    void end() { active_ = false; }

private:
    double distanceAt(double t) const;

public:
    // Whole-pulse positions at distance s along the path.
    std::array<std::int64_t, 3> at(double s) const;

private:
    std::array<std::int64_t, 2> circlePoint(double phi) const;
    double pieceEnd(double s) const;                  // where the next axis turns (lines: the end)
    std::array<int, 3> directionsAt(double s) const;  // each axis: +1, -1 or 0
    std::array<double, 3> unitTangent(double s) const;

    bool active_ = false;
    bool arc_ = false;
    bool stopping_ = false;
    int count_ = 0;
    std::array<int, 3> axes_{};
    std::array<std::int64_t, 3> start_{};
    std::array<std::int64_t, 3> delta_{};  // end point relative to the start
    double length_ = 0;
    int major_ = 0;  // line: the axis with the longest travel
    // Arc: centre relative to the start, radius, start angle, signed sweep.
    std::int64_t cx_ = 0, cy_ = 0;
    double radius_ = 0, phi0_ = 0, sweep_ = 0;
    double t0_ = 0;      // ms
    double sBase_ = 0;   // distance covered before the current plan
    Plan plan_;
};

} // namespace tarvo::motion::sim
