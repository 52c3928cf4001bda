/*
 * Keeps the latest points of a trace in a fixed set of slots: push fills free slots and then
 * overwrites the oldest, while the reads go through operator[], which turns an age into a slot.
 */
#include "platform/motion/Sampling.h"

#include <algorithm>

namespace tarvo::motion {

// At least one slot, so the % by the slot count never divides by zero.
TraceRing::TraceRing(std::size_t capacity) : points_(std::max<std::size_t>(1, capacity)) {}

void TraceRing::push(std::int64_t tMs, double value) {
    const std::size_t n = points_.size();
    if (size_ < n) {
        points_[(head_ + size_) % n] = {tMs, value};
        ++size_;
    } else {
        points_[head_] = {tMs, value};
        // With 3 slots full and head_ 0, a fourth point takes slot 0 and slot 1 becomes the
        // oldest.
        head_ = (head_ + 1) % n;
    }
}

void TraceRing::clear() {
    head_ = 0;
    size_ = 0;
}

const TraceRing::Point& TraceRing::operator[](std::size_t i) const { return points_[(head_ + i) % points_.size()]; }

std::optional<TraceRing::Extent> TraceRing::extent() const {
    if (size_ == 0) return std::nullopt;
    Extent e{front().value, front().value};
    for (std::size_t i = 1; i < size_; ++i) {
        const double v = (*this)[i].value;
        e.min = std::min(e.min, v);
        e.max = std::max(e.max, v);
    }
    return e;
}

std::size_t TraceRing::lowerBound(std::int64_t tMs) const {
    return firstAtOrAfter(*this, size_, tMs);
}

} // namespace tarvo::motion
