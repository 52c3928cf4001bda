#include "platform/qt/InstrumentWidgets.h"

#include "platform/ui/Dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::qt {

namespace {

constexpr int kPad = 4;        // room at the bar's ends for the marks drawn there
constexpr double kGrab = 5.0;  // pixels: how near a mark the mouse must press to take it

QColor markColor(const std::string& name) {
    if (name == "LMT+" || name == "LMT-") return QColor(200, 30, 30);
    if (name == "NHOME") return QColor(230, 140, 0);
    if (name == "HOME") return QColor(20, 130, 40);
    return QColor(40, 90, 210);  // software limits
}

} // namespace

// ---- travel bar ------------------------------------------------------------------------------

TravelBarWidget::TravelBarWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // it fills all of itself
    setMouseTracking(false);
    setToolTip("Drag a switch mark to move the switch; the mouse wheel zooms around the carriage.");
}

double TravelBarWidget::xOf(std::int64_t position) const {
    const ui::TravelView v = control_.travelView();
    const double span = static_cast<double>(v.hi) - static_cast<double>(v.lo);
    const double f = (static_cast<double>(position) - static_cast<double>(v.lo)) / span;
    return kPad + f * (width() - 2 * kPad);
}

std::int64_t TravelBarWidget::positionAt(double x) const {
    const ui::TravelView v = control_.travelView();
    const double f = std::clamp((x - kPad) / std::max(1, width() - 2 * kPad), 0.0, 1.0);
    return v.lo + static_cast<std::int64_t>(std::llround(f * (static_cast<double>(v.hi) - static_cast<double>(v.lo))));
}

QRectF TravelBarWidget::track() const { return QRectF(kPad, height() * 0.3, width() - 2 * kPad, height() * 0.4); }

TravelBarWidget::BaseKey TravelBarWidget::baseKey() const {
    const ui::TravelView v = control_.travelView();
    return {v.lo, v.hi, control_.zoom(), dragging_, dragging_ >= 0 ? dragX_ : 0.0, size(), devicePixelRatioF(),
            palette().cacheKey(), static_cast<int>(palette().currentColorGroup())};
}

bool TravelBarWidget::marksAsDrawn() const {
    const auto& marks = control_.marks();
    if (marks.size() != drawnMarks_.size()) return false;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i].position != drawnMarks_[i].position || marks[i].present != drawnMarks_[i].present) return false;
    return true;
}

QRect TravelBarWidget::carriageRect() const {
    const QRectF t = track();
    const double cx = xOf(control_.carriage());
    if (cx < t.left() - 1 || cx > t.right() + 1) return {};
    return QRectF(std::clamp(cx, t.left(), t.right()) - 3, t.top() - 2, 6, t.height() + 4).toAlignedRect();
}

void TravelBarWidget::travelChanged() {
    const QRect now = carriageRect();
    if (base_.isNull() || !(baseKey() == drawnKey_) || !marksAsDrawn()) {
        update();  // the travel's picture changes: all of it
    } else if (now != shownCarriage_) {
        update(now.united(shownCarriage_));  // only the carriage moved
    }
    shownCarriage_ = now;
}

void TravelBarWidget::drawBase() {
    drawnKey_ = baseKey();
    const auto& marks = control_.marks();
    drawnMarks_.assign(marks.begin(), marks.end());
    const qreal dpr = devicePixelRatioF();
    if (base_.size() != size() * dpr) base_ = QPixmap(size() * dpr);
    base_.setDevicePixelRatio(dpr);
    QPainter p(&base_);
    const QRectF track = this->track();
    p.fillRect(rect(), palette().window());
    p.fillRect(track, palette().mid());
    p.fillRect(track.adjusted(1, 1, -1, -1), palette().base());
    const double left = track.left(), right = track.right();
    auto clipped = [&](double x) { return std::clamp(x, left, right); };
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        const ui::TravelMark& m = marks[static_cast<std::size_t>(i)];
        if (!m.present) continue;
        const double x = i == dragging_ ? dragX_ : xOf(m.position);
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
            p.fillRect(QRectF(x - 1, 1, 2, height() - 2), c);
            p.fillRect(QRectF(x - 2, 0, 4, 3), c);  // a handle to take it by
        } else {
            p.setPen(QPen(c, 0, Qt::DotLine));
            p.drawLine(QPointF(x, 1), QPointF(x, height() - 1));
        }
    }
    if (control_.zoom() > 1) {
        p.setPen(palette().text().color());
        QFont f = font();
        f.setPointSizeF(std::max(5.0, f.pointSizeF() * 0.7));
        p.setFont(f);
        p.drawText(rect().adjusted(0, 0, -kPad, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("x%1").arg(control_.zoom()));
    }
}

void TravelBarWidget::paintEvent(QPaintEvent*) {
    // The travel, its marks and its zoom come from a picture kept until one of them changes;
    // only the carriage is drawn each time.
    if (base_.isNull() || !(baseKey() == drawnKey_) || !marksAsDrawn()) drawBase();
    QPainter p(this);
    p.drawPixmap(0, 0, base_);
    const QRectF track = this->track();
    const double cx = xOf(control_.carriage());
    if (cx >= track.left() - 1 && cx <= track.right() + 1) {
        const QRectF carriage(std::clamp(cx, track.left(), track.right()) - 3, track.top() - 2, 6, track.height() + 4);
        p.fillRect(carriage, palette().text());
        p.fillRect(carriage.adjusted(1, 1, -1, -1), palette().highlight());
    }
    shownCarriage_ = carriageRect();
}

