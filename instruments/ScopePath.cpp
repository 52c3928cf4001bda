#include "instruments/ScopePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::instruments {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// The distance of p from the segment a..b over the first n coordinates.
double segmentDistance(const PathPoint& p, const PathPoint& a, const PathPoint& b, const std::array<int, 3>& dims, int n) {
    double ab2 = 0, apab = 0;
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(dims[static_cast<std::size_t>(k)]);
        ab2 += (b[i] - a[i]) * (b[i] - a[i]);
        apab += (p[i] - a[i]) * (b[i] - a[i]);
    }
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), the point (13,4)
    // gives 1.3, cut to 1, and a distance of 5. A segment of no length takes 0, which avoids the
    // division and measures from a.
    const double t = ab2 > 0 ? std::clamp(apab / ab2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(dims[static_cast<std::size_t>(k)]);
        const double q = a[i] + t * (b[i] - a[i]) - p[i];
        d2 += q * q;
    }
    return std::sqrt(d2);
}

// An angle brought into [0, 2 pi).
double wrapped(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}
} // namespace

std::string pathKindName(const PathCommand& c) {
    switch (c.kind) {
    case PathCommand::Kind::Line: return c.count == 3 ? "line-3d" : "line-2d";
    case PathCommand::Kind::Arc: return "arc";
    case PathCommand::Kind::Circle: return "circle";
    }
    return "?";
}

CommandedPath::CommandedPath(const PathCommand& c, const PathPoint& start) {
    from_ = start;
    if (c.kind == PathCommand::Kind::Line) {
        count_ = c.count == 3 ? 3 : 2;
        for (std::size_t i = 0; i < 3; ++i)
            to_[i] = start[i] + (static_cast<int>(i) < count_ ? static_cast<double>(c.end[i]) : 0.0);
        return;
    }
    arc_ = true;
    count_ = 2;
    const auto cx = static_cast<double>(c.cx), cy = static_cast<double>(c.cy);
    cx_ = start[0] + cx;
    cy_ = start[1] + cy;
    radius_ = std::hypot(cx, cy);
    // The centre is given relative to the start, so the start lies at minus that offset from the
    // centre. With centre (0,100) and end (100,100), phi0_ is -pi/2 and phiE is 0: a quarter turn
    // counterclockwise, three quarters clockwise.
    phi0_ = std::atan2(-cy, -cx);
    // A circle, an arc back to its start and an arc to a point on the start's ray go all round.
    double sweep = kTwoPi;
    const auto ex = static_cast<double>(c.end[0]), ey = static_cast<double>(c.end[1]);
    if (c.kind == PathCommand::Kind::Arc && !(ex == 0 && ey == 0)) {
        const double phiE = std::atan2(ey - cy, ex - cx);
        sweep = wrapped(c.ccw ? phiE - phi0_ : phi0_ - phiE);
        if (sweep == 0) sweep = kTwoPi;
    }
    sweep_ = c.ccw ? sweep : -sweep;
}

std::array<double, 2> CommandedPath::arcPoint(double phi) const {
    return {cx_ + radius_ * std::cos(phi), cy_ + radius_ * std::sin(phi)};
}

double CommandedPath::arcDistance(double x, double y) const {
    const double dx = x - cx_, dy = y - cy_;
    const double r = std::hypot(dx, dy);
    // How far round from the start the point's direction lies, in the arc's own sense.
    const double a = r > 0 ? std::atan2(dy, dx) : phi0_;
    const double along = wrapped(sweep_ >= 0 ? a - phi0_ : phi0_ - a);
    if (along <= std::fabs(sweep_) || std::fabs(sweep_) >= kTwoPi) return std::fabs(r - radius_);
    // Beyond the arc its nearest point is one of the two ends. On a counterclockwise quarter from
    // (0,0) to (100,100) about (0,100), the point (0,200) has the right radius but lies half a
    // turn along, so its distance is 141.4.
    const auto s = arcPoint(phi0_), e = arcPoint(phi0_ + sweep_);
    return std::min(std::hypot(x - s[0], y - s[1]), std::hypot(x - e[0], y - e[1]));
}

double CommandedPath::distance(const PathPoint& p) const {
    if (arc_) return arcDistance(p[0], p[1]);
    return segmentDistance(p, from_, to_, {0, 1, 2}, count_);
}

double CommandedPath::planeDistance(const PathPoint& p, int a, int b) const {
    if (arc_) return arcDistance(p[0], p[1]);  // an arc has only its own plane
    return segmentDistance(p, from_, to_, {a, b, 0}, 2);
}

std::vector<ui::PlotPoint> CommandedPath::outline(int a, int b) const {
    if (!arc_) {
        const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
        return {{from_[ia], from_[ib]}, {to_[ia], to_[ib]}};
    }
    // One step for each half degree of sweep, 720 for a full circle, and at least 8 so that a
    // short arc still bends.
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep_) / (std::numbers::pi / 360))), 8, 720);
    std::vector<ui::PlotPoint> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const auto q = arcPoint(phi0_ + sweep_ * i / n);
        pts.push_back({q[0], q[1]});
    }
    return pts;
}

void PathTrail::push(const std::array<std::int32_t, 3>& p) {
    if (any_ && p == tail_) return;
    any_ = true;
    tail_ = p;
    if (count_++ % stride_ != 0) return;
    if (kept_.size() == capacity_) {
        // Full: keep every other point and from now on every 2 * stride-th.
        std::size_t w = 0;
        for (std::size_t r = 0; r < kept_.size(); r += 2) kept_[w++] = kept_[r];
        kept_.resize(w);
        stride_ *= 2;
        if ((count_ - 1) % stride_ != 0) return;
    }
    if (kept_.capacity() == 0) kept_.reserve(capacity_);
    kept_.push_back(p);
}

void PathTrail::clear() {
    kept_.clear();
    // With any_ false the old tail_ no longer counts, so a first point equal to it is still taken.
    any_ = false;
    stride_ = 1;
    count_ = 0;
}

} // namespace tarvo::instruments
