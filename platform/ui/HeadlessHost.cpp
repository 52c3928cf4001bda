#include "platform/ui/HeadlessHost.h"

namespace tarvo::ui {

MessageAnswer HeadlessHost::messageBox(Dialog*, const MessageBoxRequest& request) {
    if (beforeAnswer_) beforeAnswer_();
    MessageAnswer fallback =
        request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    if (answers_.empty()) return fallback;
    MessageAnswer a = answers_.front();
    answers_.pop_front();
    // An answer that the box does not offer falls back to its default.
    const bool offered = request.buttons == MessageButtons::YesNo ? a != MessageAnswer::Ok
                                                                  : a == MessageAnswer::Ok;
    return offered ? a : fallback;
}

} // namespace tarvo::ui
