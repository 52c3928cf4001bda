#include "platform/qt/InstrumentWidgets.h"

#include "platform/qt/InstrumentDrawing.h"

#include "platform/ui/Dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::qt {

QString instrumentToolTip(ui::ControlKind kind) {
    switch (kind) {
    case ui::ControlKind::TravelBar:
        return QStringLiteral("Drag a switch mark to move the switch; the mouse wheel zooms around the carriage.");
    case ui::ControlKind::CycleLamp:
        return QStringLiteral("Click: as wired (follows the carriage), then forced on, then forced off.");
    case ui::ControlKind::Dial:
        return QStringLiteral("Turn by dragging, with the mouse wheel or the arrow keys: one detent a step.");
    default: return {};
    }
}

// ---- travel bar ------------------------------------------------------------------------------

TravelBarWidget::TravelBarWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // it fills all of itself
    setMouseTracking(false);
    setToolTip(instrumentToolTip(ui::ControlKind::TravelBar));
}

double TravelBarWidget::xOf(std::int64_t position) const { return travelX(control_, width(), position); }

std::int64_t TravelBarWidget::positionAt(double x) const { return travelPositionAt(control_, width(), x); }

// Everything but the marks that the kept picture depends on. The drag position counts only during
// a drag, because a press that takes no mark also sets dragX_ and must not cost a redraw.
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

QRect TravelBarWidget::carriageRect() const { return travelCarriage(control_, size()); }

void TravelBarWidget::travelChanged() {
    const QRect now = carriageRect();
    if (base_.isNull() || !(baseKey() == drawnKey_) || !marksAsDrawn()) {
        update();  // the travel's picture changes: all of it
    } else if (now != shownCarriage_) {
        // The old place must be included or the former carriage would stay on the screen. Qt
        // merges pending updates, so several moves before one paint still clear the place last
        // painted.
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
    drawTravel(p, size(), control_, palette(), font(), dragging_, dragX_);
}

void TravelBarWidget::paintEvent(QPaintEvent*) {
    // The travel, its marks and its zoom come from a picture kept until one of them changes;
    // only the carriage is drawn each time.
    if (base_.isNull() || !(baseKey() == drawnKey_) || !marksAsDrawn()) drawBase();
    QPainter p(this);
    p.drawPixmap(0, 0, base_);
    drawCarriage(p, rect(), control_, palette());
    shownCarriage_ = carriageRect();
}

void TravelBarWidget::mousePressEvent(QMouseEvent* e) {
    dragging_ = travelMarkAt(control_, width(), e->position().x());
    dragX_ = e->position().x();
    if (dragging_ >= 0) update();
}

void TravelBarWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ < 0) return;
    dragX_ = std::clamp(e->position().x(), static_cast<double>(kTravelPad), static_cast<double>(width() - kTravelPad));
    update();
}

void TravelBarWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (dragging_ < 0) return;
    const int mark = dragging_;
    // The drag ends before the dialog is told, so a travelChanged() arriving during that call
    // already compares against a bar with no drag. A release outside the track drops the mark at
    // the nearer end of the view.
    dragging_ = -1;
    control_.dialog().dragMark(control_.id(), mark, positionAt(e->position().x()));
    update();
}

void TravelBarWidget::wheelEvent(QWheelEvent* e) {
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    control_.dialog().zoomTravel(control_.id(), zoomedBy(control_.zoom(), steps));
    e->accept();
}

int zoomedBy(int zoom, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? zoom * 2 : zoom / 2;
    return std::clamp(zoom, 1, ui::Control::kMaxZoom);
}

// ---- cycling lamp ----------------------------------------------------------------------------

CycleLampWidget::CycleLampWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    setFocusPolicy(Qt::TabFocus);
    setToolTip(instrumentToolTip(ui::ControlKind::CycleLamp));
}

bool CycleLampWidget::isStopSignal(const std::string& caption) { return qt::isStopSignal(caption); }

void CycleLampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawCycleLamp(p, rect(), control_, palette(), font(), hasFocus());
}

void CycleLampWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the lamp cancels the click.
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
    setToolTip(instrumentToolTip(ui::ControlKind::Dial));
}

// Screen y grows downwards, so it is negated: right is 0, top is 90, and the angle jumps between
// 180 and -180 at the left.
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
    // The margin of 2 pixels on each side leaves room for the focus ring, which lies 1.5 pixels
    // outside the rim.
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
    // With 24 detents a turn, detent 6 makes the angle 0 and points right. The remainder keeps its
    // sign, so detent -6 points left.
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
    // A fraction of a detent left from an earlier drag must not count towards this one.
    dragRest_ = 0;
}

void DialWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const double now = angleAt(e->position());
    double d = dragAngle_ - now;  // clockwise is positive
    // Takes the short way round where the angle jumps at the left: from 179 to -179 the difference
    // is 358, which becomes -2, a small counter-clockwise turn.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    dragAngle_ = now;
    dragRest_ += d;
    const double perDetent = 360.0 / kDetentsPerTurn;
    // The cast cuts towards zero and the remainder keeps its sign, so slow drags add up in both
    // directions. At 15 degrees a detent, 40 degrees turn 2 detents and leave 10; -40 turn -2 and
    // leave -10.
    const auto n = static_cast<std::int64_t>(dragRest_ / perDetent);
    dragRest_ -= static_cast<double>(n) * perDetent;
    turn(n);
}

void DialWidget::wheelEvent(QWheelEvent* e) {
    // Fine wheel deltas are collected until they make a full notch of 120: three of 50 give 150,
    // which turns one detent and keeps 30.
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
    // Other keys go to the base class, which ignores them so that they can reach the parent
    // widget.
    default: QWidget::keyPressEvent(e);
    }
}

} // namespace tarvo::qt
