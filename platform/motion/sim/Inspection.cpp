#include "platform/motion/sim/Inspection.h"

namespace tarvo::motion::sim {

const char* activityName(Activity a) {
    switch (a) {
    case Activity::Idle: return "idle";
    case Activity::Moving: return "moving";
    case Activity::Homing: return "homing";
    case Activity::AtLimit: return "limit";
    case Activity::Emg: return "emg";
    case Activity::Alarm: return "alarm";
    }
    return "?";
}

std::string faultsText(const AxisFaults& f) {
    if (f.none()) return "none";
    std::string out;
    auto add = [&](const std::string& word) {
        if (!out.empty()) out += ',';
        out += word;
    };
    if (f.slip) add("slip:" + std::to_string(f.slip->lost) + '/' + std::to_string(f.slip->every));
    if (f.deadEncoder) add("dead-encoder");
    if (f.stuck) add("stuck");
    // The test is on the optional, not its value, so a count of 0 still prints, as the bare word;
    // 500 gives "alarm-after:500".
    if (f.alarmAfter) add(*f.alarmAfter == 0 ? std::string("alarm") : "alarm-after:" + std::to_string(*f.alarmAfter));
    if (f.chatterMs) add("chatter:" + std::to_string(*f.chatterMs));
    return out;
}

bool AxisView::anyForced() const {
    for (const InputView& i : inputs)
        if (i.force != Force::Wired) return true;
    return false;
}

AxisView viewOf(const Axis& x) {
    AxisView v;
    v.logicPosition = x.logicPosition();
    v.encoderPosition = x.encoderPosition();
    v.machinePosition = x.machinePosition();
    v.logicOffset = x.logicOffset();
    v.speed = x.currentSpeed();
    v.busy = x.busy();
    v.servoOn = x.servoOn();
    v.pulser = x.pulser();
    v.sensors = x.machineState().sensors;
    v.faults = x.faults();
    v.inputsChangeAt = x.nextInputChange();
    const ActiveSignals s = x.signals();
    for (int i = 0; i < kInputCount; ++i) {
        const auto in = static_cast<Input>(i);
        InputView& iv = v.inputs[static_cast<std::size_t>(i)];
        iv.sensed = x.sensorActuated(in);
        iv.actuated = x.actuated(in);
        iv.active = s[in];
        iv.force = x.machineState().forced[static_cast<std::size_t>(i)];
        iv.settles = x.settledForce(in);
    }
    v.activity = activityOf(s, x.errorCode(), x.searching());
    return v;
}

Activity activityOf(const ActiveSignals& s, std::uint16_t e, bool searching) {
    // A stop the module latched counts until the next move or CLEAR_STOP clears it; a signal
    // active now counts whatever latched.
    if (searching) return Activity::Homing;
    if (s.busy) return Activity::Moving;
    if (s[Input::Emg] || (e & err::kEmg)) return Activity::Emg;
    if (s[Input::Alarm] || (e & err::kAlarm)) return Activity::Alarm;
    if (s[Input::LimitPlus] || s[Input::LimitMinus] ||
        (e & (err::kLimitPlus | err::kLimitMinus | err::kSoftLimitPlus | err::kSoftLimitMinus)))
        return Activity::AtLimit;
    return Activity::Idle;
}

// The returned reference is to a member that the next look overwrites, whatever the card, so copy
// the view to keep it. For an absent card family and axes keep their earlier values: check present
// and axisCount first.
const ModuleView& SimulatedInspection::look(int card) {
    view_.present = false;
    view_.axisCount = 0;
    view_.emg = false;
    view_.emgForce = Force::Wired;
    // The copy is tested first because after a failed one scratch_ may still hold the card of an
    // earlier look.
    if (!modules_.copyAtNow(card, scratch_) || !scratch_.registered) return view_;
    view_.present = true;
    view_.family = scratch_.family;
    view_.axisCount = SimulatedModules::axisCount(scratch_.family);
    for (int i = 0; i < view_.axisCount; ++i)
        view_.axes[static_cast<std::size_t>(i)] = viewOf(scratch_.axes[static_cast<std::size_t>(i)]);
    // Read from axis 0 alone, so this must follow the loop that fills the axes.
    view_.emg = view_.axes[0].input(Input::Emg).active;
    view_.emgForce = view_.axes[0].input(Input::Emg).force;
    return view_;
}

bool SimulatedInspection::force(int card, int axis, Input input, Force force) {
    // An unregistered card is refused before its input is touched, in line with look, which shows
    // such a card as absent.
    const SimModule* m = modules_.module(card);
    if (!m || !m->registered) return false;
    return modules_.forceInput(card, axis, input, force);
}

bool SimulatedInspection::moveSensors(int card, int axis, const AxisSensors& sensors) {
    return modules_.moveSensors(card, axis, sensors);
}

bool SimulatedInspection::turnWheel(int card, int axis, std::int64_t detents) {
    return modules_.turnWheel(card, axis, detents);
}

bool SimulatedInspection::setFault(int card, int axis, const AxisFault& fault) {
    return modules_.setFault(card, axis, fault);
}

bool SimulatedInspection::clearFault(int card, int axis, FaultKind kind) {
    return modules_.clearFault(card, axis, kind);
}

bool SimulatedInspection::clearFaults(int card, int axis) { return modules_.clearFaults(card, axis); }

} // namespace tarvo::motion::sim
