#pragma once
// Keys the program handles itself, in every window: operator input like a click, delivered to the
// dialog whose window has the keyboard focus and from there to the program's one key handler.
#include <string_view>

namespace tarvo::ui {

enum class Key {
    Escape,
    F1,  // F1 to F5: delivered like Esc
    F2,
    F3,
    F4,
    F5,
};

// "Esc", "F1" ... "F5".
std::string_view keyName(Key key);

} // namespace tarvo::ui
