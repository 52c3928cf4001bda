#include "platform/qt/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace tarvo::qt {

using Role = FitItem::Role;

namespace {
QRect anchored(const FitItem& it, int dx, int dy) {
    const auto by = [](float share, int extra) {
        return static_cast<int>(std::lround(share * static_cast<float>(extra)));
    };
    const ui::Anchors& a = it.anchors;
    const int left = it.base.left() + by(a.left, dx);
    const int top = it.base.top() + by(a.top, dy);
    const int right = it.base.left() + it.base.width() + by(a.right, dx);
    const int bottom = it.base.top() + it.base.height() + by(a.bottom, dy);
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}
} // namespace

std::vector<QRect> fitControls(const std::vector<FitItem>& items, QSize layout, QSize content,
                               int splashShrink) {
    std::vector<QRect> out;
    out.reserve(items.size());
    for (const FitItem& it : items) out.push_back(it.base);

    // The stretching column: its right edge, and its members from top to bottom.
    std::vector<std::size_t> column;
    int columnRight = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].role == Role::Stretch) {
            column.push_back(i);
            columnRight = std::max(columnRight, items[i].base.right());
        }
    const int dx = std::max(0, content.width() - layout.width());
    const int dy = std::max(0, content.height() - layout.height());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].role == Role::Anchored) out[i] = anchored(items[i], dx, dy);
    if (!column.empty() && (dx > 0 || dy > 0)) {
        std::sort(column.begin(), column.end(),
                  [&](std::size_t a, std::size_t b) { return items[a].base.y() < items[b].base.y(); });
        const int share = dy / static_cast<int>(column.size() + 1);
        int above = 0;  // extra height given to the members above
        for (std::size_t k = 0; k < column.size(); ++k) {
            QRect& r = out[column[k]];
            const int own = k + 1 == column.size() ? dy - above : share;
            r.translate(0, above);
            r.setWidth(r.width() + dx);
            r.setHeight(r.height() + own);
            above += own;
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].role != Role::Stretch && items[i].role != Role::Anchored &&
                items[i].base.left() > columnRight)
                out[i].translate(dx, 0);
    }

    if (splashShrink > 0) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].role != Role::Splash) continue;
            const QRect b = items[i].base;
            const int h = std::max(1, b.height() - splashShrink);
            const int w = std::max(1, b.width() * h / std::max(1, b.height()));
            out[i] = QRect(b.x() + (b.width() - w) / 2, b.y(), w, h);
            // What lies in the splash's lower half or below it moves up with its bottom.
            const int middle = b.y() + b.height() / 2;
            for (std::size_t j = 0; j < items.size(); ++j)
                if (items[j].role != Role::Splash && items[j].base.y() >= middle)
                    out[j].translate(0, -splashShrink);
        }
    }
    return out;
}

// For a height of 200 this gives 200 - 66 = 134; without a splash it is 0. fitControls applies the
// amount it is given, so the caller has to keep to this limit.
int largestSplashShrink(const std::vector<FitItem>& items) {
    int most = 0;
    for (const FitItem& it : items)
        if (it.role == Role::Splash) most = std::max(most, it.base.height() - it.base.height() / 3);
    return most;
}

} // namespace tarvo::qt
