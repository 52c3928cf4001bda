#pragma once
// Where a dialog's window goes on the screen: at the position and client size the program gave
// it when that fits the screen's available area, frame included; otherwise moved onto it, and
// no larger than it (the window then scrolls its content).
#include <QMargins>
#include <QRect>

namespace tarvo::qt {

// `wanted`: the frame's top-left corner and the client size. `frame`: the frame's widths around
// the client area. Returns the same kind of rectangle, inside `available` with its frame.
QRect placeOnScreen(const QRect& wanted, const QMargins& frame, const QRect& available);

} // namespace tarvo::qt
