// A simulated axis read during a move: the pulses covered and the speed GET_CV gives, by
// PlanReader's fast form of the plan's current segment where it is sure of them; everywhere else
// Axis::sample's reference expressions. The results are the reference's, to the pulse and to the
// whole pulse per second; the segment the reader keeps only decides how a read finds them.
#include "platform/motion/sim/Axis.h"
#include "platform/motion/sim/MovePlan.h"
#include "platform/motion/sim/Rounding.h"

#include <algorithm>

namespace tarvo::motion::sim {

using namespace rounding;

// The reference floors X = fl(fl(f0 + s) + eps) (then caps it at the move's count); the reader
// gives X' = o + s' with o = fl(f0 + eps), within ds of o + s: |X' - X| <= ds + u (f0 + eps) +
// 2.01 u X <= ds + 3.1 u (X' + ds). The margin below is more than that.
bool Axis::fastPulses(std::int64_t& n) const {
    double x = 0, ds = 0;
    if (!reader_.distance(mo_.plan, now_ - mo_.t0, mo_.f0 + kPulseEps, x, ds)) return false;
    if (!floorSure(x, ds + 8 * kU * (x + ds), n)) return false;
    n = std::min(n, mo_.maxPulses);
    return true;
}

// GET_CV rounds the reference's speed v, clamped to 1 .. 2e9, half away from zero; v' is within dv
// of v (at constant speed v itself).
bool Axis::fastSpeed(std::int32_t& out) const {
    double v = 0, dv = 0;
    if (!reader_.speed(mo_.plan, now_ - mo_.t0, v, dv)) return false;
    if (dv == 0) {
        out = static_cast<std::int32_t>(roundHalfAway(std::clamp(v, 1.0, 2.0e9)));
        return true;
    }
    if (v + dv < 1) {  // the clamp's 1
        out = 1;
        return true;
    }
    std::int64_t n = 0;
    if (!(v - dv > 1 && v + dv < 2.0e9) || !roundSure(v, dv, n)) return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

} // namespace tarvo::motion::sim
