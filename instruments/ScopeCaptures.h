#pragma once
// The Motion scope's captures of a session, for its record: each run the move history delimits (a
// move, a home search or an interpolation, from its start call until its axes stand) becomes a
// capture of its axes' traces (the quantities the scope shows), the plan of a single-axis move
// started from rest, and for an interpolation the path travelled beside the commanded one.
//
// The samples are those the scope's own source gives: every millisecond of the simulated modules
// in closed form, read from a copy beside the calls, so taking them makes no library call and
// changes no result. Nothing is read while no run is open, shown scope or not; while one is, the
// copy is renewed at each change of its module and read up to the present at the calls the
// history sees (the program's polls) and at the run's end.
//
// Memory is bounded whatever the session does: the last kMaxCaptures captures, fewer when they
// could hold more than kMaxBytes; each trace at most CaptureTrace::kMaxBands bands (the least and
// greatest value of 1, 2, 4, ... ms), a path at most kMaxPathPoints points (thinned evenly as it
// grows).
#include "instruments/ScopePath.h"
#include "instruments/ScopeTraces.h"
#include "platform/motion/Operations.h"
#include "platform/motion/Sampling.h"
#include "platform/motion/sim/MovePlan.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::instruments {

struct CaptureBand {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool empty() const { return min > max; }
};

// One trace of a capture: from the run's start, bands of bandMs() each with the least and the
// greatest value sampled in them. Once kMaxBands would not hold the run, two neighbours become one
// band of twice the width. The bands are kept to draw (as single floats from the first value);
// the first, last, least and greatest values are exact.
class CaptureTrace {
public:
    static constexpr std::size_t kMaxBands = 512;
    struct Kept {
        float min = std::numeric_limits<float>::infinity();
        float max = -std::numeric_limits<float>::infinity();
    };
    static constexpr std::size_t kMaxBytes = kMaxBands * sizeof(Kept);

    CaptureTrace(motion::AxisRef axis, Quantity quantity, std::string name)
        : axis(axis), quantity(quantity), name(std::move(name)) {}
    // A value `atMs` (>= 0) after the run's start.
    void add(std::int64_t atMs, double value);

    std::int64_t bandMs() const { return bandMs_; }
    std::size_t bandCount() const { return bands_.size(); }
    CaptureBand band(std::size_t i) const;
    std::size_t bytes() const { return bands_.capacity() * sizeof(Kept); }
    std::size_t samples() const { return samples_; }
    // Over every sample: none before the first.
    std::optional<double> first() const { return samples_ ? std::optional(first_) : std::nullopt; }
    std::optional<double> last() const { return samples_ ? std::optional(last_) : std::nullopt; }
    double min() const { return min_; }
    double max() const { return max_; }

    motion::AxisRef axis;
    Quantity quantity;
    std::string name;  // "slot3.Y logic", as the scope names its traces

private:
    std::int64_t bandMs_ = 1;
    std::vector<Kept> bands_;
    std::size_t samples_ = 0;
    double first_ = 0, last_ = 0;
    double min_ = 0, max_ = 0;
};

struct ScopeCapture {
    static constexpr std::size_t kMaxPathPoints = 1024;

    std::size_t run = 0;  // its move's index in the move history
    std::string kind;     // "Fixed move", "Circle, clockwise", ... as the history names it
    int slot = 0;
    std::vector<int> axes;  // 0..3; a path's in its order (first, second, third axis)
    std::int64_t startedAt = 0;           // ms since the session began, as the history counts
    std::optional<std::int64_t> endedAt;  // the same; none while it runs
    std::int64_t startMs = 0;             // the clock's time of the start call
    std::int64_t sampledMs = -1;          // the latest sample, in ms from the start; -1: none yet
    // Time that passed inside a call changing the module (a two-axis home search, AUTO_HOME), or
    // another run's start then: not sampled.
    std::int64_t unsampledMs = 0;
    bool refused = false;  // the start call returned 0
    std::vector<CaptureTrace> traces;

    // A single-axis FIXED_MOVE or CONTINUE_MOVE from rest: the plan the simulated axis runs, placed
    // at the start (the axis's logic position then).
    struct Planned {
        motion::sim::MovePlan plan;
        int axis = 0;
        double base = 0;
    };
    std::optional<Planned> plan;

