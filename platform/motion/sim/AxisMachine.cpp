// The machine behind a simulated axis's pulses: the encoder's count, the servo, and the faults
// of the machine (Faults.h). Everything in closed form: a reading costs the same however long
// ago a fault began and however many pulses have passed since.
#include "platform/motion/sim/Axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvo::motion::sim {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

std::size_t limitIndex(Input in) { return in == Input::LimitPlus ? 0 : 1; }

} // namespace

// ---- the machine and the encoder -------------------------------------------------------------

std::int64_t Axis::mechAt(std::int64_t p) const { return machine_.faults.stuck ? stuckAt_ : p - mechOffset_; }

std::int64_t Axis::feedAt(std::int64_t m) const {
    if (const auto& slip = machine_.faults.slip) return slipFeed0_ + slipCount(m - slipMech0_, slip->lost, slip->every);
    return m - feedOffset_;
}

// With the servo off (or a dead encoder) the encoder holds; it counts on from there afterwards.
std::int64_t Axis::encoderSource() const {
    return encoderHeld() ? frozenSource_ : feedAt(mechAt(positionNow())) - servoOffAccum_;
}

std::int32_t Axis::encoderPosition() const {
    const std::int64_t d = s_.encoderDivision;
    return wrap32(epBase_ + floorDiv(encoderSource(), d) - floorDiv(srcBase_, d));
}

void Axis::holdChanged(bool wasHeld) {
    const bool held = encoderHeld();
    if (held == wasHeld) return;
    const std::int64_t live = feedAt(mechAt(positionNow()));
    if (held) frozenSource_ = live - servoOffAccum_;
    else servoOffAccum_ = live - frozenSource_;
}

void Axis::setEncoderPosition(std::int64_t v) {
    epBase_ = v;
    srcBase_ = encoderSource();
}

void Axis::setEncoder(int mode, int division) {
    const std::int64_t d = s_.encoderDivision;
    epBase_ = epBase_ + floorDiv(encoderSource(), d) - floorDiv(srcBase_, d);
    srcBase_ = encoderSource();
    s_.encoderDivision = mode == 1 ? 1 : division == 1 ? 2 : division == 2 ? 4 : 1;
}

void Axis::setServo(bool on) {
    if (on == servoOn_) return;
    const bool wasHeld = encoderHeld();
    servoOn_ = on;
    holdChanged(wasHeld);
}

// ---- the drive alarm -------------------------------------------------------------------------

// The pulses output since the alarm fault was set: those of the motions before this one, and
// those of this one from where it began (it runs one way; on an arc of a path, an axis that turns
// back counts its distance from where the path began).
bool Axis::alarmAt(std::int64_t p) const {
    const auto& after = machine_.faults.alarmAfter;
    if (!after) return false;
    return alarmTripped_ || alarmPulses_ + std::llabs(p - motionStart_) >= *after;
}

std::int64_t Axis::pulsesUntilAlarm() const {
    const std::size_t ai = static_cast<std::size_t>(Input::Alarm);
    if (alarmTripped_ || !s_.alarmEnabled || machine_.forced[ai] != Force::Wired ||
        machine_.sensors.actuatedLevel[ai] != s_.activeLevel[ai])
        return -1;  // no stop comes: the alarm does not stop this axis, or not by coming
    return *machine_.faults.alarmAfter - alarmPulses_ - std::llabs(mo_.m0 - motionStart_);
}

void Axis::noteMotionStart() {
    const std::int64_t p = positionNow();
    if (machine_.faults.alarmAfter && !alarmTripped_) {
        alarmPulses_ += std::llabs(p - motionStart_);
        alarmTripped_ = alarmPulses_ >= *machine_.faults.alarmAfter;
    }
    motionStart_ = p;
}

// ---- the chattering limit switch -------------------------------------------------------------

void Axis::noteLimitReached(std::uint16_t limitBits, double at) {
    if (!machine_.faults.chatterMs) return;
    if (limitBits & err::kLimitPlus) limitReachedAt_[0] = at;
    if (limitBits & err::kLimitMinus) limitReachedAt_[1] = at;
}

bool Axis::actuated(Input in) const {
    return machine_.forced[static_cast<std::size_t>(in)] == Force::Wired ? sensorActuated(in)
                                                                           : actuatedAt(in, positionNow());
}

bool Axis::chatterReleased(Input in) const {
    const auto& ms = machine_.faults.chatterMs;
    if (!ms || (in != Input::LimitPlus && in != Input::LimitMinus)) return false;
    const double since = now_ - limitReachedAt_[limitIndex(in)];
    if (!(since >= 0 && since < static_cast<double>(*ms))) return false;
    if (!sensedAt(in, positionNow())) return false;  // off the switch again
    // Actuated in the even half periods from the moment it was reached, released in the odd ones.
    const auto half = static_cast<std::int64_t>(std::floor(since / kChatterHalfPeriodMs + 1e-9));
    return half % 2 == 1;
}

