#include "platform/motion/sim/Interpolation.h"

#include "platform/motion/sim/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::motion::sim {

namespace {
using namespace rounding;
constexpr double kEps = 1e-6;

// Sine and cosine from a table of 64 points around the circle turned by the rest of the angle, a
// rest of at most pi/64 in magnitude, by its Taylor series (sine to d^7, cosine to d^8: the terms
// left out are below 5e-18). Error against the true values, for |phi| < 16: the table entries
// are rounded once from long double (2.3e-16), the polynomials lose at most 3 roundings (3.4e-16),
// the turn adds 3 more with the entries' and polynomials' errors carried (6e-16); the rest itself
// is found to 1e-17 (Cody-Waite: the step's high part has 24 bits, so j * hi is exact). In all
// below 1.2e-15.
constexpr int kTableBits = 6;
constexpr int kTableSize = 1 << kTableBits;
struct SineTable {
    std::array<double, kTableSize> cos{}, sin{};
    double stepHi = 0, stepLo = 0, perStep = 0;
    SineTable() {
        const long double pi = 3.141592653589793238462643383279502884L;
        const long double stepL = 2 * pi / kTableSize;
        for (int j = 0; j < kTableSize; ++j) {
            cos[static_cast<std::size_t>(j)] = static_cast<double>(std::cos(j * stepL));
            sin[static_cast<std::size_t>(j)] = static_cast<double>(std::sin(j * stepL));
        }
        stepHi = static_cast<double>(static_cast<float>(stepL));  // 24 bits: j * stepHi exact
        stepLo = static_cast<double>(stepL - stepHi);
        perStep = static_cast<double>(1 / stepL);
    }
};
const SineTable kSine;
constexpr double kSineError = 1.2e-15;

[[gnu::always_inline]] inline void tableSinCos(double phi, double& c, double& s) {
    const double jd = nearestWhole(phi * kSine.perStep);
    const double d = (phi - jd * kSine.stepHi) - jd * kSine.stepLo;
    const double d2 = d * d;
    const double sd = d * (1 + d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040))));
    const double cd = 1 + d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320))));
    const std::size_t i = static_cast<std::size_t>(static_cast<std::int64_t>(jd) & (kTableSize - 1));
    c = kSine.cos[i] * cd - kSine.sin[i] * sd;
    s = kSine.sin[i] * cd + kSine.cos[i] * sd;
}

// Reads come at increasing times close together, so an arc's angle moves little from one read to
// the next: its cosine and sine are those of an earlier angle A (from the table) turned by the
// difference d, |d| <= 2^-8: cos(A + d) = cos A - (cos A (1 - cos d) + sin A sin d), and the sine
// alike, with sin d to d^5 and 1 - cos d to d^4 (the terms left out are below 5e-18). Only the
// last subtraction rounds at the size of the result (1.2e-16); the correction's roundings, and d's
// own (u |d|), are below 4e-18; the table values' error (1.2e-15) is carried with a factor of at
// most 1 + |d| + d^2 / 2 < 1.004. In all below 1.33e-15.
constexpr double kTurnMax = 1.0 / 256;
constexpr double kTurnedError = 1.4e-15;
static_assert(kTurnedError >= kSineError);

