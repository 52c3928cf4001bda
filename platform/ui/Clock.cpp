#include "platform/ui/Clock.h"

#include <chrono>
#include <thread>

namespace tarvo::ui {

namespace {
std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

RealClock::RealClock() : originMs_(steadyMs()) {}

std::int64_t RealClock::nowMs() const { return steadyMs() - originMs_; }

void RealClock::pause(int ms) {
    if (ms > 0 && hook_) {
        hook_(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace tarvo::ui
