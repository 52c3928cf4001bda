#pragma once
// One simulated pulse-train axis: settings, counters, inputs, the running move and home search.
// Evaluated lazily: a call brings the axis to the clock time it passes (handling the events on
// the way, each at its exact time) and reads the closed-form profile there.
#include "platform/motion/sim/Faults.h"
#include "platform/motion/sim/Inputs.h"
#include "platform/motion/sim/Profile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo::motion::sim {

// The highest drive speed of the simulated modules; a larger speed range counts as this.
inline constexpr std::int64_t kTopSpeed = 4'000'000;

// The settings the library calls make, as the module holds them. Values after RESET_CARD.
struct AxisSettings : SpeedSettings {
    int speedMode = 0;  // NORMAL_SPEED: 0 T sym, 1 S sym, 2 T asym, 3 S asym
    bool separateDecelJerk = true;  // SET_L exists (four-axis); else the jerk serves both sides
    std::int64_t speedRange = 2'000'000;  // SET_MAX_V
    std::int64_t homeSpeed = 1000;        // SET_HV
    bool trianglePrevention = false;
    std::array<std::uint8_t, kInputCount> activeLevel{};  // 0 low, 1 high
    bool alarmEnabled = false;
    bool inPositionEnabled = false;
    bool limitDecelerates = false;  // LIMITSTOP_MODE 1
    std::uint16_t filterGroups = 0;
    double filterDelayMs = 0;
    int encoderDivision = 1;
    std::optional<std::int64_t> ring;  // VRING_ENABLE
    std::array<int, 4> homeCodes{};    // near home, home, index, offset: 0 skip, 1 +, 2 -
    std::int64_t homeOffset = 0;
    std::optional<std::int64_t> pulserPulses;  // EXD_MP: pulses per hand-wheel detent
};

class Axis {
public:
    // The machine outside the module (sensors, forced inputs, position, faults) outlives a reset.
    struct Machine {
        AxisSensors sensors;
        std::int64_t position = 0;  // pulses output since power-on
        std::array<Force, kInputCount> forced{};
        AxisFaults faults;
    };

    Axis() = default;

    void reset(double nowMs);  // RESET_CARD: settings, counters and motion as after power-on
    AxisSettings& settings() { return s_; }
    const AxisSettings& settings() const { return s_; }
    Machine& machine() { return machine_; }
    const Machine& machineState() const { return machine_; }

    // Brings the axis to time t (ms); times never go back.
    void advance(double t);

    // Readouts at the time of the last advance.
    std::int32_t logicPosition() const;
    // The logic position with the axis driven from outside to pulse position p (a path's read of
    // one axis): without a ring, as logicPosition() gives it once the position is set.
    bool logicPositionAt(std::int64_t p, std::int32_t& lp) const {
        if (s_.ring) return false;
        lp = static_cast<std::int32_t>(static_cast<std::uint32_t>(lpOffset_ + p));
        return true;
    }
    std::int32_t encoderPosition() const;
    std::int32_t currentSpeed() const;
    bool busy() const { return drive_ != Drive::Idle; }
    bool searching() const { return search_.active; }
    bool servoOn() const { return servoOn_; }
    ActiveSignals signals() const;
    std::uint16_t errorCode() const;
    // Pulses output since power-on: where the logic counter and the software limits are.
    std::int64_t pulsePosition() const { return positionNow(); }
    // Where the machine is (the carriage the switches see): the pulses output, less those that
    // stuck mechanics did not follow.
    std::int64_t machinePosition() const { return mechAt(positionNow()); }
    // Logic position minus machine position (before the ring): where the software limits sit.
    std::int64_t logicOffset() const { return lpOffset_ + positionNow() - machinePosition(); }
    // Whether the sensor of `in` is actuated at the axis's position (what the line carries
    // without the operator's force), and with the force; a chattering limit switch as it is now.
    bool sensorActuated(Input in) const { return sensedAt(in, positionNow()) && !chatterReleased(in); }
    bool actuated(Input in) const;
    // When an input next changes by itself (ms, from the time of the last advance on), were the
    // axis to stand: a chattering limit switch's next toggle, a force waiting out the input
    // filter; kForever when none will.
    double nextInputChange() const;
    // Until when (ms) the status word and the error code stay as they are at the time of the last
    // advance while nothing is done to the axis: the first force still waiting out the input
    // filter, or forever. Now or earlier (-kForever) where they may change with time alone: the
    // axis drives or searches, or a limit switch may chatter.
    double quietUntil() const;
    // The force `in` has once the forces waiting out the input filter have taken effect: the
    // last of them to do so; the force it has now when none waits.
    Force settledForce(Input in) const;
    std::optional<std::int64_t> pulser() const { return s_.pulserPulses; }

