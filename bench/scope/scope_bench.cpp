// The Motion scope at its busiest: seven four-axis modules, every axis on a continuous move, the
// scope showing the logic position of all 28 axes (28 traces) at 30 frames a second.
//  1. Desktop (Qt, the real clock), side by side in one run, alternating for several rounds: the
//     program's CPU with the scope closed and with it open, its view full (each opening first
//     gathers the whole span, 10 s of every trace, before it is measured); the medians' difference
//     is the scope's share of one core (goal: 5 % at most). While open, the main thread's busy time
//     in each frame period is a frame's time (goal: 8 ms at most, at the 95th percentile).
//  2. Headless, on the virtual clock: the resident memory over a virtual hour with the scope open
//     (goal: flat, under 1 MB of growth once the ten minutes of history have filled).
//   scope_bench [SECONDS_PER_PHASE=3] [ROUNDS=3] [VIRTUAL_MINUTES=60]
//   scope_bench --frames N   only N frames of the open scope on the desktop, at its own pace:
//                            for callgrind, collecting `desktopFrames` alone
#include "app/Session.h"
#include "bench/FullRack.h"
#include "instruments/ScopeDialog.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/ScopeLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tarvo::bench::cpuSeconds;
using tarvo::bench::fullRack;
using tarvo::bench::moveEverything;
using tarvo::bench::pump;

namespace sc = tarvo::layout::scope;

long residentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

// The scope shown on all 28 axes, logic positions only: 28 traces.
void showAllAxes(tarvo::instruments::ScopeDialog& scope, tarvo::ui::Dialog* owner) {
    scope.open(owner);
    for (int id : {sc::kShowEncoder, sc::kShowSpeed, sc::kShowError})
        if (scope.control(id).checked()) scope.click(id);
    const int n = static_cast<int>(scope.control(sc::kAxisChoice).items().size());
    for (int i = 0; i < n; ++i) {
        scope.choose(sc::kAxisChoice, i);
        scope.click(sc::kAddAxis);
    }
}

// Times the main thread's work: every outermost event delivered, added up between two frames.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        if (depth_++ != base_ || !timing) {
            const bool r = QApplication::notify(receiver, e);
            --depth_;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, e);
        busyNs += t.nsecsElapsed();
        --depth_;
        return r;
    }
    // Times the events delivered from here on at the present depth (a nested loop's).
    void startTiming() {
        base_ = depth_;
        timing = true;
    }
    bool timing = false;
    long long busyNs = 0;

private:
    int depth_ = 0;
    int base_ = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct MemoryResult {
    std::vector<std::pair<int, long>> curve;  // virtual minute, resident kB
    long growthKb = 0;
    int traces = 0;
};

MemoryResult virtualHour(int minutes) {
    tarvo::ui::VirtualClock clock;
    tarvo::ui::HeadlessHost host;
    tarvo::app::SessionOptions o;
    o.folder = "/nonexistent-folder/";
    o.rack = fullRack();
    o.recordCalls = false;
    tarvo::app::Session s(clock, host, o);
    s.start();
    moveEverything(s, 200);
    tarvo::instruments::ScopeDialog& scope = s.program()->scopeDialog();
    showAllAxes(scope, s.program()->application().mainDialog());
    MemoryResult m;
    m.traces = static_cast<int>(scope.plot().traces.size());
    long filled = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        s.loop().advanceTo(clock.nowMs() + 60'000);
        const long kb = residentKb();
        m.curve.emplace_back(minute, kb);
        // The longest history (ten minutes) is full after ten minutes and a little.
        if (minute == std::min(11, minutes)) filled = kb;
        if (minute > 11) m.growthKb = std::max(m.growthKb, kb - filled);
    }
    return m;
}

constexpr double kCpuGoal = 5.0;    // % of one core, open over closed
constexpr double kFrameGoalMs = 8.0;  // a frame's busy time at the 95th percentile

// The samples a trace has in the view: 10,000 when its 10 s are full.
std::size_t samplesInView(const tarvo::instruments::ScopeDialog& scope) {
    if (scope.traces().empty()) return 0;
    const auto& h = *scope.traces().front().history;
    return h.size() - h.lowerBound(scope.plot().view.x.from);
}

// Opens the scope on all axes and lets it gather its whole span, so that its view is full.
void openFull(tarvo::instruments::ScopeDialog& scope, tarvo::ui::Dialog* owner) {
    showAllAxes(scope, owner);
    pump(static_cast<double>(scope.spanMs()) / 1000 + 0.3);
}

// The scope's frames, each waited for on the event loop and drawn by Qt: what callgrind collects.
[[gnu::noinline]] void desktopFrames(const tarvo::instruments::ScopeDialog& scope, int frames) {
    std::uint64_t seen = scope.plot().revision;
    for (int drawn = 0; drawn < frames;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (scope.plot().revision != seen) {
            seen = scope.plot().revision;
            ++drawn;
        }
    }
    QCoreApplication::processEvents();  // the last frame's repaint
}

} // namespace

