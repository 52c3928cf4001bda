// The Rack window's cost on a full rack: seven four-axis modules, every axis moving, in the
// desktop program (Qt, the real clock). Side by side in one run, alternating: the CPU of the
// program with the window closed, and with it open (refreshed at 30 frames a second); the extra
// share of one core is the figure (goal: at most 3 %). Then the heap allocations of a refresh
// once the window is shown and past its first frames, counted where the C library takes them:
// headless, where the refresh is the framework's alone (goal: none), and on the desktop, where Qt
// redraws what changed and sends it to the X server (goal: none of ours, so what Qt's own repaint
// of one widget costs, within one, which a bare widget repainted at the same pace shows beside it).
//   rack_window_bench [SECONDS_PER_PHASE=3] [ROUNDS=3]
//   rack_window_bench --frames N   only N refreshes on the desktop, forced one after the other:
//                                  for callgrind, collecting `desktopFrames` alone
//   rack_window_bench --trace N    the call stacks of the allocations of N frames on the desktop
//                                  at the window's own pace, past its first frames, and of the
//                                  bare widget's
//   rack_window_bench --shot FILE  the window headless at a fixed virtual time, every kind of
//                                  mark, lamp state and zoom on it, drawn by the desktop
//                                  renderer into FILE (PNG): the same picture before and after a
//                                  change to the widgets shows that nothing looks different
#include "app/Session.h"
#include "bench/FullRack.h"
#include "bench/rack/Allocations.h"
#include "instruments/RackDialog.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/Render.h"
#include "platform/ui/HeadlessHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using tarvo::bench::allocations;
using tarvo::bench::cpuSeconds;
using tarvo::bench::fullRack;
using tarvo::bench::moveEverything;
using tarvo::bench::pump;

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

// Qt's own cost of a frame: a bare widget that shows a picture kept in an image, a few digits of
// which change each frame, repainted there alone at the Rack window's pace, in a window built as
// a dialog's is (a scroll area over the controls' content) and of the Rack window's size (a
// window that large goes to the X server through shared memory, as the Rack window does).
class BareFrames : public QWidget {
public:
    explicit BareFrames(QSize size) : picture_(new Picture(size)) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setGeometry(QRect(QPoint(0, 0), size));
        auto* content = new QWidget;
        content->setFixedSize(size);
        scroll->setWidget(content);
        picture_->setParent(content);
        picture_->setGeometry(QRect(QPoint(6, 20), size - QSize(12, 40)));
        resize(size);
    }
    void run(bool on) { picture_->run(on); }