double Axis::nextInputChange() const {
    double next = kForever;
    for (const PendingForce& f : pendingForces_) next = std::min(next, f.at);
    const auto& ms = machine_.faults.chatterMs;
    if (!ms) return next;
    for (const Input in : {Input::LimitPlus, Input::LimitMinus}) {
        const double reached = limitReachedAt_[limitIndex(in)];
        const double since = now_ - reached, end = reached + static_cast<double>(*ms);
        if (!(since >= 0 && now_ < end) || !sensedAt(in, positionNow())) continue;
        // As chatterReleased: the half period it is in now, and where that half ends.
        const auto half = static_cast<std::int64_t>(std::floor(since / kChatterHalfPeriodMs + 1e-9));
        const double toggle = reached + static_cast<double>(half + 1) * kChatterHalfPeriodMs;
        if (toggle < end) next = std::min(next, toggle);
        else if (half % 2 == 1) next = std::min(next, end);  // released now, actuated for good then
    }
    return next;
}

double Axis::quietUntil() const {
    if (drive_ != Drive::Idle || search_.active) return -kForever;
    // A switch reached within its chatter time, with a margin against the rounding of the time
    // since; the time since only grows, so once past it stays past.
    if (const auto& ms = machine_.faults.chatterMs)
        for (const double reached : limitReachedAt_)
            if (!(now_ - reached >= static_cast<double>(*ms) + 1)) return -kForever;
    double until = nextAt_;
    for (const PendingForce& f : pendingForces_) until = std::min(until, f.at);
    return until;
}

Force Axis::settledForce(Input in) const {
    // advance() applies them by their times, those of one time in the order they were made.
    Force force = machine_.forced[static_cast<std::size_t>(in)];
    double last = -kForever;
    for (const PendingForce& f : pendingForces_)
        if (f.input == in && f.at >= last) {
            last = f.at;
            force = f.force;
        }
    return force;
}

// ---- setting and clearing faults -------------------------------------------------------------

void Axis::setFault(const AxisFault& f) {
    AxisFaults& faults = machine_.faults;
    const std::int64_t p = positionNow();
    switch (f.kind) {
    case FaultKind::Slip: {
        const std::int64_t m = mechAt(p);
        slipFeed0_ = feedAt(m);  // the count so far, whatever slipped before
        slipMech0_ = m;
        faults.slip = AxisFaults::Slip{f.lost, f.every};
        break;
    }
    case FaultKind::DeadEncoder: {
        const bool wasHeld = encoderHeld();
        faults.deadEncoder = true;
        holdChanged(wasHeld);
        break;
    }
    case FaultKind::Stuck:
        if (!faults.stuck) stuckAt_ = mechAt(p);
        faults.stuck = true;
        break;
    case FaultKind::Alarm:
        faults.alarmAfter = f.afterPulses;
        alarmPulses_ = 0;
        motionStart_ = p;
        alarmTripped_ = f.afterPulses <= 0;
        break;
    case FaultKind::Chatter:
        faults.chatterMs = f.chatterMs;
        limitReachedAt_ = {-kForever, -kForever};
        break;
    }
    ++inputSerial_;
    handle(Event::Forced);  // a running move sees the machine as it is now
}

void Axis::clearFault(FaultKind kind) {
    AxisFaults& faults = machine_.faults;
    const std::int64_t p = positionNow();
    switch (kind) {
    case FaultKind::Slip:
        if (faults.slip) {
            const std::int64_t m = mechAt(p);
            feedOffset_ = m - feedAt(m);  // what slipped stays lost
            faults.slip.reset();
        }
        break;
    case FaultKind::DeadEncoder: {
        const bool wasHeld = encoderHeld();
        faults.deadEncoder = false;
        holdChanged(wasHeld);
        break;
    }
    case FaultKind::Stuck:
        if (faults.stuck) mechOffset_ = p - stuckAt_;  // the machine goes on from where it stood
        faults.stuck = false;
        break;
    case FaultKind::Alarm:
        faults.alarmAfter.reset();
        alarmTripped_ = false;
        break;
    case FaultKind::Chatter: faults.chatterMs.reset(); break;
    }
    ++inputSerial_;
    handle(Event::Forced);
}

void Axis::clearFaults() {
    for (int k = 0; k < kFaultKindCount; ++k)
        if (machine_.faults.has(static_cast<FaultKind>(k))) clearFault(static_cast<FaultKind>(k));
}

} // namespace tarvo::motion::sim