    // Commands at the time of the last advance. Moves return false when refused.
    void setLogicPosition(std::int64_t v);
    void setEncoderPosition(std::int64_t v);
    void setEncoder(int mode, int division);
    void setServo(bool on);
    void setRing(std::optional<std::int64_t> ring);
    void speedChanged();  // a speed setting changed: a running move follows it on the fly
    bool fixedMove(std::int64_t pulses);
    bool continuousMove(std::int64_t signedSpeed);
    void stopSlowly();
    void stopAtOnce(std::uint16_t cause);
    void clearStop() { latched_ = 0; }
    // tCurve: the search ramps by a symmetric T-curve at A, whatever NORMAL_SPEED said (AUTO_HOME).
    bool startHomeSearch(double fastSpeed, double slowSpeed, bool tCurve = false);
    void setPulser(std::optional<std::int64_t> pulses) { s_.pulserPulses = pulses; }
    void turnWheel(std::int64_t detents);
    // The operator holds an input actuated or released, or lets it follow its sensor again; takes
    // effect after the input filter's delay.
    void force(Input input, Force force);
    // The operator moves the sensors (a switch dragged along the machine): a running move sees
    // them at once where it is now.
    void moveSensors(const AxisSensors& sensors);
    // Counts the forced inputs that took effect (at once or after the filter's delay) and the
    // sensors moved.
    std::uint64_t inputSerial() const { return inputSerial_; }

    // Faults of the machine (Faults.h), from now on; setting a kind again starts it anew.
    // Clearing one ends it from now on: the counters keep what they counted.
    void setFault(const AxisFault& fault);
    // SET_ALARM changed: a running move stops where a drive alarm still to come now stops it.
    void alarmSettingChanged() {
        if (machine_.faults.alarmAfter) handle(Event::Forced);
    }
    void clearFault(FaultKind kind);
    void clearFaults();
    const AxisFaults& faults() const { return machine_.faults; }
    // Events handled since construction (a switch reached, a move ended, ...): what a call costs
    // beyond reading the profile.
    std::uint64_t eventsHandled() const { return events_; }

    // Interpolation drives the axis from outside: the module sets the position as it goes.
    void beginExternal();
    void setExternalPosition(std::int64_t p) { machine_.position = p; }
    void setExternalSpeed(double v) { speedNow_ = v; }
    // `at`: when the path stopped (ms), if before the time of the last advance.
    void endExternal(std::uint16_t cause, double at = -1);
    bool external() const { return drive_ == Drive::External; }
    // Whether a stop signal forbids motion in direction dir (+1/-1) now; its error bits.
    std::uint16_t blockedToward(int dir) const;
    // The same with the axis at machine position p.
    std::uint16_t blockedAt(std::int64_t p, int dir) const;
    // The first machine position from p on, going in direction dir, at which a stop signal forbids
    // going further that way (p itself when it already does); none when the way stays free.
    std::optional<std::int64_t> firstBlockedFrom(std::int64_t p, int dir) const;

    double nowMs() const { return now_; }
    // Reads during a move by the reference's expressions alone (tests compare the two): otherwise
    // positions and speeds come from PlanReader's fast form wherever it is sure of them. Kept
    // across reset().
    void setReferenceReads(bool on) { referenceReads_ = on; }
    // When the last home search ended (ms); meaningful once searching() is false.
    double searchEndedAt() const { return searchEndedAt_; }

private:
    enum class Drive { Idle, Move, External };
    enum class Kind { Fixed, Continuous, Stopping, Search };
    enum class Phase { FastApproach, Escape, SlowApproach, Offset };
    enum class Event { None, End, StopSignal, SearchSignal, Forced, Alarm };

    struct Motion {
        double t0 = 0;  // ms
        int dir = 1;
        std::int64_t m0 = 0;
        double f0 = 0;  // fraction of a pulse already covered at t0
        Plan plan;
        std::int64_t maxPulses = 0;  // the move ends after this many pulses
        Kind kind = Kind::Fixed;
        double topSpeed = 0;  // the highest drive speed the move was given
    };
    struct Search {
        bool active = false;
        int step = 0;
        Phase phase = Phase::FastApproach;
        double fast = 0, slow = 0;
        bool fastDone = false;
        bool tCurve = false;
    };
    struct PendingForce {
        double at;
        Input input;
        Force force;
    };
    struct Sample {
        std::int64_t pulses;
        double v, a;
    };

