#pragma once
// The plan of a single-axis move from the settings the library calls load (SET_SV, SET_V, SET_A,
// SET_D, SET_K, SET_L, SET_AO, NORMAL_SPEED, SET_MAX_V, AVTRI_ENABLE): its phases and its speed
// and position at any time. The simulated axis starts its moves from these same plans, so what
// is planned here is what the simulated axis runs, to the pulse.
#include "platform/motion/sim/Axis.h"
#include "platform/motion/sim/Profile.h"

#include <cstdint>
#include <vector>

namespace tarvo::motion::sim {

// A pulse is output once the distance is within this of it (rounding of the closed form).
inline constexpr double kPulseEps = 1e-6;

// The rates an axis plans with, from its settings and a speed mode (NORMAL_SPEED's 0..3: T or S,
// symmetric or not). The speed range caps V, SV lies within 1..V.
Rates ratesFor(const AxisSettings& s, int mode);

struct MovePhase {
    enum class Kind { Accelerate, Constant, Decelerate, Offset };
    Kind kind = Kind::Constant;
    double startMs = 0;
    double durationMs = 0;  // kForever for a continuous move's run at V
    double distance = 0;    // pulses; kForever with the duration
    double startSpeed = 0, endSpeed = 0;  // pps
};
const char* phaseName(MovePhase::Kind kind);  // "accelerate", "constant", "decelerate", "offset"

struct MovePlan {
    bool continuous = false;
    int direction = 1;           // +1 or -1
    std::int64_t pulses = 0;     // of a fixed move; 0 for a continuous one
    Rates rates;
    Plan profile;                // speed over time from the start, in seconds
    double totalMs = 0;          // when the last pulse is out; kForever for a continuous move
    double peakSpeed = 0;        // pps
    std::vector<MovePhase> phases;

    struct Point {
        std::int64_t pulses = 0;  // output since the start, in the direction of the move (>= 0)
        std::int32_t speed = 0;   // as GET_CV gives it: 0 once the move has ended
    };
    // Where the move is tMs after its start, exactly as the simulated axis counts it.
    Point at(double tMs) const;
};

// A FIXED_MOVE of `pulses` (negative: backwards) with these settings, from rest. Zero pulses
// plan nothing (no move starts).
MovePlan planFixedMove(const AxisSettings& s, std::int64_t pulses);
// A CONTINUE_MOVE at signedSpeed (its sign the direction) with these settings, from rest.
MovePlan planContinuousMove(const AxisSettings& s, std::int64_t signedSpeed);

} // namespace tarvo::motion::sim
