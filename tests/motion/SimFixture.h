/*
 * Lets a test send calls by family to simulated cards and read back their results, with time
 * moving only when the test advances the clock or a call does so itself.
 */
#pragma once
// The simulated modules behind the family interfaces, on a virtual clock.
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <cstdint>

namespace tarvo::motion::sim {

inline constexpr int X = 1, Y = 2, Z = 4, U = 8;

// Each member is built from the one before it, so the order of declaration must stay.
struct SimFixture {
    ui::VirtualClock clock;
    SimulatedModules sim{clock};
    GenericLibraries generic{sim};
    Libraries libs = generic.libraries();

    std::int32_t run(Family f, Op op, CallArgs args) { return call(libs, f, op, args); }
    void registerCard(Family f, int card) {
        run(f, Op::REGISTRATION, {card, card});
        run(f, Op::RESET_CARD, {card});
    }
    std::int32_t lp(Family f, int card, int axis) { return run(f, Op::GET_LP, {card, axis}); }
    std::int32_t ep(Family f, int card, int axis) { return run(f, Op::GET_EP, {card, axis}); }
    std::uint16_t di(Family f, int card, int axis) {
        return static_cast<std::uint16_t>(run(f, Op::GET_DI_ALL, {card, axis}));
    }
    std::uint16_t error(Family f, int card, int axis) {
        return static_cast<std::uint16_t>(run(f, Op::GET_ERROR_CODE, {card, axis}));
    }
    // Takes an absolute time, not a step.
    void at(std::int64_t ms) { clock.advanceTo(ms); }
};

} // namespace tarvo::motion::sim