    Rates rates() const;
    // The rates of a plan made while the move runs, with drive speed `drive`: no change of
    // acceleration carries the speed past the highest drive speed the move was given.
    Rates ratesOnTheFly(double drive);
    double clampDrive(double v) const;
    Sample sample(double t) const;
    std::int64_t positionNow() const;
    // The pulses covered and GET_CV's speed at now_ by the fast form (AxisRead.cpp); false where
    // it cannot be sure they are the reference's.
    bool fastPulses(std::int64_t& n) const;
    bool fastSpeed(std::int32_t& v) const;
    bool sensedAt(Input in, std::int64_t p) const;
    bool actuatedAt(Input in, std::int64_t p) const;
    bool activeAt(Input in, std::int64_t p) const;
    std::int64_t logicRaw() const;
    std::int64_t encoderSource() const;

    // The machine behind the pulses (AxisMachine.cpp).
    std::int64_t mechAt(std::int64_t p) const;  // the machine position at pulse position p
    std::int64_t feedAt(std::int64_t m) const;  // what the encoder has counted at machine position m
    bool encoderHeld() const { return !servoOn_ || machine_.faults.deadEncoder; }
    void holdChanged(bool wasHeld);  // the encoder starts or stops holding: its count goes on from here
    // The drive's alarm of the alarm fault with the axis at pulse position p.
    bool alarmAt(std::int64_t p) const;
    // Pulses from the start of the running motion at which the alarm fault stops it; -1 none.
    std::int64_t pulsesUntilAlarm() const;
    void noteMotionStart();  // a new motion (one direction) begins here: the alarm's count
    // A drive alarm, once come, stays (a path's axis may turn back within the path).
    void latchAlarm() {
        if (machine_.faults.alarmAfter && !alarmTripped_) alarmTripped_ = alarmAt(positionNow());
    }
    void noteLimitReached(std::uint16_t limitBits, double at);
    bool chatterReleased(Input in) const;  // a chattering switch reads released now

    void start(Kind kind, int dir, const Plan& plan, std::int64_t maxPulses, double topSpeed);
    void setPlan(const Plan& plan);
    void rebase(double t, std::int64_t minPulses = 0);
    void finishMotion();
    void planNext();
    void handle(Event e);
    void stopFor(std::uint16_t cause, bool decelerate, std::int64_t minPulses = 0);
    // First pulse count (> current) in direction dir at which `in` becomes `wantActive`; -1 none.
    std::int64_t pulsesUntil(Input in, bool wantActive) const;
    std::int64_t pulsesUntilSoftLimit() const;
    bool fixedTo(std::int64_t targetPos, Kind kind);

    void searchNextStep();
    void searchPhase(Phase ph);
    void searchEnd(std::uint16_t error);
    Input searchInput() const;
    int searchDir() const;

    AxisSettings s_;
    Machine machine_;
    double now_ = 0;
    Drive drive_ = Drive::Idle;
    Motion mo_;
    Search search_;
    std::optional<std::int64_t> pendingTarget_;  // a move that continues once this one has ended
    std::int64_t origin_ = 0;                    // where the current fixed move started
    std::int64_t target_ = 0;                    // the current fixed move's end (machine)
    double nextAt_ = kForever;
    Event next_ = Event::None;
    std::int64_t nextPulses_ = -1;  // pulses at which a signal event happens
    std::vector<PendingForce> pendingForces_;
    std::uint64_t inputSerial_ = 0;
    std::uint16_t latched_ = 0;
    bool servoOn_ = true;
    std::int64_t lpOffset_ = 0;  // logic position = machine position + offset (before the ring)
    std::int64_t servoOffAccum_ = 0;
    std::int64_t frozenSource_ = 0;
    std::int64_t epBase_ = 0, srcBase_ = 0;
    // Faults: where the machine stands while stuck, and how far it fell behind the pulses;
    // the encoder's count against the machine position; the alarm's pulses; when each limit
    // switch was reached (for its chatter).
    std::int64_t stuckAt_ = 0, mechOffset_ = 0;
    std::int64_t feedOffset_ = 0, slipMech0_ = 0, slipFeed0_ = 0;
    std::int64_t alarmPulses_ = 0, motionStart_ = 0;
    bool alarmTripped_ = false;
    std::array<double, 2> limitReachedAt_{-kForever, -kForever};  // LMT+, LMT-
    std::uint64_t events_ = 0;
    double speedNow_ = 0;
    double searchEndedAt_ = 0;
    // The pulse count of the running motion at a time, valid while serial_ is unchanged: found
    // when a read first asks for it (an advance evaluates nothing).
    struct Cached {
        double at = -1;
        std::uint64_t serial = 0;
        std::int64_t pulses = 0;
    };
    mutable Cached cache_;
    std::uint64_t serial_ = 0;
    mutable PlanReader reader_;  // reads mo_.plan; forgets it in setPlan
    bool referenceReads_ = false;
};

} // namespace tarvo::motion::sim
