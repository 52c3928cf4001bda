#include "platform/motion/sim/SimulatedSampleSource.h"

#include <algorithm>
#include <utility>

namespace tarvo::motion::sim {

SimulatedSampleSource::SimulatedSampleSource(SimulatedModules& modules, ui::Clock& clock, std::size_t maxPending)
    : modules_(modules), clock_(clock), maxPending_(std::max<std::size_t>(1, maxPending)) {}

SimulatedSampleSource::~SimulatedSampleSource() {
    if (copy_) modules_.removeObserver(this);
}

void SimulatedSampleSource::watch(const std::vector<AxisRef>& axes) {
    const std::int64_t now = clock_.nowMs();
    if (copy_) sampleTo(now);
    const std::vector<AxisRef> before = std::exchange(axes_, axes);
    if (axes_.empty()) {
        // Nothing watched: no copy, no observer, no cost to the calls.
        copy_.reset();
        modules_.removeObserver(this);
        return;
    }
    if (!copy_) {
        copyClock_.advanceTo(now);
        copy_ = std::make_unique<SimulatedModules>(modules_, copyClock_);
        modules_.addObserver(this);
        changing_ = 0;
        sampledTo_ = now - 1;  // the first sample is of now
        return;
    }
    // An axis watched from now on has its first sample of now too, as the others have had.
    if (sampledTo_ != now || changing_) return;
    for (const AxisRef& a : axes_) {
        if (std::find(before.begin(), before.end(), a) != before.end()) continue;
        if (const auto r = copy_->readout(a.card, a.axis))
            pending_.push_back({a, now, r->logicPosition, r->encoderPosition, r->speed});
    }
    while (pending_.size() > maxPending_) pending_.pop_front();
}

void SimulatedSampleSource::take(std::vector<AxisSample>& out) {
    if (copy_) sampleTo(clock_.nowMs());
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void SimulatedSampleSource::beforeChange(int) {
    // What the modules did up to now follows from the copy; from the change on it no longer does,
    // also while a call that lets time pass runs (the desktop takes samples meanwhile).
    sampleTo(clock_.nowMs());
    ++changing_;
}

void SimulatedSampleSource::afterChange(int) {
    // A call that lets time pass (AUTO_HOME) leaves no copy of the time it took: sampling goes on
    // from its end.
    if (changing_ > 0) --changing_;
    const std::int64_t now = clock_.nowMs();
    sampledTo_ = std::max(sampledTo_, now - 1);
    copyClock_.advanceTo(now);
    copy_ = std::make_unique<SimulatedModules>(modules_, copyClock_);
}

void SimulatedSampleSource::sampleTo(std::int64_t upto) {
    if (!copy_ || axes_.empty() || changing_ || upto <= sampledTo_) return;
    // Samples that would be dropped before the next take are not worked out at all.
    const auto keep = static_cast<std::int64_t>(maxPending_ / axes_.size() + 1);
    std::int64_t t = std::max(sampledTo_ + 1, upto - keep + 1);
    for (; t <= upto; ++t) {
        copyClock_.advanceTo(t);
        for (const AxisRef& a : axes_) {
            const auto r = copy_->readout(a.card, a.axis);
            if (!r) continue;
            pending_.push_back({a, t, r->logicPosition, r->encoderPosition, r->speed});
        }
    }
    while (pending_.size() > maxPending_) pending_.pop_front();
    sampledTo_ = upto;
}

} // namespace tarvo::motion::sim
