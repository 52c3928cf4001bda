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

// Brings a module to time t: its axes and its interpolation, each event at its exact time. The
// reference evaluation of the path: each value on its own, the whole path searched for stop signals.
void advanceModule(SimModule& m, double t);

// Told before and after anything that may change what a card does (a call other than a read, an
// operator's input, a sensor change), so that a watcher can read the modules beside the calls.
class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    virtual void beforeChange(int card) = 0;
    virtual void afterChange(int card) = 0;
};

class SimulatedModules final : public CallHandler {
public:
    explicit SimulatedModules(ui::Clock& clock) : clock_(&clock) {}
    // A copy of every module as it is now that reads the time from `clock` and has no observer:
    // what is done to the copy never changes this one.
    SimulatedModules(const SimulatedModules& other, ui::Clock& clock);
    SimulatedModules& operator=(const SimulatedModules&) = delete;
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
    // Faults of the machine of one axis (Faults.h): set one (a kind set again starts anew), clear
    // one kind or all. They outlive RESET_CARD and registration. False when the card holds no
    // registered module with that axis, or the fault's values are out of range (faultProblem).
    bool setFault(int card, int axis, const AxisFault& fault);
    bool clearFault(int card, int axis, FaultKind kind);
    bool clearFaults(int card, int axis);
    // The faults set on an axis; none when the card holds no registered module with that axis.
    const AxisFaults* faults(int card, int axis) const;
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
    void setChangeObserver(std::function<void()> observer) { changeHook_ = std::move(observer); }

    // Reference evaluation of paths: every call reads the path the long way (each value on its own,
    // the whole path searched for stop signals). The same results; tests compare the two.
    void setReferencePaths(bool on) { referencePaths_ = on; }
    // The same for reads during a single axis's move (Axis::setReferenceReads), on every axis.
    void setReferenceReads(bool on) {
        for (SimModule& m : modules_)
            for (Axis& x : m.axes) x.setReferenceReads(on);
    }

    // Reference evaluation of the status reads: GET_DI_ALL and GET_ERROR_CODE evaluate the axis at
    // every call, never taking the answers kept for a card at rest (RestAnswers). The same results;
    // tests compare the two.
    void setReferenceStatus(bool on) {
        referenceStatus_ = on;
        for (RestAnswers& r : rest_) r.known = 0;
    }

    // Observers told of every change (the scope's samples, its captures of runs): at most
    // kMaxObservers; adding one already there, or removing one that is not, does nothing.
    static constexpr std::size_t kMaxObservers = 2;
    void addObserver(ChangeObserver* observer);
    void removeObserver(ChangeObserver* observer);

private:
    SimulatedModules(const SimulatedModules&) = default;
    // Every call but the status reads: the change observers told around those that are no read.
    std::int32_t dispatch(Family family, Op op, const CallArgs& args);
    std::int32_t handleCall(Family family, Op op, const CallArgs& args);
    // GET_DI_ALL or GET_ERROR_CODE evaluated, keeping the axis's answers when its card is at rest;
    // handleCall's read itself with the reference status reads.
    std::int32_t statusRead(Family family, Op op, const CallArgs& args);
    // `kept` while the clock is before `until`, else statusRead: apart, so that handle's own path
    // makes no call.
    std::int32_t keptBefore(std::int32_t kept, double until, Family family, Op op, const CallArgs& args);
    SimModule* present(int card);
    Axis* axisOf(int card, int axis);
    // As advanceModule, the path found faster (the same values; see PathWatch).
    void advance(SimModule& m, double t);
    void advancePath(SimModule& m, double t);
    // Brings the module to t as advance does; a read of an axis's counter or speed (GET_LP, GET_EP,
    // GET_CV of `mask`'s lowest axis) during a path that cannot end or be stopped by then takes only
    // what it needs of the path: true, and `out` is what the call returns.
    bool readDuringPath(SimModule& m, double t, Op op, std::int64_t mask, std::int32_t& out);
    // When the path of card c could first be blocked (see Interpolation::clearUntil); kForever if never.
    double pathClearUntil(SimModule& m, std::size_t c);
    template <class F>
    void forAxes(SimModule& m, std::int64_t mask, F f);
    template <class F>
    bool changeFaults(int card, int axis, F f);
    std::int32_t autoHome(SimModule& m, const CallArgs& a);
    std::int32_t startInterpolation(SimModule& m, Op op, const CallArgs& a);
    double now() const { return static_cast<double>(clock_->nowMs()); }
    void beforeChange(int card) {
        rest_[static_cast<std::size_t>(card)].known = 0;
        for (ChangeObserver* o : observers_)
            if (o) o->beforeChange(card);
    }
    void afterChange(int card) {
        rest_[static_cast<std::size_t>(card)].known = 0;
        for (ChangeObserver* o : observers_)
            if (o) o->afterChange(card);
        if (changeHook_) changeHook_();
    }

    ui::Clock* clock_;
    std::array<ChangeObserver*, kMaxObservers> observers_{};
    std::array<SimModule, 8> modules_{};
    // What a card's path may pass without meeting a stop signal, while nothing that moves the
    // signals has changed: no call but a read, no forced input, no sensor change, the same plan.
    struct PathWatch {
        bool valid = false;
        std::uint64_t changes = 0, plan = 0;
        std::uint64_t inputs = 0;      // the path axes' inputSerial()s, summed: each only grows
        double clearUntil = 0;         // ms
        double sampledAt = kForever;   // ms: the axes hold the path's sample of this time
        // What readDuringPath asks of the path: whether a path axis has a drive alarm fault (a
        // fault set or cleared is a change), and each axis's place on the path (-1: off it).
        bool alarm = false;
        std::array<int, 4> place{-1, -1, -1, -1};
    };
    std::array<PathWatch, 8> watch_{};
    std::array<std::uint64_t, 8> changes_{};  // per card: calls and changes that may move a stop signal
    // What GET_DI_ALL and GET_ERROR_CODE return on a card at rest (no axis driving or searching, no
    // path, nothing that changes with time alone), per axis once read, until the clock reaches
    // `until` (the first event still to come) or anything is done to the card (before and after
    // every change). A poll of a card at rest reads these 32 bytes, and the clock only while an
    // event is to come.
    struct RestAnswers {
        double until = 0;  // ms
        Family family = Family::mcx4MF;
        std::uint8_t known = 0;  // a bit per axis whose answers are kept
        std::array<std::uint16_t, 4> status{};
        std::array<std::uint16_t, 4> error{};
    };
    static_assert(sizeof(RestAnswers) == 32);
    std::array<RestAnswers, 8> rest_{};
    bool referenceStatus_ = false;
    bool referencePaths_ = false;
    std::function<void()> changeHook_;  // see setChangeObserver
};

} // namespace tarvo::motion::sim
