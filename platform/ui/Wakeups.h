#pragma once
// The wake-ups of a host that runs the window timers on a real clock: one repeating system timer
// for each time at which a tick is next due. Timers due together share one, and so do timers of
// one period whose ticks fall due within kSlackMs of each other (set a moment apart); a timer
// whose period its wake-up repeats at costs no new start tick after tick (starting a system timer
// is most of what an idle tick costs). It holds no system timer itself: it says which to stop and which to
// start, and the host does so.
#include "platform/ui/EventLoop.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo::ui {

class Wakeups {
public:
    // How late after its due time a tick may come so that a wake-up repeating at the timer's period
    // keeps serving it, rather than a system timer being started again for it: a wake-up restarted
    // by a late one is that much behind its timer.
    static constexpr int kSlackMs = 2;

    struct Start {
        std::size_t slot;
        int delay;  // ms from now; the system timer then repeats at this interval
    };
    struct Plan {
        std::vector<std::size_t> stops;  // before the starts
        std::vector<Start> starts;
    };

    // Brings the wake-ups in line with the loop's running timers at the loop's present time.
    const Plan& plan(const EventLoop& loop);
    // Whether the wake-ups already serve every running timer's next tick at its period and none is
    // idle: then plan() changes nothing, and an idle tick costs no more than this look.
    bool inStep(const EventLoop& loop) const;
    // plan() worked out in full, without first asking inStep() (tests compare the two).
    const Plan& planInFull(const EventLoop& loop);
    // Stops every wake-up (the loop's timers are held); the slots to stop.
    const Plan& stopAll();
    // The system timer of `slot` has fired and gone on by its interval.
    void fired(std::size_t slot);

    bool active(std::size_t slot) const { return slot < slots_.size() && slots_[slot].active; }
    std::size_t slots() const { return slots_.size(); }
    // When the next wake-up is due (clock time), or nothing when none runs.
    std::optional<std::int64_t> next() const;
    // System timers started so far.
    std::uint64_t starts() const { return starts_; }

private:
    struct Slot {
        bool active = false;
        std::int64_t due = 0;  // next expiry, valid while active
        int interval = 0;
        bool used = false;     // scratch of plan()
    };
    std::vector<Slot> slots_;
    std::vector<EventLoop::TimerDue> dues_;
    std::vector<unsigned char> served_;  // scratch of plan(): bytes, not bits (a bit vector costs more here)
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> by_;  // scratch of plan(): the slot that serves each due tick
    Plan plan_;
    std::uint64_t starts_ = 0;
};

} // namespace tarvo::ui
