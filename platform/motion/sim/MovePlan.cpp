/*
 * Turns one axis's settings into a finished move plan and answers where that move stands at a
 * given time. ratesFor clamps the settings into usable rates, a planner from Profile builds the
 * speed profile from rest, and describe condenses its segments into phases and a peak speed.
 * MovePlan::at then reads the same profile, so phases, end time and pulse counts agree. Times are
 * seconds in the profile and milliseconds in the plan.
 */
#include "platform/motion/sim/MovePlan.h"

#include <algorithm>
#include <cmath>

namespace tarvo::motion::sim {

namespace {

// The range is itself clamped to at least 1, so the bounds cannot cross. Passing kForever yields
// the cap, which ratesFor uses as the speed limit.
double clampDrive(const AxisSettings& s, double v) {
    return std::clamp(v, 1.0, static_cast<double>(std::clamp<std::int64_t>(s.speedRange, 1, kTopSpeed)));
}

// Groups the profile's segments into phases (a ramp's three S-curve segments are one), up to
// `endS` seconds.
void describe(MovePlan& m, double endS) {
    const Plan& p = m.profile;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Segment& g = p.segment(i);
        // planFixed closes with an unbounded run at the start speed; endS cuts it where the last
        // pulse is out.
        if (g.t0 >= endS) break;
        const double dur = std::min(g.duration, endS - g.t0);
        const bool forever = dur == kForever;
        const double v1 = forever ? g.v0 : g.v0 + g.a0 * dur + g.j * dur * dur / 2;
        const double dist = forever ? kForever : g.v0 * dur + g.a0 * dur * dur / 2 + g.j * dur * dur * dur / 6;
        MovePhase::Kind kind;
        // In a fixed move the last constant segment is the closing run at the start speed, hence
        // Offset.
        if (g.a0 == 0 && g.j == 0)
            kind = !m.continuous && i + 1 == p.size() ? MovePhase::Kind::Offset : MovePhase::Kind::Constant;
        else
            kind = v1 > g.v0 ? MovePhase::Kind::Accelerate : MovePhase::Kind::Decelerate;
        // A run at the peak of a few nanoseconds (the peak of a triangle found by bisection) is
        // part of the ramp before it.
        const bool sliver = kind == MovePhase::Kind::Constant && !forever && dur < 1e-9;
        // Merging adds time and distance to the phase before, so the phase totals still match the
        // profile.
        if (!m.phases.empty() && (sliver || (m.phases.back().kind == kind && kind != MovePhase::Kind::Constant))) {
            MovePhase& ph = m.phases.back();
            ph.durationMs += dur * 1000;
            ph.distance += dist;
            ph.endSpeed = v1;
        } else {
            m.phases.push_back({kind, g.t0 * 1000, forever ? kForever : dur * 1000, dist, g.v0, v1});
        }
        m.peakSpeed = std::max({m.peakSpeed, g.v0, v1});
    }
}

} // namespace

Rates ratesFor(const AxisSettings& s, int mode) {
    Rates r;
    const bool asym = mode == 2 || mode == 3;
    r.sCurve = mode == 1 || mode == 3;
    r.speedLimit = clampDrive(s, kForever);
    r.driveSpeed = clampDrive(s, static_cast<double>(s.driveSpeed));
    // driveSpeed is already at least 1, which keeps these bounds in order.
    r.startSpeed = std::clamp(static_cast<double>(s.startSpeed), 1.0, r.driveSpeed);
    r.acceleration = static_cast<double>(s.acceleration);
    r.deceleration = static_cast<double>(asym ? s.deceleration : s.acceleration);
    r.jerkUp = static_cast<double>(s.jerk);
    r.jerkDown = static_cast<double>(mode == 3 && s.separateDecelJerk ? s.decelJerk : s.jerk);
    r.offsetPulses = static_cast<double>(std::max<std::int64_t>(0, s.offsetPulses));
    r.trianglePrevention = s.trianglePrevention;
    return r;
}

const char* phaseName(MovePhase::Kind kind) {
    switch (kind) {
    case MovePhase::Kind::Accelerate: return "accelerate";
    case MovePhase::Kind::Constant: return "constant";
    case MovePhase::Kind::Decelerate: return "decelerate";
    case MovePhase::Kind::Offset: return "offset";
    }
    return "";
}

MovePlan planFixedMove(const AxisSettings& s, std::int64_t pulses) {
    MovePlan m;
    m.direction = pulses < 0 ? -1 : 1;
    m.pulses = pulses < 0 ? -pulses : pulses;
    m.rates = ratesFor(s, s.speedMode);
    // The profile stays empty here, and at() then reports zero pulses and zero speed.
    if (m.pulses == 0) return m;
    m.profile = planFixed(m.rates, m.rates.startSpeed, 0, static_cast<double>(m.pulses));
    // The same kPulseEps is added back in at(), so the last pulse is counted just as totalMs is
    // reached.
    m.totalMs = m.profile.timeAt(static_cast<double>(m.pulses) - kPulseEps) * 1000;
    describe(m, m.totalMs / 1000);
    return m;
}

MovePlan planContinuousMove(const AxisSettings& s, std::int64_t signedSpeed) {
    MovePlan m;
    m.continuous = true;
    m.direction = signedSpeed < 0 ? -1 : 1;
    AxisSettings t = s;
    // Only the copy takes the new speed; ratesFor still caps it to the speed range.
    t.driveSpeed = signedSpeed < 0 ? -signedSpeed : signedSpeed;  // CONTINUE_MOVE sets V
    m.rates = ratesFor(t, t.speedMode);
    if (signedSpeed == 0) return m;
    m.profile = planContinuous(m.rates, m.rates.startSpeed, 0);
    m.totalMs = kForever;
    describe(m, kForever);
    return m;
}

MovePlan::Point MovePlan::at(double tMs) const {
    if (profile.size() == 0) return {};
    const double tau = tMs / 1000;
    const Kinematics k = profile.at(tau);
    double n = std::floor(k.s + kPulseEps);
    if (n < 0) n = 0;
    Point p;
    // The profile runs on past the target at the start speed, so the count is held at the move's
    // length.
    if (!continuous && n >= static_cast<double>(pulses)) {
        p.pulses = pulses;
    } else {
        p.pulses = static_cast<std::int64_t>(n);
    }
    const bool ended = !continuous && tMs >= totalMs;
    // A running move reports at least 1, leaving 0 to mean that it has ended.
    if (!ended) p.speed = static_cast<std::int32_t>(std::llround(std::clamp(k.v, 1.0, 2.0e9)));
    return p;
}

} // namespace tarvo::motion::sim
