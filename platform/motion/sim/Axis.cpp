#include "platform/motion/sim/Axis.h"
#include "platform/motion/sim/MovePlan.h"

#include <algorithm>
#include <cmath>

namespace tarvo::motion::sim {

namespace {

// A pulse counts once the profile's distance is within this much of it: far below a pulse, above
// the rounding of distances up to 2^31 pulses.
constexpr double kEps = kPulseEps;
constexpr std::int64_t kUnbounded = std::int64_t{1} << 62;
constexpr int kMaxEventsPerInstant = 64;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Filter groups by input: 1 EMG, LMT, ORG, SD; 2 INDEX; 4 INP, ALM.
std::uint16_t filterGroupOf(Input in) {
    switch (in) {
    case Input::Index: return 2;
    case Input::InPosition:
    case Input::Alarm: return 4;
    default: return 1;
    }
}

std::uint16_t limitBit(int dir) { return dir > 0 ? err::kLimitPlus : err::kLimitMinus; }

} // namespace

void Axis::reset(double nowMs) {
    advance(nowMs);
    const std::int64_t p = positionNow();
    drive_ = Drive::Idle;
    machine_.position = p;
    s_ = AxisSettings{};
    search_ = {};
    pendingTarget_.reset();
    latched_ = 0;
    servoOn_ = true;
    lpOffset_ = -p;
    servoOffAccum_ = 0;
    frozenSource_ = feedAt(mechAt(p));  // p itself on a sound machine
    epBase_ = 0;
    srcBase_ = frozenSource_;
    speedNow_ = 0;
    nextAt_ = kForever;
    next_ = Event::None;
}

// ---- time ------------------------------------------------------------------------------------

void Axis::advance(double t) {
    if (t < now_) t = now_;
    // Nothing due: the common case of a read. A move's position and speed are found when a read
    // asks for them.
    if (pendingForces_.empty() && nextAt_ > t) {
        now_ = t;
        if (drive_ == Drive::Idle) speedNow_ = 0;
        latchAlarm();
        return;
    }
    int sameInstant = 0;
    double lastAt = -1;
    for (;;) {
        double forceAt = kForever;
        std::size_t forceIx = 0;
        for (std::size_t i = 0; i < pendingForces_.size(); ++i)
            if (pendingForces_[i].at < forceAt) {
                forceAt = pendingForces_[i].at;
                forceIx = i;
            }
        const double te = std::min(nextAt_, forceAt);
        if (te > t) break;
        now_ = std::max(now_, te);
        if (now_ == lastAt) {
            if (++sameInstant > kMaxEventsPerInstant) {  // a search that cannot make progress
                if (search_.active) searchEnd(err::kHomeSearch);
                stopAtOnce(0);
                continue;
            }
        } else {
            sameInstant = 0;
            lastAt = now_;
        }
        ++events_;
        if (forceAt <= nextAt_) {
            const PendingForce f = pendingForces_[forceIx];
            pendingForces_.erase(pendingForces_.begin() + static_cast<std::ptrdiff_t>(forceIx));
            machine_.forced[static_cast<std::size_t>(f.input)] = f.force;
            ++inputSerial_;
            handle(Event::Forced);
        } else {
            handle(next_);
        }
    }
    now_ = t;
    if (drive_ == Drive::Idle) speedNow_ = 0;
    latchAlarm();
}

Axis::Sample Axis::sample(double t) const {
    if (drive_ != Drive::Move) return {0, 0, 0};
    const double tau = (t - mo_.t0) / 1000;
    const Kinematics k = mo_.plan.at(tau);
    double n = std::floor(mo_.f0 + k.s + kEps);
    if (n < 0) n = 0;
    std::int64_t pulses = n >= static_cast<double>(mo_.maxPulses) ? mo_.maxPulses : static_cast<std::int64_t>(n);
    const bool ended = tau >= mo_.plan.duration();
    return {pulses, ended ? 0 : k.v, ended ? 0 : k.a};
}

std::int64_t Axis::positionNow() const {
    if (drive_ != Drive::Move) return machine_.position;
    if (cache_.at != now_ || cache_.serial != serial_) {
        std::int64_t n = 0;
        if (referenceReads_ || !fastPulses(n)) n = sample(now_).pulses;
        cache_ = {now_, serial_, n};
    }
    return mo_.m0 + mo_.dir * cache_.pulses;
}

void Axis::setPlan(const Plan& plan) {
    mo_.plan = plan;
    reader_.forget();
    ++serial_;
}

// ---- readouts --------------------------------------------------------------------------------

std::int64_t Axis::logicRaw() const { return lpOffset_ + positionNow(); }

std::int32_t Axis::logicPosition() const {
    const std::int64_t raw = logicRaw();
    if (s_.ring) return wrap32(floorMod(raw, *s_.ring));
    return wrap32(raw);
}

std::int32_t Axis::currentSpeed() const {
    if (drive_ == Drive::Idle) return 0;
    if (drive_ == Drive::External) return static_cast<std::int32_t>(std::llround(std::min(speedNow_, 2.0e9)));
    // The speed the pulses run at; the plans themselves hold a move at SV or above.
    std::int32_t v = 0;
    if (!referenceReads_ && fastSpeed(v)) return v;
    return static_cast<std::int32_t>(std::llround(std::clamp(sample(now_).v, 1.0, 2.0e9)));
}

bool Axis::actuatedAt(Input in, std::int64_t p) const {
    switch (machine_.forced[static_cast<std::size_t>(in)]) {
    case Force::On: return true;
    case Force::Off: return false;
    case Force::Wired: break;
    }
    return sensedAt(in, p);
}

bool Axis::sensedAt(Input in, std::int64_t pulses) const {
    const AxisSensors& sn = machine_.sensors;
    const std::int64_t p = mechAt(pulses);  // the switches sit on the machine
    switch (in) {
    case Input::LimitPlus: return sn.limitPlus.contains(p);
    case Input::LimitMinus: return sn.limitMinus.contains(p);
    case Input::NearHome: return sn.nearHome.contains(p);
    case Input::Home: return sn.home.contains(p);
    case Input::Index: return sn.indexContains(p);
    // The drive reports in position while its servo is on, the axis stands still and it is not in alarm.
    case Input::InPosition: return servoOn_ && drive_ == Drive::Idle && !actuatedAt(Input::Alarm, pulses);
    case Input::Alarm: return alarmAt(pulses);
    default: return false;
    }
}

bool Axis::activeAt(Input in, std::int64_t p) const {
    const std::uint8_t wired = machine_.sensors.actuatedLevel[static_cast<std::size_t>(in)];
    const std::uint8_t level = actuatedAt(in, p) ? wired : static_cast<std::uint8_t>(1 - wired);
    return level == s_.activeLevel[static_cast<std::size_t>(in)];
}

ActiveSignals Axis::signals() const {
    ActiveSignals s;
    const std::int64_t p = positionNow();
    for (int i = 0; i < kInputCount; ++i) s.active[static_cast<std::size_t>(i)] = activeAt(static_cast<Input>(i), p);
    for (const Input in : {Input::LimitPlus, Input::LimitMinus})  // the status word reads a chatter
        if (machine_.forced[static_cast<std::size_t>(in)] == Force::Wired && chatterReleased(in))
            s.active[static_cast<std::size_t>(in)] = !s.active[static_cast<std::size_t>(in)];
    s.busy = drive_ != Drive::Idle;
    return s;
}

std::uint16_t Axis::errorCode() const {
    std::uint16_t e = latched_;
    const AxisSensors& sn = machine_.sensors;
    const std::int64_t lp = logicRaw();
    if (sn.softLimitPlus && lp >= *sn.softLimitPlus) e |= err::kSoftLimitPlus;
    if (sn.softLimitMinus && lp <= *sn.softLimitMinus) e |= err::kSoftLimitMinus;
    return e;
}

std::uint16_t Axis::blockedToward(int dir) const { return blockedAt(positionNow(), dir); }

std::uint16_t Axis::blockedAt(std::int64_t p, int dir) const {
    std::uint16_t bits = 0;
    if (activeAt(Input::Emg, p)) bits |= err::kEmg;
    if (s_.alarmEnabled && activeAt(Input::Alarm, p)) bits |= err::kAlarm;
    if (activeAt(dir > 0 ? Input::LimitPlus : Input::LimitMinus, p)) bits |= limitBit(dir);
    const AxisSensors& sn = machine_.sensors;
    const std::int64_t lp = lpOffset_ + p;
    if (dir > 0 && sn.softLimitPlus && lp >= *sn.softLimitPlus) bits |= err::kSoftLimitPlus;
    if (dir < 0 && sn.softLimitMinus && lp <= *sn.softLimitMinus) bits |= err::kSoftLimitMinus;
    return bits;
}

std::optional<std::int64_t> Axis::firstBlockedFrom(std::int64_t p, int dir) const {
    if (blockedAt(p, dir)) return p;
    std::optional<std::int64_t> best;
    auto take = [&](std::int64_t q) {
        if ((q - p) * dir > 0 && (!best || (q - *best) * dir < 0)) best = q;
    };
    const AxisSensors& sn = machine_.sensors;
    const Input lim = dir > 0 ? Input::LimitPlus : Input::LimitMinus;
    const std::size_t li = static_cast<std::size_t>(lim);
    const SensorSpan& span = dir > 0 ? sn.limitPlus : sn.limitMinus;
    // A switch the operator holds does not change with the position, nor one on stuck
    // mechanics; EMG neither. The switches sit on the machine: m is p there.
    const std::int64_t m = mechAt(p), toPulses = p - m;
    if (machine_.forced[li] == Force::Wired && !span.empty() && !machine_.faults.stuck) {
        if (sn.actuatedLevel[li] == s_.activeLevel[li]) {  // active on the switch: where the axis reaches it
            if (dir > 0 && m < span.lo) take(span.lo + toPulses);
            if (dir < 0 && m > span.hi) take(span.hi + toPulses);
        } else if (span.contains(m)) {  // active off the switch: where the axis leaves it
            if (dir > 0 && span.hi != kNoEnd) take(span.hi + 1 + toPulses);
            if (dir < 0 && span.lo != -kNoEnd) take(span.lo - 1 + toPulses);
        }
    }
    const std::size_t ai = static_cast<std::size_t>(Input::Alarm);
    if (machine_.faults.alarmAfter && !alarmTripped_ && s_.alarmEnabled && machine_.forced[ai] == Force::Wired &&
        sn.actuatedLevel[ai] == s_.activeLevel[ai])  // where the drive alarm comes
        take(motionStart_ + dir * (*machine_.faults.alarmAfter - alarmPulses_));
    const std::int64_t lp = lpOffset_ + p;
    if (dir > 0 && sn.softLimitPlus && lp < *sn.softLimitPlus) take(p + (*sn.softLimitPlus - lp));
    if (dir < 0 && sn.softLimitMinus && lp > *sn.softLimitMinus) take(p - (lp - *sn.softLimitMinus));
    return best;
}

// ---- profiles --------------------------------------------------------------------------------

double Axis::clampDrive(double v) const {
    return std::clamp(v, 1.0, static_cast<double>(std::clamp<std::int64_t>(s_.speedRange, 1, kTopSpeed)));
}

Rates Axis::rates() const {
    return ratesFor(s_, search_.active && search_.tCurve ? 0 : s_.speedMode);
}

Rates Axis::ratesOnTheFly(double drive) {
    Rates r = rates();
    r.driveSpeed = drive;
    r.startSpeed = std::min(r.startSpeed, drive);
    mo_.topSpeed = std::max(mo_.topSpeed, drive);
    r.speedLimit = std::min(r.speedLimit, mo_.topSpeed);
    return r;
}

// ---- motion ----------------------------------------------------------------------------------

void Axis::start(Kind kind, int dir, const Plan& plan, std::int64_t maxPulses, double topSpeed) {
    noteMotionStart();
    const std::int64_t p = positionNow();
    drive_ = Drive::Move;
    mo_.t0 = now_;
    mo_.dir = dir;
    mo_.m0 = p;
    mo_.f0 = 0;
    setPlan(plan);
    mo_.maxPulses = maxPulses;
    mo_.kind = kind;
    mo_.topSpeed = topSpeed;
    ++serial_;
    planNext();
}

void Axis::rebase(double t, std::int64_t minPulses) {
    if (drive_ != Drive::Move) return;
    const double tau = (t - mo_.t0) / 1000;
    const Kinematics k = mo_.plan.at(tau);
    std::int64_t n = std::max(sample(t).pulses, std::min(minPulses, mo_.maxPulses));
    mo_.f0 = std::clamp(mo_.f0 + k.s - static_cast<double>(n), 0.0, 1.0 - kEps);
    mo_.m0 += mo_.dir * n;
    if (mo_.maxPulses < kUnbounded) mo_.maxPulses -= n;
    mo_.t0 = t;
    ++serial_;
}

void Axis::finishMotion() {
    machine_.position = positionNow();
    drive_ = Drive::Idle;
    ++serial_;
    nextAt_ = kForever;
    next_ = Event::None;
}

void Axis::planNext() {
    nextAt_ = kForever;
    next_ = Event::None;
    nextPulses_ = -1;
    if (drive_ != Drive::Move) return;
    const Plan& pl = mo_.plan;
    auto timeForPulses = [&](std::int64_t n) {
        const double need = static_cast<double>(n) - mo_.f0 - kEps;
        return pl.timeAt(need);
    };
    double tEnd = pl.duration();
    std::int64_t bestPulses = -1;
    if (mo_.maxPulses < kUnbounded) {
        const double tCount = mo_.maxPulses <= 0 ? 0 : timeForPulses(mo_.maxPulses);
        if (tCount <= tEnd) {
            tEnd = tCount;
            bestPulses = mo_.maxPulses;
        }
    }
    double best = tEnd;
    Event ev = Event::End;

    auto consider = [&](std::int64_t n, double delayMs, Event e) {
        if (n <= 0 || n > mo_.maxPulses) return;
        const double t = timeForPulses(n);
        if (t == kForever || t > pl.duration()) return;
        const double at = t + delayMs / 1000;
        if (at < best) {
            best = at;
            ev = e;
            bestPulses = delayMs > 0 ? -1 : n;
        }
    };

    if (mo_.kind != Kind::Stopping || !s_.limitDecelerates) {
        const Input lim = mo_.dir > 0 ? Input::LimitPlus : Input::LimitMinus;
        const double limDelay = (s_.filterGroups & filterGroupOf(lim)) ? s_.filterDelayMs : 0;
        consider(pulsesUntil(lim, true), limDelay, Event::StopSignal);
        consider(pulsesUntilSoftLimit(), 0, Event::StopSignal);
    }
    if (machine_.faults.alarmAfter) {
        const double d = (s_.filterGroups & filterGroupOf(Input::Alarm)) ? s_.filterDelayMs : 0;
        consider(pulsesUntilAlarm(), d, Event::Alarm);
    }
    if (mo_.kind == Kind::Search && search_.active &&
        ((search_.phase == Phase::FastApproach && !search_.fastDone) || search_.phase == Phase::Escape ||
         search_.phase == Phase::SlowApproach)) {
        const Input in = searchInput();
        const double d = (s_.filterGroups & filterGroupOf(in)) ? s_.filterDelayMs : 0;
        consider(pulsesUntil(in, search_.phase != Phase::Escape), d, Event::SearchSignal);
    }
    if (best == kForever) return;
    nextAt_ = std::max(now_, mo_.t0 + best * 1000);
    next_ = ev;
    nextPulses_ = bestPulses;
}

std::int64_t Axis::pulsesUntil(Input in, bool wantActive) const {
    if (machine_.forced[static_cast<std::size_t>(in)] != Force::Wired) return -1;  // held: no change while moving
    const std::uint8_t wired = machine_.sensors.actuatedLevel[static_cast<std::size_t>(in)];
    const bool straight = wired == s_.activeLevel[static_cast<std::size_t>(in)];
    const bool want = straight ? wantActive : !wantActive;  // actuated state wanted
    const int d = mo_.dir;
    if (machine_.faults.stuck) {  // the machine stands: its switches stay as they are
        if (sensedAt(in, positionNow()) != want) return -1;
        return (positionNow() - mo_.m0) * d + 1;
    }
    // The switches sit on the machine, mechOffset_ behind the pulses.
    const std::int64_t p = positionNow() - mechOffset_;
    const std::int64_t q1 = p + d;
    std::int64_t q = 0;
    const AxisSensors& sn = machine_.sensors;
    if (in == Input::Index) {
        if (sn.indexPeriod <= 0) return want ? -1 : 1;
        const std::int64_t P = sn.indexPeriod;
        if (want) {
            q = d > 0 ? q1 + floorMod(sn.indexAt - q1, P) : q1 - floorMod(q1 - sn.indexAt, P);
        } else {
            if (P == 1) return -1;  // a Z pulse on every position: the axis never leaves it
            q = sn.indexContains(q1) ? q1 + d : q1;
        }
    } else {
        const SensorSpan* span = nullptr;
        switch (in) {
        case Input::LimitPlus: span = &sn.limitPlus; break;
        case Input::LimitMinus: span = &sn.limitMinus; break;
        case Input::NearHome: span = &sn.nearHome; break;
        case Input::Home: span = &sn.home; break;
        default: return -1;  // EMG, ALM, INP do not change with the position
        }
        if (span->empty()) return want ? -1 : 1;
        const bool inside = span->contains(q1);
        if (want) {
            if (inside) q = q1;
            else if (d > 0 && q1 < span->lo) q = span->lo;
            else if (d < 0 && q1 > span->hi) q = span->hi;
            else return -1;
        } else {
            if (!inside) q = q1;
            else if (d > 0) {
                if (span->hi == kNoEnd) return -1;
                q = span->hi + 1;
            } else {
                if (span->lo == -kNoEnd) return -1;
                q = span->lo - 1;
            }
        }
    }
    const std::int64_t n = (q - (mo_.m0 - mechOffset_)) * d;
    return n > 0 ? n : -1;
}

std::int64_t Axis::pulsesUntilSoftLimit() const {
    const AxisSensors& sn = machine_.sensors;
    const std::int64_t lp0 = lpOffset_ + mo_.m0;  // at the plan's start
    const std::int64_t lp = logicRaw();
    if (mo_.dir > 0 && sn.softLimitPlus && lp < *sn.softLimitPlus) return *sn.softLimitPlus - lp0;
    if (mo_.dir < 0 && sn.softLimitMinus && lp > *sn.softLimitMinus) return lp0 - *sn.softLimitMinus;
    return -1;
}

void Axis::stopFor(std::uint16_t cause, bool decelerate, std::int64_t minPulses) {
    latched_ |= static_cast<std::uint16_t>(cause & ~(err::kSoftLimitPlus | err::kSoftLimitMinus));
    noteLimitReached(cause, now_);
    pendingTarget_.reset();
    if (drive_ != Drive::Move) return;
    const double tau = (now_ - mo_.t0) / 1000;
    const bool ended = tau >= mo_.plan.duration();
    const Kinematics k = mo_.plan.at(tau);
    rebase(now_, minPulses);
    if (decelerate) {
        setPlan(planStop(rates(), ended ? 0 : k.v, ended ? 0 : k.a));
        mo_.kind = Kind::Stopping;
        planNext();
    } else {
        finishMotion();
    }
}

void Axis::handle(Event e) {
    switch (e) {
    case Event::None: nextAt_ = kForever; return;
    case Event::End: {
        if (drive_ == Drive::Move) {
            rebase(now_, nextPulses_ > 0 ? nextPulses_ : 0);  // a fixed move ends on its count
        }
        const Kind kind = mo_.kind;
        finishMotion();
        if (kind == Kind::Search && search_.active) {
            if (search_.phase == Phase::Offset) searchNextStep();
            else searchPhase(Phase::SlowApproach);  // after the fast approach's deceleration
            return;
        }
        if (pendingTarget_) {
            const std::int64_t t = *pendingTarget_;
            pendingTarget_.reset();
            fixedTo(t, Kind::Fixed);
        }
        return;
    }
    case Event::StopSignal: {
        const std::int64_t at = nextPulses_;
        const bool wasSearch = mo_.kind == Kind::Search && search_.active;
        // The signal as it is at the pulse where it switched.
        const std::int64_t p = mo_.m0 + mo_.dir * std::max<std::int64_t>(at, sample(now_).pulses);
        std::uint16_t bits = 0;
        if (activeAt(mo_.dir > 0 ? Input::LimitPlus : Input::LimitMinus, p)) bits |= limitBit(mo_.dir);
        stopFor(bits, s_.limitDecelerates, at);
        if (wasSearch) searchEnd(err::kHomeSearch);
        return;
    }
    case Event::SearchSignal: {
        const double tau = (now_ - mo_.t0) / 1000;
        const Kinematics k = mo_.plan.at(tau);
        rebase(now_, nextPulses_);
        if (search_.phase == Phase::FastApproach) {
            search_.fastDone = true;
            Rates r = rates();
            r.driveSpeed = clampDrive(search_.fast);
            r.startSpeed = std::min(r.startSpeed, r.driveSpeed);
            setPlan(planStop(r, k.v, k.a));
            planNext();
        } else if (search_.phase == Phase::Escape) {
            finishMotion();
            searchPhase(Phase::SlowApproach);
        } else {
            finishMotion();
            searchNextStep();
        }
        return;
    }
    case Event::Alarm: {  // the drive alarm came: ALM stops the axis as it does when raised
        const bool wasSearch = mo_.kind == Kind::Search && search_.active;
        alarmTripped_ = true;
        stopFor(err::kAlarm, false, nextPulses_ > 0 ? nextPulses_ : 0);
        if (wasSearch) searchEnd(err::kHomeSearch);
        return;
    }
    case Event::Forced: {
        if (drive_ == Drive::Move) {
            const std::uint16_t bits = blockedToward(mo_.dir);
            const std::uint16_t hard = bits & (err::kEmg | err::kAlarm);
            const std::uint16_t lim = bits & limitBit(mo_.dir);
            const bool wasSearch = mo_.kind == Kind::Search && search_.active;
            if (hard) {
                stopFor(bits, false);
                if (wasSearch) searchEnd(err::kHomeSearch);
                return;
            }
            if (lim && mo_.kind != Kind::Stopping) {
                stopFor(lim, s_.limitDecelerates);
                if (wasSearch) searchEnd(err::kHomeSearch);
                return;
            }
            if (wasSearch && mo_.kind == Kind::Search) {
                const bool want = search_.phase != Phase::Escape;
                const bool fastPending = search_.phase == Phase::FastApproach && !search_.fastDone;
                if ((fastPending || search_.phase != Phase::FastApproach) && search_.phase != Phase::Offset &&
                    activeAt(searchInput(), positionNow()) == want) {
                    nextPulses_ = 0;
                    handle(Event::SearchSignal);
                    return;
                }
            }
            planNext();
        }
        return;
    }
    }
}

bool Axis::fixedTo(std::int64_t targetPos, Kind kind) {
    const std::int64_t p = positionNow();
    const std::int64_t delta = targetPos - p;
    target_ = targetPos;
    if (drive_ == Drive::Move) {
        const int dir = mo_.dir;
        if (delta * dir > 0) {
            const double tau = (now_ - mo_.t0) / 1000;
            const Kinematics k = mo_.plan.at(tau);
            rebase(now_);
            pendingTarget_.reset();
            const std::int64_t remaining = (targetPos - mo_.m0) * dir;
            if (remaining <= 0) {
                finishMotion();
                return true;
            }
            setPlan(planFixed(ratesOnTheFly(rates().driveSpeed), k.v, k.a, static_cast<double>(remaining) - mo_.f0));
            mo_.maxPulses = remaining;
            mo_.kind = kind;
            planNext();
            return true;
        }
        // Behind or the other way: slow down first, then go there.
        stopSlowly();
        pendingTarget_ = targetPos;
        return true;
    }
    if (delta == 0) return true;
    const int dir = delta > 0 ? 1 : -1;
    if (blockedToward(dir)) {
        latched_ |= static_cast<std::uint16_t>(blockedToward(dir) & ~(err::kSoftLimitPlus | err::kSoftLimitMinus));
        return false;
    }
    // The plan a scope draws for this move is this one.
    const MovePlan mp = planFixedMove(s_, delta);
    start(kind, dir, mp.profile, mp.pulses, mp.rates.driveSpeed);
    return true;
}

bool Axis::fixedMove(std::int64_t pulses) {
    if (search_.active || drive_ == Drive::External) return false;
    if (drive_ == Drive::Move) {
        // A stop the operator asked for is final; one that turns the axis round to a new end is
        // part of the move, which a further change retargets again.
        if (mo_.kind == Kind::Stopping && !pendingTarget_) return false;
        return fixedTo(origin_ + pulses, Kind::Fixed);
    }
    latched_ = 0;
    origin_ = positionNow();
    return fixedTo(origin_ + pulses, Kind::Fixed);
}

bool Axis::continuousMove(std::int64_t signedSpeed) {
    if (search_.active || drive_ == Drive::External || signedSpeed == 0) return false;
    const int dir = signedSpeed > 0 ? 1 : -1;
    s_.driveSpeed = signedSpeed > 0 ? signedSpeed : -signedSpeed;
    if (drive_ == Drive::Move) {
        if (mo_.dir != dir || mo_.kind == Kind::Stopping) return false;
        const double tau = (now_ - mo_.t0) / 1000;
        const Kinematics k = mo_.plan.at(tau);
        rebase(now_);
        setPlan(planContinuous(ratesOnTheFly(rates().driveSpeed), k.v, k.a));
        mo_.maxPulses = kUnbounded;
        mo_.kind = Kind::Continuous;
        pendingTarget_.reset();
        planNext();
        return true;
    }
    if (blockedToward(dir)) {
        latched_ |= static_cast<std::uint16_t>(blockedToward(dir) & ~(err::kSoftLimitPlus | err::kSoftLimitMinus));
        return false;
    }
    latched_ = 0;
    origin_ = positionNow();
    const MovePlan mp = planContinuousMove(s_, signedSpeed);
    start(Kind::Continuous, dir, mp.profile, kUnbounded, mp.rates.driveSpeed);
    return true;
}

void Axis::speedChanged() {
    if (drive_ != Drive::Move || mo_.kind == Kind::Stopping) return;
    if (mo_.kind == Kind::Search && search_.phase != Phase::Offset) return;  // search speeds are its own
    const double tau = (now_ - mo_.t0) / 1000;
    if (tau >= mo_.plan.duration()) return;
    const Kinematics k = mo_.plan.at(tau);
    rebase(now_);
    // The search's offset step keeps its own speed.
    const Rates r = ratesOnTheFly(mo_.kind == Kind::Search ? clampDrive(search_.fast) : rates().driveSpeed);
    if (mo_.kind == Kind::Continuous) setPlan(planContinuous(r, k.v, k.a));
    else setPlan(planFixed(r, k.v, k.a, static_cast<double>(mo_.maxPulses) - mo_.f0));
    planNext();
}

void Axis::stopSlowly() {
    pendingTarget_.reset();
    if (search_.active) searchEnd(0);
    if (drive_ != Drive::Move || mo_.kind == Kind::Stopping) return;
    const double tau = (now_ - mo_.t0) / 1000;
    const bool ended = tau >= mo_.plan.duration();
    const Kinematics k = mo_.plan.at(tau);
    rebase(now_);
    setPlan(planStop(rates(), ended ? 0 : k.v, ended ? 0 : k.a));
    mo_.kind = Kind::Stopping;
    planNext();
}

void Axis::stopAtOnce(std::uint16_t cause) {
    pendingTarget_.reset();
    if (search_.active) searchEnd(cause ? err::kHomeSearch : 0);
    latched_ |= cause;
    if (drive_ == Drive::Move) finishMotion();
}

void Axis::turnWheel(std::int64_t detents) {
    if (!s_.pulserPulses || detents == 0 || search_.active || drive_ == Drive::External) return;
    const std::int64_t step = detents * *s_.pulserPulses;
    if (drive_ == Drive::Move && (mo_.kind == Kind::Fixed || pendingTarget_)) {
        fixedTo(target_ + step, Kind::Fixed);
        return;
    }
    if (drive_ == Drive::Move) return;
    latched_ = 0;
    origin_ = positionNow();
    fixedTo(origin_ + step, Kind::Fixed);
}

// ---- counters and settings -------------------------------------------------------------------

void Axis::setLogicPosition(std::int64_t v) { lpOffset_ = v - positionNow(); }

void Axis::setRing(std::optional<std::int64_t> ring) { s_.ring = ring; }

void Axis::force(Input input, Force force) {
    const double delay = (s_.filterGroups & filterGroupOf(input)) ? s_.filterDelayMs : 0;
    if (delay > 0) {
        pendingForces_.push_back({now_ + delay, input, force});
        return;
    }
    machine_.forced[static_cast<std::size_t>(input)] = force;
    ++inputSerial_;
    handle(Event::Forced);
}

void Axis::moveSensors(const AxisSensors& sensors) {
    machine_.sensors = sensors;
    ++inputSerial_;
    handle(Event::Forced);
}

void Axis::beginExternal() {
    if (drive_ == Drive::Move) finishMotion();
    noteMotionStart();
    drive_ = Drive::External;
    latched_ = 0;
}

void Axis::endExternal(std::uint16_t cause, double at) {
    if (drive_ != Drive::External) return;
    drive_ = Drive::Idle;
    latched_ |= cause;
    noteLimitReached(cause, at < 0 ? now_ : at);
    speedNow_ = 0;
}

// ---- home search -----------------------------------------------------------------------------

Input Axis::searchInput() const {
    return search_.step == 0 ? Input::NearHome : search_.step == 1 ? Input::Home : Input::Index;
}

int Axis::searchDir() const { return s_.homeCodes[static_cast<std::size_t>(search_.step)] == 1 ? 1 : -1; }

bool Axis::startHomeSearch(double fastSpeed, double slowSpeed, bool tCurve) {
    if (drive_ != Drive::Idle) return false;
    latched_ = 0;
    search_ = {};
    search_.active = true;
    search_.step = -1;
    search_.fast = std::max(1.0, fastSpeed);
    search_.slow = std::max(1.0, slowSpeed);
    search_.tCurve = tCurve;
    searchNextStep();
    return true;
}

void Axis::searchNextStep() {
    for (;;) {
        ++search_.step;
        if (search_.step >= 4) {
            searchEnd(0);
            return;
        }
        const int code = s_.homeCodes[static_cast<std::size_t>(search_.step)];
        if (code != 1 && code != 2) continue;
        if (search_.step == 3) {
            if (s_.homeOffset <= 0) continue;
            const int dir = searchDir();
            if (std::uint16_t b = blockedToward(dir)) {
                latched_ |= static_cast<std::uint16_t>(b & ~(err::kSoftLimitPlus | err::kSoftLimitMinus));
                searchEnd(err::kHomeSearch);
                return;
            }
            search_.phase = Phase::Offset;
            Rates r = rates();
            r.driveSpeed = clampDrive(search_.fast);
            r.startSpeed = std::min(r.startSpeed, r.driveSpeed);
            start(Kind::Search, dir, planFixed(r, r.startSpeed, 0, static_cast<double>(s_.homeOffset)), s_.homeOffset,
                  r.driveSpeed);
            return;
        }
        searchPhase(search_.step == 0 ? Phase::FastApproach : Phase::SlowApproach);
        return;
    }
}

void Axis::searchPhase(Phase ph) {
    const Input in = searchInput();
    const int d = searchDir();
    const bool activeNow = activeAt(in, positionNow());
    if (ph != Phase::Escape && activeNow) ph = Phase::Escape;
    const int dir = ph == Phase::Escape ? -d : d;
    if (std::uint16_t b = blockedToward(dir)) {
        latched_ |= static_cast<std::uint16_t>(b & ~(err::kSoftLimitPlus | err::kSoftLimitMinus));
        searchEnd(err::kHomeSearch);
        return;
    }
    search_.phase = ph;
    if (ph == Phase::FastApproach) {
        search_.fastDone = false;
        Rates r = rates();
        r.driveSpeed = clampDrive(search_.fast);
        r.startSpeed = std::min(r.startSpeed, r.driveSpeed);
        start(Kind::Search, dir, planContinuous(r, r.startSpeed, 0), kUnbounded, r.driveSpeed);
    } else {
        start(Kind::Search, dir, planConstant(clampDrive(search_.slow)), kUnbounded, clampDrive(search_.slow));
    }
}

void Axis::searchEnd(std::uint16_t error) {
    latched_ |= error;
    search_.active = false;
    searchEndedAt_ = now_;
}

} // namespace tarvo::motion::sim
