#pragma once
// Simulated motion modules, one per registered card. Each axis keeps its logic and encoder counters.
// Motion is evaluated from the clock when a call comes (no thread, no periodic work): a move ends at
// once at its target; a home search ends a fixed time after it starts.
#include "platform/motion/Families.h"
#include "platform/ui/Clock.h"

#include <array>
#include <cstdint>

namespace tarvo::motion::sim {

inline constexpr int kHomeSearchMs = 200;

struct SimAxis {
    std::int32_t logicPosition = 0;
    std::int32_t encoderPosition = 0;
    std::int64_t homeEndsAt = -1;  // clock time at which a home search ends; -1: none running
};

struct SimModule {
    bool registered = false;
    Family family = Family::mcx4MF;
    std::array<SimAxis, 4> axes{};
    std::array<int, 3> assigned{0, 1, 2};  // interpolation axes 1..3, by axis index
};

class SimulatedModules final : public CallHandler {
public:
    explicit SimulatedModules(ui::Clock& clock) : clock_(clock) {}
    std::int32_t handle(Family family, Op op, const CallArgs& args) override;

    // Cards 1..7 (the card number is the slot number).
    const SimModule* module(int card) const;

private:
    static int axisCount(Family f) { return f == Family::mcx2MF ? 2 : 4; }
    template <class F>
    void forAxes(SimModule& m, std::int64_t mask, F f);
    void moveAssigned(SimModule& m, std::initializer_list<std::int64_t> deltas);

    ui::Clock& clock_;
    std::array<SimModule, 8> modules_{};
};

} // namespace tarvo::motion::sim
