// The Rack window's cost on a full rack: seven four-axis modules, every axis moving, in the
// desktop program (Qt, the real clock). Side by side in one run, alternating: the CPU of the
// program with the window closed, and with it open (refreshed at 30 frames a second); the extra
// share of one core is the figure (goal: at most 3 %). The allocations of the window's refresh
// once shown: headless, where the refresh is the framework's alone (goal: none), and on the
// desktop, where Qt's widgets redraw too, from the same phases (told, not judged).
//   rack_window_bench [SECONDS_PER_PHASE=3] [ROUNDS=3]
//   rack_window_bench --frames N   only N refreshes on the desktop, forced one after the other:
//                                  for callgrind, collecting `desktopFrames` alone
//   rack_window_bench --shot FILE  the window headless at a fixed virtual time, every kind of
//                                  mark, lamp state and zoom on it, drawn by the desktop
//                                  renderer into FILE (PNG): the same picture before and after a
//                                  change to the widgets shows that nothing looks different
#include "app/Session.h"
#include "bench/FullRack.h"
#include "instruments/RackDialog.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/Render.h"
#include "platform/ui/HeadlessHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using tarvo::bench::cpuSeconds;
using tarvo::bench::fullRack;
using tarvo::bench::moveEverything;
using tarvo::bench::pump;

std::atomic<long long> allocations{0};

// A rack at a fixed virtual time with something of every kind on the window: moving and resting
// axes, negative positions, forced lamps both ways, EMG forced, a zoomed bar.
int shot(const char* file) {
    using tarvo::motion::Family;
    using tarvo::motion::Op;
    using tarvo::motion::sim::Force;
    using tarvo::motion::sim::Input;
    tarvo::ui::VirtualClock clock;
    tarvo::ui::HeadlessHost host;
    tarvo::app::SessionOptions o;
    o.folder = "/nonexistent-folder/";
    o.rack = fullRack();
    o.recordCalls = false;
    tarvo::app::Session s(clock, host, o);
    s.start();
    for (int slot = 1; slot <= 6; ++slot) {
        s.modules().handle(Family::mcx4MF, Op::SET_V, {slot, 15, 1'000 * slot});
        s.modules().handle(Family::mcx4MF, Op::CONTINUE_MOVE, {slot, slot % 2 ? 15 : 5, slot % 2 ? 1'000 * slot : -1'000 * slot});
    }
    tarvo::instruments::RackDialog& rack = *s.program()->rackDialog();
    rack.open();
    s.loop().advanceTo(clock.nowMs() + 12'345);
    s.inspection()->force(2, 1, Input::Home, Force::On);
    s.inspection()->force(3, 2, Input::LimitPlus, Force::Off);
    s.inspection()->force(5, 0, Input::Emg, Force::On);
    namespace ids = tarvo::instruments::rack_layout;
    rack.zoomTravel(ids::axisId(4, 3, ids::AxisField::Travel), 16);
    rack.refresh();
    if (!tarvo::qt::ensureOffscreenApplication() || !tarvo::qt::renderDialogToPng(rack, file)) {
        std::fprintf(stderr, "rack_window_bench: cannot write %s\n", file);
        return 2;
    }
    return 0;
}

// Refreshes forced one after the other, each drawn by Qt: what callgrind collects.
[[gnu::noinline]] void desktopFrames(QApplication& app, tarvo::instruments::RackDialog& rack, int frames) {
    for (int i = 0; i < frames; ++i) {
        rack.refresh();
        app.processEvents();
    }
}

} // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) return shot(argv[2]);
    const bool framesOnly = argc == 3 && std::strcmp(argv[1], "--frames") == 0;
    const int onlyFrames = framesOnly ? std::max(1, std::atoi(argv[2])) : 0;
    const double phase = argc > 1 && !framesOnly ? std::atof(argv[1]) : 3.0;
    const int rounds = argc > 2 && !framesOnly ? std::atoi(argv[2]) : 3;

    // Headless: the refresh of the framework's controls alone.
    long long headlessPerRefresh = 0;
    {
        tarvo::ui::VirtualClock clock;
        tarvo::ui::HeadlessHost host;
        tarvo::app::SessionOptions o;
        o.folder = "/nonexistent-folder/";
        o.rack = fullRack();
        o.recordCalls = false;
        tarvo::app::Session s(clock, host, o);
        s.start();
        moveEverything(s, 2000);
        tarvo::instruments::RackDialog& rack = *s.program()->rackDialog();
        rack.open();
        for (int i = 0; i < 10; ++i) {  // shown and warm
            s.loop().advanceTo(clock.nowMs() + 33);
        }
        const long long before = allocations;
        constexpr int kFrames = 300;
        for (int i = 0; i < kFrames; ++i) {
            clock.advanceTo(clock.nowMs() + 33);
            rack.refresh();
        }
        headlessPerRefresh = (allocations - before) / kFrames;
    }

    QApplication app(argc, argv);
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
        moveEverything(s, 2000);
        tarvo::instruments::RackDialog& rack = *s.program()->rackDialog();
        pump(1.0);  // settled
        if (framesOnly) {
            rack.open();
            pump(0.5);
            desktopFrames(app, rack, onlyFrames);
            ok = true;
            s.program()->application().mainDialog()->endDialog(0);
            return;
        }
        // The allocations of the desktop's refresh: those of the open phases over those of the
        // closed ones, per frame at the window's own pace (Qt's redraw of what changed included).
        std::vector<double> closed, open;
        long long closedAllocations = 0, openAllocations = 0;
        for (int r = 0; r < rounds; ++r) {
            rack.close();
            pump(0.3);
            double c0 = cpuSeconds();
            long long a0 = allocations;
            pump(phase);
            closed.push_back((cpuSeconds() - c0) / phase * 100);
            closedAllocations += allocations - a0;
            rack.open();
            pump(0.3);
            c0 = cpuSeconds();
            a0 = allocations;
            pump(phase);
            open.push_back((cpuSeconds() - c0) / phase * 100);
            openAllocations += allocations - a0;
        }
        const double frames = rounds * phase * 1000.0 / tarvo::instruments::RackDialog::kRefreshPeriodMs;
        const long long desktopPerFrame =
            std::max(0LL, static_cast<long long>(static_cast<double>(openAllocations - closedAllocations) / frames));
        std::sort(closed.begin(), closed.end());
        std::sort(open.begin(), open.end());
        const double mc = closed[closed.size() / 2], mo = open[open.size() / 2];
        std::printf("                      CPU %% of one core (median of %d rounds of %.1f s)\n", rounds, phase);
        std::printf("window closed         %6.2f\n", mc);
        std::printf("window open, 30 fps   %6.2f\n", mo);
        std::printf("extra                 %6.2f   (goal 3.00 at most)\n", mo - mc);
        std::printf("allocations a refresh: headless %lld (goal 0), desktop with Qt's redraw %lld\n",
                    headlessPerRefresh, desktopPerFrame);
        ok = mo - mc <= 3.0 && headlessPerRefresh == 0;
        s.program()->application().mainDialog()->endDialog(0);
    });
    s.start();  // returns when the main window has closed
    return ok ? 0 : 1;
}
