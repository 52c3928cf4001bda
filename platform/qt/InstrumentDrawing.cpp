#include "platform/qt/InstrumentDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvo::qt {

namespace {

QColor markColor(const std::string& name) {
    if (name == "LMT+" || name == "LMT-") return QColor(200, 30, 30);
    if (name == "NHOME") return QColor(230, 140, 0);
    if (name == "HOME") return QColor(20, 130, 40);
    return QColor(40, 90, 210);  // software limits
}

} // namespace

// ---- travel bar ------------------------------------------------------------------------------

double travelX(const ui::Control& bar, int width, std::int64_t position) {
    const ui::TravelView v = bar.travelView();
    const double span = static_cast<double>(v.hi) - static_cast<double>(v.lo);
    const double f = (static_cast<double>(position) - static_cast<double>(v.lo)) / span;
    return kTravelPad + f * (width - 2 * kTravelPad);
}

std::int64_t travelPositionAt(const ui::Control& bar, int width, double x) {
    const ui::TravelView v = bar.travelView();
    const double f = std::clamp((x - kTravelPad) / std::max(1, width - 2 * kTravelPad), 0.0, 1.0);
    return v.lo + static_cast<std::int64_t>(std::llround(f * (static_cast<double>(v.hi) - static_cast<double>(v.lo))));
}

QRectF travelTrack(QSize size) {
    return QRectF(kTravelPad, size.height() * 0.3, size.width() - 2 * kTravelPad, size.height() * 0.4);
}

QRect travelCarriage(const ui::Control& bar, QSize size) {
    const QRectF t = travelTrack(size);
    const double cx = travelX(bar, size.width(), bar.carriage());
    if (cx < t.left() - 1 || cx > t.right() + 1) return {};
    return QRectF(std::clamp(cx, t.left(), t.right()) - 3, t.top() - 2, 6, t.height() + 4).toAlignedRect();
}

int travelMarkAt(const ui::Control& bar, int width, double x) {
    int found = -1;
    double best = kTravelGrab;
    const auto& marks = bar.marks();
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        const ui::TravelMark& m = marks[static_cast<std::size_t>(i)];
        if (!m.present || !m.draggable) continue;
        const double d = std::abs(travelX(bar, width, m.position) - x);
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    return found;
}

void drawTravel(QPainter& p, QSize size, const ui::Control& bar, const QPalette& palette, const QFont& font,
                int dragging, double dragX) {
    const QRect all(QPoint(0, 0), size);
    const QRectF track = travelTrack(size);
    p.fillRect(all, palette.window());
    p.fillRect(track, palette.mid());
    p.fillRect(track.adjusted(1, 1, -1, -1), palette.base());
    const double left = track.left(), right = track.right();
    auto clipped = [&](double x) { return std::clamp(x, left, right); };
    const auto& marks = bar.marks();
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        const ui::TravelMark& m = marks[static_cast<std::size_t>(i)];
        if (!m.present) continue;
        const double x = i == dragging ? dragX : travelX(bar, size.width(), m.position);
        if (x < left - 1 || x > right + 1) continue;  // outside the zoomed view
        const QColor c = markColor(m.name);
        // The region a limit switch covers is shaded towards its end of the travel.
        if (m.name == "LMT+" || m.name == "LMT-") {
            QColor shade = c;
            shade.setAlpha(60);
            const double from = m.name == "LMT+" ? x : left, to = m.name == "LMT+" ? right : x;
            p.fillRect(QRectF(clipped(from), track.top(), clipped(to) - clipped(from), track.height()), shade);
        }
        // Filled rectangles and cosmetic lines only: they draw without the stroker's work.
        if (m.draggable) {
            p.fillRect(QRectF(x - 1, 1, 2, size.height() - 2), c);
            p.fillRect(QRectF(x - 2, 0, 4, 3), c);  // a handle to take it by
        } else {
            p.setPen(QPen(c, 0, Qt::DotLine));
            p.drawLine(QPointF(x, 1), QPointF(x, size.height() - 1));
        }
    }
    if (bar.zoom() > 1) {
        p.setPen(palette.text().color());
        QFont f = font;
        f.setPointSizeF(std::max(5.0, f.pointSizeF() * 0.7));
        p.setFont(f);
        p.drawText(all.adjusted(0, 0, -kTravelPad, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("x%1").arg(bar.zoom()));
    }
}

void drawCarriage(QPainter& p, const QRect& area, const ui::Control& bar, const QPalette& palette) {
    const QRectF track = travelTrack(area.size());
    const double cx = travelX(bar, area.width(), bar.carriage());
    if (cx < track.left() - 1 || cx > track.right() + 1) return;
    const QRectF carriage(area.x() + std::clamp(cx, track.left(), track.right()) - 3, area.y() + track.top() - 2, 6,
                          track.height() + 4);
    p.fillRect(carriage, palette.text());
    p.fillRect(carriage.adjusted(1, 1, -1, -1), palette.highlight());
}

// ---- cycling lamp ----------------------------------------------------------------------------

bool isStopSignal(const std::string& caption) {
    return caption == "LMT+" || caption == "LMT-" || caption == "ALM" || caption == "EMG";
}

void drawCycleLamp(QPainter& p, const QRect& area, const ui::Control& lamp, const QPalette& palette, const QFont& font,
                   bool focused) {
    // Square corners, no antialiasing: many lamps, cheap to draw.
    const QRectF r = QRectF(area).adjusted(1, 1, -2, -2);
    const bool lit = lamp.lit();
    const QColor on = isStopSignal(lamp.text()) ? QColor(230, 40, 40) : QColor(40, 200, 60);
    const QColor off = palette.color(QPalette::Mid);
    p.setPen(QPen(palette.color(QPalette::Dark), 1));
    p.setBrush(lit ? on : off);
    p.drawRect(r);
    const int state = lamp.lampState();
    QString caption = QString::fromStdString(lamp.text());
    if (state != 0) {
        // Forced: hatched, outlined in the highlight's opposite and lettered "1" (held on) or
        // "0" (held off) instead of the caption's last letters, so no wired lamp looks like it.
        p.setBrush(QBrush(QColor(20, 20, 20, 140), Qt::BDiagPattern));
        p.drawRect(r);
        p.setPen(QPen(QColor(160, 0, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        caption = (state == 1 ? QStringLiteral("1 ") : QStringLiteral("0 ")) + caption;
    }
    QFont f = font;
    f.setPointSizeF(std::max(5.0, f.pointSizeF() * 0.8));
    f.setBold(state != 0);
    p.setFont(f);
    // A disabled lamp still shows a signal (a rack read through the calls): its caption stays legible.
    p.setPen(lit ? Qt::black : palette.color(QPalette::Active, QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, caption);
    if (focused) {
        p.setPen(QPen(palette.color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);  // a ring: what it rings stays readable
        p.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

} // namespace tarvo::qt
