// A million operator actions against the whole program: actions per second and the resident
// memory curve (printed, and plotted as a PNG by the plotting library).
#include "bench/soak/MemoryPlot.h"
#include "tools/soak/Soak.h"

#include <chrono>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

// Exits with 0 when no run failed, 1 when at least one did and 2 on an unknown option. Memory
// growth is only printed next to its limit here; it does not itself change the exit code.
int main(int argc, char** argv) {
    tarvo::soak::SoakOptions o;
    o.actions = 1000000;
    o.seed = 20261218;
    o.keepGoing = true;  // a failure ends its run only: the measurement goes on
    std::string png = "soak-memory.png";
    // Options are read as name and value pairs; a last argument without a partner is not looked
    // at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        // Text that does not start with a number leaves the default in place.
        if (a == "--actions") std::from_chars(v.data(), v.data() + v.size(), o.actions);
        else if (a == "--seed") std::from_chars(v.data(), v.data() + v.size(), o.seed);
        else if (a == "--png") png = v;
        else {
            std::cerr << "usage: soak_bench [--actions N] [--seed N] [--png FILE]\n";
            return 2;
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = tarvo::soak::runSoak(o);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // base is the first non-zero sample at or after the baseline action, and peak the largest from
    // there on, so warm-up before it does not count as growth. Both stay 0 if no sample gets that
    // far.
    std::size_t base = 0, peak = 0;
    std::vector<tarvo::bench::Point> points;
    for (const auto& m : r.memory) {
        points.push_back({static_cast<double>(m.action), static_cast<double>(m.residentBytes)});
        if (m.action >= o.memoryBaseline && !base) base = m.residentBytes;
        if (m.action >= o.memoryBaseline) peak = std::max(peak, m.residentBytes);
    }
    std::printf("seed %llu: %llu actions in %d runs, %.2f s, %.0f actions/s\n",
                static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(r.actions), r.runs, s,
                r.actions / s);
    std::printf("resident memory: %zu KiB at action %llu, peak after it %zu KiB, growth %ld KiB (limit %zu KiB)\n",
                base / 1024, static_cast<unsigned long long>(o.memoryBaseline), peak / 1024,
                (static_cast<long>(peak) - static_cast<long>(base)) / 1024, o.memoryLimit / 1024);
    std::printf("memory curve (action: KiB):");
    // Thins the printed curve: 200 samples give a step of 10 and 20 entries, while fewer than 40
    // are all printed.
    const std::size_t step = std::max<std::size_t>(1, r.memory.size() / 20);
    for (std::size_t i = 0; i < r.memory.size(); i += step)
        std::printf(" %llu:%zu", static_cast<unsigned long long>(r.memory[i].action), r.memory[i].residentBytes / 1024);
    std::printf("\n");
    // A plot that cannot be written only loses this line; the exit code stays the same.
    if (tarvo::bench::plotPng(png, points, "ACTIONS", "RSS")) std::printf("plot: %s\n", png.c_str());
    if (r.failure) {
        std::printf("FAILED: %d run(s); the first: seed %llu, action %llu: %s\n", r.failures,
                    static_cast<unsigned long long>(r.failure->seed),
                    static_cast<unsigned long long>(r.failure->action), r.failure->message.c_str());
        return 1;
    }
    return 0;
}
