#pragma once
// The host of tests and scenarios: no windows; message boxes are answered from a queue.
#include "platform/ui/Host.h"

#include <deque>
#include <functional>

namespace tarvo::ui {

class HeadlessHost final : public Host {
public:
    // Queues the answer for the next message box. Without one, a box is answered OK, or Yes.
    void queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    std::size_t queuedAnswers() const { return answers_.size(); }
    // Called before a box is answered, e.g. to deliver a scenario's answer line.
    void setBeforeAnswer(std::function<void()> hook) { beforeAnswer_ = std::move(hook); }

    MessageAnswer messageBox(Dialog* owner, const MessageBoxRequest& request) override;
    ScreenSize screenSize() const override { return screen_; }
    // Runs the call at once, as headless; its note can be read meanwhile (tests press its Stop
    // from inside the call).
    void runBlocking(const BlockingCall& note, const std::function<void()>& call) override {
        const BlockingCall* outer = note_;
        note_ = &note;
        ++blockingCalls_;
        call();
        note_ = outer;
    }
    const BlockingCall* blockingNote() const { return note_; }
    int blockingCalls() const { return blockingCalls_; }
    void setScreenSize(ScreenSize s) { screen_ = s; }

private:
    std::deque<MessageAnswer> answers_;
    std::function<void()> beforeAnswer_;
    ScreenSize screen_{1024, 768};
    const BlockingCall* note_ = nullptr;
    int blockingCalls_ = 0;
};

} // namespace tarvo::ui