private:
    class Picture : public QWidget {
    public:
        explicit Picture(QSize size) : image_(size, QImage::Format_RGB32) {
            setAttribute(Qt::WA_OpaquePaintEvent);
            image_.fill(Qt::white);
            timer_.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer_, &QTimer::timeout, this, [this] {
                const QRect digits(40 + (frame_ % 4) * 6, 20, 18, 12);
                image_.setPixel(digits.topLeft(), static_cast<unsigned>(++frame_));
                update(digits);
            });
        }
        void run(bool on) {
            if (on) timer_.start(tarvo::instruments::RackDialog::kRefreshPeriodMs);
            else timer_.stop();
        }

    protected:
        void paintEvent(QPaintEvent* e) override {
            QPainter p(this);
            p.drawImage(e->rect().topLeft(), image_, e->rect());
        }

    private:
        QImage image_;
        QTimer timer_;
        int frame_ = 0;
    };
    Picture* picture_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) return shot(argv[2]);
    const bool framesOnly = argc == 3 && std::strcmp(argv[1], "--frames") == 0;
    const int onlyFrames = framesOnly ? std::max(1, std::atoi(argv[2])) : 0;
    const bool traceOnly = argc == 3 && std::strcmp(argv[1], "--trace") == 0;
    const int traceFrames = traceOnly ? std::max(1, std::atoi(argv[2])) : 0;
    const bool measure = !framesOnly && !traceOnly;
    const double phase = argc > 1 && measure ? std::atof(argv[1]) : 3.0;
    const int rounds = argc > 2 && measure ? std::max(1, std::atoi(argv[2])) : 3;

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
        const long long before = allocations();
        constexpr int kFrames = 300;
        for (int i = 0; i < kFrames; ++i) {
            clock.advanceTo(clock.nowMs() + 33);
            rack.refresh();
        }
        headlessPerRefresh = (allocations() - before) / kFrames;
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
        if (traceOnly) {
            rack.open();
            pump(0.5);  // past the first frames
            tarvo::bench::traceAllocations(true);
            pump(traceFrames * tarvo::instruments::RackDialog::kRefreshPeriodMs / 1000.0);
            tarvo::bench::traceAllocations(false);
            std::printf("The Rack window, %d frames:\n", traceFrames);
            tarvo::bench::printAllocationStacks(stdout, 25, 10);
            rack.close();
            BareFrames bare(host.window(rack)->size());
            bare.show();
            bare.run(true);
            pump(0.5);
            tarvo::bench::traceAllocations(true);
            pump(traceFrames * tarvo::instruments::RackDialog::kRefreshPeriodMs / 1000.0);
            tarvo::bench::traceAllocations(false);
            std::printf("\nThe bare widget, %d frames:\n", traceFrames);
            tarvo::bench::printAllocationStacks(stdout, 25, 10);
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
            long long a0 = allocations();
            pump(phase);
            closed.push_back((cpuSeconds() - c0) / phase * 100);
            closedAllocations += allocations() - a0;
            rack.open();
            pump(0.3);  // past the first frames
            c0 = cpuSeconds();
            a0 = allocations();
            pump(phase);
            open.push_back((cpuSeconds() - c0) / phase * 100);
            openAllocations += allocations() - a0;
        }
        rack.close();
        // Qt's own: the bare widget repainted at the same pace, the program beside it as closed.
        long long bareAllocations = 0;
        {
            BareFrames bare(host.window(rack)->size());
            bare.show();
            bare.run(true);
            pump(0.3);
            const long long a0 = allocations();
            pump(phase * rounds);
            bareAllocations = allocations() - a0;
            bare.run(false);
        }
        const double frames = rounds * phase * 1000.0 / tarvo::instruments::RackDialog::kRefreshPeriodMs;
        auto perFrame = [&](long long phases) {
            return std::max(0.0, static_cast<double>(phases - closedAllocations) / frames);
        };
        const double desktopPerFrame = perFrame(openAllocations), barePerFrame = perFrame(bareAllocations);
        std::sort(closed.begin(), closed.end());
        std::sort(open.begin(), open.end());
        const double mc = closed[closed.size() / 2], mo = open[open.size() / 2];
        std::printf("                      CPU %% of one core (median of %d rounds of %.1f s)\n", rounds, phase);
        std::printf("window closed         %6.2f   (rounds %.2f to %.2f)\n", mc, closed.front(), closed.back());
        std::printf("window open, 30 fps   %6.2f   (rounds %.2f to %.2f)\n", mo, open.front(), open.back());
        std::printf("extra                 %6.2f   (goal 3.00 at most)\n", mo - mc);
        std::printf("allocations a frame, past the first frames:\n");
        std::printf("  headless, the refresh        %6lld   (goal 0)\n", headlessPerRefresh);
        std::printf("  desktop, the window          %6.1f   (goal: Qt's own below, within 1)\n", desktopPerFrame);
        std::printf("  desktop, a bare Qt widget    %6.1f   (Qt's own: the repaint of one widget, sent to the X server)\n",
                    barePerFrame);
        // Within one: the event loop starts a Qt timer anew now and then, when a tick came late.
        ok = mo - mc <= 3.0 && headlessPerRefresh == 0 && desktopPerFrame <= barePerFrame + 1.0;
        s.program()->application().mainDialog()->endDialog(0);
    });
    s.start();  // returns when the main window has closed
    return ok ? 0 : 1;
}
