#pragma once
// The history of one trace of the Motion scope: every sample of the last 20 s, and the least,
// greatest and last value of each 10 ms of the last 2 min and of each 100 ms of the last 10 min.
// Memory is fixed when the history is made, whatever passes through it; a drawing of any range
// reads the coarsest level that still gives every pixel column its own values.
#include "platform/motion/Sampling.h"
#include "platform/ui/Plot.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::instruments {

// What a trace shows of an axis.
enum class Quantity { Logic, Encoder, Speed, Error };
const char* quantityName(Quantity q);  // "logic", "encoder", "speed", "error"
// A trace's name in a scope output line: in double quotes, a quote or a backslash escaped.
std::string quotedName(const std::string& s);

class TraceHistory final : public ui::PlotSeries {
public:
    static constexpr std::int64_t kFineMs = 20'000;
    static constexpr std::int64_t kLongestMs = 600'000;

    TraceHistory();
    void push(std::int64_t tMs, double value);
    void clear();

    // The samples at full resolution (the last kFineMs).
    std::size_t size() const override { return fine_.size(); }
    ui::PlotPoint point(std::size_t i) const override;
    std::size_t lowerBound(double from) const override;
    void columns(double from, double to, int n, std::vector<ui::PlotColumn>& out) const override;
    // Full resolution where it is kept, the last value of each 10 ms or 100 ms before that.
    void pointsIn(double from, double to, std::vector<ui::PlotPoint>& out) const override;

    // The time of the oldest value kept at any level; none when empty.
    bool empty() const { return fine_.empty(); }
    std::int64_t oldestMs() const;
    std::int64_t newestMs() const { return fine_.back().tMs; }
    double newestValue() const { return fine_.back().value; }

    struct Bucket {
        std::int64_t tMs = 0;  // start of the bucket
        double min = 0, max = 0, first = 0, last = 0;
    };
    // A ring of buckets of `widthMs` each, the oldest overwritten first.
    class Level {
    public:
        Level(std::int64_t widthMs, std::size_t capacity);
        void add(std::int64_t tMs, double value);
        void clear() { size_ = 0; head_ = 0; }
        std::size_t size() const { return size_; }
        const Bucket& operator[](std::size_t i) const { return buckets_[(head_ + i) % buckets_.size()]; }
        std::size_t lowerBound(std::int64_t tMs) const;
        std::int64_t widthMs() const { return width_; }

    private:
        std::int64_t width_;
        std::vector<Bucket> buckets_;
        std::size_t head_ = 0, size_ = 0;
    };

private:
    motion::TraceRing fine_;
    Level tens_;
    Level hundreds_;
};

} // namespace tarvo::instruments
