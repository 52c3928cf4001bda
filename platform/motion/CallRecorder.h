#pragma once
// Writes each call as the library receives it, in echo notation, then passes it on. It keeps only
// the lines since the previous take, and only while recording, so a long run holds nothing that
// nobody reads: the desktop program passes calls through without recording them.
#include "platform/motion/Families.h"

#include <string>
#include <vector>

namespace tarvo::motion {

class CallRecorder final : public CallHandler {
public:
    explicit CallRecorder(CallHandler* next = nullptr, bool recording = true)
        : next_(next), recording_(recording) {}
    std::int32_t handle(Family family, Op op, const CallArgs& args) override {
        if (recording_) lines_.push_back(callText(family, op, args));
        return next_ ? next_->handle(family, op, args) : 0;
    }
    bool recording() const { return recording_; }
    void setRecording(bool on) { recording_ = on; }
    // The lines recorded since the previous take.
    const std::vector<std::string>& lines() const { return lines_; }
    // Hands over the lines recorded since the previous take and forgets them.
    std::vector<std::string> takeNew() {
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }
    void clear() { lines_ = {}; }

private:
    CallHandler* next_;
    bool recording_;
    std::vector<std::string> lines_;
};

} // namespace tarvo::motion
