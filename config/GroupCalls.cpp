/*
 * Maps one setting group of an axis record to a motion operation and its ordered arguments,
 * without sending anything; an on/off field either picks between two operations or travels as an
 * argument.
 */
#include "config/GroupCalls.h"

namespace tarvo::config {

using motion::Op;

GroupCall groupCall(SettingGroup group, const AxisConfig& r) {
    auto call = [](Op op, auto... args) {
        // Brace conversion to int64_t refuses a narrowing type at compile time. Unused places stay
        // 0, so limit logics 1 and 0 give args {1, 0, 0} with count 2.
        GroupCall c{op, {std::int64_t{args}...}, static_cast<int>(sizeof...(args))};
        return c;
    };
    switch (group) {
    case SettingGroup::PulseMode: return call(Op::SET_PULSE_MODE, r.pulseMode);
    case SettingGroup::MaxSpeed: return call(Op::SET_MAX_V, r.maxV);
    case SettingGroup::HardwareLimit: return call(Op::SET_HLMT, r.limitPlusLogic, r.limitMinusLogic);
    case SettingGroup::LimitStop: return call(Op::LIMITSTOP_MODE, r.limitStopMode);
    case SettingGroup::NearHome: return call(Op::SET_NHOME, r.nearHomeLogic);
    case SettingGroup::Home: return call(Op::SET_HOME_EDGE, r.homeLogic);
    case SettingGroup::Encoder: {
        const EncoderArguments e = encoderArguments(r.encoderChoice, r.zPhaseLogic);
        return call(Op::SET_ENCODER, e.mode, e.division, e.zLogic);
    }
    case SettingGroup::Servo: return call(r.servoOn ? Op::SERVO_ON : Op::SERVO_OFF);
    case SettingGroup::ServoAlarm: return call(Op::SET_ALARM, r.alarmEnabled, r.alarmLogic);
    case SettingGroup::InPosition: return call(Op::SET_INPOS, r.inpEnabled, r.inpLogic);
    case SettingGroup::InputFilter: return call(Op::SET_FILTER, r.filterInputs, r.filterDelay);
    case SettingGroup::RingCounter:
        return r.vringEnabled ? call(Op::VRING_ENABLE, r.vringValue) : call(Op::VRING_DISABLE);
    case SettingGroup::TrianglePrevention: return call(r.avtriEnabled ? Op::AVTRI_ENABLE : Op::AVTRI_DISABLE);
    }
    // Reached only by a group value outside the enumerators; the switch returns for each named
    // one.
    return call(Op::AVTRI_DISABLE);
}

} // namespace tarvo::config
