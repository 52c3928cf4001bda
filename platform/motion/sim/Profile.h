#pragma once
// Closed-form speed profiles: a motion along one direction as a short list of constant-jerk
// segments, evaluated at any time without stepping through pulses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tarvo::motion::sim {

// The speed settings that a single axis and an interpolation path both take (SET_SV, SET_V,
// SET_A, SET_D, SET_K, SET_L, SET_AO and their vector forms), with their values after RESET_CARD.
struct SpeedSettings {
    std::int64_t startSpeed = 1000;
    std::int64_t driveSpeed = 1000;
    std::int64_t acceleration = 100'000;
    std::int64_t deceleration = 100'000;
    std::int64_t jerk = 1'000'000;
    std::int64_t decelJerk = 1'000'000;
    std::int64_t offsetPulses = 0;
};

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// The rates of one profile, in pulses, seconds and their powers. A rate of 0 or below changes the
// speed at once; a jerk of 0 or below makes that side a straight (T-curve) ramp.
struct Rates {
    double startSpeed = 1;   // SV: where a move starts and what it slows down to
    double driveSpeed = 1;   // V
    double acceleration = 0; // A: T-curve rate, S-curve limit on the accelerating side
    double deceleration = 0; // D (= A when symmetric)
    double jerkUp = 0;       // K, S-curve only
    double jerkDown = 0;     // L (= K when symmetric), S-curve only
    bool sCurve = false;
    double offsetPulses = 0; // AO: the last pulses of a fixed move run at the start speed
    bool trianglePrevention = false;
    // No change of acceleration carries the speed past this: the speed range, and on the fly the
    // highest drive speed the running move was given.
    double speedLimit = kForever;
};

// One segment: speed v0 + a0 t + j t^2 / 2 for 0 <= t < duration, starting at distance s0.
struct Segment {
    double t0 = 0;  // start time in the plan
    double duration = 0;
    double s0 = 0;
    double v0 = 0;
    double a0 = 0;
    double j = 0;
};

struct Kinematics {
    double s = 0;  // distance from the plan's start, >= 0
    double v = 0;  // speed, >= 0
    double a = 0;
};

// Distance covered over time, never decreasing. The last segment may last forever.
class Plan {
public:
    // Appends a segment continuing the distance; the speed may jump (a rate of 0).
    void push(double duration, double v0, double a0, double j);
    Kinematics at(double t) const;
    double duration() const;  // kForever when the last segment never ends
    double distance() const;  // at the end; kForever when the plan runs forever
    // The earliest time at which the distance reaches s, or kForever.
    double timeAt(double s) const;
    std::size_t size() const { return count_; }
    const Segment& segment(std::size_t i) const { return segs_[i]; }

private:
    static constexpr std::size_t kMaxSegments = 12;
    std::array<Segment, kMaxSegments> segs_{};
    std::size_t count_ = 0;
};

// Reads a plan at d ms from its start as Plan::at(d / 1000) gives its distance and speed, by the
// current segment's polynomials in d (no division, no search): results within ds and dv of the
// reference's doubles, which a caller uses to decide whole numbers only where both round alike.
// It keeps the segment of its last read and the range of d on which the reference takes that
// segment whole (no clamp, not ended); a read outside it looks the segment up again. Tell it
// forget() whenever the plan changes: the kept segment belongs to the plan it was read from.
class PlanReader {
public:
    // False where this cannot stand for the reference: d within a few roundings of a segment's
    // edge or past the plan's end, or in a segment that changes its speed for ever.
    // With an offset o, s is o plus the distance and ds bounds it against o plus the reference's:
    // o joins the segment's start distance before the rest is added, so that it costs no step
    // after the time is known.
    bool distance(const Plan& plan, double d, double o, double& s, double& ds) {
        if (!(d >= from_ && d < until_) && !enter(plan, d)) return false;
        const double w = d - startMs_;
        const double s0 = o + s0_;
        s = constant_ ? s0 + w * c1_ : s0 + w * (c1_ + w * (c2_ + w * c3_));
        ds = dsA_ + dsB_ * d + 16 * kOffsetU * std::fabs(o);
        return true;
    }
    bool distance(const Plan& plan, double d, double& s, double& ds) { return distance(plan, d, 0, s, ds); }
    // At constant speed v is the reference's own double and dv is 0.
    bool speed(const Plan& plan, double d, double& v, double& dv) {
        if (!(d >= from_ && d < until_) && !enter(plan, d)) return false;
        const double w = d - startMs_;
        v = std::max(0.0, constant_ ? v0_ : v0_ + w * (e1_ + w * e2_));
        dv = dv_;
        return true;
    }
    void forget() { from_ = kForever, until_ = -kForever; }

private:
    static constexpr double kOffsetU = 1.0 / 9007199254740992.0;  // u = 2^-53
    bool enter(const Plan& plan, double d);

    double from_ = kForever, until_ = -kForever;  // the range of d of the kept segment
    double startMs_ = 0;                          // its start: 1000 t0, rounded
    double s0_ = 0, c1_ = 0, c2_ = 0, c3_ = 0;    // distance, in w = d - startMs_
    double v0_ = 0, e1_ = 0, e2_ = 0;             // speed, in w
    double dsA_ = 0, dsB_ = 0, dv_ = 0;           // bounds: ds = dsA_ + dsB_ d
    bool constant_ = false;
};

// Speed change from v1 to v2 (either way) at the rates of the accelerating (up) or
// decelerating side: its distance and duration, starting and ending with no acceleration.
double rampDistance(const Rates& r, double v1, double v2, bool accelerating);
void pushRamp(Plan& plan, const Rates& r, double v1, double v2, bool accelerating);

// From speed v0 (acceleration a0; below the start speed the speed goes up to it at once, as a move
// starts there): a fixed move of `distance` pulses. It accelerates towards V, decelerates so as to
// reach the start speed with the offset pulses left, and runs on at the start speed; the caller ends
// it when the distance is reached. Speeds are clamped by the caller.
Plan planFixed(const Rates& r, double v0, double a0, double distance);
// From v0 (below the start speed: from the start speed): towards V, then on at V for ever.
Plan planContinuous(const Rates& r, double v0, double a0);
// From v0: down to the start speed, then the plan ends; the speed never rises on the way.
Plan planStop(const Rates& r, double v0, double a0);
// At constant speed v from the start, for ever.
Plan planConstant(double v);

} // namespace tarvo::motion::sim
