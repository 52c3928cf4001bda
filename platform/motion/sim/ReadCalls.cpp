#include "platform/motion/sim/ReadCalls.h"

#include "platform/motion/sim/SimulatedModules.h"

#include <algorithm>
#include <utility>

namespace tarvo::motion::sim {

namespace {
std::int32_t read(CallHandler& calls, Family family, Op op, int card, int axis) {
    return calls.handle(family, op, converted(family, op, {card, std::int64_t{1} << axis}));
}
} // namespace

AxisReading readAxis(CallHandler& calls, Family family, int card, int axis, bool status) {
    AxisReading r;
    r.logicPosition = read(calls, family, Op::GET_LP, card, axis);
    r.encoderPosition = read(calls, family, Op::GET_EP, card, axis);
    r.speed = read(calls, family, Op::GET_CV, card, axis);
    if (status) {
        r.status = static_cast<std::uint16_t>(read(calls, family, Op::GET_DI_ALL, card, axis) & 0xFFFF);
        r.errorCode = static_cast<std::uint16_t>(read(calls, family, Op::GET_ERROR_CODE, card, axis) & 0xFFFF);
    }
    return r;
}

ReadCallInspection::ReadCallInspection(std::string backendName, CallHandler& calls, FamilyOf familyOf)
    : backend_(std::move(backendName)), calls_(calls), familyOf_(std::move(familyOf)) {}

const ModuleView& ReadCallInspection::look(int card) {
    view_ = ModuleView{};
    const std::optional<Family> family = card >= 1 && card <= 7 ? familyOf_(card) : std::nullopt;
    if (!family) return view_;
    view_.present = true;
    view_.family = *family;
    view_.axisCount = SimulatedModules::axisCount(*family);
    for (int a = 0; a < view_.axisCount; ++a) {
        const AxisReading r = readAxis(calls_, *family, card, a, true);
        const ActiveSignals s = signalsOf(*family, r.status);
        AxisView& v = view_.axes[static_cast<std::size_t>(a)];
        v.logicPosition = r.logicPosition;
        v.encoderPosition = r.encoderPosition;
        v.speed = r.speed;
        v.busy = s.busy;
        v.activity = activityOf(s, r.errorCode, false);
        for (int i = 0; i < kInputCount; ++i) {
            InputView& in = v.inputs[static_cast<std::size_t>(i)];
            in.sensed = in.actuated = in.active = s.active[static_cast<std::size_t>(i)];
        }
    }
    view_.emg = view_.axes[0].input(Input::Emg).active;
    return view_;
}

ReadCallSampleSource::ReadCallSampleSource(CallHandler& calls, FamilyOf familyOf, ui::Clock& clock,
                                           std::size_t maxPending)
    : calls_(calls), familyOf_(std::move(familyOf)), clock_(clock), maxPending_(std::max<std::size_t>(1, maxPending)) {}

void ReadCallSampleSource::watch(const std::vector<AxisRef>& axes) {
    std::vector<std::int64_t> readAt(axes.size(), -1);
    for (std::size_t i = 0; i < axes.size(); ++i)
        if (auto it = std::find(axes_.begin(), axes_.end(), axes[i]); it != axes_.end())
            readAt[i] = readAt_[static_cast<std::size_t>(it - axes_.begin())];
    axes_ = axes;
    readAt_ = std::move(readAt);
    if (axes_.empty()) {
        pending_.clear();  // nothing watched keeps nothing
        return;
    }
    const std::int64_t now = clock_.nowMs();
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (readAt_[i] < 0) read(i, now);
}

void ReadCallSampleSource::poll() {
    const std::int64_t now = clock_.nowMs();
    for (std::size_t i = 0; i < axes_.size(); ++i) read(i, now);
}

void ReadCallSampleSource::read(std::size_t i, std::int64_t now) {
    if (readAt_[i] >= now) return;
    readAt_[i] = now;
    const AxisRef& a = axes_[i];
    if (a.axis < 0 || a.axis > 3) return;
    const std::optional<Family> family = a.card >= 1 && a.card <= 7 ? familyOf_(a.card) : std::nullopt;
    if (!family || a.axis >= SimulatedModules::axisCount(*family)) return;
    const AxisReading r = readAxis(calls_, *family, a.card, a.axis, false);
    pending_.push_back({a, now, r.logicPosition, r.encoderPosition, r.speed});
    while (pending_.size() > maxPending_) pending_.pop_front();
}

void ReadCallSampleSource::take(std::vector<AxisSample>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

} // namespace tarvo::motion::sim
