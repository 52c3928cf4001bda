/*
 * Turns one choice for the selected axes into stored record fields and, where the setting has
 * something to send, one motion call. Each setter first runs store(), which finds the axes with
 * targetAxes() and changes their records; send() then issues the call and has echoText() format
 * it. Storing is not undone: when no call is made, the records keep the new value and the setter
 * returns no echo. Storage follows axisIndex while the call carries axisMask, so both must
 * describe the same selection in the shared state.
 */
#include "config/SettingOperations.h"

namespace tarvo::config {

using motion::Op;

// The slot is checked against moduleCodes before it is used as an index. For a 4-axis module,
// axisIndex 2 gives {2}, while 4 or -1 gives {0, 1, 2, 3}.
std::vector<int> targetAxes(const AppState& state) {
    const std::uint8_t slot = state.currentSlot;
    const int count = slot < state.moduleCodes.size() ? modules::axisCount(state.moduleCodes[slot]) : 0;
    if (count == 0) return {};
    if (state.axisIndex >= 0 && state.axisIndex < count) return {state.axisIndex};
    std::vector<int> all;
    for (int a = 0; a < count; ++a) all.push_back(a);
    return all;
}

namespace {

// The conversions of a setting's values after the card and the axis mask: 'u' unsigned, 'i'
// signed decimal.
const char* valueConversions(Op op) {
    switch (op) {
    case Op::SET_ENCODER: return "uuu";
    case Op::SET_HLMT:
    case Op::SET_INPOS:
    case Op::SET_ALARM: return "uu";
    case Op::SET_HOME_EDGE:
    case Op::SET_NHOME:
    case Op::LIMITSTOP_MODE: return "u";
    case Op::SET_FILTER: return "ii";
    case Op::SET_PULSE_MODE:
    case Op::VRING_ENABLE:
    case Op::SET_MAX_V: return "i";
    // An operation missing above gets no conversions, and echoText() then prints its values
    // signed; the ones without values need none.
    default: return "";
    }
}

} // namespace

Echo SettingOperations::echoText(const std::string& made, Op op, std::initializer_list<std::int32_t> values) const {
    const AppState& s = modules_.state();
    // Keeps the name before the parenthesis and rebuilds the rest: card 2, mask 3 and SET_HLMT
    // values 1, 1 end in (2,3,1,1).
    std::string text = made.substr(0, made.find('('));
    text += '(' + std::to_string(unsigned{s.currentSlot}) + ',' + std::to_string(s.axisMask);
    const char* conv = valueConversions(op);
    for (std::int32_t v : values) {
        text += ',';
        text += *conv == 'u' ? std::to_string(static_cast<std::uint32_t>(v)) : std::to_string(v);
        if (*conv) ++conv;
    }
    return text + ')';
}

// False means no axis was found and nothing was written; the setters that send use it to leave
// before send().
template <class F>
bool SettingOperations::store(F&& change) {
    const AppState& s = modules_.state();
    const std::vector<int> axes = targetAxes(s);
    for (int a : axes) table_.updateAxisRecord(s.currentSlot, a, change);
    return !axes.empty();
}

Echo SettingOperations::setPulseMode(std::int32_t item) {
    if (!store([&](AxisConfig& c) { c.pulseModeSet = 1; c.pulseMode = item; })) return std::nullopt;
    return send(Op::SET_PULSE_MODE, item);
}

Echo SettingOperations::setEncoder(std::int32_t encoderItem, std::int32_t zPhaseItem) {
    if (!store([&](AxisConfig& c) {
            c.encoderSet = 1;
            c.encoderChoice = encoderItem;
            c.zPhaseLogic = zPhaseItem;
        }))
        return std::nullopt;
    // Sends the derived arguments, while the record keeps the two list items; groupCall() derives
    // them again from the record in the same way.
    const EncoderArguments e = encoderArguments(encoderItem, zPhaseItem);
    return send(Op::SET_ENCODER, e.mode, e.division, e.zLogic);
}

Echo SettingOperations::setServoOn(bool on) {
    if (!store([&](AxisConfig& c) { c.servoOn = on ? 1 : 0; })) return std::nullopt;
    return send(on ? Op::SERVO_ON : Op::SERVO_OFF);
}

Echo SettingOperations::setLimitLogic(std::int32_t item) {
    if (!store([&](AxisConfig& c) {
            c.limitSet = 1;
            c.limitPlusLogic = item;
            c.limitMinusLogic = item;
        }))
        return std::nullopt;
    return send(Op::SET_HLMT, item, item);
}

Echo SettingOperations::setHomeLogic(std::int32_t item) {
    if (!store([&](AxisConfig& c) { c.homeSet = 1; c.homeLogic = item; })) return std::nullopt;
    return send(Op::SET_HOME_EDGE, item);
}

Echo SettingOperations::setNearHomeLogic(std::int32_t item) {
    if (!store([&](AxisConfig& c) { c.nearHomeSet = 1; c.nearHomeLogic = item; })) return std::nullopt;
    return send(Op::SET_NHOME, item);
}

Echo SettingOperations::setLimitStopMode(std::int32_t item) {
    if (!store([&](AxisConfig& c) { c.limitStopModeSet = 1; c.limitStopMode = item; })) return std::nullopt;
    return send(Op::LIMITSTOP_MODE, item);
}

// Stores the box here and leaves the logic and the single call to setInpLogic(); sending here too
// would issue SET_INPOS twice.
Echo SettingOperations::setInpEnabled(bool on, std::int32_t logicItem) {
    if (!store([&](AxisConfig& c) { c.inpEnabled = on ? 1 : 0; })) return std::nullopt;
    return setInpLogic(on, logicItem);
}

Echo SettingOperations::setInpLogic(bool boxOn, std::int32_t logicItem) {
    if (!store([&](AxisConfig& c) { c.inpLogic = logicItem; })) return std::nullopt;
    return send(Op::SET_INPOS, boxOn ? 1 : 0, logicItem);
}

// The logic is sent because SET_ALARM takes both values, but only the box is stored;
// setAlarmLogic() does the reverse.
Echo SettingOperations::setAlarmEnabled(bool on, std::int32_t logicItem) {
    if (!store([&](AxisConfig& c) { c.alarmEnabled = on ? 1 : 0; })) return std::nullopt;
    return send(Op::SET_ALARM, on ? 1 : 0, logicItem);
}

Echo SettingOperations::setAlarmLogic(bool boxOn, std::int32_t logicItem) {
    if (!store([&](AxisConfig& c) { c.alarmLogic = logicItem; })) return std::nullopt;
    return send(Op::SET_ALARM, boxOn ? 1 : 0, logicItem);
}

Echo SettingOperations::setFilter(std::uint16_t inputs, std::int32_t delayItem) {
    if (!store([&](AxisConfig& c) {
            c.filterSet = 1;
            c.filterInputs = inputs;
            c.filterDelay = delayItem;
        }))
        return std::nullopt;
    return send(Op::SET_FILTER, inputs, delayItem);
}

// No echo has more than one meaning here: no target axis, no call made, or the box was ticked and
// only stored.
Echo SettingOperations::setVringEnabled(bool on) {
    if (!store([&](AxisConfig& c) { c.vringEnabled = on ? 1 : 0; })) return std::nullopt;
    if (on) return std::nullopt;  // the value goes out with the SET button
    return send(Op::VRING_DISABLE);
}

// Leaves vringEnabled as it is; groupCall() chooses VRING_ENABLE by that field, which
// setVringEnabled() writes.
Echo SettingOperations::setRingCounter(std::int32_t value) {
    if (!store([&](AxisConfig& c) { c.vringValue = value; })) return std::nullopt;
    return send(Op::VRING_ENABLE, value);
}

Echo SettingOperations::setAvtriEnabled(bool on) {
    if (!store([&](AxisConfig& c) { c.avtriEnabled = on ? 1 : 0; })) return std::nullopt;
    return send(on ? Op::AVTRI_ENABLE : Op::AVTRI_DISABLE);
}

Echo SettingOperations::setMaxVEnabled(bool on) {
    store([&](AxisConfig& c) { c.maxVEnabled = on ? 1 : 0; });
    return std::nullopt;  // the value goes out with the SET button
}

// Marks the speed as enabled together with the value, so it need not follow setMaxVEnabled(true).
Echo SettingOperations::setMaxSpeed(std::int32_t value) {
    if (!store([&](AxisConfig& c) { c.maxVEnabled = 1; c.maxV = value; })) return std::nullopt;
    return send(Op::SET_MAX_V, value);
}

} // namespace tarvo::config
