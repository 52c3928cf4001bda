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
    void setScreenSize(ScreenSize s) { screen_ = s; }

private:
    std::deque<MessageAnswer> answers_;
    std::function<void()> beforeAnswer_;
    ScreenSize screen_{1024, 768};
};

} // namespace tarvo::ui
