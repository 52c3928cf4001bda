#include "platform/ui/Wakeups.h"

#include <algorithm>
#include <limits>

namespace tarvo::ui {

bool Wakeups::inStep(const EventLoop& loop) const {
    if (slots_.size() > 64) return false;
    const std::int64_t now = loop.now();
    std::uint64_t used = 0;
    bool served = true;
    // The first pass of planInFull: each tick to the first wake-up at its period within the slack.
    loop.forEachTimer([&](const EventLoop::TimerDue& d) {
        if (!served) return;
        served = false;
        if (d.at < now) return;
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            const Slot& s = slots_[k];
            if (s.active && s.interval == d.period && s.due >= d.at && s.due <= d.at + kSlackMs) {
                used |= std::uint64_t{1} << k;
                served = true;
                return;
            }
        }
    });
    if (!served) return false;
    for (std::size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].active && !(used & (std::uint64_t{1} << k))) return false;
    return true;
}

const Wakeups::Plan& Wakeups::plan(const EventLoop& loop) {
    if (!inStep(loop)) return planInFull(loop);
    plan_.stops.clear();
    plan_.starts.clear();
    return plan_;
}

const Wakeups::Plan& Wakeups::planInFull(const EventLoop& loop) {
    plan_.stops.clear();
    plan_.starts.clear();
    dues_.clear();
    loop.forEachTimer([this](const EventLoop::TimerDue& d) { dues_.push_back(d); });
    served_.assign(dues_.size(), 0);
    by_.assign(dues_.size(), kNone);
    for (Slot& s : slots_) s.used = false;
    // A wake-up serves a timer's next tick when it repeats at the timer's period and comes at the
    // tick or at most kSlackMs after it; else one due exactly at the tick serves it this once (and
    // is started anew after it). A tick whose time has passed is not left to a wake-up: a new one
    // comes at once.
    const std::int64_t now = loop.now();
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < dues_.size(); ++i) {
            const EventLoop::TimerDue& d = dues_[i];
            if (served_[i] || d.at < now) continue;
            for (Slot& s : slots_) {
                if (!s.active) continue;
                if (pass == 0 && (s.interval != d.period || s.due < d.at || s.due > d.at + kSlackMs)) continue;
                if (pass == 1 && s.due != d.at) continue;
                s.used = true;
                served_[i] = 1;
                by_[i] = static_cast<std::size_t>(&s - slots_.data());
                break;
            }
        }
    for (std::size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].active && !slots_[k].used) {
            slots_[k].active = false;
            plan_.stops.push_back(k);
        }
    for (;;) {
        // The earliest tick that no wake-up serves yet.
        std::size_t i = dues_.size();
        for (std::size_t j = 0; j < dues_.size(); ++j)
            if (!served_[j] && (i == dues_.size() || dues_[j].at < dues_[i].at)) i = j;
        if (i == dues_.size()) break;
        const EventLoop::TimerDue& first = dues_[i];
        // Ticks of its period due up to kSlackMs after it share its wake-up, which comes at the
        // latest of them: timers set a moment apart, across a millisecond, stay one wake-up a
        // period (a tick whose time has passed waits for none).
        std::int64_t last = first.at;
        if (first.at >= now)
            for (const EventLoop::TimerDue& d : dues_)
                if (d.period == first.period && d.at >= first.at && d.at <= first.at + kSlackMs) last = std::max(last, d.at);
        // A wake-up of that period set a little before it comes at `last` instead, when every
        // tick it serves may wait so long: one wake-up rather than two a millisecond apart.
        std::size_t k = slots_.size();
        std::int64_t earliest = first.at;  // of the ticks the wake-up serves
        if (first.at >= now)
            for (std::size_t m = 0; m < slots_.size() && k == slots_.size(); ++m) {
                const Slot& s = slots_[m];
                if (!s.active || s.interval != first.period || s.due >= first.at || s.due + kSlackMs < last) continue;
                std::int64_t served = first.at;
                for (std::size_t j = 0; j < dues_.size(); ++j)
                    if (by_[j] == m) served = std::min(served, dues_[j].at);
                if (served + kSlackMs < last) continue;
                k = m;
                earliest = served;
            }
        if (k == slots_.size()) {
            k = 0;
            while (k < slots_.size() && slots_[k].active) ++k;
            if (k == slots_.size()) slots_.emplace_back();
        }
        Slot& s = slots_[k];
        std::int64_t delay = std::clamp<std::int64_t>(last - now, 0, std::numeric_limits<int>::max());
        // Started a little late for its tick (the wake-up that asked came late): at the period,
        // so that it repeats in step with the timer from now on, at most kSlackMs behind.
        const bool atPeriod = last < now + first.period && now + first.period <= earliest + kSlackMs;
        if (atPeriod) delay = first.period;
        s = {true, atPeriod ? now + delay : last, static_cast<int>(delay), true};
        plan_.starts.push_back({k, s.interval});
        ++starts_;
        // It serves the ticks it gathered, and those of other timers due at the same time.
        for (std::size_t j = 0; j < dues_.size(); ++j) {
            const EventLoop::TimerDue& d = dues_[j];
            if (served_[j]) continue;
            if (d.at == first.at || d.at == last || (d.period == first.period && d.at >= first.at && d.at <= last)) {
                served_[j] = 1;
                by_[j] = k;
            }
        }
    }
    return plan_;
}

const Wakeups::Plan& Wakeups::stopAll() {
    plan_.stops.clear();
    plan_.starts.clear();
    for (std::size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].active) {
            slots_[k].active = false;
            plan_.stops.push_back(k);
        }
    return plan_;
}

void Wakeups::fired(std::size_t slot) {
    if (!active(slot)) return;
    // One interval on. (A system timer that fired an interval or more late goes on from the time
    // it fired: this due time is then past, serves no tick, and plan() starts it anew.)
    slots_[slot].due += slots_[slot].interval;
}

std::optional<std::int64_t> Wakeups::next() const {
    std::optional<std::int64_t> first;
    for (const Slot& s : slots_)
        if (s.active && (!first || s.due < *first)) first = s.due;
    return first;
}

} // namespace tarvo::ui
