#pragma once
// Simulated motion modules, one per registered card, each with the axes of its family. Every call
// first brings the card to the clock's time (closed-form profiles, events at their exact times; no
// thread, no periodic work), then does what the module would do. See docs/simulated-modules.md.
#include "platform/motion/Families.h"
#include "platform/motion/sim/Axis.h"
#include "platform/motion/sim/Inputs.h"
#include "platform/motion/sim/Interpolation.h"
#include "platform/ui/Clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvo::motion::sim {

struct SimModule {
    bool registered = false;
    Family family = Family::mcx4MF;
    std::array<Axis, 4> axes{};
    std::array<int, 3> assigned{0, 1, 2};  // interpolation axes 1..3 by axis index; -1 none
    VectorSettings vector;
    Interpolation interpolation;
    double lastAdvance = 0;  // ms: where the interpolation was last evaluated
};

// Brings a module to time t: its axes and its interpolation, each event at its exact time.
void advanceModule(SimModule& m, double t);

class SimulatedModules final : public CallHandler {
public:
    explicit SimulatedModules(ui::Clock& clock) : clock_(clock) {}
    std::int32_t handle(Family family, Op op, const CallArgs& args) override;

    // Cards 1..7 (the card number is the slot number).
    const SimModule* module(int card) const;
    static int axisCount(Family f) { return f == Family::mcx2MF ? 2 : 4; }

    // The operator actuates (on) or releases (off) a switch, or raises or clears EMG or ALM. EMG
    // is the card's: raised on any axis, it acts on all. Axis is 0..3; false when the card has no
    // such axis.
    bool forceInput(int card, int axis, Input input, bool on);
    // The same with the three states of the operator's force: on is Force::On, off Force::Wired.
    bool forceInput(int card, int axis, Input input, Force force);
    // Moves the sensors of an axis (a switch dragged along the machine) while the program runs;
    // false when the card holds no registered module with that axis.
    bool moveSensors(int card, int axis, const AxisSensors& sensors);
    // A copy of a card's module brought to the clock's time, for looking at it: the module itself
    // is left as it is, so that looking never changes what a later call returns. False for a
    // card number outside 1..7.
    bool copyAtNow(int card, SimModule& into) const;
    // Turns the hand wheel of an axis by n detents (negative: the other way).
    bool turnWheel(int card, int axis, std::int64_t detents);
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
    ActiveSignals signals(int card, int axis);
    // Runs after every call that is no read (GET_*, HOME_WAIT, STOP_WAIT) and after each of the
    // operator's actions above. It must not call the modules.
    void setChangeObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    std::int32_t handleCall(Family family, Op op, const CallArgs& args);
    void changed() const {
        if (observer_) observer_();
    }
    SimModule* present(int card);
    Axis* axisOf(int card, int axis);
    void advance(SimModule& m, double t) { advanceModule(m, t); }
    template <class F>
    void forAxes(SimModule& m, std::int64_t mask, F f);
    std::int32_t autoHome(SimModule& m, const CallArgs& a);
    std::int32_t startInterpolation(SimModule& m, Op op, const CallArgs& a);
    double now() const { return static_cast<double>(clock_.nowMs()); }

    ui::Clock& clock_;
    std::array<SimModule, 8> modules_{};
    std::function<void()> observer_;
};

} // namespace tarvo::motion::sim
