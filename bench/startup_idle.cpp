// Whole-process benchmark: start-up time until the main window is shown, and CPU used while
// idle, of tarvo against a bare Qt program (bare_qt), run alternately, medians compared.
// Both programs print the marker lines of platform/qt/BenchHooks.h.
//   startup_idle TARVO BARE_QT [ROUNDS=7] [QUIT_MS=4000]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Upper limits for tarvo's median divided by that of bare_qt: 105 ms against 100 ms is 1.05 and
// within the start-up target.
constexpr double kStartupTarget = 1.1;
constexpr double kIdleTarget = 1.0;

// The monotonic clock is shared by all processes, so times taken here can be subtracted from the
// ones a child prints.
long long monotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

struct Mark {
    long long at = 0;   // monotonic us
    long long cpu = 0;  // us of CPU used by the process so far
};

struct Run {
    double startupMs = 0;
    double idleCpuPercent = 0;
    double idleMs = 0;  // length of the idle measurement
};

// Starts the program with its output on a pipe, collects the marker lines until it closes that
// output, and derives the figures from them. Returns nothing if the program cannot be started,
// overruns its deadline or leaves out a marker.
std::optional<Run> runOnce(const std::string& exe, int quitMs) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    // Taken before the fork, so the start-up time includes creating the process and loading the
    // program.
    const long long spawned = monotonicUs();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Set after the fork, so the variables reach the child only.
        setenv("TARVO_BENCH_MARK", "1", 1);
        setenv("TARVO_BENCH_QUIT_MS", std::to_string(quitMs).c_str(), 1);
        if (!getenv("STARTUP_IDLE_VERBOSE")) freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and stdio buffers
        // copied from the parent; the parent then finds the markers missing.
        _exit(127);
    }
    // The parent must give up its own write end, or read would never report the end of the output.
    close(out[1]);
    std::map<std::string, Mark> marks;
    std::string buffer;
    bool timedOut = false;
    // With 4000 ms to quit, the program has 24 s in all.
    const long long deadline = monotonicUs() + (quitMs + 20000) * 1000LL;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // Recomputed on every pass, so a program that keeps printing cannot extend the deadline.
        const int waitMs = static_cast<int>(std::max(0LL, (deadline - monotonicUs()) / 1000));
        if (poll(&p, 1, waitMs) <= 0) {
            timedOut = true;
            break;
        }
        char chunk[512];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;  // the program has closed its output
        // A line may be split between two reads, so parsing waits until everything is collected.
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (timedOut) {
        kill(pid, SIGKILL);
        // Reaps the killed child so that it does not remain as a zombie.
        waitpid(pid, &status, 0);
        std::fprintf(stderr, "%s: did not end in time\n", exe.c_str());
        return std::nullopt;
    }
    waitpid(pid, &status, 0);  // its output has closed: it is ending
    // Each marker is a name, a time and a CPU reading. A repeated name keeps its last values, and
    // parsing stops at the first text that does not fit.
    std::istringstream lines(buffer);
    std::string what;
    Mark m;
    while (lines >> what >> m.at >> m.cpu) marks[what] = m;
    if (!marks.count("shown") || !marks.count("idle") || !marks.count("quit")) {
        std::fprintf(stderr, "%s: marker lines missing (status %d)\n", exe.c_str(), status);
        return std::nullopt;
    }
    Run r;
    r.startupMs = (marks["shown"].at - spawned) / 1000.0;
    const double wall = static_cast<double>(marks["quit"].at - marks["idle"].at);
    r.idleMs = wall / 1000.0;
    // Both differences are in microseconds: 8000 of CPU over 4000000 of wall time is 0.2 %.
    r.idleCpuPercent = 100.0 * static_cast<double>(marks["quit"].cpu - marks["idle"].cpu) / wall;
    return r;
}

// Works on its own copy because it sorts. v must not be empty; an even count gives the mean of the
// two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARVO BARE_QT [ROUNDS=7] [QUIT_MS=4000]\n", argv[0]);
        return 2;
    }
    const std::string programs[2] = {argv[1], argv[2]};
    // Text that is not a number reads as 0 and is raised to the minimum, here 1 round, which keeps
    // the medians' input non-empty.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const int quitMs = argc > 4 ? std::max(1500, std::atoi(argv[4])) : 4000;

    std::vector<double> startup[2], idle[2], idleMs;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 2; ++i) {  // alternately, so that both see the same conditions
            const auto r = runOnce(programs[i], quitMs);
            // One failed run ends the benchmark with 2, distinct from the 1 that reports a missed
            // target.
            if (!r) return 2;
            startup[i].push_back(r->startupMs);
            idle[i].push_back(r->idleCpuPercent);
            idleMs.push_back(r->idleMs);
            std::printf("round %d %-8s start-up %7.1f ms  idle CPU %6.3f %%\n", round + 1,
                        i == 0 ? "tarvo" : "bare_qt", r->startupMs, r->idleCpuPercent);
        }
    }
    const double s0 = median(startup[0]), s1 = median(startup[1]);
    const double c0 = median(idle[0]), c1 = median(idle[1]);
    const double startupRatio = s0 / s1;
    // When bare_qt used no measurable CPU, any use by tarvo counts as far over target, and none by
    // either counts as equal.
    const double idleRatio = c1 > 0 ? c0 / c1 : (c0 > 0 ? 1e9 : 1.0);
    std::printf("\nmedians of %d rounds (idle CPU over %.0f ms with every timer running)\n", rounds,
                median(idleMs));
    std::printf("%-10s %14s %14s\n", "", "start-up ms", "idle CPU %");
    std::printf("%-10s %14.1f %14.3f\n", "tarvo", s0, c0);
    std::printf("%-10s %14.1f %14.3f\n", "bare_qt", s1, c1);
    const bool startupOk = startupRatio <= kStartupTarget;
    const bool idleOk = idleRatio <= kIdleTarget;
    std::printf("%-10s %14.2f %14.2f   (targets %.1f and %.1f)\n", "ratio", startupRatio, idleRatio,
                kStartupTarget, kIdleTarget);
    std::printf("start-up %s, idle CPU %s\n", startupOk ? "within target" : "OVER TARGET",
                idleOk ? "within target" : "OVER TARGET");
    return startupOk && idleOk ? 0 : 1;
}
