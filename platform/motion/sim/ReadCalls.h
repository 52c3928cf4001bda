#pragma once
// A rack the program cannot look into (a backend that is not the simulator), seen as the library's
// read calls give it: GET_LP, GET_EP and GET_CV of an axis, its status word (GET_DI_ALL) and its
// error code (GET_ERROR_CODE), the reads the Basic Operation dialog polls. The Rack window and the
// Motion scope make them for themselves: the calls go to the backend directly, past the call
// recorder, so none of them is echoed, listed in a command list or kept among the program's calls
// (a trace backend beneath writes them down, as it does every call it is given).
//
// ReadCallInspection serves the Rack window; ReadCallSampleSource the Motion scope, polled at its
// period. Neither can act on the machine: there is none to force, drag, turn or give faults.
#include "platform/motion/Families.h"
#include "platform/motion/Sampling.h"
#include "platform/motion/sim/Inspection.h"
#include "platform/ui/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::motion::sim {

// The family of the motion module the program found in a card's slot (1..7); none for no module,
// and none once the program has ended, when no call may be made.
using FamilyOf = std::function<std::optional<Family>(int card)>;

struct AxisReading {
    std::int32_t logicPosition = 0;
    std::int32_t encoderPosition = 0;
    std::int32_t speed = 0;
    std::uint16_t status = 0;     // GET_DI_ALL's low 16 bits
    std::uint16_t errorCode = 0;  // GET_ERROR_CODE's low 16 bits
};

// Reads axis 0..3 of a card: the counters and the speed, and with `status` the two words.
AxisReading readAxis(CallHandler& calls, Family family, int card, int axis, bool status);

class ReadCallInspection final : public RackInspection {
public:
    ReadCallInspection(std::string backendName, CallHandler& calls, FamilyOf familyOf);
    // Five calls an axis. The positions on the machine, its switches, forces and faults, and
    // the servo are not read: they stay at their defaults.
    const ModuleView& look(int card) override;
    bool force(int, int, Input, Force) override { return false; }
    bool moveSensors(int, int, const AxisSensors&) override { return false; }
    bool turnWheel(int, int, std::int64_t) override { return false; }
    // Nothing tells of a change: a window polls while it is shown.
    void setChangeObserver(std::function<void()>) override {}
    std::string readCallBackend() const override { return backend_; }

private:
    std::string backend_;
    CallHandler& calls_;
    FamilyOf familyOf_;
    ModuleView view_;
};

class ReadCallSampleSource final : public SampleSource {
public:
    static constexpr int kPollPeriodMs = 20;  // 50 samples a second of each axis watched
    // At most `maxPending` samples wait between two takes; older ones are dropped first.
    ReadCallSampleSource(CallHandler& calls, FamilyOf familyOf, ui::Clock& clock, std::size_t maxPending = 100'000);

    int periodMs() const override { return kPollPeriodMs; }
    // An axis watched from now on is read at once; those watched before at the next poll.
    void watch(const std::vector<AxisRef>& axes) override;
    void take(std::vector<AxisSample>& out) override;
    bool polled() const override { return true; }
    // Three calls for each axis watched, at the clock's time; none for an axis already read in
    // this millisecond.
    void poll() override;

private:
    void read(std::size_t i, std::int64_t now);

    CallHandler& calls_;
    FamilyOf familyOf_;
    ui::Clock& clock_;
    std::size_t maxPending_;
    std::vector<AxisRef> axes_;
    std::vector<std::int64_t> readAt_;  // by axes_: the millisecond each was last read
    std::deque<AxisSample> pending_;
};

} // namespace tarvo::motion::sim