void turnSinCos(double cA, double sA, double d, double& c, double& s) {
    const double d2 = d * d;
    const double h = d2 * (0.5 - d2 * (1.0 / 24));                   // 1 - cos d
    const double sd = d + d * d2 * (-1.0 / 6 + d2 * (1.0 / 120));  // sin d
    c = cA - (cA * h + sA * sd);
    s = sA - (sA * h - cA * sd);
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
    precompute();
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
    precompute();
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
    reader_.forget();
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

void Interpolation::precompute() {
    const double am = static_cast<double>(std::llabs(delta_[static_cast<std::size_t>(major_)]));
    majorPerLength_ = length_ > 0 ? am / length_ : 0;
    for (std::size_t k = 0; k < 3; ++k) {
        shareOfMajor_[k] = am > 0 ? static_cast<double>(delta_[k]) / am : 0;
        const double u = lineTangent_[k];
        lineDirections_[k] = u > 1e-12 ? 1 : u < -1e-12 ? -1 : 0;
    }
    anglePerLength_ = radius_ > 0 ? (sweep_ > 0 ? 1 : -1) / radius_ : 0;
    twoPerRadius_ = radius_ > 0 ? 2 * (1 + 4 * kU) / radius_ : 0;  // rounded up: a bound's factor
}

// The distance along the path at t by the profile's fast form (PlanReader), within ds of the
// reference's min(fl(sBase + s), L): the reader gives sBase + s' within its ds of sBase + s, and
// the reference's sum rounds once (u (sp + ds)). A read at the start, or close to the path's end
// (where the reference takes the end point), takes the reference expressions.
[[gnu::always_inline]] inline bool Interpolation::fastDistance(double t, double& s, double& ds) const {
    const double d = t - t0_;
    if (!(t < end_) || !(d > 0)) return false;
    double sp = 0, dsp = 0;
    if (!reader_.distance(plan_, d, sBase_, sp, dsp)) return false;
    s = std::min(sp, length_);
    ds = dsp + 4 * kU * (sp + dsp);
    return s < length_ - kEps - ds - 8 * kU * length_;  // else at the end: the end point
}

// The path's speed at t, within dv of the reference's (at constant speed the reference's own).
[[gnu::always_inline]] inline bool Interpolation::fastPathSpeed(double t, double& v, double& dv) const {
    return reader_.speed(plan_, t - t0_, v, dv) && v < 1e9 && (dv == 0 || roundIsSure(v, dv));
}

bool Interpolation::fastSample(double t, Sample& out) const {
    double s = 0, ds = 0, v = 0, dv = 0;
    if (!fastDistance(t, s, ds) || !fastPathSpeed(t, v, dv)) return false;
    out.speed = v;
    return arc_ ? arcFast(s, ds, dv, out) : lineFast(s, ds, dv, out);
}

// A line's positions. The reference's leading count floors X = (s / L) * am + eps; here
// X' = s' * (am / L) + eps. Both products are within 2u of their exact values (two roundings each),
// the sums add one rounding each, so |X - X'| <= 6.1u (X' + 1) + ds (am <= L): the margin
// 8u (X' + 1) + ds covers it. The others round n * dk / am; here n * (dk / am), again two
// roundings each: within 4.1u |Z'|. Each axis speed |u| v' is within |u| dv + 2u v of the reference's.
[[gnu::always_inline]] inline bool Interpolation::lineLead(double s, double ds, std::int64_t& n) const {
    const double x = s * majorPerLength_ + kEps;
    if (!floorSure(x, 8 * kU * (x + 1) + ds, n)) return false;
    n = std::clamp<std::int64_t>(n, 0, std::llabs(delta_[static_cast<std::size_t>(major_)]));
    return true;
}

[[gnu::always_inline]] inline bool Interpolation::lineOffset(int k, std::int64_t n, std::int64_t& off) const {
    if (k == major_) {
        off = delta_[static_cast<std::size_t>(major_)] < 0 ? -n : n;
        return true;
    }
    const double z = static_cast<double>(n) * shareOfMajor_[static_cast<std::size_t>(k)];
    return roundSure(z, 8 * kU * (std::fabs(z) + 1), off);
}

bool Interpolation::lineFast(double s, double ds, double dv, Sample& out) const {
    out.positions[2] = start_[2];
    std::int64_t n = 0;
    if (!lineLead(s, ds, n)) return false;
    for (int k = 0; k < count_; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        std::int64_t off = 0;
        if (!lineOffset(k, n, off)) return false;
        out.positions[i] = start_[i] + off;
        out.directions[i] = lineDirections_[i];
        out.axisSpeeds[i] = std::fabs(lineTangent_[i]) * out.speed;  // the reference's product
    }
    if (dv == 0) return true;  // the reference's speed: so are the axis speeds
    for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i)
        if (!roundIsSure(out.axisSpeeds[i], std::fabs(lineTangent_[i]) * dv + 4 * kU * (out.speed + 1))) return false;
    return true;
}

// An arc's cosine and sine at distance s: turned from an earlier read's, or from the table.
[[gnu::always_inline]] inline void Interpolation::arcAngle(double s, double& c, double& sn) const {
    const double phi = phi0_ + s * anglePerLength_;
    const double d = phi - turnFrom_.phi;
    if (std::fabs(d) <= kTurnMax) {
        turnSinCos(turnFrom_.cos, turnFrom_.sin, d, c, sn);
    } else {
        tableSinCos(phi, c, sn);
        turnFrom_ = {phi, c, sn};
    }
}

// The angle phi' = phi0 + s' * (sg / r) is within 5u (|phi0| + |s / r|) <= 5u * 3 pi (5.3e-15)
// plus ds / r of the reference's phi0 + sg * s / r; the table sine and cosine of phi', or those
// turned from an earlier read's, are within 1.4e-15 of the true ones, the library's within 2.3e-16:
// c and sn are within 7e-15 + ds / r of the reference's; kArcError allows three times the first
// part. A coordinate r c then differs by at most r (e + 2u) from the reference's, an axis speed by
// v (e + 2u) + dv; every decision (which axis rounds, the rounding itself, the other's sign, a
// direction, a speed's whole pulses per second) is taken only when it is that far from its
// boundary.
[[gnu::always_inline]] inline double Interpolation::arcError(double ds) const {
    constexpr double kArcError = 3 * (kTurnedError + 5.3e-15 + 2.3e-16);
    return kArcError + ds * twoPerRadius_;
}

// As circlePoint: the faster axis takes the nearest whole pulse (kept as a double, the same as
// circlePoint's conversion gives), the other the rounded rest of the radius, signed as the
// circle is there. lead is 0 when x rounds, 1 when y does; false where a decision is in doubt.
[[gnu::always_inline]] inline bool Interpolation::arcLead(double c, double sn, double e, int& lead, double& w, double& other) const {
    const double x = radius_ * c, y = radius_ * sn;
    const double margin = radius_ * (e + 4 * kU);
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (std::fabs(ay - ax) <= 2 * margin) return false;
    lead = ay > ax ? 0 : 1;
    const double l = lead == 0 ? x : y;
    other = lead == 0 ? y : x;
    if (!roundIsSure(l, margin) || std::fabs(other) <= margin) return false;
    w = nearestWhole(l);
    return true;
}

