#pragma once
// What the whole-program benchmarks of the windows beyond the Parts share: a full rack of seven
// four-axis modules with every axis moving, the process's CPU time, and a while of the program's
// own event loop.
#include "app/Session.h"

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdint>

namespace tarvo::bench {

inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline backplane::Rack fullRack() {
    backplane::Rack r;
    for (int s = 1; s <= 7; ++s) r[static_cast<std::size_t>(s)] = 'E';
    return r;
}

// Every axis of every module on a continuous move at `speed` pps, slow enough to meet no switch
// for as long as a benchmark runs.
inline void moveEverything(app::Session& s, std::int64_t speed) {
    using motion::Family;
    using motion::Op;
    for (int slot = 1; slot <= 7; ++slot) {
        s.modules().handle(Family::mcx4MF, Op::SET_V, {slot, 15, speed});
        s.modules().handle(Family::mcx4MF, Op::CONTINUE_MOVE, {slot, 15, speed});
    }
}

// Lets the program run for a while: its own timers and windows, nothing else.
inline void pump(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tarvo::bench
