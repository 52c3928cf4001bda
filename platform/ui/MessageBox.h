/*
 * Describes a message box as plain data: a request with text, buttons and icon, and the answer as
 * a separate enumeration, with functions naming their values.
 */
#pragma once
#include <string>

namespace tarvo::ui {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Error, Question, Information, Warning };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

const char* buttonsName(MessageButtons b);
const char* iconName(MessageIcon i);
const char* answerName(MessageAnswer a);

} // namespace tarvo::ui
