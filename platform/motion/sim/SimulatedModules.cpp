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

void SimulatedModules::moveAssigned(SimModule& m, std::initializer_list<std::int64_t> deltas) {
    std::size_t k = 0;
    for (std::int64_t d : deltas) {
        if (k >= m.assigned.size()) break;
        const int axis = m.assigned[k++];
        if (axis < 0 || axis >= axisCount(m.family)) continue;
        auto& a = m.axes[static_cast<std::size_t>(axis)];
        a.logicPosition = static_cast<std::int32_t>(a.logicPosition + d);
        a.encoderPosition = static_cast<std::int32_t>(a.encoderPosition + d);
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
        forAxes(m, a[1], [&](SimAxis& x) {
            x.logicPosition = static_cast<std::int32_t>(x.logicPosition + a[2]);
            x.encoderPosition = static_cast<std::int32_t>(x.encoderPosition + a[2]);
        });
        return 1;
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
    case Op::LINE_2D: moveAssigned(m, {a[1], a[2]}); return 1;
    case Op::LINE_3D: moveAssigned(m, {a[1], a[2], a[3]}); return 1;
    case Op::ARC_CW:
    case Op::ARC_CCW: moveAssigned(m, {a[3], a[4]}); return 1;  // ends at its end point
    case Op::CIRCLE_CW:
    case Op::CIRCLE_CCW: return 1;                             // ends where it started
    case Op::GET_CV:
    case Op::GET_DI_ALL:
    case Op::GET_ERROR_CODE: return 0;
    default: return 1;
    }
}

} // namespace tarvo::motion::sim