int main(int argc, char** argv) {
    const bool framesOnly = argc == 3 && std::strcmp(argv[1], "--frames") == 0;
    const int onlyFrames = framesOnly ? std::max(1, std::atoi(argv[2])) : 0;
    const double phase = argc > 1 && !framesOnly ? std::atof(argv[1]) : 3.0;
    const int rounds = argc > 2 && !framesOnly ? std::atoi(argv[2]) : 3;
    const int minutes = argc > 3 ? std::atoi(argv[3]) : 60;

    TimedApplication app(argc, argv);
    tarvo::ui::RealClock clock;
    tarvo::qt::QtHost host;
    tarvo::app::SessionOptions o;
    o.folder = "/nonexistent-folder/";
    o.rack = fullRack();
    o.recordCalls = false;
    tarvo::app::Session s(clock, host, o);
    host.attach(s.loop());
    bool ok = false;
    QTimer::singleShot(0, [&] {
        moveEverything(s, 200);
        tarvo::instruments::ScopeDialog& scope = s.program()->scopeDialog();
        tarvo::ui::Dialog* main = s.program()->application().mainDialog();
        openFull(scope, main);
        const int traces = static_cast<int>(scope.plot().traces.size());
        if (framesOnly) {
            desktopFrames(scope, onlyFrames);
            ok = true;
            s.program()->application().mainDialog()->endDialog(0);
            return;
        }
        std::printf("scope on %d traces, 7 modules x 4 axes moving, 30 fps; goals: extra CPU %.2f %% of one core "
                    "at most, frame p95 %.0f ms at most\n",
                    traces, kCpuGoal, kFrameGoalMs);
        std::fflush(stdout);
        std::vector<double> closed, open, frames;
        std::size_t shownSamples = samplesInView(scope);
        for (int r = 0; r < rounds; ++r) {
            scope.close();
            pump(0.3);
            double c0 = cpuSeconds();
            pump(phase);
            closed.push_back((cpuSeconds() - c0) / phase * 100);
            openFull(scope, main);
            c0 = cpuSeconds();
            // A frame: the busy time of each frame period, measured period by period.
            const int periods = static_cast<int>(phase * 1000 / tarvo::instruments::ScopeDialog::kFramePeriodMs);
            app.startTiming();
            for (int i = 0; i < periods; ++i) {
                app.busyNs = 0;
                pump(tarvo::instruments::ScopeDialog::kFramePeriodMs / 1000.0);
                frames.push_back(static_cast<double>(app.busyNs) / 1e6);
            }
            app.timing = false;
            open.push_back((cpuSeconds() - c0) / phase * 100);
            shownSamples = std::min(shownSamples, samplesInView(scope));
        }
        std::sort(closed.begin(), closed.end());
        std::sort(open.begin(), open.end());
        const double mc = closed[closed.size() / 2], mo = open[open.size() / 2];
        double mean = 0;
        for (double f : frames) mean += f;
        mean /= static_cast<double>(std::max<std::size_t>(frames.size(), 1));
        const double p95 = percentile(frames, 0.95), worst = percentile(frames, 1.0);
        const bool cpuOk = mo - mc <= kCpuGoal, frameOk = p95 <= kFrameGoalMs;
        std::printf("view: %zu samples a trace at the least (10 s at 1 kHz: 10000)\n", shownSamples);
        std::printf("                      CPU %% of one core (median of %d rounds of %.1f s)\n", rounds, phase);
        std::printf("scope closed          %6.2f\n", mc);
        std::printf("scope open            %6.2f\n", mo);
        std::printf("extra                 %6.2f   (goal %.2f at most)  %s\n", mo - mc, kCpuGoal, cpuOk ? "pass" : "FAIL");
        std::printf("frame ms              mean %.2f  p95 %.2f  worst %.2f   (goal %.0f at most, p95)  %s\n", mean, p95,
                    worst, kFrameGoalMs, frameOk ? "pass" : "FAIL");
        std::fflush(stdout);
        const MemoryResult m = virtualHour(minutes);
        std::printf("memory over %d virtual minutes, scope open on %d traces (resident kB):\n", minutes, m.traces);
        for (const auto& [minute, kb] : m.curve)
            if (minute == 1 || minute % 5 == 0) std::printf("  minute %3d  %8ld\n", minute, kb);
        const bool memOk = m.growthKb < 1024;
        std::printf("growth after minute 11: %ld kB   (goal under 1024)  %s\n", m.growthKb, memOk ? "pass" : "FAIL");
        ok = cpuOk && frameOk && memOk;
        s.program()->application().mainDialog()->endDialog(0);
    });
    s.start();  // returns when the main window has closed
    return ok ? 0 : 1;
}
