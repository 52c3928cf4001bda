#include "platform/motion/sim/SimulatedModules.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tarvo::motion::sim {

namespace {

int lowestAxis(std::int64_t mask) {
    const auto axes = static_cast<unsigned>(mask & 15);
    return axes ? std::countr_zero(axes) : -1;
}

// Input signal delay of SET_FILTER's second value, in ms.
constexpr std::array<double, 8> kFilterDelayMs{0.0002, 0.0256, 0.0512, 1.024, 2.048, 4.096, 8.192, 16.384};

// The tenth AUTO_HOME value is the search's time limit in 10 ms units, at most one minute.
constexpr std::int64_t kAutoHomeUnitMs = 10;
constexpr std::int64_t kAutoHomeMaxMs = 60'000;
// Shorter slices notice a stop sooner but advance the module more often.
constexpr std::int64_t kAutoHomeSliceMs = 20;  // the wait's step on a real clock

} // namespace

SimulatedModules::SimulatedModules(const SimulatedModules& o, ui::Clock& clock) : SimulatedModules(o) {
    clock_ = &clock;
    observers_ = {};
    changeHook_ = nullptr;
}

void SimulatedModules::addObserver(ChangeObserver* observer) {
    if (!observer || std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
    for (ChangeObserver*& o : observers_)
        if (!o) {
            o = observer;
            return;
        }
}

void SimulatedModules::removeObserver(ChangeObserver* observer) {
    for (ChangeObserver*& o : observers_)
        if (o == observer) o = nullptr;
}

const SimModule* SimulatedModules::module(int card) const {
    if (card < 1 || card > 7) return nullptr;
    return &modules_[static_cast<std::size_t>(card)];
}

// Unlike module(), this also gives null for a card that is in range but not registered.
SimModule* SimulatedModules::present(int card) {
    if (card < 1 || card > 7) return nullptr;
    SimModule& m = modules_[static_cast<std::size_t>(card)];
    return m.registered ? &m : nullptr;
}

// Brings the whole module up to now before handing out the axis, so a caller reads or changes the
// state of this moment. The pointer is null for an absent card or an axis that the family does not
// have.
Axis* SimulatedModules::axisOf(int card, int axis) {
    SimModule* m = present(card);
    if (!m || axis < 0 || axis >= axisCount(m->family)) return nullptr;
    advance(*m, now());
    return &m->axes[static_cast<std::size_t>(axis)];
}

// Mask bits above the family's axis count are ignored: on a two-axis family, mask 15 visits axes 0
// and 1.
template <class F>
void SimulatedModules::forAxes(SimModule& m, std::int64_t mask, F f) {
    for (int i = 0; i < axisCount(m.family); ++i)
        if (mask & (1 << i)) f(m.axes[static_cast<std::size_t>(i)]);
}

namespace {
void advancePathReference(SimModule& m, double t);
} // namespace

// Works on any SimModule, also a copy outside modules_, because it uses neither watch_ nor
// changes_. It therefore takes the reference evaluation of the path.
void advanceModule(SimModule& m, double t) {
    for (Axis& x : m.axes) x.advance(t);
    if (m.interpolation.active()) advancePathReference(m, t);
}

// The axes go first and the path second, since the path then writes position and speed into the
// axes it drives.
void SimulatedModules::advance(SimModule& m, double t) {
    for (Axis& x : m.axes) x.advance(t);
    if (!m.interpolation.active()) return;
    if (referencePaths_) advancePathReference(m, t);
    else advancePath(m, t);
}

double SimulatedModules::pathClearUntil(SimModule& m, std::size_t c) {
    const Interpolation& ip = m.interpolation;
    PathWatch& w = watch_[c];
    std::uint64_t inputs = 0;
    for (int k = 0; k < ip.count(); ++k) inputs += m.axes[static_cast<std::size_t>(ip.axis(k))].inputSerial();
    if (!w.valid || w.changes != changes_[c] || w.plan != ip.serial() || w.inputs != inputs) {
        w.clearUntil = ip.clearUntil(m.lastAdvance, [&](int k, std::int64_t p, int dir) {
            return m.axes[static_cast<std::size_t>(ip.axis(k))].firstBlockedFrom(p, dir);
        });
        w.valid = true;
        w.sampledAt = kForever;
        w.changes = changes_[c];
        w.plan = ip.serial();
        w.inputs = inputs;
        w.alarm = false;
        w.place = {-1, -1, -1, -1};
        for (int k = 0; k < ip.count(); ++k) {
            const std::size_t i = static_cast<std::size_t>(ip.axis(k));
            w.place[i] = k;
            w.alarm = w.alarm || m.axes[i].faults().alarmAfter.has_value();
        }
    }
    return w.clearUntil;
}

namespace {
// What stops a path axis moving in `dir` at the path's time (software limits stop it only where it
// is, not the path), and, where the path was cut short, in the direction it would take on.
std::uint16_t pathStopCause(const Axis& x, int dir, int onward) {
    constexpr auto kHardStops = static_cast<std::uint16_t>(~(err::kSoftLimitPlus | err::kSoftLimitMinus));
    std::uint16_t cause = 0;
    if (dir != 0) cause |= x.blockedToward(dir);
    if (onward != 0 && onward != dir) cause |= x.blockedToward(onward);
    return cause & kHardStops;
}
} // namespace

// The path as the reference evaluates it, read once at time tt: the same values, found faster.
void SimulatedModules::advancePath(SimModule& m, double t) {
    Interpolation& ip = m.interpolation;
    const std::size_t c = static_cast<std::size_t>(&m - &modules_[0]);
    double end = ip.endTime();
    // The path stops where one of its axes first meets a stop signal. Before the time that
    // clearUntil gives, the reference's search cannot find that place reached, nor can an axis stand
    // where a stop signal holds it in its direction of travel.
    const bool clear = t < pathClearUntil(m, c);
    PathWatch& w = watch_[c];
    if (clear && t == w.sampledAt) return;  // read again at the same time: the axes hold it already
    double blockedAt = kForever;
    if (!clear)
        blockedAt = ip.firstBlocked(m.lastAdvance, [&](int k, std::int64_t p, int dir) {
            return m.axes[static_cast<std::size_t>(ip.axis(k))].firstBlockedFrom(p, dir);
        });
    const bool stopsEarly = blockedAt <= t && blockedAt < end;
    if (stopsEarly) end = blockedAt;
    const double tt = std::min(t, end);
    const Interpolation::Sample smp = ip.sample(tt);
    const std::array<int, 3> onward = stopsEarly ? ip.directionsOnward(tt) : std::array<int, 3>{};
    std::uint16_t cause = 0;
    for (int k = 0; k < ip.count(); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        Axis& x = m.axes[static_cast<std::size_t>(ip.axis(k))];
        x.setExternalPosition(smp.positions[i]);
        if (!clear) cause |= pathStopCause(x, smp.directions[i], onward[i]);
    }
    m.lastAdvance = tt;
    if (cause || t >= end) {
        ip.end();
        for (int k = 0; k < ip.count(); ++k) m.axes[static_cast<std::size_t>(ip.axis(k))].endExternal(cause, tt);
        return;
    }
    w.sampledAt = clear ? t : kForever;
    for (int k = 0; k < ip.count(); ++k)
        m.axes[static_cast<std::size_t>(ip.axis(k))].setExternalSpeed(k == 0 ? smp.speed : smp.axisSpeeds[static_cast<std::size_t>(k)]);
}

// What the reference gives of a path at t, when no path axis can be stopped by then, is each axis's
// position and speed there: a read of one of them needs that one alone. The others are left as
// they were; every other call evaluates the path whole at its own time (advancePath), and no
// value depends on what an earlier call evaluated, only on the time, so the next call finds what
// it would have found. The one thing an advance itself takes from the positions, a drive alarm's
// latch, rules this out on a path with an alarm fault.
bool SimulatedModules::readDuringPath(SimModule& m, double t, Op op, std::int64_t mask, std::int32_t& out) {
    Interpolation& ip = m.interpolation;
    const int axis = lowestAxis(mask);
    const bool counterOrSpeed = op == Op::GET_LP || op == Op::GET_EP || op == Op::GET_CV;
    if (!counterOrSpeed || referencePaths_ || !ip.active() || axis < 0 || axis >= axisCount(m.family)) {
        advance(m, t);
        return false;
    }
    for (Axis& x : m.axes) x.advance(t);
    const std::size_t c = static_cast<std::size_t>(&m - &modules_[0]);
    const bool clear = t < pathClearUntil(m, c);
    const PathWatch& w = watch_[c];
    const int k = w.place[static_cast<std::size_t>(axis)];
    if (!clear || w.alarm || !(t < ip.endTime()) || t == w.sampledAt) {
        advancePath(m, t);  // the path whole (or held already)
        return false;
    }
    Axis& x = m.axes[static_cast<std::size_t>(axis)];
    std::int64_t v = 0;
    if (k >= 0 && !(op == Op::GET_CV ? ip.fastSpeed(t, k, v) : ip.fastPosition(t, k, v))) {
        advancePath(m, t);
        return false;
    }
    m.lastAdvance = t;
    if (k >= 0 && op == Op::GET_CV) {
        out = static_cast<std::int32_t>(std::min<std::int64_t>(v, 2'000'000'000));  // currentSpeed's bound
        return true;
    }
    if (k >= 0) x.setExternalPosition(v);
    if (k >= 0 && op == Op::GET_LP && x.logicPositionAt(v, out)) return true;
    out = op == Op::GET_LP ? x.logicPosition() : op == Op::GET_EP ? x.encoderPosition() : x.currentSpeed();
    return true;
}

namespace {
void advancePathReference(SimModule& m, double t) {
    Interpolation& ip = m.interpolation;
    double end = ip.endTime();
    // The path stops where one of its axes first meets a stop signal.
    const double blockedAt = ip.firstBlocked(m.lastAdvance,
                                             [&](int k, std::int64_t p, int dir) {
                                                 return m.axes[static_cast<std::size_t>(ip.axis(k))].firstBlockedFrom(p, dir);
                                             });
    const bool stopsEarly = blockedAt <= t && blockedAt < end;
    if (stopsEarly) end = blockedAt;
    const double tt = std::min(t, end);
    const auto pos = ip.positions(tt);
    const std::array<int, 3> onward = stopsEarly ? ip.directionsOnward(tt) : std::array<int, 3>{};
    std::uint16_t cause = 0;
    for (int k = 0; k < ip.count(); ++k) {
        Axis& x = m.axes[static_cast<std::size_t>(ip.axis(k))];
        x.setExternalPosition(pos[static_cast<std::size_t>(k)]);
        cause |= pathStopCause(x, ip.direction(k, tt), onward[static_cast<std::size_t>(k)]);
    }
    m.lastAdvance = tt;
    if (cause || t >= end) {
        ip.end();
        for (int k = 0; k < ip.count(); ++k) m.axes[static_cast<std::size_t>(ip.axis(k))].endExternal(cause, tt);
        return;
    }
    for (int k = 0; k < ip.count(); ++k)
        m.axes[static_cast<std::size_t>(ip.axis(k))].setExternalSpeed(k == 0 ? ip.speed(tt) : ip.axisSpeed(k, tt));
}
} // namespace

// Switching off passes Force::Wired, which ends the forcing.
bool SimulatedModules::forceInput(int card, int axis, Input input, bool on) {
    return forceInput(card, axis, input, on ? Force::On : Force::Wired);
}

// Works on an unregistered module too, and then accepts all four axes. The first advance lets the
// motion up to now run with the old input; the second makes a path react to the new one at once.
bool SimulatedModules::forceInput(int card, int axis, Input input, Force force) {
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return false;
    SimModule& m = modules_[static_cast<std::size_t>(card)];
    const int count = m.registered ? axisCount(m.family) : 4;
    if (axis >= count) return false;
    beforeChange(card);
    advance(m, now());
    ++changes_[static_cast<std::size_t>(card)];
    // The emergency input is shared by the module, so forcing it on one axis forces it on every
    // axis the card has.
    if (input == Input::Emg) {
        for (int i = 0; i < count; ++i) m.axes[static_cast<std::size_t>(i)].force(input, force);
    } else {
        m.axes[static_cast<std::size_t>(axis)].force(input, force);
    }
    advance(m, now());
    afterChange(card);
    return true;
}

// The common frame for fault changes. axisOf has already advanced the module, so the motion up to
// now ran without the change, and f then works on an axis that is known to exist.
template <class F>
bool SimulatedModules::changeFaults(int card, int axis, F f) {
    Axis* x = axisOf(card, axis);
    if (!x) return false;
    beforeChange(card);  // a fault is an operator's action: watchers see the machine change now
    ++changes_[static_cast<std::size_t>(card)];
    f(*x);
    advance(modules_[static_cast<std::size_t>(card)], now());  // a path meets the machine as it is now
    afterChange(card);
    return true;
}

// A fault that faultProblem objects to is refused before watchers are told or the module is
// advanced.
bool SimulatedModules::setFault(int card, int axis, const AxisFault& fault) {
    if (faultProblem(fault)) return false;
    return changeFaults(card, axis, [&](Axis& x) { x.setFault(fault); });
}

bool SimulatedModules::clearFault(int card, int axis, FaultKind kind) {
    return changeFaults(card, axis, [&](Axis& x) { x.clearFault(kind); });
}

bool SimulatedModules::clearFaults(int card, int axis) {
    return changeFaults(card, axis, [](Axis& x) { x.clearFaults(); });
}

// Reads without advancing the module, which keeps it const; null means that the card or axis is
// not there.
const AxisFaults* SimulatedModules::faults(int card, int axis) const {
    const SimModule* m = module(card);
    if (!m || !m->registered || axis < 0 || axis >= axisCount(m->family)) return nullptr;
    return &m->axes[static_cast<std::size_t>(axis)].faults();
}

bool SimulatedModules::turnWheel(int card, int axis, std::int64_t detents) {
    const SimModule* m = present(card);
    if (!m || axis < 0 || axis >= axisCount(m->family)) return false;
    // present() has checked the card before this, so watchers are not told about a refused call.
    // axisOf repeats the same checks and cannot give null below.
    beforeChange(card);
    Axis* x = axisOf(card, axis);
    ++changes_[static_cast<std::size_t>(card)];
    x->turnWheel(detents);
    afterChange(card);
    return true;
}

// For a machine in use: the card must be registered, and the module is advanced before and after
// the change, so a path meets the moved sensors at once. setSensors does neither.
bool SimulatedModules::moveSensors(int card, int axis, const AxisSensors& sensors) {
    Axis* x = axisOf(card, axis);
    if (!x) return false;
    beforeChange(card);
    ++changes_[static_cast<std::size_t>(card)];
    x->moveSensors(sensors);
    advance(modules_[static_cast<std::size_t>(card)], now());
    afterChange(card);
    return true;
}

// Only the copy is advanced; the module itself stays at the time it was last brought to.
bool SimulatedModules::copyAtNow(int card, SimModule& into) const {
    if (card < 1 || card > 7) return false;
    into = modules_[static_cast<std::size_t>(card)];
    advanceModule(into, now());
    return true;
}

// Accepts any of the four axes even before registration, so a machine can be described before a
// program registers its cards. The raised change count makes a running path search again at the
// next advance.
void SimulatedModules::setSensors(int card, int axis, const AxisSensors& sensors) {
    if (card < 1 || card > 7 || axis < 0 || axis > 3) return;
    beforeChange(card);
    modules_[static_cast<std::size_t>(card)].axes[static_cast<std::size_t>(axis)].machine().sensors = sensors;
    ++changes_[static_cast<std::size_t>(card)];
    afterChange(card);
}

// Not const, because axisOf advances the module; the fields therefore all belong to the same
// moment.
std::optional<SimulatedModules::Readout> SimulatedModules::readout(int card, int axis) {
    Axis* x = axisOf(card, axis);
    if (!x) return std::nullopt;
    Readout r;
    r.logicPosition = x->logicPosition();
    r.encoderPosition = x->encoderPosition();
    r.speed = x->currentSpeed();
    r.busy = x->busy();
    r.servoOn = x->servoOn();
    return r;
}

ActiveSignals SimulatedModules::signals(int card, int axis) {
    Axis* x = axisOf(card, axis);
    return x ? x->signals() : ActiveSignals{};
}

// Starts a home search on the masked axes and returns only when they have finished, were stopped,
// or ran out of time. The result is 1 only if the wait was not cut short and no masked axis is
// left searching or with a home search error.
std::int32_t SimulatedModules::autoHome(SimModule& m, const CallArgs& a) {
    const double t0 = now();
    bool any = false;
    forAxes(m, a[1], [&](Axis& x) {
        AxisSettings& s = x.settings();
        s.homeCodes = {static_cast<int>(a[2]), static_cast<int>(a[3]), static_cast<int>(a[4]), static_cast<int>(a[5])};
        s.homeOffset = a[6];
        // The call runs the whole search by its own values: a T-curve at the A set before it.
        if (x.startHomeSearch(static_cast<double>(a[7]), static_cast<double>(a[8]), true)) any = true;
    });
    // No axis accepted the search, so there is nothing to wait for.
    if (!any) return 0;
    // A value of 500 gives 5000 ms; 0 is raised to 10 ms, and 9000 is cut from 90000 to 60000 ms.
    const std::int64_t limitMs = std::clamp<std::int64_t>(a[9] * kAutoHomeUnitMs, kAutoHomeUnitMs, kAutoHomeMaxMs);
    // Look ahead on copies to learn when the searches end; then let that much time pass.
    double endAt = t0;
    // One search that outlasts the limit makes the wait last the full limit. Otherwise the latest
    // end counts: searches ending 640 and 812.3 ms after t0 give a wait of 813 ms.
    bool ended = true;
    forAxes(m, a[1], [&](Axis& x) {
        if (!x.searching()) return;
        Axis ahead = x;
        ahead.advance(t0 + static_cast<double>(limitMs));
        if (ahead.searching()) ended = false;
        else endAt = std::max(endAt, ahead.searchEndedAt());
    });
    const auto waitMs = static_cast<std::int64_t>(ended ? std::ceil(endAt - t0) : static_cast<double>(limitMs));
    // On a real clock the wait goes in slices: the desktop keeps its windows live inside a pause,
    // and a STOP_SLOWLY given there ends the call once the axes stand still.
    const std::int64_t slice = clock_->isVirtual() ? std::max<std::int64_t>(waitMs, 1) : kAutoHomeSliceMs;
    const double deadline = t0 + static_cast<double>(waitMs);
    bool stopped = false;
    for (;;) {
        const double left = deadline - now();
        if (left <= 0) break;
        // Rounding up keeps a remainder below 1 ms from becoming a pause of 0, which might never
        // reach the deadline.
        clock_->pause(static_cast<int>(std::min(static_cast<double>(slice), std::ceil(left))));
        // Comes before the check for standing axes, so that searches which end by the deadline are
        // not taken for stopped ones.
        if (now() >= deadline) break;
        advance(m, now());
        bool moving = false;
        forAxes(m, a[1], [&](Axis& x) { moving = moving || x.searching() || x.busy(); });
        if (!moving) {
            stopped = true;
            break;
        }
    }
    // Advances to the deadline and not to now(), so a pause that lasted too long does not give the
    // searches extra time.
    if (!stopped) advance(m, deadline);
    bool allFound = !stopped;
    forAxes(m, a[1], [&](Axis& x) {
        // Still searching here means that the time ran out; the axis is stopped with the home
        // search error.
        if (x.searching()) {
            x.stopAtOnce(err::kHomeSearch);
            allFound = false;
        }
        if (x.errorCode() & err::kHomeSearch) allFound = false;
    });
    return allFound ? 1 : 0;
}

// Checks the assigned axes, builds the path, and hands the axes over to it last, so a refusal (0)
// leaves them as they were. An axis must exist, stand still and be assigned only once among those
// the path uses.
std::int32_t SimulatedModules::startInterpolation(SimModule& m, Op op, const CallArgs& a) {
    if (m.interpolation.active()) return 0;
    const int count = op == Op::LINE_3D ? 3 : 2;
    std::array<int, 3> axes{-1, -1, -1};
    std::array<std::int64_t, 3> start{};
    for (int k = 0; k < count; ++k) {
        const int ax = m.assigned[static_cast<std::size_t>(k)];
        if (ax < 0 || ax >= axisCount(m.family)) return 0;
        for (int j = 0; j < k; ++j)
            if (axes[static_cast<std::size_t>(j)] == ax) return 0;
        const Axis& x = m.axes[static_cast<std::size_t>(ax)];
        if (x.busy()) return 0;
        axes[static_cast<std::size_t>(k)] = ax;
        start[static_cast<std::size_t>(k)] = x.pulsePosition();
    }
    // The first assigned axis sets the speed range for the whole path, capped at kTopSpeed.
    const Axis& first = m.axes[static_cast<std::size_t>(axes[0])];
    const Rates r = m.vector.rates(std::min(first.settings().speedRange, kTopSpeed));
    const double t = now();
    Interpolation& ip = m.interpolation;
    std::array<std::int64_t, 3> delta{};
    switch (op) {
    case Op::LINE_2D:
    case Op::LINE_3D:
        for (int k = 0; k < count; ++k) delta[static_cast<std::size_t>(k)] = a[k + 1];
        // A line is refused if an axis that has to move is blocked in its direction. With deltas
        // 500 and 0, only the first axis is asked, towards plus.
        for (int k = 0; k < count; ++k) {
            const std::int64_t d = delta[static_cast<std::size_t>(k)];
            if (d != 0 && m.axes[static_cast<std::size_t>(axes[static_cast<std::size_t>(k)])].blockedToward(d > 0 ? 1 : -1))
                return 0;
        }
        ip.startLine(r, axes, count, start, delta, t);
        break;
    case Op::ARC_CW:
    case Op::ARC_CCW:
        if (!ip.startArc(r, axes, start, a[1], a[2], a[3], a[4], op == Op::ARC_CCW, false, t)) return 0;
        break;
    default:
        if (!ip.startArc(r, axes, start, a[1], a[2], 0, 0, op == Op::CIRCLE_CCW, true, t)) return 0;
        break;
    }
    // A path without any distance counts as done, and no axis is handed over.
    if (!ip.active()) return 1;  // nothing to travel
    for (int k = 0; k < count; ++k) {
        Axis& x = m.axes[static_cast<std::size_t>(axes[static_cast<std::size_t>(k)])];
        // Emergency stop and alarm refuse the path on any of its axes, also one that would not
        // move. For arcs, other stop signals are left to the search in advance.
        if (x.blockedToward(1) & (err::kEmg | err::kAlarm)) {
            ip.end();
            return 0;
        }
    }
    for (int k = 0; k < count; ++k) m.axes[static_cast<std::size_t>(axes[static_cast<std::size_t>(k)])].beginExternal();
    // Evaluates the path at its start time, so the axes take over its values at once; a path that
    // is blocked right there ends here, yet the call still answers 1.
    advance(m, t);
    return 1;
}

std::int32_t SimulatedModules::handle(Family family, Op op, const CallArgs& a) {
    if (op == Op::GET_DI_ALL || op == Op::GET_ERROR_CODE) {
        // The status reads of a card at rest: its kept answers while they hold.
        const std::uint64_t slot = static_cast<std::uint64_t>(a[0]) - 1;
        if (slot < 7) {
            const RestAnswers& r = rest_[slot + 1];
            const int axis = lowestAxis(a[1]);
            if (axis >= 0 && (r.known >> axis & 1) && r.family == family) {
                const auto i = static_cast<std::size_t>(axis);
                const std::int32_t kept = op == Op::GET_DI_ALL ? r.status[i] : r.error[i];
                // With no event to come they hold at any time: the clock need not be read.
                if (r.until == kForever) return kept;
                return keptBefore(kept, r.until, family, op, a);
            }
        }
        return statusRead(family, op, a);
    }
    return dispatch(family, op, a);
}

std::int32_t SimulatedModules::keptBefore(std::int32_t kept, double until, Family family, Op op, const CallArgs& a) {
    return now() < until ? kept : statusRead(family, op, a);
}

std::int32_t SimulatedModules::dispatch(Family family, Op op, const CallArgs& a) {
    const bool changes = !isRead(op);
    const int card = a[0] >= 1 && a[0] <= 7 ? static_cast<int>(a[0]) : 0;
    if (changes && card) beforeChange(card);
    const std::int32_t result = handleCall(family, op, a);
    if (changes && card) {
        ++changes_[static_cast<std::size_t>(card)];
        afterChange(card);
    }
    return result;
}

std::int32_t SimulatedModules::statusRead(Family family, Op op, const CallArgs& a) {
    if (referenceStatus_) return handleCall(family, op, a);
    // As handleCall reads: the card brought to t (during a path too, as for any read but of a
    // counter or the speed), then the lowest axis of the mask read.
    const std::int64_t card = a[0];
    if (card < 1 || card > 7) return 0;
    SimModule& m = modules_[static_cast<std::size_t>(card)];
    if (!m.registered || m.family != family) return 0;
    const double t = now();
    advance(m, t);
    const int axis = lowestAxis(a[1]);
    if (axis < 0 || axis >= axisCount(family)) return 0;
    const Axis& x = m.axes[static_cast<std::size_t>(axis)];
    const bool status = op == Op::GET_DI_ALL;
    const std::uint16_t word = status ? statusWord(family, x.signals()) : x.errorCode();
    // At rest, both words hold until the first event of the card's axes.
    if (m.interpolation.active()) return word;
    RestAnswers& r = rest_[static_cast<std::size_t>(card)];
    if (!(r.known && r.family == family && t < r.until)) {
        if (r.known) r.known = 0;  // written only when set: the reads of a card that drives leave it clean
        double until = kForever;
        for (int i = 0; i < axisCount(family); ++i) {
            until = std::min(until, m.axes[static_cast<std::size_t>(i)].quietUntil());
            if (!(t < until)) return word;  // an axis drives: the card is not at rest
        }
        r.until = until;
        r.family = family;
    }
    const std::size_t i = static_cast<std::size_t>(axis);
    r.status[i] = status ? word : statusWord(family, x.signals());
    r.error[i] = status ? x.errorCode() : word;
    r.known = static_cast<std::uint8_t>(r.known | 1u << axis);
    return word;
}

std::int32_t SimulatedModules::handleCall(Family family, Op op, const CallArgs& a) {
    const std::int64_t card = a[0];
    if (card < 1 || card > 7) return 0;
    SimModule& m = modules_[static_cast<std::size_t>(card)];
    const double t = now();
    if (op == Op::REGISTRATION) {
        if (m.registered && m.family == family) advance(m, t);
        m.registered = true;
        m.family = family;
        for (Axis& x : m.axes) x.reset(t);
        m.assigned = {0, 1, 2};
        m.vector = {};
        m.interpolation = {};
        for (Axis& x : m.axes) x.settings().separateDecelJerk = family != Family::mcx2MF;
        return 1;
    }
    // A card that was never registered, or is driven through another family, is not there.
    if (!m.registered || m.family != family) return 0;
    std::int32_t value = 0;
    if (!m.interpolation.active() || referencePaths_) advance(m, t);
    else if (readDuringPath(m, t, op, a[1], value)) return value;  // else the module is at t now

    const std::int64_t mask = a[1];
    auto each = [&](auto f) {
        forAxes(m, mask, f);
        return 1;
    };
    auto read = [&](auto f) -> std::int32_t {
        const int i = lowestAxis(mask);
        if (i < 0 || i >= axisCount(family)) return 0;
        return f(m.axes[static_cast<std::size_t>(i)]);
    };
    auto speedSetting = [&](auto f) {
        forAxes(m, mask, [&](Axis& x) {
            f(x.settings());
            x.speedChanged();
        });
        return 1;
    };

    switch (op) {
    case Op::RESET_CARD:
        m.interpolation = {};
        for (Axis& x : m.axes) {
            x.reset(t);
            x.settings().separateDecelJerk = family != Family::mcx2MF;
        }
        m.assigned = {0, 1, 2};
        m.vector = {};
        return 1;
    case Op::SET_PULSE_MODE: return a[2] <= 5 ? 1 : 0;  // the pulse form does not change the motion
    case Op::SET_HLMT:
        return each([&](Axis& x) {
            x.settings().activeLevel[static_cast<std::size_t>(Input::LimitPlus)] = a[2] ? 1 : 0;
            x.settings().activeLevel[static_cast<std::size_t>(Input::LimitMinus)] = a[3] ? 1 : 0;
        });
    case Op::SET_HOME_EDGE:
        return each([&](Axis& x) { x.settings().activeLevel[static_cast<std::size_t>(Input::Home)] = a[2] ? 1 : 0; });
    case Op::SET_NHOME:
        return each([&](Axis& x) { x.settings().activeLevel[static_cast<std::size_t>(Input::NearHome)] = a[2] ? 1 : 0; });
    case Op::SET_ENCODER:
        return each([&](Axis& x) {
            x.setEncoder(static_cast<int>(a[2]), static_cast<int>(a[3]));
            x.settings().activeLevel[static_cast<std::size_t>(Input::Index)] = a[4] ? 1 : 0;
        });
    case Op::SET_ALARM:
        return each([&](Axis& x) {
            x.settings().alarmEnabled = a[2] != 0;
            x.settings().activeLevel[static_cast<std::size_t>(Input::Alarm)] = a[3] ? 1 : 0;
            if (x.settings().alarmEnabled && x.signals()[Input::Alarm] && x.busy()) x.stopAtOnce(err::kAlarm);
            x.alarmSettingChanged();
        });
    case Op::SET_INPOS:
        return each([&](Axis& x) {
            x.settings().inPositionEnabled = a[2] != 0;
            x.settings().activeLevel[static_cast<std::size_t>(Input::InPosition)] = a[3] ? 1 : 0;
        });
    case Op::LIMITSTOP_MODE: return each([&](Axis& x) { x.settings().limitDecelerates = a[2] != 0; });
    case Op::SET_FILTER:
        return each([&](Axis& x) {
            x.settings().filterGroups = static_cast<std::uint16_t>(a[2]);
            const std::int64_t i = a[3];
            x.settings().filterDelayMs = i >= 0 && i < 8 ? kFilterDelayMs[static_cast<std::size_t>(i)] : 0;
        });
    case Op::SET_MAX_V:
        if (a[2] < 1) return 0;  // refused: the speed range stays
        return speedSetting([&](AxisSettings& s) { s.speedRange = a[2]; });
    case Op::VRING_ENABLE:
        if (a[2] < 1) return 0;
        return each([&](Axis& x) { x.setRing(a[2]); });
    case Op::VRING_DISABLE: return each([&](Axis& x) { x.setRing(std::nullopt); });
    case Op::SET_SV: return speedSetting([&](AxisSettings& s) { s.startSpeed = a[2]; });
    case Op::SET_V: return speedSetting([&](AxisSettings& s) { s.driveSpeed = a[2]; });
    case Op::SET_A: return speedSetting([&](AxisSettings& s) { s.acceleration = a[2]; });
    case Op::SET_D: return speedSetting([&](AxisSettings& s) { s.deceleration = a[2]; });
    case Op::SET_K: return speedSetting([&](AxisSettings& s) { s.jerk = a[2]; });
    case Op::SET_L: return speedSetting([&](AxisSettings& s) { s.decelJerk = a[2]; });
    case Op::SET_AO: return speedSetting([&](AxisSettings& s) { s.offsetPulses = a[2]; });
    case Op::SET_HV: return each([&](Axis& x) { x.settings().homeSpeed = a[2]; });
    case Op::NORMAL_SPEED:
        if (a[2] < 0 || a[2] > 3) return 0;
        return each([&](Axis& x) { x.settings().speedMode = static_cast<int>(a[2]); });
    case Op::AVTRI_ENABLE:
    case Op::AVTRI_DISABLE:
        return speedSetting([&](AxisSettings& s) { s.trianglePrevention = op == Op::AVTRI_ENABLE; });
    case Op::SET_LP: return each([&](Axis& x) { x.setLogicPosition(a[2]); });
    case Op::SET_EP: return each([&](Axis& x) { x.setEncoderPosition(a[2]); });
    case Op::SERVO_ON:
    case Op::SERVO_OFF: return each([&](Axis& x) { x.setServo(op == Op::SERVO_ON); });
    case Op::FIXED_MOVE: {
        bool ok = false;
        forAxes(m, mask, [&](Axis& x) { ok = x.fixedMove(a[2]) || ok; });
        return ok ? 1 : 0;
    }
    case Op::CONTINUE_MOVE: {
        bool ok = false;
        forAxes(m, mask, [&](Axis& x) { ok = x.continuousMove(a[2]) || ok; });
        return ok ? 1 : 0;
    }
    case Op::EXD_MP: return each([&](Axis& x) { x.setPulser(a[2]); });
    case Op::EXD_DISABLE: return each([&](Axis& x) { x.setPulser(std::nullopt); });
    case Op::STOP_SLOWLY: {
        Interpolation& ip = m.interpolation;
        if (ip.active())
            for (int k = 0; k < ip.count(); ++k)
                if (mask & (1 << ip.axis(k))) {
                    ip.stop(m.vector.rates(std::min(m.axes[static_cast<std::size_t>(ip.axis(0))].settings().speedRange, kTopSpeed)), t);
                    break;
                }
        return each([&](Axis& x) { x.stopSlowly(); });
    }
    case Op::CLEAR_STOP:
        for (Axis& x : m.axes) x.clearStop();
        return 1;
    case Op::GET_LP: return read([](Axis& x) { return x.logicPosition(); });
    case Op::GET_EP: return read([](Axis& x) { return x.encoderPosition(); });
    case Op::GET_CV: return read([](Axis& x) { return x.currentSpeed(); });
    case Op::GET_DI_ALL: return read([&](Axis& x) -> std::int32_t { return statusWord(family, x.signals()); });
    case Op::GET_ERROR_CODE: return read([](Axis& x) -> std::int32_t { return x.errorCode(); });
    case Op::SET_HOME_MODE:
        return each([&](Axis& x) {
            x.settings().homeCodes = {static_cast<int>(a[2]), static_cast<int>(a[3]), static_cast<int>(a[4]),
                                      static_cast<int>(a[5])};
            x.settings().homeOffset = a[6];
        });
    case Op::HOME_START: {
        bool ok = false;
        forAxes(m, mask, [&](Axis& x) {
            ok = x.startHomeSearch(static_cast<double>(x.settings().driveSpeed),
                                   static_cast<double>(x.settings().homeSpeed)) || ok;
        });
        return ok ? 1 : 0;
    }
    case Op::HOME_WAIT: {
        bool ended = true;
        forAxes(m, mask, [&](Axis& x) { ended = ended && !x.searching(); });
        return ended ? 1 : 0;
    }
    case Op::STOP_WAIT: {
        bool ended = true;
        forAxes(m, mask, [&](Axis& x) { ended = ended && !x.searching() && !x.busy(); });
        return ended ? 1 : 0;
    }
    case Op::AUTO_HOME: return autoHome(m, a);
    case Op::AXIS_ASSIGN:
        for (std::size_t k = 0; k < 3; ++k) m.assigned[k] = lowestAxis(a[static_cast<int>(k) + 1]);
        return 1;
    case Op::VECTOR_SPEED:
        if (a[1] < 0 || a[1] > 11) return 0;
        m.vector.mode = static_cast<int>(a[1]);
        return 1;
    case Op::SET_VSV: m.vector.startSpeed = a[1]; return 1;
    case Op::SET_VV: m.vector.driveSpeed = a[1]; return 1;
    case Op::SET_VA: m.vector.acceleration = a[1]; return 1;
    case Op::SET_VD: m.vector.deceleration = a[1]; return 1;
    case Op::SET_VK: m.vector.jerk = a[1]; return 1;
    case Op::SET_VL: m.vector.decelJerk = a[1]; return 1;
    case Op::SET_VAO: m.vector.offsetPulses = a[1]; return 1;
    case Op::LINE_2D:
    case Op::LINE_3D:
    case Op::ARC_CW:
    case Op::ARC_CCW:
    case Op::CIRCLE_CW:
    case Op::CIRCLE_CCW: return startInterpolation(m, op, a);
    default: return 1;
    }
}

} // namespace tarvo::motion::sim
