#pragma once
// Looking at the simulated rack as the machine around the modules, not through the library calls:
// positions, speeds, what each axis is doing, its inputs as wired and as the module sees them,
// the operator's forces, the sensors' places, the software limits and the machine's faults.
// Nothing here is a call: it is never recorded or echoed, and looking never changes what a later
// call returns (each look reads a copy of the card brought to the clock's time). The operator's
// actions on the machine (forcing an input, moving a switch, turning the hand wheel, setting or
// clearing a fault) act on the modules themselves, as the scenario's `input`, `wheel` and
// `axis-fault` lines do.
//
// RackInspection is the interface the windows read; SimulatedInspection serves it from the
// simulated modules (a rack of real modules would serve it through the libraries' read calls).
#include "platform/motion/Families.h"
#include "platform/motion/sim/Faults.h"
#include "platform/motion/sim/Inputs.h"
#include "platform/motion/sim/SimulatedModules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarvo::motion::sim {

// What an axis is doing, as an operator would name it.
enum class Activity : std::uint8_t { Idle, Moving, Homing, AtLimit, Emg, Alarm };
// "idle", "moving", "homing", "limit", "emg", "alarm".
const char* activityName(Activity a);
// What an axis is doing by its active signals and its error code word (GET_ERROR_CODE).
Activity activityOf(const ActiveSignals& signals, std::uint16_t errorCode, bool searchingHome);

// The faults set on an axis as one word, for every output that shows them (tarvo-script's
// `print faults`, the Rack window): "none", or in the order slip, dead-encoder, stuck, alarm,
// chatter, separated by commas, each with its values:
//   slip:LOST/EVERY   dead-encoder   stuck   alarm (at once)   alarm-after:PULSES   chatter:MS
// for example "slip:2/100,stuck".
std::string faultsText(const AxisFaults& faults);

struct InputView {
    bool sensed = false;    // the sensor is actuated where the axis is (the line as wired)
    bool actuated = false;  // with the operator's force
    bool active = false;    // as the module reads it, after its logic level
    Force force = Force::Wired;
    Force settles = Force::Wired;  // the force once those waiting out the input filter are taken
    bool operator==(const InputView&) const = default;
};

struct AxisView {
    std::int32_t logicPosition = 0;    // as GET_LP would read it
    std::int32_t encoderPosition = 0;  // as GET_EP would read it
    std::int64_t machinePosition = 0;  // pulses from the power-on position
    std::int64_t logicOffset = 0;      // logic position (before the ring) minus machine position
    std::int32_t speed = 0;            // pps, as GET_CV would read it
    bool busy = false;
    bool servoOn = false;
    Activity activity = Activity::Idle;
    std::optional<std::int64_t> pulser;  // pulses per hand-wheel detent while under the wheel
    std::array<InputView, kInputCount> inputs{};
    AxisSensors sensors;  // where the switches sit (machine positions), software limits (logic)
    AxisFaults faults;    // set on the machine (the program sees only what they do)
    // When an input next changes by itself while the axis stands (ms; a chattering switch, a
    // force waiting out the input filter); kForever when none will, or when nothing tells.
    double inputsChangeAt = kForever;
    const InputView& input(Input in) const { return inputs[static_cast<std::size_t>(in)]; }
    bool anyForced() const;
    bool operator==(const AxisView&) const = default;
};

struct ModuleView {
    bool present = false;  // registered by the program
    Family family = Family::mcx4MF;
    int axisCount = 0;     // 0 unless present
    bool emg = false;      // the card's EMG as the module reads it
    Force emgForce = Force::Wired;
    std::array<AxisView, 4> axes{};
};

class RackInspection {
public:
    virtual ~RackInspection() = default;
    // The card (1..7) at the clock's time; a card outside 1..7 or not present reads as absent.
    virtual const ModuleView& look(int card) = 0;
    // The operator's actions; false when the card has no such axis.
    virtual bool force(int card, int axis, Input input, Force force) = 0;
    virtual bool moveSensors(int card, int axis, const AxisSensors& sensors) = 0;
    virtual bool turnWheel(int card, int axis, std::int64_t detents) = 0;
    // Told after each call that may change a module (reads are not) and each operator action,
    // so that a window at rest needs no timer to notice motion starting. One observer; none
    // clears it.
    virtual void setChangeObserver(std::function<void()> observer) = 0;
    // Faults of an axis's machine (Faults.h): set one, clear one kind, clear all. False when the
    // card has no such axis, the fault's values are out of range, or the rack cannot have faults
    // set (a rack of real modules: these defaults).
    virtual bool setFault(int /*card*/, int /*axis*/, const AxisFault& /*fault*/) { return false; }
    virtual bool clearFault(int /*card*/, int /*axis*/, FaultKind /*kind*/) { return false; }
    virtual bool clearFaults(int /*card*/, int /*axis*/) { return false; }
    // The backend whose read calls the looks come from, on a rack that is not the simulator
    // (ReadCalls.h); empty for the simulator, whose machine is seen whole. Such a look has the
    // counters, the speed, the input signals and what follows from them, and no machine
    // (its position, switches, forces, faults, servo); nothing tells of a sensor that changes.
    virtual std::string readCallBackend() const { return {}; }
};

class SimulatedInspection final : public RackInspection {
public:
    explicit SimulatedInspection(SimulatedModules& modules) : modules_(modules) {}
    const ModuleView& look(int card) override;
    bool force(int card, int axis, Input input, Force force) override;
    bool moveSensors(int card, int axis, const AxisSensors& sensors) override;
    bool turnWheel(int card, int axis, std::int64_t detents) override;
    void setChangeObserver(std::function<void()> observer) override { modules_.setChangeObserver(std::move(observer)); }
    bool setFault(int card, int axis, const AxisFault& fault) override;
    bool clearFault(int card, int axis, FaultKind kind) override;
    bool clearFaults(int card, int axis) override;

private:
    SimulatedModules& modules_;
    SimModule scratch_;  // reused: a look allocates nothing once it has run
    ModuleView view_;
};

// The view of one axis of a module brought to its time.
AxisView viewOf(const Axis& axis);

} // namespace tarvo::motion::sim
