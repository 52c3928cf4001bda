#include "platform/motion/sim/Profile.h"

#include <algorithm>
#include <cmath>

namespace tarvo::motion::sim {

namespace {

double segDistance(const Segment& g, double t) { return g.v0 * t + g.a0 * t * t / 2 + g.j * t * t * t / 6; }
double segSpeed(const Segment& g, double t) { return g.v0 + g.a0 * t + g.j * t * t / 2; }

struct SideRates {
    double rate;  // <= 0: at once
    double jerk;  // <= 0: straight ramp
};

// A T-curve gets jerk 0 here, so the ramp code tests only the jerk to choose the shape.
SideRates side(const Rates& r, bool accelerating) {
    SideRates s{accelerating ? r.acceleration : r.deceleration, accelerating ? r.jerkUp : r.jerkDown};
    if (!r.sCurve) s.jerk = 0;
    return s;
}

double rampTime(const SideRates& s, double dv) {
    if (dv <= 0) return 0;
    if (s.jerk <= 0) return s.rate > 0 ? dv / s.rate : 0;
    // Below rate²/jerk the ramp never reaches its full rate and consists of two jerk halves. With
    // rate 1000 and jerk 10000 that limit is 100 pps: a change of 25 takes 2·sqrt(0.0025) = 0.1 s,
    // a change of 400 takes 0.4 + 0.1 = 0.5 s.
    if (s.rate <= 0 || dv <= s.rate * s.rate / s.jerk) return 2 * std::sqrt(dv / s.jerk);
    return dv / s.rate + s.rate / s.jerk;
}

// Brings a running acceleration to zero before a new ramp, within the jerk (S-curve); a T-curve
// changes its acceleration at once. Where the jerk would carry the speed past V from below, below
// SV from above, or past the speed limit (the jerk or the profile was changed on the fly), the
// acceleration ends more steeply, just reaching that bound. Returns the speed reached.
double settle(Plan& p, const Rates& r, double v0, double a0) {
    if (!r.sCurve || a0 == 0) return v0;
    double jerk = a0 > 0 ? r.jerkUp : r.jerkDown;
    if (jerk <= 0) return v0;
    const double bound = a0 > 0 ? (v0 < r.driveSpeed ? r.driveSpeed : std::max(v0, r.speedLimit))
                                : std::min(v0, r.startSpeed);
    const double room = std::fabs(bound - v0);
    // a0²/(2·jerk) is the speed change while the acceleration dies out. For a0 1000 and jerk 10000
    // it is 50 pps; with room for only 20 the jerk rises to 25000 and the change takes 0.04 s.
    if (a0 * a0 / (2 * jerk) > room) {
        if (room <= 0) return v0;
        jerk = a0 * a0 / (2 * room);
    }
    const double t = std::fabs(a0) / jerk;
    const double v1 = v0 + a0 * std::fabs(a0) / (2 * jerk);
    p.push(t, v0, a0, a0 > 0 ? -jerk : jerk);
    return v1;
}

// A move runs at SV or above: below it (SV raised on the fly) the speed goes up to SV at once, as a
// move starts there, and the running acceleration with it.
void atLeastStartSpeed(const Rates& r, double& v0, double& a0) {
    if (v0 >= r.startSpeed) return;
    v0 = r.startSpeed;
    a0 = 0;
}

} // namespace

void Plan::push(double duration, double v0, double a0, double j) {
    // The negated test also drops NaN, and callers may push zero-length pieces unchecked. The
    // speed is taken as given, so callers must keep it continuous themselves.
    if (count_ == kMaxSegments || !(duration > 0)) return;
    Segment g;
    if (count_ > 0) {
        const Segment& last = segs_[count_ - 1];
        g.t0 = last.t0 + last.duration;
        g.s0 = last.s0 + segDistance(last, last.duration);
    }
    g.duration = duration;
    g.v0 = v0;
    g.a0 = a0;
    g.j = j;
    segs_[count_++] = g;
}

double Plan::duration() const {
    if (count_ == 0) return 0;
    const Segment& last = segs_[count_ - 1];
    return last.t0 + last.duration;
}

double Plan::distance() const {
    if (count_ == 0) return 0;
    const Segment& last = segs_[count_ - 1];
    if (last.duration == kForever) return kForever;
    return last.s0 + segDistance(last, last.duration);
}

Kinematics Plan::at(double t) const {
    if (count_ == 0) return {};
    if (t < 0) t = 0;
    std::size_t i = 0;
    while (i + 1 < count_ && t >= segs_[i + 1].t0) ++i;
    const Segment& g = segs_[i];
    double tau = t - g.t0;
    // Past the end of a finite plan the final distance and speed are held.
    if (tau > g.duration) tau = g.duration;
    Kinematics k;
    k.s = g.s0 + segDistance(g, tau);
    k.v = std::max(0.0, segSpeed(g, tau));
    k.a = g.a0 + g.j * tau;
    return k;
}

// Gives the earliest time at which distance s is covered, or kForever if the plan ends short of
// it. The searches rely on distance not falling within a segment.
double Plan::timeAt(double s) const {
    if (s <= 0) return 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Segment& g = segs_[i];
        const double need = s - g.s0;
        if (g.duration == kForever) {
            if (g.a0 == 0 && g.j == 0) return g.v0 > 0 ? g.t0 + need / g.v0 : kForever;
            // Not built by the planners; search outwards.
            double hi = 1;
            while (segDistance(g, hi) < need && hi < 1e12) hi *= 2;
            if (segDistance(g, hi) < need) return kForever;
            double lo = 0;
            for (int k = 0; k < 200 && hi - lo > 0; ++k) {
                const double mid = (lo + hi) / 2;
                if (mid <= lo || mid >= hi) break;
                (segDistance(g, mid) >= need ? hi : lo) = mid;
            }
            return g.t0 + hi;
        }
        if (segDistance(g, g.duration) < need) continue;
        double lo = 0, hi = g.duration;
        for (int k = 0; k < 200; ++k) {
            const double mid = (lo + hi) / 2;
            // The midpoint meets a bound once no double lies between them, which ends the search
            // at full precision.
            if (mid <= lo || mid >= hi) break;
            (segDistance(g, mid) >= need ? hi : lo) = mid;
        }
        // hi is the side known to have covered the distance, so the answer does not fall short of
        // s.
        return g.t0 + hi;
    }
    return kForever;
}

