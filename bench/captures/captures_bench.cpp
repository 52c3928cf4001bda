// The Motion scope's captures of a session's runs, headless on the virtual clock, on a full rack:
//  1. CPU: every axis of the seven four-axis modules on a continuous move (seven runs, 112 traces)
//     for a virtual minute, the program's polls as calls every 50 ms; the same with the captures
//     off. Their difference is what capturing costs, per virtual second of 28 moving axes. With no
//     run open the captures read nothing (no observer of the modules): nothing to measure.
//  2. Memory: 200 runs of every axis, each two virtual minutes long; the bytes the captures kept
//     hold (their vectors' capacities) and the resident memory's growth from the 30th run on.
//   captures_bench [ROUNDS=5] [VIRTUAL_SECONDS=60]
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using namespace tarvo;
using motion::Family;
using motion::Op;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long residentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

backplane::Rack fullRack() {
    backplane::Rack r;
    for (int s = 1; s <= 7; ++s) r[static_cast<std::size_t>(s)] = 'E';
    return r;
}

struct Rig {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    app::Session session{clock, host, app::SessionOptions{"/nonexistent-folder/", fullRack(), false, {}}};
    // Calls as the program makes them: through the move history, which delimits the runs.
    std::int32_t call(Op op, motion::CallArgs a) { return session.moveHistory().handle(Family::mcx4MF, op, a); }
    Rig() {
        for (int slot = 1; slot <= 7; ++slot) {
            call(Op::REGISTRATION, {slot, slot});
            call(Op::RESET_CARD, {slot});
            call(Op::SET_V, {slot, 15, 500});
        }
    }
    // Every axis on a continuous move (slow: it meets no limit), `ms` of virtual time with a
    // poll every 50 ms, then stopped and seen to stand.
    void runAll(std::int64_t ms, std::int64_t direction) {
        for (int slot = 1; slot <= 7; ++slot) call(Op::CONTINUE_MOVE, {slot, 15, 500 * direction});
        const std::int64_t end = clock.nowMs() + ms;
        while (clock.nowMs() < end) {
            clock.advanceTo(clock.nowMs() + 50);
            for (int slot = 1; slot <= 7; ++slot) call(Op::GET_LP, {slot, 1});
        }
        for (int slot = 1; slot <= 7; ++slot) call(Op::STOP_SLOWLY, {slot, 15});
        clock.advanceTo(clock.nowMs() + 1000);
        for (int slot = 1; slot <= 7; ++slot) call(Op::GET_LP, {slot, 1});
    }
};

std::size_t heldBytes(const std::deque<instruments::ScopeCapture>& captures) {
    std::size_t bytes = 0;
    for (const auto& c : captures) {
        bytes += sizeof c;
        for (const auto& t : c.traces) bytes += sizeof t + t.bytes();
        if (c.path) bytes += c.path->trail.capacity() * sizeof(std::array<std::int32_t, 3>);
    }
    return bytes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;

    std::vector<double> on, off;
    for (int r = 0; r < rounds; ++r)
        for (bool capture : {true, false}) {
            Rig rig;
            if (!capture) rig.session.moveHistory().setListener(nullptr);
            const double t0 = cpuSeconds();
            rig.runAll(seconds * 1000LL, 1);
            const double ms = (cpuSeconds() - t0) * 1000 / seconds;
            (capture ? on : off).push_back(ms);
            if (capture && rig.session.scopeCaptures()->captures().size() != 7) return 2;
        }
    std::printf("CPU ms per virtual second, 28 axes moving, %d rounds:\n", rounds);
    std::printf("  captures on   median %7.3f  min %7.3f  max %7.3f\n", median(on), *std::min_element(on.begin(), on.end()),
                *std::max_element(on.begin(), on.end()));
    std::printf("  captures off  median %7.3f  min %7.3f  max %7.3f\n", median(off),
                *std::min_element(off.begin(), off.end()), *std::max_element(off.begin(), off.end()));
    std::vector<double> diff;
    for (std::size_t i = 0; i < on.size(); ++i) diff.push_back(on[i] - off[i]);
    std::printf("  capturing     median %7.3f  min %7.3f  max %7.3f  (%.1f us per axis and virtual second)\n",
                median(diff), *std::min_element(diff.begin(), diff.end()), *std::max_element(diff.begin(), diff.end()),
                median(diff) * 1000 / 28);

    Rig rig;
    long at30 = 0;
    std::size_t bytes30 = 0;
    for (int run = 1; run <= 200 / 7 + 1; ++run) {
        rig.runAll(120'000, run % 2 ? 1 : -1);
        if (run == 5) {
            at30 = residentKb();
            bytes30 = heldBytes(rig.session.scopeCaptures()->captures());
        }
    }
    const auto& kept = rig.session.scopeCaptures()->captures();
    std::printf("Memory after %zu runs of two virtual minutes (%zu kept, 16 traces each):\n",
                rig.session.scopeCaptures()->made(), kept.size());
    std::printf("  held by the captures %zu KB (after 35 runs: %zu KB); resident growth since then %ld KB\n",
                heldBytes(kept) / 1024, bytes30 / 1024, residentKb() - at30);
    return 0;
}
