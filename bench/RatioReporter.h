#pragma once
// Google Benchmark's console report, keeping each run's CPU time per iteration, so that a
// benchmark can print the ratios its targets are about once the runs are over.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace tarvo::bench {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                cpuNs_[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime() * nsPerUnit(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints run a's CPU time over run b's against its target, when both were run; a is also over
    // its target when it took maxNs or more. False once a ratio printed was over.
    void ratio(const std::string& a, const std::string& b, double target,
               double maxNs = std::numeric_limits<double>::infinity()) {
        const auto x = cpuNs_.find(a), y = cpuNs_.find(b);
        if (x == cpuNs_.end() || y == cpuNs_.end() || y->second <= 0) return;
        const double r = x->second / y->second;
        const bool within = r <= target && x->second < maxNs;
        ok_ = ok_ && within;
        std::printf("%-30s over %-30s %5.2f   (target %.1f) %s\n", a.c_str(), b.c_str(), r, target,
                    within ? "within target" : "OVER TARGET");
    }
    bool allWithin() const { return ok_; }

private:
    static double nsPerUnit(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
    std::map<std::string, double> cpuNs_;
    bool ok_ = true;
};

// A benchmark program's main: runs the benchmarks the command line names, then `ratios` prints
// the target ratios; 1 when one is over its target.
template <class PrintRatios>
int runWithRatios(int& argc, char** argv, PrintRatios ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ratios(reporter);
    const bool ok = reporter.allWithin();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}

} // namespace tarvo::bench