// ---- PlanReader ---------------------------------------------------------------------------------
// The reference reads segment g at tl = fl(fl(d / 1000) - t0) and sums its terms; the fast form is
// the same cubic in w = fl(d - fl(1000 t0)), by Horner's rule with its coefficients divided out
// beforehand (v0 / 1000, a0 / 2e6, j / 6e9; the speed a0 / 1000, j / 2e6). u = 2^-53 is the unit
// roundoff. Against the exact cubic at theta = d / 1000 - t0 (tau = d / 1000):
//  - the reference's time: |tl - theta| <= 2.01 u tau (the division and the difference); its terms
//    take at most 5 roundings and the sum with s0 one more: |s - s*| <= 2.01 u V tau + 6.01 u M + u s0,
//    V bounding |speed| and M the sum of the terms' magnitudes on the segment;
//  - the fast time: |w / 1000 - theta| <= 2 u tau (1000 t0 and the difference, both below d); the
//    coefficients' roundings u M, Horner's rule gamma_6 (s0 + M): |s' - s*| <= 2 u V tau + 7.01 u M
//    + 6.01 u s0.
// So |s' - s| <= u (4.01 V tau + 13.02 M + 7.01 s0); the speed alike: |v' - v| <= u (4.01 A tau +
// 8.02 N), A bounding |acceleration| and N the speed terms' magnitudes (the reference takes 3
// roundings, Horner's rule of degree 2 gamma_4, the coefficients u). ds and dv below are twice
// these, and grow with d at constant speed (where V tau and M are at most |v0| tau); in a ramp
// they are the bounds at the end of the segment. At constant speed both speeds are v0 itself.
// An offset o added to s0 first rounds once more (u |o + s0|), and Horner's rule then takes
// |o + s0| for s0: the bound grows by 7.01 u |o| (ds by twice that, and a little more).
//
// The range of d keeps the reference inside the segment: from up(1000 t0) on, fl(d / 1000) >= t0;
// below down(1000 t1) (t1 the next segment's start, or the plan's end), fl(d / 1000) - t0 stays
// 14 u t1 clear of the duration, so the reference neither clamps nor moves on (nor ends).
bool PlanReader::enter(const Plan& plan, double d) {
    forget();
    const std::size_t n = plan.size();
    if (n == 0 || !(d >= 0)) return false;
    const double tau = d / 1000;
    std::size_t i = 0;
    while (i + 1 < n && tau >= plan.segment(i + 1).t0) ++i;
    const Segment& g = plan.segment(i);
    const bool constant = g.a0 == 0 && g.j == 0;
    const double t1 = i + 1 < n ? plan.segment(i + 1).t0 : plan.duration();
    if (t1 == kForever && !constant) return false;  // no bound holds for ever
    constexpr double kU = 1.0 / 9007199254740992.0;
    const double from = i == 0 ? 0 : (1000 * g.t0) * (1 + 8 * kU);
    const double until = t1 == kForever ? kForever : (1000 * t1) * (1 - 16 * kU);
    if (!(d >= from && d < until)) return false;
    startMs_ = 1000 * g.t0;
    s0_ = g.s0;
    c1_ = g.v0 / 1000;
    c2_ = g.a0 / 2e6;
    c3_ = g.j / 6e9;
    v0_ = g.v0;
    e1_ = g.a0 / 1000;
    e2_ = g.j / 2e6;
    constant_ = constant;
    const double slack = 1 + 1.0 / 1048576;  // the bounds' own roundings, and then some
    if (constant) {
        // V tau + M <= 2 |v0| tau: ds = 2 u (17.04 |v0| d / 1000 + 7.01 s0).
        dsA_ = 2 * kU * 7.01 * std::fabs(g.s0) * slack;
        dsB_ = 2 * kU * 17.04 * std::fabs(g.v0) / 1000 * slack;
        dv_ = 0;
    } else {
        // Every time of the segment the reference or the fast form can see: its duration and the
        // roundings of its start.
        const double th = (g.duration + 4 * kU * t1) * slack;
        const double tauMax = t1 * slack;
        const double a = std::fabs(g.a0), j = std::fabs(g.j), v0 = std::fabs(g.v0);
        const double speedTerms = v0 + a * th + j * th * th / 2;  // V and N
        const double distTerms = v0 * th + a * th * th / 2 + j * th * th * th / 6;  // M
        dsA_ = 2 * kU * (4.01 * speedTerms * tauMax + 13.02 * distTerms + 7.01 * std::fabs(g.s0)) * slack;
        dsB_ = 0;
        dv_ = 2 * kU * (4.01 * (a + j * th) * tauMax + 8.02 * speedTerms) * slack;
    }
    from_ = from;
    until_ = until;
    return true;
}

