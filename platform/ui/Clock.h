#pragma once
// Clocks behind the event loop: a real monotonic one for the desktop, a virtual one for tests and
// scenarios, where time passes only when told to.
#include <cstdint>
#include <functional>
#include <utility>

namespace tarvo::ui {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; never goes back.
    virtual std::int64_t nowMs() const = 0;
    // Blocks for ms milliseconds without delivering anything.
    virtual void pause(int ms) = 0;
    virtual bool isVirtual() const = 0;
};

// Counts from its making (the program's start), so that the times it gives stay short.
class RealClock final : public Clock {
public:
    RealClock();
    std::int64_t nowMs() const override;
    void pause(int ms) override;
    bool isVirtual() const override { return false; }
    // While set, a pause hands its time to the hook, which returns once that time has passed (the
    // desktop paints its windows meanwhile). Empty: a pause sleeps.
    void setPauseHook(std::function<void(int ms)> hook) { hook_ = std::move(hook); }
    bool hasPauseHook() const { return static_cast<bool>(hook_); }

private:
    std::function<void(int ms)> hook_;
    std::int64_t originMs_;
};

class VirtualClock final : public Clock {
public:
    std::int64_t nowMs() const override { return now_; }
    void pause(int ms) override { if (ms > 0) now_ += ms; }
    bool isVirtual() const override { return true; }
    // Moves time forward to t; never backwards.
    void advanceTo(std::int64_t t) { if (t > now_) now_ = t; }

private:
    std::int64_t now_ = 0;
};

} // namespace tarvo::ui
