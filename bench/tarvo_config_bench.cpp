// Whole-process benchmark of tarvo-config: `show FILE` and `diff A B` of two configuration files,
// each run as a process from fork to exit, many rounds; medians and 95th percentiles against
// the 50 ms goal.
//   tarvo_config_bench TARVO_CONFIG [ROUNDS=50]
// Exit status: 0 every 95th percentile within the goal, 1 one is not, 2 a run failed.
#include "state/ConfigTable.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Measures how long another program takes to handle generated configuration images, one child
// process per sample. main writes two images that differ in every filled record, then passes each
// command line to runOnce and keeps the returned times per case. figures turns those times into
// the printed row and the exit status. One failed run ends the measuring, and the temporary folder
// is removed before either outcome is returned.
constexpr double kGoalMs = 50.0;

// The monotonic clock does not jump when the system time is set, so the difference of two readings
// is a true duration. For example, 2 s and 500000000 ns give 2500.0.
double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run of the program with `args`, its output thrown away: wall time in ms, or nothing when
// it could not run or ended with a status other than `expected`.
std::optional<double> runOnce(const std::vector<std::string>& args, int expected) {
    // The pointers borrow the strings in `args`, which must stay alive and unchanged until the
    // child has called execv. The closing null pointer marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = monotonicMs();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        // Only standard output is redirected; the child's error messages still reach the terminal.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 matches neither expected status used in main, so the run counts as
        // failed.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return std::nullopt;
    const double ms = monotonicMs() - start;
    // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal is sorted
    // out first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) return std::nullopt;
    return ms;
}

bool writeFile(const std::string& path, const tarvo::config::ConfigTable& t) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(t.bytes.data(), 1, t.bytes.size(), f) == t.bytes.size();
    // fclose writes out what is still buffered and can fail by itself. It stands first so that the
    // file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// Every setting made on every axis of slots 1..7, `variant` shifting the values.
tarvo::config::ConfigTable settings(int variant) {
    tarvo::config::ConfigTable t;
    for (int s = 1; s <= 7; ++s)
        for (int a = 0; a < 4; ++a)
            t.updateAxisRecord(s, a, [&](tarvo::config::AxisConfig& c) {
                // k runs from 1 to 10 for variant 0 and from 2 to 11 for variant 1. Slot 2, axis
                // 1, variant 0 gives k = 3: pulseMode 3, maxV 300000, vringValue 3000; variant 1
                // gives 4, 400000 and 4000.
                const int k = s + a + variant;
                c.pulseModeSet = c.maxVEnabled = c.limitSet = c.limitStopModeSet = c.nearHomeSet = 1;
                c.homeSet = c.encoderSet = c.servoOn = c.alarmEnabled = c.inpEnabled = c.filterSet = 1;
                c.vringEnabled = c.avtriEnabled = 1;
                c.pulseMode = k % 6;
                c.maxV = 100000 * k;
                c.limitPlusLogic = c.limitMinusLogic = k % 2;
                c.limitStopMode = c.nearHomeLogic = c.homeLogic = c.zPhaseLogic = (k + 1) % 2;
                c.encoderChoice = k % 4;
                c.alarmLogic = c.inpLogic = k % 2;
                c.filterInputs = k % 32;
                c.filterDelay = k % 8;
                c.vringValue = 1000 * k;
            });
    return t;
}

struct Figures {
    double median = 0, p95 = 0, worst = 0;
};

// Takes a copy because it sorts. The list must not be empty, or size() - 1 would wrap around; main
// ensures at least one sample.
Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    // The position is cut down to a whole index: of 50 samples the median is index 25 and the 95th
    // percentile index 47 (from 47.5).
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
    return {at(0.5), at(0.95), ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvo_config_bench TARVO_CONFIG [ROUNDS=50]\n");
        return 2;
    }
    const std::string program = argv[1];
    // atoi returns 0 for text that is no number, which becomes one round.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

    char folder[] = "/tmp/tarvo-config-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string a = std::string(folder) + "/mcx4_Config.ini";
    const std::string b = std::string(folder) + "/mcx4_Config-new.ini";
    if (!writeFile(a, settings(0)) || !writeFile(b, settings(1))) {
        std::perror("writing the files");
        return 2;
    }

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int expected;
        std::vector<double> ms;
    };
    // diff is expected to end with 1 because the two files differ; a 0 would count as a failed
    // run.
    std::vector<Case> cases{{"show", {program, "show", a}, 0, {}},
                            {"show --json", {program, "show", a, "--json"}, 0, {}},
                            {"diff", {program, "diff", a, b}, 1, {}}};
    bool failed = false;
    // The cases alternate within each round, so a slow spell of the machine is spread over them.
    for (int r = 0; r < rounds && !failed; ++r)
        for (Case& c : cases) {
            const auto ms = runOnce(c.args, c.expected);
            if (!ms) {
                std::fprintf(stderr, "%s: the run failed\n", c.name);
                failed = true;
                break;
            }
            c.ms.push_back(*ms);
        }
    // The files go first, since rmdir removes only an empty folder.
    unlink(a.c_str());
    unlink(b.c_str());
    rmdir(folder);
    if (failed) return 2;

    bool met = true;
    std::printf("%-14s %10s %10s %10s   (%d rounds, goal %.0f ms)\n", "", "median ms", "p95 ms", "worst ms", rounds,
                kGoalMs);
    for (const Case& c : cases) {
        const Figures f = figures(c.ms);
        std::printf("%-14s %10.2f %10.2f %10.2f\n", c.name, f.median, f.p95, f.worst);
        // The comparison is strict: exactly 50 ms misses the goal.
        met = met && f.p95 < kGoalMs;
    }
    return met ? 0 : 1;
}
