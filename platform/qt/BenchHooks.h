#pragma once
// Benchmark-only hooks, shared by `tarvo` and bench/bare_qt so both are measured alike
// (bench/README.md). Nothing happens unless TARVO_BENCH_MARK is set. Then stdout gets
//   shown <monotonic us> <cpu us>   once the first window has painted (its first widget),
//   idle <monotonic us> <cpu us>    a second later, or half of TARVO_BENCH_QUIT_MS if that is
//                                   less than 2 s (start of the idle measurement),
//   work <wake-ups> <ns>            just before "quit", from a program whose host times its
//                                   wake-ups (tarvo): how many came between "idle" and "quit",
//                                   and the time spent in the host's handler on them, in all
//   quit <monotonic us> <cpu us>    TARVO_BENCH_QUIT_MS after "shown" (if set); the shown
//                                   windows without owner are then closed, ending the program.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tarvo::qt::bench {

// The host's own work on its wake-ups, counted between the "idle" and "quit" marks.
struct WakeWork {
    bool timed = false;     // a host times its wake-ups
    bool counting = false;  // between "idle" and "quit"
    long long wakeups = 0;
    long long ns = 0;
};
inline WakeWork wakeWork;  // a variable: no guard to test on every wake-up, as a function's static has
inline long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}
// Times one wake-up's handler for as long as it lives, while counting.
class WakeTimer {
public:
    WakeTimer() : from_(wakeWork.counting ? monotonicNs() : 0) {}
    ~WakeTimer() {
        if (!from_ || !wakeWork.counting) return;
        ++wakeWork.wakeups;
        wakeWork.ns += monotonicNs() - from_;
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

private:
    long long from_;
};

inline void mark(const char* what) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long long cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec +
                          u.ru_stime.tv_usec;
    std::printf("%s %lld %lld\n", what, monotonicNs() / 1000, cpu);
    std::fflush(stdout);
}

class FirstPaintHook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The first paint of any widget: a window covered by its children gets none itself.
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && w && w->window()) {
            qApp->removeEventFilter(this);
            // After this paint has been done and flushed.
            QTimer::singleShot(0, qApp, [] { shown(); });
            deleteLater();
        }
        return false;
    }

private:
    static void shown() {
        mark("shown");
        const char* quit = std::getenv("TARVO_BENCH_QUIT_MS");
        const int quitMs = quit ? std::atoi(quit) : 0;
        const int idleMs = quitMs > 0 && quitMs < 2000 ? quitMs / 2 : 1000;
        QTimer::singleShot(idleMs, Qt::PreciseTimer, qApp, [] {
            mark("idle");
            wakeWork.counting = true;
        });
        if (quitMs <= 0) return;
        QTimer::singleShot(quitMs, Qt::PreciseTimer, qApp, [] {
            WakeWork& w = wakeWork;
            w.counting = false;
            if (w.timed) {
                std::printf("work %lld %lld\n", w.wakeups, w.ns);
                std::fflush(stdout);
            }
            mark("quit");
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !w->parentWidget()) w->close();
        });
    }
};

// `timesWakeups`: the program's host times its wake-ups with WakeTimer.
inline void installHooks(bool timesWakeups = false) {
    if (!std::getenv("TARVO_BENCH_MARK")) return;
    wakeWork.timed = timesWakeups;
    qApp->installEventFilter(new FirstPaintHook(qApp));
}

} // namespace tarvo::qt::bench
