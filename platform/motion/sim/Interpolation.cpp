#include "platform/motion/sim/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::motion::sim {

namespace {
constexpr double kEps = 1e-6;
constexpr double kExactInt = 4503599627370496.0;  // 2^52: from here on every double is whole

// std::llround and std::floor for the path's coordinates, without a library call on every read:
// below 2^52 the truncation and the fraction left are exact, so the results are the same.
std::int64_t roundHalfAway(double x) {
    if (!(std::fabs(x) < kExactInt)) return static_cast<std::int64_t>(std::llround(x));
    const auto i = static_cast<std::int64_t>(x);
    const double f = x - static_cast<double>(i);
    return f >= 0.5 ? i + 1 : f <= -0.5 ? i - 1 : i;
}
std::int64_t floorToInt(double x) {
    if (!(std::fabs(x) < kExactInt)) return static_cast<std::int64_t>(std::floor(x));
    const auto i = static_cast<std::int64_t>(x);
    return static_cast<double>(i) > x ? i - 1 : i;
}
} // namespace

Rates VectorSettings::rates(std::int64_t speedRange) const {
    Rates r;
    const bool constant = mode == 0 || mode == 7;
    const bool sCurve = mode == 2 || mode == 4 || mode == 9 || mode == 11;
    const bool asym = mode == 3 || mode == 4 || mode == 6 || mode == 10 || mode == 11;
    r.speedLimit = static_cast<double>(std::max<std::int64_t>(1, speedRange));
    r.driveSpeed = std::clamp(static_cast<double>(driveSpeed), 1.0, r.speedLimit);
    r.startSpeed = constant ? r.driveSpeed : std::clamp(static_cast<double>(startSpeed), 1.0, r.driveSpeed);
    r.sCurve = sCurve;
    r.acceleration = constant ? 0 : static_cast<double>(acceleration);
    r.deceleration = constant ? 0 : static_cast<double>(asym ? deceleration : acceleration);
    r.jerkUp = static_cast<double>(jerk);
    r.jerkDown = static_cast<double>(asym ? decelJerk : jerk);
    r.offsetPulses = constant ? 0 : static_cast<double>(std::max<std::int64_t>(0, offsetPulses));
    return r;
}

void Interpolation::startLine(const Rates& r, const std::array<int, 3>& axes, int count,
                              const std::array<std::int64_t, 3>& start, const std::array<std::int64_t, 3>& delta,
                              double t) {
    active_ = true;
    arc_ = false;
    stopping_ = false;
    count_ = count;
    axes_ = axes;
    start_ = start;
    delta_ = delta;
    double sq = 0;
    major_ = 0;
    for (int k = 0; k < count; ++k) {
        const double d = static_cast<double>(delta[static_cast<std::size_t>(k)]);
        sq += d * d;
        if (std::llabs(delta[static_cast<std::size_t>(k)]) > std::llabs(delta[static_cast<std::size_t>(major_)])) major_ = k;
    }
    length_ = std::sqrt(sq);
    lineTangent_ = unitTangent(0);
    t0_ = t;
    sBase_ = 0;
    plan_ = planFixed(r, r.startSpeed, 0, length_);
    planned();
    if (length_ == 0) active_ = false;
}

bool Interpolation::startArc(const Rates& r, const std::array<int, 3>& axes, const std::array<std::int64_t, 3>& start,
                             std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool ccw, bool full,
                             double t) {
    if (cx == 0 && cy == 0) return false;
    active_ = true;
    arc_ = true;
    stopping_ = false;
    count_ = 2;
    axes_ = axes;
    start_ = start;
    cx_ = cx;
    cy_ = cy;
    radius_ = std::hypot(static_cast<double>(cx), static_cast<double>(cy));
    phi0_ = std::atan2(static_cast<double>(-cy), static_cast<double>(-cx));
    const double twoPi = 2 * std::numbers::pi;
    double sweep = twoPi;
    if (!full && !(ex == 0 && ey == 0)) {
        const double phiE = std::atan2(static_cast<double>(ey - cy), static_cast<double>(ex - cx));
        sweep = ccw ? phiE - phi0_ : phi0_ - phiE;
        while (sweep <= 0) sweep += twoPi;
        while (sweep > twoPi) sweep -= twoPi;
    }
    if (full) ex = ey = 0;
    sweep_ = ccw ? sweep : -sweep;
    length_ = radius_ * sweep;
    // An end point on the circle (within a pulse) is reached exactly; one off it ends the arc on the
    // circle where the end point's direction from the centre meets it.
    delta_ = {ex, ey, 0};
    const double rEnd = std::hypot(static_cast<double>(ex - cx), static_cast<double>(ey - cy));
    if (std::fabs(rEnd - radius_) > 1.0) {
        const auto q = circlePoint(phi0_ + sweep_);
        delta_ = {cx + q[0], cy + q[1], 0};
    }
    t0_ = t;
    sBase_ = 0;
    plan_ = planFixed(r, r.startSpeed, 0, length_);
    planned();
    return true;
}

