/*
 * Maps a key to a string literal, so the returned view never dangles; unlisted values give "?".
 */
#include "platform/ui/Key.h"

namespace tarvo::ui {

std::string_view keyName(Key key) {
    switch (key) {
    case Key::Escape: return "Esc";
    case Key::F1: return "F1";
    case Key::F2: return "F2";
    case Key::F3: return "F3";
    case Key::F4: return "F4";
    case Key::F5: return "F5";
    }
    return "?";
}

} // namespace tarvo::ui
