#pragma once
// The one-thread event loop: window timers, DoEvents, pauses and message boxes over a clock.
// Window-timer semantics: a timer belongs to a dialog and an identifier; setting it again restarts
// its period; at most one tick is pending per timer; ticks arrive whether the dialog is shown or not.
#include "platform/ui/Clock.h"
#include "platform/ui/Host.h"
#include "platform/ui/InputObserver.h"
#include "platform/ui/Key.h"
#include "platform/ui/MessageBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::ui {

class Dialog;

struct MessageBoxRecord {
    MessageBoxRequest request;
    MessageAnswer answer;
};

class EventLoop {
public:
    EventLoop(Clock& clock, Host& host);
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Clock& clock() { return clock_; }
    Host& host() { return host_; }
    std::int64_t now() const { return clock_.nowMs(); }

    void setTimer(Dialog& dialog, int id, int periodMs);
    void killTimer(Dialog& dialog, int id);
    void removeTimers(Dialog& dialog);
    bool hasTimer(const Dialog& dialog, int id) const;
    // Earliest time at which a tick is due, or nothing when no timer runs.
    std::optional<std::int64_t> nextDue() const;
    // The next tick of one running timer (of a pending tick: its due time) and its period.
    struct TimerDue {
        std::int64_t at;
        int period;
    };
    // Calls f(TimerDue) for each running timer, in the order they were first set.
    template <class F>
    void forEachTimer(F&& f) const {
        for (const Timer& t : timers_) f(TimerDue{t.pending && t.pendingAt < t.due ? t.pendingAt : t.due, t.period});
    }
    // Delivers every tick that is due at the clock's present time, in due order. Returns the count.
    int deliverDueTicks();
    // Virtual clock: lets time pass up to t, delivering each tick at its due time, in order.
    void advanceTo(std::int64_t t);

    // The library's DoEvents: pending window events, due ticks, then the idle hook (the scenario
    // driver delivers operator input that is due).
    void doEvents();
    void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
    // Blocks without delivering anything.
    void pause(int ms) { clock_.pause(ms); }
    // A library call that blocks for long: see Host::runBlocking.
    void runBlocking(const BlockingCall& note, const std::function<void()>& call) {
        host_.runBlocking(note, call);
    }

    // The program's one key handler, for the keys of every dialog (Dialog::key). A front end's
    // own window that is no dialog (a note over a running call) calls handleKey directly.
    using KeyHandler = std::function<void(Dialog& where, Key key)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    void handleKey(Dialog& where, Key key);

    MessageAnswer messageBox(Dialog* owner, MessageBoxRequest request);
    // Caption of the framework's own prompts.
    const std::string& applicationName() const { return appName_; }
    void setApplicationName(std::string name) { appName_ = std::move(name); }
    void setMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer) {
        boxObserver_ = std::move(observer);
    }
    // The observer of operator input and message boxes (a session recorder); null for none.
    void setInputObserver(InputObserver* observer) { inputObserver_ = observer; }
    InputObserver* inputObserver() const { return inputObserver_; }

private:
    struct Timer {
        Dialog* dialog;
        int id;
        int period;
        std::int64_t due;         // next expiry
        std::int64_t pendingAt;   // due time of the pending tick, valid when pending
        bool pending;
        std::uint64_t order;      // tie-break: order in which timers were set
    };
    Timer* find(const Dialog& dialog, int id);
    void collectExpired();

    Clock& clock_;
    Host& host_;
    std::vector<Timer> timers_;
    std::uint64_t nextOrder_ = 0;
    std::function<void()> idleHook_;
    KeyHandler keyHandler_;
    std::string appName_;
    std::function<void(const MessageBoxRecord&)> boxObserver_;
    InputObserver* inputObserver_ = nullptr;
};

// Tells the loop's input observer of one input for as long as it lives.
class ObservedInput {
public:
    ObservedInput(EventLoop& loop, const OperatorInput& input) : observer_(loop.inputObserver()) {
        if (observer_) observer_->inputBegins(input);
    }
    ~ObservedInput() {
        if (observer_) observer_->inputEnds();
    }
    ObservedInput(const ObservedInput&) = delete;
    ObservedInput& operator=(const ObservedInput&) = delete;

private:
    InputObserver* observer_;
};

} // namespace tarvo::ui