double rampDistance(const Rates& r, double v1, double v2, bool accelerating) {
    const double t = rampTime(side(r, accelerating), std::fabs(v2 - v1));
    // Each ramp shape is symmetric about its middle, so the mean speed times the duration is
    // exact: 100 to 500 pps in 0.5 s covers 150 pulses.
    return (v1 + v2) / 2 * t;
}

void pushRamp(Plan& p, const Rates& r, double v1, double v2, bool accelerating) {
    const double dv = std::fabs(v2 - v1);
    if (dv <= 0) return;
    const SideRates s = side(r, accelerating);
    const double sg = v2 > v1 ? 1 : -1;
    if (s.jerk <= 0) {
        // Without a rate nothing is pushed and the next segment simply starts at the new speed;
        // rampTime counts zero time for this case too.
        if (s.rate > 0) p.push(dv / s.rate, v1, sg * s.rate, 0);
        return;
    }
    // The cases must match those of rampTime, or planFixed would reckon with a distance other than
    // the one pushed.
    if (s.rate <= 0 || dv <= s.rate * s.rate / s.jerk) {
        const double tj = std::sqrt(dv / s.jerk);
        p.push(tj, v1, 0, sg * s.jerk);
        p.push(tj, v1 + sg * dv / 2, sg * s.jerk * tj, -sg * s.jerk);
        return;
    }
    const double tj = s.rate / s.jerk;
    // dj is the speed gained in each jerk part. For rate 1000, jerk 10000 and a change of 400, tj
    // is 0.1 s and dj 50, leaving 300 pps for the straight part, tc = 0.3 s.
    const double dj = s.rate * s.rate / (2 * s.jerk);
    const double tc = (dv - 2 * dj) / s.rate;
    p.push(tj, v1, 0, sg * s.jerk);
    p.push(tc, v1 + sg * dj, sg * s.rate, 0);
    p.push(tj, v2 - sg * dj, sg * s.rate, -sg * s.jerk);
}

