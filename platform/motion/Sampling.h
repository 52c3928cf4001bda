#pragma once
// Samples of axes over time for the windows that watch the modules (the Motion scope): where they
// come from (a source: the simulator in closed form, or real modules through the libraries' read
// calls) and where they are kept (a bounded ring per trace).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo::motion {

// One axis of one card: card 1..7, axis 0..3.
struct AxisRef {
    int card = 0;
    int axis = 0;
    friend bool operator==(const AxisRef&, const AxisRef&) = default;
};

// What an axis showed at one instant.
struct AxisSample {
    AxisRef axis;
    std::int64_t tMs = 0;
    std::int32_t logic = 0;
    std::int32_t encoder = 0;
    std::int32_t speed = 0;
    // Logic minus encoder position, as the Basic Operation dialog shows it.
    std::int64_t error() const { return static_cast<std::int64_t>(logic) - encoder; }
};

// A source of samples of the axes it is told to watch. It never changes what the modules do or
// return: a source of the simulator reads it beside the calls, one of real modules through the
// libraries' read calls at its poll period.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Milliseconds between two samples of an axis: 1 on the simulated rack, the poll period on
    // real modules.
    virtual int periodMs() const = 0;
    // The axes to sample from now on (none: sampling stops and costs nothing). Axes of no
    // registered module give no samples.
    virtual void watch(const std::vector<AxisRef>& axes) = 0;
    // Appends every sample taken since the last take, oldest first, up to the clock's time.
    virtual void take(std::vector<AxisSample>& out) = 0;
    // A source that reads when polled (real modules, through the read calls) is polled by the
    // window that watches it, every periodMs() while it watches an axis. The simulator's source
    // works its samples out on take and needs no poll.
    virtual bool polled() const { return false; }
    virtual void poll() {}
};

// The first index of samples in time order (anything indexable whose elements have tMs) whose time
// is at or after tMs; size when there is none.
template <class Samples>
std::size_t firstAtOrAfter(const Samples& samples, std::size_t size, std::int64_t tMs) {
    std::size_t lo = 0, hi = size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (samples[mid].tMs < tMs) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The last `capacity` points of one trace, oldest overwritten first. Memory is fixed at
// construction, whatever the history pushed through it.
class TraceRing {
public:
    struct Point {
        std::int64_t tMs = 0;
        double value = 0;
    };

    explicit TraceRing(std::size_t capacity);
    void push(std::int64_t tMs, double value);
    void clear();
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return points_.size(); }
    bool empty() const { return size_ == 0; }
    // i = 0 is the oldest point kept.
    const Point& operator[](std::size_t i) const;
    const Point& front() const { return (*this)[0]; }
    const Point& back() const { return (*this)[size_ - 1]; }
    struct Extent {
        double min = 0, max = 0;
    };
    // The least and greatest value of the points kept; none when empty.
    std::optional<Extent> extent() const;
    // The index of the first point at or after tMs (size() when none).
    std::size_t lowerBound(std::int64_t tMs) const;

private:
    std::vector<Point> points_;
    std::size_t head_ = 0;  // where the oldest point is
    std::size_t size_ = 0;
};

} // namespace tarvo::motion
