/*
 * Reads the steady clock in whole milliseconds; a positive pause goes to the hook if one is set,
 * else sleeps the thread.
 */
#include "platform/ui/Clock.h"

#include <chrono>
#include <thread>

namespace tarvo::ui {

std::int64_t RealClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::pause(int ms) {
    if (ms > 0 && hook_) {
        hook_(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace tarvo::ui
