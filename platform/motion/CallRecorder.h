#pragma once
// Writes every call as the library receives it, in echo notation, then passes it on.
#include "platform/motion/Families.h"

#include <string>
#include <vector>

namespace tarvo::motion {

class CallRecorder final : public CallHandler {
public:
    explicit CallRecorder(CallHandler* next = nullptr) : next_(next) {}
    std::int32_t handle(Family family, Op op, const CallArgs& args) override {
        lines_.push_back(callText(family, op, args));
        return next_ ? next_->handle(family, op, args) : 0;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines recorded since the previous take.
    std::vector<std::string> takeNew() {
        std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
        taken_ = lines_.size();
        return out;
    }
    void clear() { lines_.clear(); taken_ = 0; }

private:
    CallHandler* next_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
};

} // namespace tarvo::motion
