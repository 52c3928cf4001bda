/*
 * Keeps the timers of all dialogs in one list and delivers their ticks on the calling thread,
 * along with key presses and message boxes. Expired timers are first marked pending, then
 * dispatched one at a time, earliest due time first. Handlers may re-enter the loop or change the
 * timer list, so state is settled before each call out. Changes to the timers are reported to the
 * host.
 */
#include "platform/ui/EventLoop.h"

#include "platform/ui/Dialog.h"

#include <algorithm>

namespace tarvo::ui {

EventLoop::EventLoop(Clock& clock, Host& host) : clock_(clock), host_(host) {}

EventLoop::Timer* EventLoop::find(const Dialog& dialog, int id) {
    for (auto& t : timers_)
        if (t.dialog == &dialog && t.id == id) return &t;
    return nullptr;
}

void EventLoop::setTimer(Dialog& dialog, int id, int periodMs) {
    // A period of at least 1 keeps the division in collectExpired valid and moves the due time
    // forward.
    if (periodMs < 1) periodMs = 1;
    const std::int64_t due = now() + periodMs;
    if (Timer* t = find(dialog, id)) {
        // Setting again restarts the period and drops a tick that has not been delivered yet.
        t->period = periodMs;
        // The timer keeps its place in the list and its tie-break order.
        t->due = due;
        t->pending = false;
    } else {
        timers_.push_back({&dialog, id, periodMs, due, 0, false, nextOrder_++});
    }
    host_.timersChanged();
}

void EventLoop::killTimer(Dialog& dialog, int id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.dialog == &dialog && t.id == id; });
    host_.timersChanged();
}

void EventLoop::removeTimers(Dialog& dialog) {
    std::erase_if(timers_, [&](const Timer& t) { return t.dialog == &dialog; });
    host_.timersChanged();
}

bool EventLoop::hasTimer(const Dialog& dialog, int id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.dialog == &dialog && t.id == id; });
}

std::optional<std::int64_t> EventLoop::nextDue() const {
    std::optional<std::int64_t> best;
    for (const auto& t : timers_) {
        const std::int64_t at = t.pending ? std::min(t.pendingAt, t.due) : t.due;
        if (!best || at < *best) best = at;
    }
    return best;
}

void EventLoop::collectExpired() {
    const std::int64_t n = now();
    for (auto& t : timers_) {
        if (t.due > n) continue;
        if (!t.pending) {
            t.pending = true;
            t.pendingAt = t.due;
        }
        // Expiries missed while the tick waited are dropped: one pending tick at most.
        const std::int64_t missed = (n - t.due) / t.period + 1;
        t.due += missed * t.period;
    }
}

int EventLoop::deliverDueTicks() {
    int delivered = 0;
    for (;;) {
        // Collected anew each round, so ticks that fall due while a handler runs compete in due
        // order too.
        collectExpired();
        Timer* next = nullptr;
        for (auto& t : timers_)
            if (t.pending && (!next || t.pendingAt < next->pendingAt ||
                              (t.pendingAt == next->pendingAt && t.order < next->order)))
                next = &t;
        if (!next) break;
        // Cleared before the dispatch, so a handler that waits in doEvents does not get this same
        // tick again.
        next->pending = false;
        Dialog* dialog = next->dialog;
        const int id = next->id;
        ++delivered;
        dialog->dispatchTimer(id);  // may set or kill timers: `next` is not used after this
    }
    if (delivered) host_.timersChanged();
    return delivered;
}

void EventLoop::advanceTo(std::int64_t t) {
    auto* vclock = dynamic_cast<VirtualClock*>(&clock_);
    deliverDueTicks();
    while (vclock) {
        // Asked again after each delivery because handlers may set or kill timers. With any other
        // clock the loop is skipped and just the ticks already due are delivered.
        const auto due = nextDue();
        if (!due || *due > t) break;
        vclock->advanceTo(*due);
        deliverDueTicks();
    }
    if (vclock) vclock->advanceTo(t);
    deliverDueTicks();
}

void EventLoop::doEvents() {
    if (inputObserver_) inputObserver_->eventsLetThrough();
    host_.processEvents();
    deliverDueTicks();
    if (idleHook_) idleHook_();
}

void EventLoop::handleKey(Dialog& where, Key key) {
    if (!keyHandler_) return;
    OperatorInput input;
    input.kind = OperatorInput::Kind::Key;
    input.dialog = &where;
    input.key = key;
    const ObservedInput observed(*this, input);
    auto handler = keyHandler_;  // the handler may run again, nested, from inside DoEvents
    handler(where, key);
}

MessageAnswer EventLoop::messageBox(Dialog* owner, MessageBoxRequest request) {
    const MessageAnswer answer = host_.messageBox(owner, request);
    if (inputObserver_) inputObserver_->boxAnswered({request, answer});
    // The request is moved here, so this must stay after the copy handed to the input observer.
    if (boxObserver_) boxObserver_({std::move(request), answer});
    return answer;
}

} // namespace tarvo::ui
