// Whole-process benchmark: start-up time until the first window has painted, and CPU used while
// idle, of tarvo (its Rack window closed, and open on a rack at rest) against a bare Qt program
// (bare_qt). Both programs print the marker lines of platform/qt/BenchHooks.h.
//   startup_idle TARVO BARE_QT [ROUNDS=9] [QUIT_MS=5000]
// Each round starts the three one after another, each once the one before has painted, so that
// they idle side by side over the same seconds and a shared machine's load falls on all of them
// alike; the order turns from round to round. Every run has a configuration folder of its own
// (XDG_CONFIG_HOME), which says whether the Rack window opens, so the user's own is never read.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kStartupTarget = 1.1;
constexpr double kIdleTarget = 1.0;
constexpr int kRackLayout = 400;  // the Rack window's layout (instruments/RackLayout.h)
constexpr int kStartupsARound = 4;  // start-ups alone of each program a round, besides the idle run's

// The monotonic clock is shared by all processes, so times taken here can be subtracted from the
// ones a child prints.
long long monotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

// Voluntary context switches of all the threads of a process: how often it went to sleep, so
// about how often it woke.
long long wakeups(pid_t pid) {
    namespace fs = std::filesystem;
    long long n = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        std::string key;
        long long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" && status >> value) n += value;
            else status.ignore(1 << 12, '\n');
        }
    }
    return n;
}

struct Variant {
    const char* name;
    std::string exe;
    const char* windows;  // tarvo/windows.conf of its configuration folder; null for none
};

struct Mark {
    long long at = 0;   // monotonic us
    long long cpu = 0;  // us of CPU used by the process so far
};

struct Run {
    double startupMs = 0;
    double idleCpuPercent = 0;
    double idleMs = 0;  // length of the idle measurement
    double wakeupsPerS = 0;
    double workUs = -1;  // the host's own work a wake-up, when the program times it
};

