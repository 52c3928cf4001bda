#pragma once
// Closed-form speed profiles: a motion along one direction as a short list of constant-jerk
// segments, evaluated at any time without stepping through pulses.
#include <array>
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