Plan planFixed(const Rates& r, double v0, double a0, double distance) {
    Plan p;
    const double sv = r.startSpeed;
    const double vd = r.driveSpeed;
    atLeastStartSpeed(r, v0, a0);
    const double v1 = settle(p, r, v0, a0);
    // What settling has already covered and the closing offset run are both taken off before the
    // ramps are fitted.
    const double main = std::max(0.0, distance - p.distance() - std::max(0.0, r.offsetPulses));

    // Distance of going from v1 to the peak vp and down to the start speed; it grows with vp from
    // v1 up, which the bisection below needs.
    auto both = [&](double vp) { return rampDistance(r, v1, vp, vp >= v1) + rampDistance(r, vp, sv, false); };

    if (v1 >= vd) {
        const double full = both(vd);
        if (full <= main) {
            pushRamp(p, r, v1, vd, false);
            if (main - full > 0) p.push((main - full) / vd, vd, 0, 0);
            pushRamp(p, r, vd, sv, false);
        } else {
            pushRamp(p, r, v1, sv, false);
        }
    } else if (both(v1) > main) {
        // Even without accelerating the ramp down does not fit, so it starts at once.
        pushRamp(p, r, v1, sv, false);
    } else {
        double vp = vd;
        if (both(vd) > main) {
            // Triangle prevention gives the ramps two thirds of the distance and the run at the
            // peak the rest: of 900 pulses, 600 and 300.
            const double target = r.trianglePrevention ? main * 2 / 3 : main;
            vp = v1;
            // If this fails, the peak stays at v1 and the move does not accelerate at all.
            if (both(v1) < target) {
                double lo = v1, hi = vd;
                for (int k = 0; k < 200; ++k) {
                    const double mid = (lo + hi) / 2;
                    if (mid <= lo || mid >= hi) break;
                    (both(mid) > target ? hi : lo) = mid;
                }
                // lo is the side whose ramps still fit the target, so the cruise distance does not
                // turn negative.
                vp = lo;
            }
        }
        const double cruise = main - both(vp);
        pushRamp(p, r, v1, vp, true);
        if (cruise > 0 && vp > 0) p.push(cruise / vp, vp, 0, 0);
        pushRamp(p, r, vp, sv, false);
    }
    // The offset pulses run here, and the segment has no end of its own: the caller ends the move
    // by its pulse count.
    p.push(kForever, sv, 0, 0);
    return p;
}

Plan planContinuous(const Rates& r, double v0, double a0) {
    Plan p;
    atLeastStartSpeed(r, v0, a0);
    const double v1 = settle(p, r, v0, a0);
    // V may lie below the current speed after a change on the fly, in which case this ramp uses
    // the deceleration side.
    pushRamp(p, r, v1, r.driveSpeed, r.driveSpeed >= v1);
    p.push(kForever, r.driveSpeed, 0, 0);
    return p;
}

Plan planStop(const Rates& r, double v0, double a0) {
    Plan p;
    // A stop never raises the speed, whatever the jerk: a running acceleration ends at once; a
    // running deceleration dies out at the jerk (not below SV) before the ramp down.
    const double v1 = a0 > 0 ? v0 : settle(p, r, v0, a0);
    // At or below the start speed no ramp is added; with nothing to settle either, the plan is
    // empty and its duration 0.
    if (v1 > r.startSpeed) pushRamp(p, r, v1, r.startSpeed, false);
    return p;
}

Plan planConstant(double v) {
    Plan p;
    p.push(kForever, v, 0, 0);
    return p;
}

} // namespace tarvo::motion::sim