// One started program, read as its marker lines come.
class Process {
public:
    bool start(const Variant& v, int quitMs, const std::string& configHome) {
        name_ = v.name;
        std::filesystem::create_directories(configHome + "/tarvo");
        if (v.windows) std::ofstream(configHome + "/tarvo/windows.conf") << v.windows;
        int out[2];
        if (pipe(out) != 0) return false;
        spawned_ = monotonicUs();
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("TARVO_BENCH_MARK", "1", 1);
            setenv("TARVO_BENCH_QUIT_MS", std::to_string(quitMs).c_str(), 1);
            setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            if (!getenv("STARTUP_IDLE_VERBOSE") && !freopen("/dev/null", "w", stderr)) _exit(127);
            execl(v.exe.c_str(), v.exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        return true;
    }
    int fd() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    // Reads what is there; false at the end of its output.
    bool read() {
        char chunk[512];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = buffer_.find('\n')) != std::string::npos) {
            std::istringstream line(buffer_.substr(0, end));
            buffer_.erase(0, end + 1);
            std::string what;
            Mark m;
            if (!(line >> what >> m.at >> m.cpu)) continue;
            marks_[what] = m;
            if (what == "idle") idleWakeups_ = wakeups(pid_);
            if (what == "quit") quitWakeups_ = wakeups(pid_);
        }
        return true;
    }
    bool has(const char* mark) const { return marks_.count(mark) != 0; }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    int wait() {
        int status = 0;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    std::optional<Run> result() const {
        if (!has("shown") || !has("idle") || !has("quit")) {
            std::fprintf(stderr, "%s: marker lines missing\n", name_.c_str());
            return std::nullopt;
        }
        const Mark& idle = marks_.at("idle");
        const Mark& quit = marks_.at("quit");
        Run r;
        r.startupMs = (marks_.at("shown").at - spawned_) / 1000.0;
        const double wall = static_cast<double>(quit.at - idle.at);
        r.idleMs = wall / 1000.0;
        r.idleCpuPercent = 100.0 * static_cast<double>(quit.cpu - idle.cpu) / wall;
        r.wakeupsPerS = static_cast<double>(quitWakeups_ - idleWakeups_) * 1e6 / wall;
        if (has("work") && marks_.at("work").at > 0)
            r.workUs = static_cast<double>(marks_.at("work").cpu) / 1000.0 / static_cast<double>(marks_.at("work").at);
        return r;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
    int fd_ = -1;
    long long spawned_ = 0;
    std::string buffer_;
    std::map<std::string, Mark> marks_;
    long long idleWakeups_ = 0, quitWakeups_ = 0;
};

// Waits for the output of `procs` until each of `until` has printed its mark (null: until every
// output has ended). False on time-out.
bool pump(std::vector<Process*> procs, const char* until, long long deadline) {
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Process*> who;
        bool waiting = false;
        for (Process* p : procs) {
            if (until && p->has(until)) continue;
            if (!p->open()) continue;
            waiting = true;
            fds.push_back({p->fd(), POLLIN, 0});
            who.push_back(p);
        }
        if (!waiting) return true;
        const int waitMs = static_cast<int>(std::max(0LL, (deadline - monotonicUs()) / 1000));
        if (poll(fds.data(), fds.size(), waitMs) <= 0) return false;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents) who[i]->read();
    }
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
        std::fprintf(stderr, "usage: %s TARVO BARE_QT [ROUNDS=9] [QUIT_MS=5000]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const int quitMs = argc > 4 ? std::max(1500, std::atoi(argv[4])) : 5000;
    // The Rack window kept closed, and kept open at the place it takes beside the main window.
    const std::string closed = "# Tarvo's windows\n" + std::to_string(kRackLayout) + " 0 0 800 600 closed\n";
    const std::vector<Variant> variants = {
        {"tarvo", argv[1], closed.c_str()},
        {"tarvo+rack", argv[1], nullptr},  // a first start: the Rack window opens beside the main one
        {"bare_qt", argv[2], nullptr},
    };
    const std::size_t n = variants.size();

    char pattern[] = "/tmp/startup_idle.XXXXXX";
    const char* temp = mkdtemp(pattern);
    if (!temp) {
        std::perror("mkdtemp");
        return 2;
    }
    std::vector<std::vector<Run>> runs(n);
    bool failed = false;
    for (int round = 0; round < rounds && !failed; ++round) {
        // Start-ups alone, a few of each, in turns: a start-up varies far more from run to run
        // than an idle second does. Each program ends a moment after it has painted.
        std::vector<std::vector<double>> startups(n);
        for (int e = 0; e < kStartupsARound && !failed; ++e)
            for (std::size_t k = 0; k < n && !failed; ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(round + e)) % n;
                const std::string home = std::string(temp) + "/s" + std::to_string(round) + "-" +
                                         std::to_string(e) + "-" + std::to_string(i);
                Process p;
                if (!p.start(variants[i], 1, home)) {
                    std::perror("fork");
                    failed = true;
                    break;
                }
                if (!pump({&p}, nullptr, monotonicUs() + 30'000'000LL)) {
                    std::fprintf(stderr, "%s: did not end in time\n", variants[i].name);
                    p.kill();
                    failed = true;
                }
                p.wait();
                const auto r = failed ? std::nullopt : p.result();
                if (!r) failed = true;
                else startups[i].push_back(r->startupMs);
            }
        std::vector<Process> procs(n);
        std::vector<Process*> started;
        const long long deadline = monotonicUs() + (quitMs + 30000) * 1000LL;
        for (std::size_t k = 0; k < n && !failed; ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % n;
            const std::string home = std::string(temp) + "/" + std::to_string(round) + "-" + std::to_string(i);
            if (!procs[i].start(variants[i], quitMs, home)) {
                std::perror("fork");
                failed = true;
                break;
            }
            started.push_back(&procs[i]);
            // The next one starts once this one has painted: no two start-ups overlap.
            if (!pump({&procs[i]}, "shown", deadline)) failed = true;
        }
        if (!failed && !pump(started, nullptr, deadline)) failed = true;
        if (failed) {
            std::fprintf(stderr, "round %d: a program did not end in time\n", round + 1);
            for (Process* p : started) p->kill();
        }
        for (Process* p : started) p->wait();
        for (std::size_t i = 0; i < n && !failed; ++i) {
            const auto r = procs[i].result();
            if (!r) {
                failed = true;
                break;
            }
            Run run = *r;
            startups[i].push_back(run.startupMs);
            run.startupMs = median(startups[i]);  // the round's start-up: the median of its start-ups
            runs[i].push_back(run);
            std::printf("round %d %-11s start-up %7.1f ms (median of %zu)  idle CPU %6.3f %%  wake-ups %5.1f/s",
                        round + 1, variants[i].name, run.startupMs, startups[i].size(), run.idleCpuPercent,
                        run.wakeupsPerS);
            if (run.workUs >= 0) std::printf("  own work %5.2f us a wake-up", run.workUs);
            std::printf("\n");
        }
    }
    std::filesystem::remove_all(temp);
    if (failed) return 2;

    std::vector<double> startup(n), idle(n), wakes(n), spreadLo(n), spreadHi(n), work(n, -1), workLo(n), workHi(n);
    std::vector<double> idleMs;
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> s, c, w, o;
        for (const Run& r : runs[i]) {
            s.push_back(r.startupMs);
            c.push_back(r.idleCpuPercent);
            w.push_back(r.wakeupsPerS);
            if (r.workUs >= 0) o.push_back(r.workUs);
            idleMs.push_back(r.idleMs);
        }
        if (!o.empty()) {
            work[i] = median(o);
            workLo[i] = *std::min_element(o.begin(), o.end());
            workHi[i] = *std::max_element(o.begin(), o.end());
        }
        startup[i] = median(s);
        idle[i] = median(c);
        wakes[i] = median(w);
        spreadLo[i] = *std::min_element(c.begin(), c.end());
        spreadHi[i] = *std::max_element(c.begin(), c.end());
    }
    std::printf("\nmedians of %d rounds (idle CPU over %.0f ms with every timer running, side by side)\n",
                rounds, median(idleMs));
    std::printf("%-12s %12s %12s %18s %12s\n", "", "start-up ms", "idle CPU %", "(least..most)", "wake-ups/s");
    for (std::size_t i = 0; i < n; ++i)
        std::printf("%-12s %12.1f %12.3f    (%6.3f..%6.3f) %12.1f\n", variants[i].name, startup[i], idle[i],
                    spreadLo[i], spreadHi[i], wakes[i]);
    // Steadier than CPU time against another program: what the host's handler itself took.
    for (std::size_t i = 0; i < n; ++i)
        if (work[i] >= 0)
            std::printf("%-12s own work a wake-up %5.2f us (%.2f..%.2f), the host's timer handler\n", variants[i].name,
                        work[i], workLo[i], workHi[i]);
    // Judged by the median of the rounds' ratios: each round's programs ran over the same
    // seconds, so a round's ratio leaves out most of what the machine's load did to it.
    const std::size_t bare = n - 1;
    bool ok = true;
    std::printf("\nagainst bare_qt, median of the rounds' ratios (least..most)\n");
    std::printf("%-12s %26s %28s\n", "", "start-up (target 1.1)", "idle CPU (target 1.0)");
    for (std::size_t i = 0; i < bare; ++i) {
        std::vector<double> sr, ir;
        for (std::size_t r = 0; r < runs[i].size(); ++r) {
            const Run& a = runs[i][r];
            const Run& b = runs[bare][r];
            sr.push_back(a.startupMs / b.startupMs);
            ir.push_back(b.idleCpuPercent > 0 ? a.idleCpuPercent / b.idleCpuPercent : 1e9);
        }
        const double s = median(sr), c = median(ir);
        const bool sOk = s <= kStartupTarget, iOk = c <= kIdleTarget;
        ok = ok && sOk && iOk;
        std::printf("%-12s %6.2f (%4.2f..%4.2f) %-4s %12.2f (%4.2f..%4.2f) %-4s\n", variants[i].name, s,
                    *std::min_element(sr.begin(), sr.end()), *std::max_element(sr.begin(), sr.end()),
                    sOk ? "PASS" : "FAIL", c, *std::min_element(ir.begin(), ir.end()),
                    *std::max_element(ir.begin(), ir.end()), iOk ? "PASS" : "FAIL");
    }
    std::printf("%s\n", ok ? "every target met" : "a target is not met");
    return ok ? 0 : 1;
}
