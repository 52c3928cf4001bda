#include "app/MoveHistory.h"

#include "platform/motion/sim/Inputs.h"

namespace tarvo::app {

namespace {

using motion::Op;

struct StartKind {
    const char* kind;
    const char* dialog;
};

// An empty result means that the call starts no move.
std::optional<StartKind> startKind(Op op) {
    switch (op) {
    case Op::FIXED_MOVE: return StartKind{"Fixed move", "Basic Operation"};
    case Op::CONTINUE_MOVE: return StartKind{"Continuous move", "Basic Operation"};
    case Op::HOME_START:
    case Op::AUTO_HOME: return StartKind{"Home search", "Basic Operation"};
    case Op::LINE_2D: return StartKind{"Linear path, 2 axes", "Advanced Feature"};
    case Op::LINE_3D: return StartKind{"Linear path, 3 axes", "Advanced Feature"};
    case Op::ARC_CW: return StartKind{"Arc, clockwise", "Advanced Feature"};
    case Op::ARC_CCW: return StartKind{"Arc, counter-clockwise", "Advanced Feature"};
    case Op::CIRCLE_CW: return StartKind{"Circle, clockwise", "Advanced Feature"};
    case Op::CIRCLE_CCW: return StartKind{"Circle, counter-clockwise", "Advanced Feature"};
    default: return std::nullopt;
    }
}

int pathAxes(Op op) { return op == Op::LINE_3D ? 3 : 2; }

} // namespace

// Names come in the table's order, whatever the bits' values; a code of 0 gives an empty list.
std::vector<std::string> errorCodeNames(std::uint16_t code) {
    namespace err = motion::sim::err;
    std::vector<std::string> out;
    const std::pair<std::uint16_t, const char*> bits[] = {
        {err::kLimitPlus, "LMT+"},         {err::kLimitMinus, "LMT-"}, {err::kSoftLimitPlus, "SLMT+"},
        {err::kSoftLimitMinus, "SLMT-"},   {err::kAlarm, "ALM"},       {err::kEmg, "EMG"},
        {err::kHomeSearch, "no home sensor"}};
    for (const auto& [bit, name] : bits)
        if (code & bit) out.emplace_back(name);
    return out;
}

std::string MoveRecord::outcome() const {
    if (!endedAt) return "still running";
    std::vector<std::string> why;
    // A name that several axes share is listed once, in the order first met.
    for (const AxisEnd& e : ends)
        for (const std::string& n : errorCodeNames(e.errorCode))
            if (std::find(why.begin(), why.end(), n) == why.end()) why.push_back(n);
    std::string text;
    if (!stoppedBy.empty()) text = "stopped by " + stoppedBy;
    if (!why.empty()) {
        // A stop call and an error code combine to "stopped by STOP_SLOWLY, at LMT+"; the codes
        // alone give "stopped at LMT+, ALM"; with neither the move just "ended".
        text += text.empty() ? "stopped at " : ", at ";
        for (std::size_t i = 0; i < why.size(); ++i) text += (i ? ", " : "") + why[i];
    }
    return text.empty() ? "ended" : text;
}

std::int32_t MoveHistory::handle(motion::Family family, Op op, const motion::CallArgs& args) {
    if (!open_.empty()) lookAtOpenMoves();
    // A read starts, stops and belongs to no run: the status polls pass straight on.
    if (motion::isRead(op)) return next_.handle(family, op, args);
    const int slot = args.count > 0 ? static_cast<int>(args[0]) : 0;
    const bool inRack = slot >= 1 && slot <= 7;
    const std::optional<StartKind> start = startKind(op);
    std::string text;
    if (inRack) text = motion::callText(family, op, args);
    // A stop ends the moves of its axes that it reaches; the next run starts afresh.
    if (inRack && op == Op::STOP_SLOWLY) {
        const int mask = args.count > 1 ? static_cast<int>(args[1]) : 0;
        for (std::size_t i : open_)
            if (moves_[i].slot == slot && (moves_[i].axisMask & mask) && moves_[i].stoppedBy.empty())
                moves_[i].stoppedBy = "STOP_SLOWLY";
    }
    const bool recorded = start && inRack && moves_.size() < kMaxMoves;
    const std::size_t index = moves_.size();  // the run this call starts, when recorded
    if (recorded) {
        MoveRecord m;
        m.kind = start->kind;
        m.dialog = start->dialog;
        m.slot = slot;
        m.startedAt = clock_.nowMs() - origin_;
        m.calls = std::move(runCalls_[static_cast<std::size_t>(slot)]);
        m.calls.push_back(text);
        runCalls_[static_cast<std::size_t>(slot)].clear();
        if (op != Op::LINE_2D && op != Op::LINE_3D && op != Op::ARC_CW && op != Op::ARC_CCW && op != Op::CIRCLE_CW &&
            op != Op::CIRCLE_CCW)
            m.axisMask = args.count > 1 ? static_cast<int>(args[1]) & 0xF : 0;
        // An AUTO_HOME returns once its search ended: it is looked at right after the call.
        moves_.push_back(std::move(m));
        open_.push_back(index);
        if (listener_) listener_->runStarting(index, moves_[index], op, args);
    } else if (!text.empty()) {
        // A run's calls come in one go, in the handler that starts the move: a call made a
        // while before (a setting chosen by the operator) belongs to no run of this one.
        auto& run = runCalls_[static_cast<std::size_t>(slot)];
        const std::int64_t now = clock_.nowMs();
        if (now - runAt_[static_cast<std::size_t>(slot)] > kRunGapMs) run.clear();
        runAt_[static_cast<std::size_t>(slot)] = now;
        // A stop, or the module found anew, is no part of the next run.
        if (op == Op::STOP_SLOWLY || op == Op::CLEAR_STOP || op == Op::REGISTRATION || op == Op::RESET_CARD) run.clear();
        else if (run.size() < kMaxRunCalls) run.push_back(std::move(text));
    }
    const std::int32_t result = next_.handle(family, op, args);
    // Only the run this call started (none once the history is full) learns of its result; a
    // call that waits (AUTO_HOME) may have let further runs start meanwhile.
    if (recorded) {
        if (listener_) listener_->runStartReturned(index, result);
        MoveRecord& m = moves_[index];
        if (m.axisMask == 0 && modules_ && modules_->copyAtNow(slot, scratch_)) {
            // A path moves the axes assigned to it.
            for (int k = 0; k < pathAxes(op); ++k) {
                const int a = scratch_.assigned[static_cast<std::size_t>(k)];
                if (a >= 0 && a < 4) m.axisMask |= 1 << a;
            }
        }
    }
    return result;
}

// Returns true when the move is over and can leave the open list. The end time is that of the look
// that found it over, which may be later than the moment the axes stopped.
bool MoveHistory::closeIfEnded(MoveRecord& m) {
    if (!modules_ || !modules_->copyAtNow(m.slot, scratch_) || !scratch_.registered) {
        m.endedAt = clock_.nowMs() - origin_;  // the module is gone (reset): nothing more to follow
        return true;
    }
    // One axis still moving or searching keeps the whole move open, so the positions of all its
    // axes are taken together at the end.
    for (int a = 0; a < 4; ++a)
        if ((m.axisMask & (1 << a)) && (scratch_.axes[static_cast<std::size_t>(a)].busy() ||
                                        scratch_.axes[static_cast<std::size_t>(a)].searching()))
            return false;
    m.endedAt = clock_.nowMs() - origin_;
    for (int a = 0; a < 4; ++a) {
        if (!(m.axisMask & (1 << a))) continue;
        const motion::sim::Axis& x = scratch_.axes[static_cast<std::size_t>(a)];
        m.ends.push_back({a, x.logicPosition(), x.encoderPosition(), x.errorCode()});
    }
    return true;
}

void MoveHistory::lookAtOpenMoves() {
    if (listener_) listener_->looking();
    std::erase_if(open_, [this](std::size_t i) {
        if (!closeIfEnded(moves_[i])) return false;
        if (listener_) listener_->runEnded(i, moves_[i]);
        return true;
    });
}

const std::vector<MoveRecord>& MoveHistory::moves() {
    // Brings the outcomes up to date first. The reference is to the live list, so elements held
    // from it may be invalidated when a later handle() adds a move.
    if (!open_.empty()) lookAtOpenMoves();
    return moves_;
}

} // namespace tarvo::app
