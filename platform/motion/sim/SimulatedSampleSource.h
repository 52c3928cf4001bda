#pragma once
// Samples of the simulated rack at every millisecond, read beside the calls: the source keeps a
// copy of the modules as they were after the last change and reads the copy at each millisecond
// in closed form. No library call is made, nothing is recorded, and the modules themselves are
// never read, so nothing a later call returns changes.
#include "platform/motion/Sampling.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tarvo::motion::sim {

class SimulatedSampleSource final : public SampleSource, private ChangeObserver {
public:
    // At most `maxPending` samples wait between two takes; older ones are dropped first.
    SimulatedSampleSource(SimulatedModules& modules, ui::Clock& clock, std::size_t maxPending = 1'000'000);
    ~SimulatedSampleSource() override;
    SimulatedSampleSource(const SimulatedSampleSource&) = delete;
    SimulatedSampleSource& operator=(const SimulatedSampleSource&) = delete;

    int periodMs() const override { return 1; }
    void watch(const std::vector<AxisRef>& axes) override;
    void take(std::vector<AxisSample>& out) override;

private:
    void beforeChange(int card) override;
    void afterChange(int card) override;
    // Samples every watched axis at each millisecond after the last one sampled, up to `upto`.
    void sampleTo(std::int64_t upto);

    SimulatedModules& modules_;
    ui::Clock& clock_;
    std::size_t maxPending_;
    ui::VirtualClock copyClock_;
    std::unique_ptr<SimulatedModules> copy_;  // the modules after the last change; none when idle
    std::vector<AxisRef> axes_;
    std::int64_t sampledTo_ = 0;  // ms: the last millisecond sampled
    int changing_ = 0;            // changes under way: the copy is not what the modules do
    std::deque<AxisSample> pending_;
};

} // namespace tarvo::motion::sim
