#include "platform/ui/Wakeups.h"

#include <algorithm>
#include <limits>

namespace tarvo::ui {

const Wakeups::Plan& Wakeups::plan(const EventLoop& loop) {
    plan_.stops.clear();
    plan_.starts.clear();
    dues_.clear();
    loop.forEachTimer([this](const EventLoop::TimerDue& d) { dues_.push_back(d); });
    served_.assign(dues_.size(), false);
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
                served_[i] = true;
                break;
            }
        }
    for (std::size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].active && !slots_[k].used) {
            slots_[k].active = false;
            plan_.stops.push_back(k);
        }
    for (std::size_t i = 0; i < dues_.size(); ++i) {
        if (served_[i]) continue;
        std::size_t k = 0;
        while (k < slots_.size() && slots_[k].active) ++k;
        if (k == slots_.size()) slots_.emplace_back();
        Slot& s = slots_[k];
        std::int64_t delay = std::clamp<std::int64_t>(dues_[i].at - now, 0, std::numeric_limits<int>::max());
        // Started a little late for its tick (the wake-up that asked came late): at the period,
        // so that it repeats in step with the timer from now on, at most kSlackMs behind.
        if (delay < dues_[i].period && delay >= dues_[i].period - kSlackMs) delay = dues_[i].period;
        s = {true, delay == dues_[i].period ? now + delay : dues_[i].at, static_cast<int>(delay), true};
        plan_.starts.push_back({k, s.interval});
        ++starts_;
        // Other timers due at the same time share it.
        for (std::size_t j = i + 1; j < dues_.size(); ++j)
            if (dues_[j].at == dues_[i].at) served_[j] = true;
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