// Both are found by bisection of the profile; every read needs them, so they are found once a plan.
void Interpolation::planned() {
    const double need = length_ - sBase_ - kEps;
    const double byLength = need <= 0 ? 0 : plan_.timeAt(need);
    end_ = t0_ + 1000 * std::min(byLength, plan_.duration());
    coversLength_ = plan_.timeAt(need) <= plan_.duration();
    ++serial_;
}

double Interpolation::distanceAt(double t) const {
    const double tt = std::min(t, end_);
    const double s = sBase_ + plan_.at((tt - t0_) / 1000).s;
    if (t >= end_ && coversLength_) return length_;
    return std::min(s, length_);
}

double Interpolation::ideal(int k, double s) const {
    const std::size_t i = static_cast<std::size_t>(k);
    if (!arc_) return static_cast<double>(start_[i]) + s / length_ * static_cast<double>(delta_[i]);
    const double phi = phi0_ + (sweep_ > 0 ? 1 : -1) * s / radius_;
    const double c = static_cast<double>(k == 0 ? cx_ : cy_);
    return static_cast<double>(start_[i]) + c + radius_ * (k == 0 ? std::cos(phi) : std::sin(phi));
}

std::array<std::int64_t, 3> Interpolation::at(double s) const {
    std::array<std::int64_t, 3> out = start_;
    if (s >= length_ - kEps) {
        for (int k = 0; k < count_; ++k) out[static_cast<std::size_t>(k)] += delta_[static_cast<std::size_t>(k)];
        return out;
    }
    if (!arc_) {
        const std::int64_t dm = delta_[static_cast<std::size_t>(major_)];
        const std::int64_t am = std::llabs(dm);
        std::int64_t n = floorToInt(s / length_ * static_cast<double>(am) + kEps);
        n = std::clamp<std::int64_t>(n, 0, am);
        for (int k = 0; k < count_; ++k) {
            const std::int64_t dk = delta_[static_cast<std::size_t>(k)];
            const std::int64_t off =
                k == major_ ? (dm < 0 ? -n : n)
                            : roundHalfAway(static_cast<double>(n) * static_cast<double>(dk) / static_cast<double>(am));
            out[static_cast<std::size_t>(k)] += off;
        }
        return out;
    }
    const auto q = circlePoint(phi0_ + (sweep_ > 0 ? 1 : -1) * s / radius_);
    out[0] = start_[0] + cx_ + q[0];
    out[1] = start_[1] + cy_ + q[1];
    return out;
}

// The whole-pulse point of the circle at angle phi, relative to the centre: the faster-moving
// axis takes the nearest whole pulse, the other the whole pulse nearest to the circle there.
std::array<std::int64_t, 2> Interpolation::circlePoint(double phi) const {
    return circlePoint(std::cos(phi), std::sin(phi));
}

std::array<std::int64_t, 2> Interpolation::circlePoint(double cosPhi, double sinPhi) const {
    const double x = radius_ * cosPhi, y = radius_ * sinPhi;
    const double r2 = radius_ * radius_;
    std::int64_t xq, yq;
    if (std::fabs(y) >= std::fabs(x)) {
        xq = roundHalfAway(x);
        const double rest = std::sqrt(std::max(0.0, r2 - static_cast<double>(xq) * static_cast<double>(xq)));
        yq = roundHalfAway(y < 0 ? -rest : rest);
    } else {
        yq = roundHalfAway(y);
        const double rest = std::sqrt(std::max(0.0, r2 - static_cast<double>(yq) * static_cast<double>(yq)));
        xq = roundHalfAway(x < 0 ? -rest : rest);
    }
    return {xq, yq};
}

