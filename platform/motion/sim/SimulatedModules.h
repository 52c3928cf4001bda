#pragma once
// Simulated motion modules, one per registered card. Each axis keeps its logic and encoder counters.
// Motion is evaluated from the clock when a call comes (no thread, no periodic work): a move ends at
// once at its target; a home search ends a fixed time after it starts.
#include "platform/motion/Families.h"
#include "platform/motion/sim/Inputs.h"
#include "platform/ui/Clock.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tarvo::motion::sim {

inline constexpr int kHomeSearchMs = 200;

struct SimAxis {
    std::int32_t logicPosition = 0;
    std::int32_t encoderPosition = 0;
    std::int64_t homeEndsAt = -1;  // clock time at which a home search ends; -1: none running
    bool servoOn = true;
    // Level (0 low, 1 high) counted as active for each input, as set by the logic calls.
    std::array<std::uint8_t, kInputCount> activeLevel{};
    bool alarmEnabled = false;
    bool inPositionEnabled = false;
};

// What belongs to the machine around an axis and outlives registration and reset.
struct AxisMachine {
    AxisSensors sensors;
    std::int64_t position = 0;               // pulses output since power-on; the sensors' scale
    std::array<bool, kInputCount> forced{};  // actuated by the operator (scenario `input`)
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

    // The operator actuates (on) or releases (off) a switch, or raises or clears EMG or ALM.
    // Axis is 0..3; false when the card has no such axis.
    bool forceInput(int card, int axis, Input input, bool on);
    // The sensors of one axis, kept across registration (the machine does not change).
    void setSensors(int card, int axis, const AxisSensors& sensors);
    // What the operator sees of one axis: counters, speed, busy and servo state.
    struct Readout {
        std::int32_t logicPosition = 0;
        std::int32_t encoderPosition = 0;
        std::int32_t speed = 0;
        bool busy = false;
        bool servoOn = false;
    };
    // None when the card holds no registered module with that axis.
    std::optional<Readout> readout(int card, int axis);
    // The signals of one axis as the module sees them now.
    ActiveSignals signals(int card, int axis) const;
    static int axisCount(Family f) { return f == Family::mcx2MF ? 2 : 4; }

private:
    template <class F>
    void forAxes(SimModule& m, std::int64_t mask, F f);
    void moveAssigned(int card, SimModule& m, std::initializer_list<std::int64_t> deltas);

    ui::Clock& clock_;
    std::array<SimModule, 8> modules_{};
    std::array<std::array<AxisMachine, 4>, 8> machines_{};
};

} // namespace tarvo::motion::sim
