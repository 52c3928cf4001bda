#include "platform/qt/WindowPlacement.h"

#include <algorithm>

namespace tarvo::qt {

QRect placeOnScreen(const QRect& wanted, const QMargins& frame, const QRect& available) {
    const int frameW = frame.left() + frame.right();
    const int frameH = frame.top() + frame.bottom();
    const QRect outer(wanted.topLeft(), wanted.size() + QSize(frameW, frameH));
    if (available.isEmpty() || available.contains(outer)) return wanted;
    constexpr int kSmallest = 64;  // a window keeps some client area even on a tiny screen
    const int cw = std::min(wanted.width(), std::max(kSmallest, available.width() - frameW));
    const int ch = std::min(wanted.height(), std::max(kSmallest, available.height() - frameH));
    // The frame's far edge inside the area, then its near edge (which wins on a tiny screen).
    int x = std::min(wanted.x(), available.x() + available.width() - (cw + frameW));
    int y = std::min(wanted.y(), available.y() + available.height() - (ch + frameH));
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y, cw, ch};
}

} // namespace tarvo::qt