std::array<std::int64_t, 3> Interpolation::positions(double t) const { return at(distanceAt(t)); }

// The same values as positions(t), direction(k, t), speed(t) and axisSpeed(k, t), by the same
// expressions, with the profile read once and an arc's angle turned into sine and cosine once.
Interpolation::Sample Interpolation::sample(double t) const {
    Sample out;
    const double tt = std::min(t, end_);
    const Kinematics kin = plan_.at((tt - t0_) / 1000);
    const double s = t >= end_ && coversLength_ ? length_ : std::min(sBase_ + kin.s, length_);
    out.speed = t >= end_ ? 0 : kin.v;
    std::array<double, 3> u{};
    if (!arc_) {
        out.positions = at(s);
        u = lineTangent_;
    } else {
        const double sg = sweep_ > 0 ? 1 : -1;
        const double phi = phi0_ + sg * s / radius_;
        const double c = std::cos(phi), sn = std::sin(phi);
        out.positions = start_;
        if (s >= length_ - kEps) {
            out.positions[0] += delta_[0];
            out.positions[1] += delta_[1];
        } else {
            const auto q = circlePoint(c, sn);
            out.positions[0] = start_[0] + cx_ + q[0];
            out.positions[1] = start_[1] + cy_ + q[1];
        }
        u[0] = -sg * sn;
        u[1] = sg * c;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_); ++k) {
        out.directions[k] = u[k] > 1e-12 ? 1 : u[k] < -1e-12 ? -1 : 0;
        out.axisSpeeds[k] = std::fabs(u[k]) * out.speed;
    }
    return out;
}

double Interpolation::speed(double t) const {
    if (t >= endTime()) return 0;
    return plan_.at((t - t0_) / 1000).v;
}

std::array<double, 3> Interpolation::unitTangent(double s) const {
    std::array<double, 3> u{};
    if (!arc_) {
        for (int k = 0; k < count_; ++k)
            u[static_cast<std::size_t>(k)] = length_ > 0 ? static_cast<double>(delta_[static_cast<std::size_t>(k)]) / length_ : 0;
        return u;
    }
    const double sg = sweep_ > 0 ? 1 : -1;
    const double phi = phi0_ + sg * s / radius_;
    u[0] = -sg * std::sin(phi);
    u[1] = sg * std::cos(phi);
    return u;
}

double Interpolation::axisSpeed(int k, double t) const {
    return std::fabs(unitTangent(distanceAt(t))[static_cast<std::size_t>(k)]) * speed(t);
}

double Interpolation::pieceEnd(double s) const {
    if (!arc_) return length_;
    const double quarter = std::numbers::pi / 2;
    const double sg = sweep_ > 0 ? 1 : -1;
    const double phi = phi0_ + sg * s / radius_;
    double k = sg > 0 ? std::floor(phi / quarter) + 1 : std::ceil(phi / quarter) - 1;
    double next = (k * quarter - phi0_) * sg * radius_;
    if (next <= s + 1e-9) next += quarter * radius_;
    return std::min(next, length_);
}

std::array<int, 3> Interpolation::directionsAt(double s) const {
    const auto u = unitTangent(s);
    std::array<int, 3> d{};
    for (int k = 0; k < count_; ++k)
        d[static_cast<std::size_t>(k)] = u[static_cast<std::size_t>(k)] > 1e-12 ? 1 : u[static_cast<std::size_t>(k)] < -1e-12 ? -1 : 0;
    return d;
}

int Interpolation::direction(int k, double t) const {
    const double u = unitTangent(distanceAt(t))[static_cast<std::size_t>(k)];
    return u > 1e-12 ? 1 : u < -1e-12 ? -1 : 0;
}

void Interpolation::stop(const Rates& r, double t) {
    if (!active_ || stopping_ || t >= endTime()) return;
    const double tau = (t - t0_) / 1000;
    const Kinematics k = plan_.at(tau);
    sBase_ += k.s;
    t0_ = t;
    plan_ = planStop(r, k.v, k.a);
    stopping_ = true;
    planned();
}

} // namespace tarvo::motion::sim
