/*
 * Turns machine entries into sensor settings and hands them to the simulated modules. Fields that
 * an entry leaves unset keep what is there: the defaults, or what an earlier entry for the same
 * axis set.
 */
#include "platform/motion/sim/RackMachines.h"

#include <array>
#include <limits>

namespace tarvo::motion::sim {

namespace {

// The extreme 64-bit values stand for an open end: lo at the minimum with hi 500 gives -kNoEnd to
// 500. A reversed range gives the default span.
SensorSpan spanOf(const backplane::SensorRange& r) {
    SensorSpan s;
    s.lo = r.lo == std::numeric_limits<std::int64_t>::min() ? -kNoEnd : r.lo;
    s.hi = r.hi == std::numeric_limits<std::int64_t>::max() ? kNoEnd : r.hi;
    if (r.lo > r.hi) s = SensorSpan{};
    return s;
}

void apply(AxisSensors& s, const backplane::AxisMachineEntry& e) {
    if (e.limitPlus) s.limitPlus = spanOf(*e.limitPlus);
    if (e.limitMinus) s.limitMinus = spanOf(*e.limitMinus);
    if (e.nearHome) s.nearHome = spanOf(*e.nearHome);
    if (e.home) s.home = spanOf(*e.home);
    if (e.indexPeriod) s.indexPeriod = *e.indexPeriod;
    if (e.indexAt) s.indexAt = *e.indexAt;
    if (e.softLimitPlus) s.softLimitPlus = *e.softLimitPlus;
    if (e.softLimitMinus) s.softLimitMinus = *e.softLimitMinus;
    if (e.activeHigh)
        for (int i = 0; i < kInputCount; ++i) s.actuatedLevel[static_cast<std::size_t>(i)] = (*e.activeHigh >> i) & 1;
}

} // namespace

AxisSensors sensorsFor(const backplane::AxisMachineEntry& entry) {
    AxisSensors s;
    apply(s, entry);
    return s;
}

void applyRackMachines(SimulatedModules& modules, const std::vector<backplane::AxisMachineEntry>& entries) {
    // setSensors replaces an axis's sensors whole, so the entries are merged here first; named
    // keeps axes without an entry from being overwritten with defaults.
    std::array<std::array<AxisSensors, 4>, 8> sensors{};
    std::array<std::array<bool, 4>, 8> named{};
    for (const auto& e : entries) {
        if (e.slot < 1 || e.slot > 7 || e.axis > 3) continue;
        apply(sensors[e.slot][e.axis], e);
        named[e.slot][e.axis] = true;
    }
    for (int slot = 1; slot <= 7; ++slot)
        for (int axis = 0; axis < 4; ++axis)
            if (named[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)])
                modules.setSensors(slot, axis, sensors[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)]);
}

} // namespace tarvo::motion::sim