void TravelBarWidget::mousePressEvent(QMouseEvent* e) {
    dragging_ = -1;
    double best = kGrab;
    const auto& marks = control_.marks();
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        const ui::TravelMark& m = marks[static_cast<std::size_t>(i)];
        if (!m.present || !m.draggable) continue;
        const double d = std::abs(xOf(m.position) - e->position().x());
        if (d <= best) {
            best = d;
            dragging_ = i;
        }
    }
    dragX_ = e->position().x();
    if (dragging_ >= 0) update();
}

void TravelBarWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ < 0) return;
    dragX_ = std::clamp(e->position().x(), static_cast<double>(kPad), static_cast<double>(width() - kPad));
    update();
}

void TravelBarWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (dragging_ < 0) return;
    const int mark = dragging_;
    dragging_ = -1;
    control_.dialog().dragMark(control_.id(), mark, positionAt(e->position().x()));
    update();
}

void TravelBarWidget::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    int zoom = control_.zoom();
    for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? zoom * 2 : zoom / 2;
    control_.dialog().zoomTravel(control_.id(), std::clamp(zoom, 1, ui::Control::kMaxZoom));
    e->accept();
}

// ---- cycling lamp ----------------------------------------------------------------------------

CycleLampWidget::CycleLampWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    setFocusPolicy(Qt::TabFocus);
    setToolTip("Click: as wired (follows the carriage), then forced on, then forced off.");
}

bool CycleLampWidget::isStopSignal(const std::string& caption) {
    return caption == "LMT+" || caption == "LMT-" || caption == "ALM" || caption == "EMG";
}

void CycleLampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);  // square corners, no antialiasing: many lamps, cheap to draw
    const QRectF r = QRectF(rect()).adjusted(1, 1, -2, -2);
    const bool lit = control_.lit();
    const QColor on = isStopSignal(control_.text()) ? QColor(230, 40, 40) : QColor(40, 200, 60);
    const QColor off = palette().color(QPalette::Mid);
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(lit ? on : off);
    p.drawRect(r);
    const int state = control_.lampState();
    QString caption = QString::fromStdString(control_.text());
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
    QFont f = font();
    f.setPointSizeF(std::max(5.0, f.pointSizeF() * 0.8));
    f.setBold(state != 0);
    p.setFont(f);
    // A disabled lamp still shows a signal (a rack read through the calls): its caption stays legible.
    p.setPen(lit ? Qt::black : palette().color(QPalette::Active, QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, caption);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CycleLampWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        control_.dialog().click(control_.id());
}

void CycleLampWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        control_.dialog().click(control_.id());
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- dial ------------------------------------------------------------------------------------

DialWidget::DialWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    setFocusPolicy(Qt::StrongFocus);
    setToolTip("Turn by dragging, with the mouse wheel or the arrow keys: one detent a step.");
}

double DialWidget::angleAt(QPointF p) const {
    const QPointF c = QRectF(rect()).center();
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180 / std::numbers::pi;
}

void DialWidget::turn(std::int64_t detents) {
    if (detents != 0) control_.dialog().turn(control_.id(), detents);
}

void DialWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4;
    const QRectF r(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(palette().button());
    p.drawEllipse(r);
    const QPointF c = r.center();
    const double rad = side / 2;
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    for (int i = 0; i < kDetentsPerTurn; ++i) {  // the detents around the rim
        const double a = i * 2 * std::numbers::pi / kDetentsPerTurn;
        p.drawLine(c + QPointF(std::cos(a), -std::sin(a)) * rad * 0.82, c + QPointF(std::cos(a), -std::sin(a)) * rad * 0.95);
    }
    // The pointer: clockwise for positive detents, from the top.
    const double a = std::numbers::pi / 2 -
                     static_cast<double>(control_.detents() % kDetentsPerTurn) * 2 * std::numbers::pi / kDetentsPerTurn;
    p.setPen(QPen(palette().color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(std::cos(a), -std::sin(a)) * rad * 0.7);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
}

void DialWidget::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    dragAngle_ = angleAt(e->position());
    dragRest_ = 0;
}

void DialWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const double now = angleAt(e->position());
    double d = dragAngle_ - now;  // clockwise is positive
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    dragAngle_ = now;
    dragRest_ += d;
    const double perDetent = 360.0 / kDetentsPerTurn;
    const auto n = static_cast<std::int64_t>(dragRest_ / perDetent);
    dragRest_ -= static_cast<double>(n) * perDetent;
    turn(n);
}

void DialWidget::wheelEvent(QWheelEvent* e) {
    wheelRest_ += e->angleDelta().y();
    const int n = wheelRest_ / 120;
    wheelRest_ -= n * 120;
    turn(n);
    e->accept();
}

void DialWidget::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: turn(1); return;
    case Qt::Key_Down:
    case Qt::Key_Left: turn(-1); return;
    case Qt::Key_PageUp: turn(10); return;
    case Qt::Key_PageDown: turn(-10); return;
    default: QWidget::keyPressEvent(e);
    }
}

} // namespace tarvo::qt