// The other axis's whole pulse: the reference's own square root of the same whole number.
[[gnu::always_inline]] inline std::int64_t Interpolation::arcRest(double w, double other) const {
    const double rest = std::sqrt(std::max(0.0, radius_ * radius_ - w * w));
    return roundHalfAway(other < 0 ? -rest : rest);
}

bool Interpolation::arcFast(double s, double ds, double dv, Sample& out) const {
    const double e = arcError(ds);
    const double sg = sweep_ > 0 ? 1 : -1;
    double c = 0, sn = 0;
    arcAngle(s, c, sn);
    const double uc = -sg * sn, us = sg * c;
    constexpr double kStill = 1e-12;  // the reference's threshold of a direction
    if (std::fabs(std::fabs(uc) - kStill) <= e || std::fabs(std::fabs(us) - kStill) <= e) return false;
    out.directions[0] = uc > kStill ? 1 : uc < -kStill ? -1 : 0;
    out.directions[1] = us > kStill ? 1 : us < -kStill ? -1 : 0;
    const double v = out.speed;
    const double vMargin = v * (e + 4 * kU) + dv;
    out.axisSpeeds[0] = std::fabs(uc) * v;
    out.axisSpeeds[1] = std::fabs(us) * v;
    if (!roundIsSure(out.axisSpeeds[0], vMargin) || !roundIsSure(out.axisSpeeds[1], vMargin)) return false;
    int lead = 0;
    double w = 0, other = 0;
    if (!arcLead(c, sn, e, lead, w, other)) return false;
    const auto q = static_cast<std::int64_t>(w);
    const std::int64_t o = arcRest(w, other);
    out.positions = start_;
    out.positions[0] = start_[0] + cx_ + (lead == 0 ? q : o);
    out.positions[1] = start_[1] + cy_ + (lead == 0 ? o : q);
    return true;
}

// One axis of the sample, the rest left out: a line's leading count and that axis's share, an
// arc's leading axis alone (the other takes its rest of the radius).
bool Interpolation::fastPosition(double t, int k, std::int64_t& p) const {
    double s = 0, ds = 0;
    if (k < 0 || k >= count_ || !fastDistance(t, s, ds)) return false;
    const std::size_t i = static_cast<std::size_t>(k);
    if (!arc_) {
        std::int64_t n = 0, off = 0;
        if (!lineLead(s, ds, n) || !lineOffset(k, n, off)) return false;
        p = start_[i] + off;
        return true;
    }
    double c = 0, sn = 0;
    arcAngle(s, c, sn);
    int lead = 0;
    double w = 0, other = 0;
    if (!arcLead(c, sn, arcError(ds), lead, w, other)) return false;
    p = start_[i] + (k == 0 ? cx_ : cy_) + (k == lead ? static_cast<std::int64_t>(w) : arcRest(w, other));
    return true;
}

// The path's speed for its first axis, the others' |u| v, to the whole pulse per second: a line's u
// the reference's own (the product within |u| dv + 2u v of the reference's), an arc's from its
// angle (as arcFast has it).
bool Interpolation::fastSpeed(double t, int k, std::int64_t& v) const {
    double pv = 0, dv = 0;
    if (k < 0 || k >= count_ || !(t < end_) || !fastPathSpeed(t, pv, dv)) return false;
    if (k == 0) {
        v = dv == 0 ? roundHalfAway(pv) : static_cast<std::int64_t>(nearestWhole(pv));
        return true;
    }
    if (arc_) {
        double s = 0, ds = 0, c = 0, sn = 0;
        if (!fastDistance(t, s, ds)) return false;
        arcAngle(s, c, sn);
        return roundSure(std::fabs(c) * pv, pv * (arcError(ds) + 4 * kU) + dv, v);
    }
    const double u = std::fabs(lineTangent_[static_cast<std::size_t>(k)]);
    const double av = u * pv;
    if (dv == 0) {
        v = roundHalfAway(av);
        return true;
    }
    return roundSure(av, u * dv + 4 * kU * (pv + 1), v);
}

// The same values as positions(t), direction(k, t), speed(t) and axisSpeed(k, t), with the profile
// read once. Positions and directions are the reference's to the pulse, speeds to the whole pulse
// per second (the fast forms differ in the last bits). Where they cannot be sure, the reference's
// expressions.
Interpolation::Sample Interpolation::sample(double t) const {
    Sample out;
    if (!fastSample(t, out)) exactSample(t, out);
    return out;
}

void Interpolation::exactSample(double t, Sample& out) const {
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

std::array<int, 3> Interpolation::directionsOnward(double t) const {
    // A thousandth of a pulse on: past a turn that the search for a stop placed within 1e-7 of it.
    return directionsAt(std::min(distanceAt(endTime()), distanceAt(t) + 1e-3));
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
