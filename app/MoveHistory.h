#pragma once
// The session's moves for the commissioning record: every move and home search the program
// starts (Basic Operation's Forward, Backward and home search, Advanced Feature's paths), the
// echoed calls of its run up to the start, and how it ended: each axis's end positions LP and EP,
// the error LP - EP, why it stopped (a stop call, a limit, EMG, the drive's alarm) and where a
// home search stopped before the program zeroed the counters.
//
// It sits between the call recorder and the simulated modules and passes every call on as it is:
// it makes no call of its own and changes no result, so no call sequence changes. It looks at the
// simulated modules beside the calls (a copy brought to the clock's time), only while a move it
// follows has not ended, and only when a call passes (the program's own polls).
#include "platform/motion/Families.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::app {

struct AxisEnd {
    int axis = 0;  // 0..3 (X, Y, Z, U)
    std::int32_t logicPosition = 0;
    std::int32_t encoderPosition = 0;
    std::uint16_t errorCode = 0;  // why the module says it stopped (GET_ERROR_CODE's word)
};

struct MoveRecord {
    std::string kind;    // "Fixed move", "Home search", "Linear path", ...
    std::string dialog;  // "Basic Operation" or "Advanced Feature"
    int slot = 0;
    int axisMask = 0;    // the axes that moved
    std::int64_t startedAt = 0;             // ms since the session began
    std::vector<std::string> calls;         // the run's echoed calls (made with the start), the start last
    std::optional<std::int64_t> endedAt;    // none: still running when last looked at
    std::vector<AxisEnd> ends;              // per axis of the mask, when ended
    std::string stoppedBy;                  // the stop call that ended it, if one did
    // How it ended, in words: "ended", "stopped by STOP_SLOWLY", "stopped at LMT+", ...
    std::string outcome() const;
};

// Told of the runs as the history delimits them (the Motion scope's captures of the session).
class RunListener {
public:
    virtual ~RunListener() = default;
    // Run `index` of the moves starts with this call: told just before it passes on, then what
    // the call returned.
    virtual void runStarting(std::size_t index, const MoveRecord& m, motion::Op op, const motion::CallArgs& args) = 0;
    virtual void runStartReturned(std::size_t index, std::int32_t result) = 0;
    // The history is about to look whether the runs open have ended (a call passes, or the moves
    // are read).
    virtual void looking() = 0;
    virtual void runEnded(std::size_t index, const MoveRecord& m) = 0;
};

class MoveHistory final : public motion::CallHandler {
public:
    MoveHistory(motion::CallHandler& next, const ui::Clock& clock)
        : next_(next), clock_(clock), origin_(clock.nowMs()) {}
    // The simulated modules the calls reach, where the ends of moves are seen; none (a backend
    // that is not the simulator): the moves are kept without how they ended.
    void watch(motion::sim::SimulatedModules* modules) { modules_ = modules; }
    // One listener at most; nullptr: none.
    void setListener(RunListener* listener) { listener_ = listener; }

    std::int32_t handle(motion::Family family, motion::Op op, const motion::CallArgs& args) override;

    // The moves so far, their ends brought to now first.
    const std::vector<MoveRecord>& moves();

    static constexpr std::size_t kMaxMoves = 10000;       // a long session keeps its first moves
    static constexpr std::size_t kMaxRunCalls = 32;       // calls kept of one run before its start
    // Calls further apart than this belong to different runs (a handler makes its run at once;
    // on the desktop's real clock it may still cross a millisecond).
    static constexpr std::int64_t kRunGapMs = 20;

private:
    void lookAtOpenMoves();
    bool closeIfEnded(MoveRecord& m);

    motion::CallHandler& next_;
    motion::sim::SimulatedModules* modules_ = nullptr;
    RunListener* listener_ = nullptr;
    const ui::Clock& clock_;
    std::int64_t origin_;  // the session's start: times count from it
    std::vector<MoveRecord> moves_;
    std::vector<std::size_t> open_;                     // moves not yet ended
    std::vector<std::vector<std::string>> runCalls_ = std::vector<std::vector<std::string>>(8);
    std::vector<std::int64_t> runAt_ = std::vector<std::int64_t>(8, std::numeric_limits<std::int64_t>::min() / 2);  // when each run's calls came
    motion::sim::SimModule scratch_;
};

// The names of the error code's bits set: "LMT+", "LMT-", "SLMT+", "SLMT-", "ALM", "EMG",
// "no home sensor"; empty for 0.
std::vector<std::string> errorCodeNames(std::uint16_t code);

} // namespace tarvo::app
