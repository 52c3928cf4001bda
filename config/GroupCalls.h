#pragma once
// The library call that sends one setting group of an axis record, with its arguments after the
// card number and the axis bits.
#include "state/ConfigTable.h"
#include "platform/motion/Operations.h"

#include <array>
#include <cstdint>

namespace tarvo::config {

enum class SettingGroup {
    PulseMode, MaxSpeed, HardwareLimit, LimitStop, NearHome, Home, Encoder, Servo, ServoAlarm,
    InPosition, InputFilter, RingCounter, TrianglePrevention,
};

struct GroupCall {
    motion::Op op;
    std::array<std::int64_t, 3> args{};
    int count = 0;  // arguments used
};

// SET_PULSE_MODE(pulseMode), SET_MAX_V(maxV), SET_HLMT(limitPlusLogic, limitMinusLogic),
// LIMITSTOP_MODE(limitStopMode), SET_NHOME(nearHomeLogic), SET_HOME_EDGE(homeLogic),
// SET_ENCODER(encoderArguments), SERVO_ON/SERVO_OFF by servoOn, SET_ALARM(alarmEnabled,
// alarmLogic), SET_INPOS(inpEnabled, inpLogic), SET_FILTER(filterInputs, filterDelay),
// VRING_ENABLE(vringValue) / VRING_DISABLE by vringEnabled, AVTRI_ENABLE/AVTRI_DISABLE by
// avtriEnabled.
GroupCall groupCall(SettingGroup group, const AxisConfig& record);

} // namespace tarvo::config
