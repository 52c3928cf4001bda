#include "platform/motion/sim/SimulatedModules.h"

namespace tarvo::motion::sim {

const SimModule* SimulatedModules::module(int card) const {
    if (card < 1 || card > 7) return nullptr;
    return &modules_[static_cast<std::size_t>(card)];
}

template <class F>
void SimulatedModules::forAxes(SimModule& m, std::int64_t mask, F f) {
    for (int i = 0; i < axisCount(m.family); ++i)
        if (mask & (1 << i)) f(m.axes[static_cast<std::size_t>(i)]);
}

bool SimulatedModules::forceInput(int card, int axis, Input input, bool on) {
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return false;
    const SimModule& m = modules_[static_cast<std::size_t>(card)];
    if (m.registered && axis >= axisCount(m.family)) return false;
    machines_[static_cast<std::size_t>(card)][static_cast<std::size_t>(axis)].forced[static_cast<std::size_t>(input)] = on;
    return true;
}

void SimulatedModules::setSensors(int card, int axis, const AxisSensors& sensors) {
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return;
    machines_[static_cast<std::size_t>(card)][static_cast<std::size_t>(axis)].sensors = sensors;
}

std::optional<SimulatedModules::Readout> SimulatedModules::readout(int card, int axis) {
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return std::nullopt;
    const SimModule& m = modules_[static_cast<std::size_t>(card)];
    if (!m.registered || axis >= axisCount(m.family)) return std::nullopt;
    const SimAxis& x = m.axes[static_cast<std::size_t>(axis)];
    Readout r;
    r.logicPosition = x.logicPosition;
    r.encoderPosition = x.encoderPosition;
    r.servoOn = x.servoOn;
    return r;
}

ActiveSignals SimulatedModules::signals(int card, int axis) const {
    ActiveSignals s;
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return s;
    const SimModule& m = modules_[static_cast<std::size_t>(card)];
    if (!m.registered || axis >= axisCount(m.family)) return s;
    const SimAxis& x = m.axes[static_cast<std::size_t>(axis)];
    const AxisMachine& mc = machines_[static_cast<std::size_t>(card)][static_cast<std::size_t>(axis)];
    const std::int64_t p = mc.position;
    for (int i = 0; i < kInputCount; ++i) {
        const auto in = static_cast<Input>(i);
        bool actuated = mc.forced[static_cast<std::size_t>(i)];
        switch (in) {
        case Input::LimitPlus: actuated = actuated || mc.sensors.limitPlus.contains(p); break;
        case Input::LimitMinus: actuated = actuated || mc.sensors.limitMinus.contains(p); break;
        case Input::NearHome: actuated = actuated || mc.sensors.nearHome.contains(p); break;
        case Input::Home: actuated = actuated || mc.sensors.home.contains(p); break;
        case Input::Index:
            actuated = actuated || mc.sensors.indexContains(p);
            break;
        case Input::InPosition: actuated = actuated || x.servoOn; break;
        default: break;
        }
        const std::uint8_t wired = mc.sensors.actuatedLevel[static_cast<std::size_t>(i)];
        const std::uint8_t level = actuated ? wired : static_cast<std::uint8_t>(1 - wired);
        s.active[static_cast<std::size_t>(i)] = level == x.activeLevel[static_cast<std::size_t>(i)];
    }
    return s;
}

void SimulatedModules::moveAssigned(int card, SimModule& m, std::initializer_list<std::int64_t> deltas) {
    std::size_t k = 0;
    for (std::int64_t d : deltas) {
        if (k >= m.assigned.size()) break;
        const int axis = m.assigned[k++];
        if (axis < 0 || axis >= axisCount(m.family)) continue;
        auto& a = m.axes[static_cast<std::size_t>(axis)];
        a.logicPosition = static_cast<std::int32_t>(a.logicPosition + d);
        if (a.servoOn) a.encoderPosition = static_cast<std::int32_t>(a.encoderPosition + d);
        machines_[static_cast<std::size_t>(card)][static_cast<std::size_t>(axis)].position += d;
    }
}

namespace {
int lowestAxis(std::int64_t mask) {
    for (int i = 0; i < 4; ++i)
        if (mask & (1 << i)) return i;
    return -1;
}
} // namespace

std::int32_t SimulatedModules::handle(Family family, Op op, const CallArgs& a) {
    const std::int64_t card = a[0];
    if (card < 1 || card > 7) return 0;
    SimModule& m = modules_[static_cast<std::size_t>(card)];
    if (op == Op::REGISTRATION) {
        m = SimModule{};
        m.registered = true;
        m.family = family;
        return 1;
    }
    // A card that was never registered, or is driven through another family, is not there.
    if (!m.registered || m.family != family) return 0;

    const std::int64_t now = clock_.nowMs();
    switch (op) {
    case Op::RESET_CARD:
        m.axes = {};
        m.assigned = {0, 1, 2};
        return 1;
    case Op::SET_LP:
        forAxes(m, a[1], [&](SimAxis& x) { x.logicPosition = static_cast<std::int32_t>(a[2]); });
        return 1;
    case Op::SET_EP:
        forAxes(m, a[1], [&](SimAxis& x) { x.encoderPosition = static_cast<std::int32_t>(a[2]); });
        return 1;
    case Op::GET_LP:
    case Op::GET_EP: {
        const int i = lowestAxis(a[1]);
        if (i < 0 || i >= axisCount(family)) return 0;
        const SimAxis& x = m.axes[static_cast<std::size_t>(i)];
        return op == Op::GET_LP ? x.logicPosition : x.encoderPosition;
    }
    case Op::FIXED_MOVE:
        for (int i = 0; i < axisCount(family); ++i) {
            if (!(a[1] & (1 << i))) continue;
            SimAxis& x = m.axes[static_cast<std::size_t>(i)];
            x.logicPosition = static_cast<std::int32_t>(x.logicPosition + a[2]);
            if (x.servoOn) x.encoderPosition = static_cast<std::int32_t>(x.encoderPosition + a[2]);
            machines_[static_cast<std::size_t>(card)][static_cast<std::size_t>(i)].position += a[2];
        }
        return 1;
    case Op::SERVO_ON:
    case Op::SERVO_OFF:
        forAxes(m, a[1], [&](SimAxis& x) { x.servoOn = op == Op::SERVO_ON; });
        return 1;
    case Op::SET_HLMT:
        forAxes(m, a[1], [&](SimAxis& x) {
            x.activeLevel[static_cast<std::size_t>(Input::LimitPlus)] = a[2] ? 1 : 0;
            x.activeLevel[static_cast<std::size_t>(Input::LimitMinus)] = a[3] ? 1 : 0;
        });
        return 1;
    case Op::SET_HOME_EDGE:
        forAxes(m, a[1], [&](SimAxis& x) { x.activeLevel[static_cast<std::size_t>(Input::Home)] = a[2] ? 1 : 0; });
        return 1;
    case Op::SET_NHOME:
        forAxes(m, a[1], [&](SimAxis& x) { x.activeLevel[static_cast<std::size_t>(Input::NearHome)] = a[2] ? 1 : 0; });
        return 1;
    case Op::SET_ENCODER:
        forAxes(m, a[1], [&](SimAxis& x) { x.activeLevel[static_cast<std::size_t>(Input::Index)] = a[4] ? 1 : 0; });
        return 1;
    case Op::SET_ALARM:
        forAxes(m, a[1], [&](SimAxis& x) {
            x.alarmEnabled = a[2] != 0;
            x.activeLevel[static_cast<std::size_t>(Input::Alarm)] = a[3] ? 1 : 0;
        });
        return 1;
    case Op::SET_INPOS:
        forAxes(m, a[1], [&](SimAxis& x) {
            x.inPositionEnabled = a[2] != 0;
            x.activeLevel[static_cast<std::size_t>(Input::InPosition)] = a[3] ? 1 : 0;
        });
        return 1;
    case Op::GET_DI_ALL:
    case Op::GET_ERROR_CODE: {
        const int i = lowestAxis(a[1]);
        if (i < 0 || i >= axisCount(family)) return 0;
        if (op == Op::GET_ERROR_CODE) return 0;
        return statusWord(family, signals(static_cast<int>(card), i));
    }
    case Op::HOME_START:
        forAxes(m, a[1], [&](SimAxis& x) { x.homeEndsAt = now + kHomeSearchMs; });
        return 1;
    case Op::HOME_WAIT:
    case Op::STOP_WAIT: {
        bool ended = true;
        forAxes(m, a[1], [&](SimAxis& x) {
            if (x.homeEndsAt >= 0 && now < x.homeEndsAt) ended = false;
        });
        return ended ? 1 : 0;
    }
    case Op::AUTO_HOME:
        clock_.pause(kHomeSearchMs);
        return 1;
    case Op::AXIS_ASSIGN:
        for (std::size_t k = 0; k < 3; ++k) m.assigned[k] = lowestAxis(a[static_cast<int>(k) + 1]);
        return 1;
    case Op::LINE_2D: moveAssigned(static_cast<int>(card), m, {a[1], a[2]}); return 1;
    case Op::LINE_3D: moveAssigned(static_cast<int>(card), m, {a[1], a[2], a[3]}); return 1;
    case Op::ARC_CW:
    case Op::ARC_CCW: moveAssigned(static_cast<int>(card), m, {a[3], a[4]}); return 1;  // ends at its end point
    case Op::CIRCLE_CW:
    case Op::CIRCLE_CCW: return 1;                             // ends where it started
    case Op::GET_CV: return 0;
    default: return 1;
    }
}

} // namespace tarvo::motion::sim
