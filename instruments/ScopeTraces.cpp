#include "instruments/ScopeTraces.h"

#include <algorithm>

namespace tarvo::instruments {

std::string quotedName(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

// The middle level has 12,000 buckets of 10 ms, two minutes of unbroken samples; gaps take no
// bucket, so sparse samples reach back further.
TraceHistory::TraceHistory()
    : fine_(static_cast<std::size_t>(kFineMs)), tens_(10, 120'000 / 10), hundreds_(100, kLongestMs / 100) {}

// Times must not go back: Level::add() compares a sample with its newest bucket only.
void TraceHistory::push(std::int64_t tMs, double value) {
    fine_.push(tMs, value);
    tens_.add(tMs, value);
    hundreds_.add(tMs, value);
}

void TraceHistory::clear() {
    fine_.clear();
    tens_.clear();
    hundreds_.clear();
}

ui::PlotPoint TraceHistory::point(std::size_t i) const {
    const auto& p = fine_[i];
    return {static_cast<double>(p.tMs), p.value};
}

// Rounds up to a whole millisecond, 12.3 to 13. The cap keeps the cast within 64 bits.
std::size_t TraceHistory::lowerBound(double from) const {
    if (fine_.empty() || from <= static_cast<double>(fine_.front().tMs)) return 0;
    // Samples are at whole milliseconds: the first at or after `from`.
    const double up = from > 9e18 ? 9e18 : from;
    auto t = static_cast<std::int64_t>(up);
    if (static_cast<double>(t) < up) ++t;
    return fine_.lowerBound(t);
}

// Needs at least one sample. Buckets carry their start time, so a first sample at 1234 gives 1200.
std::int64_t TraceHistory::oldestMs() const {
    std::int64_t t = fine_.front().tMs;
    if (tens_.size() > 0) t = std::min(t, tens_[0].tMs);
    if (hundreds_.size() > 0) t = std::min(t, hundreds_[0].tMs);
    return t;
}

void TraceHistory::columns(double from, double to, int n, std::vector<ui::PlotColumn>& out) const {
    if (n <= 0 || !(to > from) || fine_.empty()) {
        out.assign(static_cast<std::size_t>(std::max(n, 0)), ui::PlotColumn{});
        return;
    }
    // The finest level whose buckets fit a column and that reaches back to `from`.
    const double perColumn = (to - from) / n;
    // A level reaches back far enough when it starts before `from` or holds all there is.
    const bool fineReaches = from >= static_cast<double>(fine_.front().tMs) || fine_.front().tMs <= tens_[0].tMs;
    const bool tensReach = from >= static_cast<double>(tens_[0].tMs) || tens_[0].tMs <= hundreds_[0].tMs;
    // Over 1000 columns, a view of 5 s has 5 ms each and uses samples, 60 s uses the 10 ms buckets
    // and 120 s the 100 ms ones. A level that does not reach back far enough gives way to a
    // coarser one.
    if (perColumn < 10 && fineReaches) return PlotSeries::columns(from, to, n, out);
    const Level& level = perColumn < 100 && tensReach ? tens_ : hundreds_;
    out.assign(static_cast<std::size_t>(n), ui::PlotColumn{});
    // Starts up to a width early to catch the bucket that spans `from`: for 1005 and 10 ms the
    // search begins at 996 and finds 1000, which the clamp below puts in the first column.
    for (std::size_t i = level.lowerBound(static_cast<std::int64_t>(from) - level.widthMs() + 1);
         i < level.size(); ++i) {
        const Bucket& b = level[i];
        const double x = std::max(static_cast<double>(b.tMs), from);
        if (x >= to) break;
        const auto c = std::min(static_cast<std::size_t>((x - from) / perColumn), out.size() - 1);
        ui::PlotColumn& col = out[c];
        if (col.empty) {
            col = {false, b.min, b.max, b.first, b.last};
        } else {
            col.min = std::min(col.min, b.min);
            col.max = std::max(col.max, b.max);
            col.last = b.last;
        }
    }
}

void TraceHistory::pointsIn(double from, double to, std::vector<ui::PlotPoint>& out) const {
    if (fine_.empty()) return;
    const auto fineFrom = static_cast<double>(fine_.front().tMs);
    // Before the samples: the last value of each bucket of the finest level that holds them.
    auto take = [&](const Level& level, double a, double b) {
        if (!(a < b)) return;
        for (std::size_t i = level.lowerBound(static_cast<std::int64_t>(a)); i < level.size(); ++i) {
            const Bucket& bk = level[i];
            const auto x = static_cast<double>(bk.tMs);
            if (x >= b || x > to) break;
            out.push_back({x, bk.last});
        }
    };
    // Each stretch stops short of the next level's start, so times keep rising without overlap.
    // With samples from 60,000 and tens from 20,000, a view from 5,000 takes hundreds, then tens,
    // then samples.
    if (from < fineFrom) {
        const double tensFrom = tens_.size() > 0 ? static_cast<double>(tens_[0].tMs) : fineFrom;
        take(hundreds_, from, std::min(tensFrom, fineFrom));
        take(tens_, std::max(from, tensFrom), fineFrom);
    }
    PlotSeries::pointsIn(std::max(from, fineFrom), to, out);
}

TraceHistory::Level::Level(std::int64_t widthMs, std::size_t capacity) : width_(widthMs), buckets_(capacity) {}

void TraceHistory::Level::add(std::int64_t tMs, double value) {
    // Rounds down for negative times too: with width 10, 1234 gives 1230 and -3 gives -10.
    const std::int64_t start = tMs - ((tMs % width_) + width_) % width_;
    if (size_ > 0) {
        Bucket& b = buckets_[(head_ + size_ - 1) % buckets_.size()];
        if (b.tMs == start) {
            b.min = std::min(b.min, value);
            b.max = std::max(b.max, value);
            b.last = value;
            return;
        }
    }
    const Bucket b{start, value, value, value, value};
    if (size_ < buckets_.size()) {
        buckets_[(head_ + size_++) % buckets_.size()] = b;
    } else {
        // When full, the oldest bucket is overwritten and head_ moves to the next oldest.
        buckets_[head_] = b;
        head_ = (head_ + 1) % buckets_.size();
    }
}

std::size_t TraceHistory::Level::lowerBound(std::int64_t tMs) const {
    return motion::firstAtOrAfter(*this, size_, tMs);
}

} // namespace tarvo::instruments
