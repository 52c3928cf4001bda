#pragma once
// A profile's rates in one line, for the tables of the profile tests.
#include "platform/motion/sim/Profile.h"

namespace tarvo::motion::sim {

inline Rates rates(double sv, double v, double a, double d, double k, double l, bool s, double ao = 0,
                   bool tri = false) {
    Rates r;
    r.startSpeed = sv;
    r.driveSpeed = v;
    r.acceleration = a;
    r.deceleration = d;
    r.jerkUp = k;
    r.jerkDown = l;
    r.sCurve = s;
    r.offsetPulses = ao;
    r.trianglePrevention = tri;
    return r;
}

} // namespace tarvo::motion::sim
