/*
 * Turns the message box enumerations into fixed lower-case words, returned as string literals that
 * callers must not free.
 */
#include "platform/ui/MessageBox.h"

namespace tarvo::ui {

const char* buttonsName(MessageButtons b) { return b == MessageButtons::YesNo ? "yesno" : "ok"; }

const char* iconName(MessageIcon i) {
    switch (i) {
    case MessageIcon::None: return "none";
    case MessageIcon::Error: return "error";
    case MessageIcon::Question: return "question";
    case MessageIcon::Information: return "information";
    case MessageIcon::Warning: return "warning";
    }
    // Reached just by a value outside the enumeration, which then reads as no icon.
    return "none";
}

const char* answerName(MessageAnswer a) {
    switch (a) {
    case MessageAnswer::Ok: return "ok";
    case MessageAnswer::Yes: return "yes";
    case MessageAnswer::No: return "no";
    }
    return "ok";
}

} // namespace tarvo::ui