    // An interpolation: its command as the start call carries it, relative to where its axes stood
    // (their logic positions), and every millisecond's point compared with it.
    struct Path {
        PathCommand command;
        PathPoint start{};
        std::optional<CommandedPath> commanded;
        PathTrail trail{kMaxPathPoints};
        double deviation = 0;  // the largest distance from the commanded path, in pulses
        std::size_t points = 0;
    };
    std::optional<Path> path;

    bool running() const { return !endedAt; }
    // The most its traces and its path can come to hold.
    std::size_t maxBytes() const;
};

class ScopeCaptures final : private motion::sim::ChangeObserver {
public:
    static constexpr std::size_t kMaxCaptures = 24;
    static constexpr std::size_t kMaxBytes = 512 * 1024;
    // A longer stretch without a look is sampled at a coarser step, so that no look does more.
    static constexpr std::int64_t kMaxStepsPerLook = 1 << 20;
    // A change that took longer than this (a call that let time pass) leaves its time unsampled.
    static constexpr std::int64_t kFillGapMs = 20;

    ScopeCaptures(motion::sim::SimulatedModules& modules, const ui::Clock& clock);
    ~ScopeCaptures() override;
    ScopeCaptures(const ScopeCaptures&) = delete;
    ScopeCaptures& operator=(const ScopeCaptures&) = delete;

    // The quantities the scope shows: the traces of the runs started from now on (at first all four).
    void setQuantities(std::vector<Quantity> quantities) { quantities_ = std::move(quantities); }

    // Run `run` of the history starts with this call (told just before it passes on), then the
    // call returned `result` (0: refused, so no move was planned).
    void runStarting(std::size_t run, const std::string& kind, int slot, std::int64_t startedAt, motion::Op op,
                     const motion::CallArgs& args);
    void runStartReturned(std::size_t run, std::int32_t result);
    // Brings the runs open to the clock's time (a call passes while one is open).
    void update();
    void runEnded(std::size_t run, std::int64_t endedAt);

    // The captures kept, oldest first, the open ones brought to now.
    const std::deque<ScopeCapture>& captures();
    // Captures made in all, also those no longer kept.
    std::size_t made() const { return made_; }

private:
    void beforeChange(int card) override;
    void afterChange(int card) override;
    void renewCopy();
    bool runsOn(int card) const;
    void sampleTo(std::int64_t upto);
    // Takes no sample up to t: that time of the runs open is unsampled.
    void skipTo(std::int64_t t);
    void sampleAt(ScopeCapture& c, std::int64_t t);
    void stopWhenNoneOpen();
    ScopeCapture* find(std::size_t run);

    motion::sim::SimulatedModules& modules_;
    const ui::Clock& clock_;
    std::vector<Quantity> quantities_{Quantity::Logic, Quantity::Encoder, Quantity::Speed, Quantity::Error};
    std::deque<ScopeCapture> captures_;
    std::size_t made_ = 0;
    std::size_t open_ = 0;  // captures still running
    bool observing_ = false;
    ui::VirtualClock copyClock_;
    std::unique_ptr<motion::sim::SimulatedModules> copy_;  // the modules after the last change
    std::int64_t sampledTo_ = 0;  // the clock's last millisecond sampled
    // Changes under way, by card, of modules that runs are on: the copy is not what they do.
    std::array<int, 8> changing_{};
    bool changing() const {
        return std::any_of(changing_.begin(), changing_.end(), [](int n) { return n > 0; });
    }
};

// The lines of `print captures`: one `capture` line for each capture kept, oldest first, then one
// `capture-trace` line for each of its traces and, for an interpolation, its `capture-path` line.
std::vector<std::string> captureReport(const std::deque<ScopeCapture>& captures);

// The capture as an SVG picture (an <svg> element to put inline into an HTML page): a panel of
// the positions (logic, encoder, the plan's), one of the speeds and one of the error LP - EP over
// the run's time, those of the quantities it holds; for an interpolation first the path in its
// plane (a three-axis line: its three planes), commanded and travelled, at one scale. `title`
// names it for readers that do not see it.
std::string captureSvg(const ScopeCapture& capture, const std::string& title);

} // namespace tarvo::instruments
