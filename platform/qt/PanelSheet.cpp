#include "platform/qt/PanelSheet.h"

#include "platform/qt/InstrumentDrawing.h"
#include "platform/qt/InstrumentWidgets.h"
#include "platform/qt/TextControls.h"
#include "platform/qt/ToolTips.h"
#include "platform/ui/Dialog.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvo::qt {

using ui::ControlChange;
using ui::ControlKind;

bool PanelSheet::draws(const ui::Control& c) {
    if (!c.hasStyle(ui::style::Panel)) return false;
    return c.kind() == ControlKind::Label || c.kind() == ControlKind::TravelBar || c.kind() == ControlKind::CycleLamp;
}

PanelSheet::PanelSheet(bool live, QWidget* parent) : QWidget(parent), live_(live) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers all of it
    setFocusPolicy(Qt::NoFocus);
}

PanelSheet::~PanelSheet() {
    if (painter_.isActive()) painter_.end();
    if (scratchPainter_.isActive()) scratchPainter_.end();
}

// ---- members and places ----------------------------------------------------------------------

void PanelSheet::add(const ui::Control& control, const QRect& place) {
    Member m;
    m.control = &control;
    switch (control.kind()) {
    case ControlKind::TravelBar: m.kind = Kind::Travel; break;
    case ControlKind::CycleLamp: m.kind = Kind::Lamp; break;
    default: m.kind = control.hasStyle(ui::style::Readout) ? Kind::Readout : Kind::Label; break;
    }
    m.place = place;
    index_.emplace(&control, static_cast<int>(members_.size()));
    members_.push_back(std::move(m));
}

void PanelSheet::setPlace(const ui::Control& control, const QRect& place) {
    const auto it = index_.find(&control);
    if (it != index_.end()) members_[static_cast<std::size_t>(it->second)].place = place;
}

void PanelSheet::endPlacing() {
    QRect all;
    for (const Member& m : members_) all = all.united(m.place);
    bool moved = all != geometry();
    for (Member& m : members_) {
        const QRect r = m.place.translated(-all.topLeft());
        moved = moved || r != m.rect;
        m.rect = r;
    }
    if (all != geometry()) setGeometry(all);
    updateFocusPolicy();
    if (moved) invalidate();
}

QRect PanelSheet::placeOf(const ui::Control& control) const {
    const auto it = index_.find(&control);
    return it == index_.end() ? QRect() : members_[static_cast<std::size_t>(it->second)].place;
}

// ---- changes ---------------------------------------------------------------------------------

void PanelSheet::controlChanged(const ui::Control& control, ControlChange what) {
    const auto it = index_.find(&control);
    if (it == index_.end()) return;
    Member& m = members_[static_cast<std::size_t>(it->second)];
    if ((what == ControlChange::Enabled || what == ControlChange::Visible) && m.kind == Kind::Lamp)
        updateFocusPolicy();
    if (!valid_) return;  // the image is drawn whole before it is shown
    switch (what) {
    case ControlChange::Text:
        if (m.kind == Kind::Readout) {
            if (control.text() == m.shown) return;
            // A number keeps the characters it shares at its start with the one drawn: it is
            // drawn again and repainted from the first that changed (a moving axis changes its
            // last digits).
            const int from = redrawNumber(m);
            if (from >= 0) return dirty(QRect(from, m.rect.y(), m.rect.right() + 1 - from, m.rect.height()));
            draw(m);
            dirty(m.rect);
            return;
        }
        break;
    case ControlChange::Travel:
        if (m.kind == Kind::Travel) {
            if (!m.base.isNull() && travelKey(m) == m.key && travelAsDrawn(m)) {
                // Only the carriage moved: where it was and where it is, when that is another
                // pixel (at the speed of a continuous move, rarely each frame).
                const QRect at = travelCarriage(control, m.rect.size());
                if ((at.isEmpty() ? QRect() : at.translated(m.rect.topLeft())) == m.carriage) return;
                const QRect was = m.carriage;
                draw(m);
                dirty(m.carriage.united(was));
                return;
            }
        }
        break;
    case ControlChange::Lamp:
    case ControlChange::Enabled:
    case ControlChange::Visible:
    case ControlChange::TextColor: break;
    default: return;  // nothing the sheet draws
    }
    draw(m);
    dirty(m.rect);
}

void PanelSheet::changesBegin() { ++batches_; }

void PanelSheet::changesEnd() {
    if (batches_ == 0 || --batches_ > 0) return;
    // One rectangle around all the changes: a paint of one rectangle copies the image's rows as
    // they are, where one of several blends them pixel by pixel (on Qt's worker threads, once
    // they are tall).
    if (!batchDirty_.isEmpty()) update(batchDirty_);
    batchDirty_ = QRect();
}

void PanelSheet::dirty(const QRect& r) {
    if (r.isEmpty()) return;
    if (batches_ == 0) update(r);
    else batchDirty_ = batchDirty_.united(r);
}

// ---- drawing ---------------------------------------------------------------------------------

void PanelSheet::invalidate() {
    valid_ = false;
    update();
}

void PanelSheet::ensureImage() {
    const qreal dpr = devicePixelRatioF();
    if (valid_ && image_.devicePixelRatio() == dpr && image_.size() == size() * dpr) return;
    if (painter_.isActive()) painter_.end();
    if (scratchPainter_.isActive()) scratchPainter_.end();
    if (image_.size() != size() * dpr) image_ = QImage(size() * dpr, QImage::Format_RGB32);
    image_.setDevicePixelRatio(dpr);
    if (image_.isNull()) return;
    painter_.begin(&image_);
    QSize readout;
    for (const Member& m : members_)
        if (m.kind == Kind::Readout) readout = readout.expandedTo(m.rect.size());
    if (!readout.isEmpty()) {
        if (scratch_.size() != readout * dpr) scratch_ = QImage(readout * dpr, QImage::Format_RGB32);
        scratch_.setDevicePixelRatio(dpr);
        scratchPainter_.begin(&scratch_);
    }
    painter_.setFont(font());
    painter_.fillRect(rect(), palette().brush(QPalette::Window));
    glyphs_.prepare(font());
    run_.setRawFont(glyphs_.rawFont());
    ink_ = QPen(palette().color(QPalette::WindowText));
    lampPictures_.clear();
    valid_ = true;
    for (Member& m : members_) {
        m.base = QImage();  // drawn again in this palette and scale
        draw(m);
    }
}

QPalette PanelSheet::paletteOf(const ui::Control& control) const {
    QPalette pal = palette();
    if (!control.enabled()) pal.setCurrentColorGroup(QPalette::Disabled);
    if (control.textColor() != 0) {  // as a widget given the control's text colour
        pal.setColor(QPalette::Text, colorOf(control.textColor()));
        pal.setColor(QPalette::WindowText, colorOf(control.textColor()));
    }
    return pal;
}

void PanelSheet::draw(Member& m) {
    const ui::Control& c = *m.control;
    if (m.kind == Kind::Readout) {
        m.shown = c.text();  // a short text stays in the string's own buffer
        m.glyphs = false;
    }
    if (!c.visible()) {  // what lies under a hidden widget: the window
        painter_.fillRect(m.rect, palette().brush(QPalette::Window));
        m.carriage = QRect();
        return;
    }
    switch (m.kind) {
    case Kind::Label:
    case Kind::Readout:
        painter_.fillRect(m.rect, palette().brush(QPalette::Window));
        if (c.text().empty()) return;
        if (m.kind == Kind::Readout && drawNumber(m)) {
            m.glyphs = true;
            return;
        }
        drawText(m);
        return;
    case Kind::Travel: drawTravel(m); return;
    case Kind::Lamp: drawLamp(m); return;
    }
}

// A number from the glyphs looked up once: no layout, no shaping, no allocation. False when the
// text needs the general drawing (another character, another colour, too wide for its place).
bool PanelSheet::drawNumber(const Member& m) {
    const ui::Control& c = *m.control;
    if (!c.enabled() || c.textColor() != 0) return false;
    std::array<quint32, ReadoutGlyphs::kMaxGlyphs> glyphs{};
    std::array<QPointF, ReadoutGlyphs::kMaxGlyphs> positions{};
    qreal width = 0;
    const int count = glyphs_.layOut(c.text(), m.rect.topLeft(), glyphs.data(), positions.data(), &width);
    if (count < 0 || width > m.rect.width() - 1) return false;
    const QColor ink = palette().color(QPalette::WindowText);
    if (ink_.color() != ink) ink_.setColor(ink);
    painter_.setPen(ink_);
    run_.setRawData(glyphs.data(), positions.data(), count);
    painter_.drawGlyphRun(QPointF(0, 0), run_);
    return true;
}

// Drawn again from the first character that changed: the glyphs from there on, with those
// before it whose ink may reach that far, over the background in the scratch image, and the
// columns that changed copied in. The columns left of them are touched by no glyph but those
// that stayed (each glyph's ink taken a pixel wider on either side: an antialiased edge). The
// left edge of what was drawn again; -1 when the number must be drawn whole.
int PanelSheet::redrawNumber(Member& m) {
    const ui::Control& c = *m.control;
    // At a fractional scale the scratch image's pixels do not fall where the member's do.
    const qreal dpr = scratch_.devicePixelRatio();
    if (!m.glyphs || !c.visible() || !c.enabled() || c.textColor() != 0 || scratch_.isNull() || dpr != std::floor(dpr))
        return -1;
    constexpr int kMax = ReadoutGlyphs::kMaxGlyphs;
    std::array<quint32, kMax> glyphs{}, oldGlyphs{};
    std::array<QPointF, kMax> at{}, oldAt{};
    qreal width = 0, oldWidth = 0;
    const std::string& text = c.text();
    const int count = glyphs_.layOut(text, QPointF(0, 0), glyphs.data(), at.data(), &width);
    const int oldCount = glyphs_.layOut(m.shown, QPointF(0, 0), oldGlyphs.data(), oldAt.data(), &oldWidth);
    if (count < 0 || oldCount < 0 || width > m.rect.width() - 1) return -1;
    int kept = 0;
    while (kept < count && kept < oldCount && text[static_cast<std::size_t>(kept)] == m.shown[static_cast<std::size_t>(kept)])
        ++kept;
    if (kept == 0) return -1;
    auto left = [&](const std::string& t, const std::array<QPointF, kMax>& p, int i) {
        return static_cast<int>(std::floor(p[static_cast<std::size_t>(i)].x() + glyphs_.inkLeft(t[static_cast<std::size_t>(i)]))) - 1;
    };
    int from = m.rect.width();
    for (int i = kept; i < count; ++i) from = std::min(from, left(text, at, i));
    for (int i = kept; i < oldCount; ++i) from = std::min(from, left(m.shown, oldAt, i));
    if (from <= 0) return -1;
    int first = kept;
    for (int i = 0; i < kept; ++i) {
        const qreal right = at[static_cast<std::size_t>(i)].x() + glyphs_.inkRight(text[static_cast<std::size_t>(i)]);
        if (static_cast<int>(std::ceil(right)) + 1 >= from) {
            first = i;
            break;
        }
    }
    const QSize size = m.rect.size();
    scratchPainter_.fillRect(QRect(from, 0, size.width() - from, size.height()), palette().brush(QPalette::Window));
    if (first < count) {
        const QColor ink = palette().color(QPalette::WindowText);
        if (ink_.color() != ink) ink_.setColor(ink);
        scratchPainter_.setPen(ink_);
        run_.setRawData(glyphs.data() + first, at.data() + first, count - first);
        scratchPainter_.drawGlyphRun(QPointF(0, 0), run_);
    }
    painter_.drawImage(QPointF(m.rect.x() + from, m.rect.y()), scratch_,
                       QRectF(from * dpr, 0, (size.width() - from) * dpr, size.height() * dpr));
    m.shown = text;
    return m.rect.x() + from;
}

// As a plain label draws its text: the style's item text at the top left, clipped to its place.
void PanelSheet::drawText(const Member& m) {
    const ui::Control& c = *m.control;
    painter_.setClipRect(m.rect);
    style()->drawItemText(&painter_, m.rect, Qt::AlignLeft | Qt::AlignTop, paletteOf(c), c.enabled(),
                          withoutMnemonics(QString::fromStdString(c.text())), QPalette::WindowText);
    painter_.setClipping(false);
}

PanelSheet::TravelKey PanelSheet::travelKey(const Member& m) const {
    const ui::TravelView v = m.control->travelView();
    const int i = static_cast<int>(&m - members_.data());
    const bool dragged = i == dragBar_;
    return {v.lo, v.hi, m.control->zoom(), dragged ? dragMark_ : -1, dragged ? dragX_ : 0.0, m.rect.size(),
            m.control->enabled()};
}

bool PanelSheet::travelAsDrawn(const Member& m) const {
    const auto& marks = m.control->marks();
    if (marks.size() != m.marks.size()) return false;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i].position != m.marks[i].position || marks[i].present != m.marks[i].present) return false;
    return true;
}

// The travel, its marks and its zoom from a picture kept until one of them changes; the carriage
// over it.
void PanelSheet::drawTravel(Member& m) {
    const ui::Control& c = *m.control;
    const QPalette pal = c.enabled() ? palette() : paletteOf(c);
    if (m.base.isNull() || !(travelKey(m) == m.key) || !travelAsDrawn(m)) {
        m.key = travelKey(m);
        m.marks.assign(c.marks().begin(), c.marks().end());
        const qreal dpr = image_.devicePixelRatio();
        if (m.base.size() != m.rect.size() * dpr) m.base = QImage(m.rect.size() * dpr, QImage::Format_RGB32);
        m.base.setDevicePixelRatio(dpr);
        QPainter p(&m.base);
        qt::drawTravel(p, m.rect.size(), c, pal, font(), m.key.dragging, m.key.dragX);
    }
    painter_.drawImage(m.rect.topLeft(), m.base);
    drawCarriage(painter_, m.rect, c, pal);
    const QRect at = travelCarriage(c, m.rect.size());
    m.carriage = at.isEmpty() ? QRect() : at.translated(m.rect.topLeft());
}

void PanelSheet::drawLamp(const Member& m) { painter_.drawImage(m.rect.topLeft(), lampPicture(m)); }

const QImage& PanelSheet::lampPicture(const Member& m) {
    const ui::Control& c = *m.control;
    const bool focused = hasFocus() && focused_ == static_cast<int>(&m - members_.data());
    for (const LampPicture& p : lampPictures_)
        if (p.caption == c.text() && p.size == m.rect.size() && p.lit == c.lit() && p.state == c.lampState() &&
            p.focused == focused && p.enabled == c.enabled())
            return p.image;
    LampPicture p{c.text(), m.rect.size(), c.lit(), focused, c.enabled(), c.lampState(), QImage()};
    const qreal dpr = image_.devicePixelRatio();
    p.image = QImage(m.rect.size() * dpr, QImage::Format_RGB32);
    p.image.setDevicePixelRatio(dpr);
    QPainter painter(&p.image);
    painter.fillRect(QRect(QPoint(0, 0), m.rect.size()), palette().brush(QPalette::Window));
    drawCycleLamp(painter, QRect(QPoint(0, 0), m.rect.size()), c, paletteOf(c), font(), focused);
    painter.end();
    lampPictures_.push_back(std::move(p));
    return lampPictures_.back().image;
}

void PanelSheet::paintEvent(QPaintEvent* e) {
    ensureImage();
    QPainter p(this);
    const qreal dpr = image_.devicePixelRatio();
    for (const QRect& r : e->region())
        p.drawImage(QRectF(r), image_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void PanelSheet::changeEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange: invalidate(); break;
    case QEvent::ActivationChange:
        // The colours of an active and an inactive window may differ.
        if (!palette().isEqual(QPalette::Active, QPalette::Inactive)) invalidate();
        break;
    default: break;
    }
    QWidget::changeEvent(e);
}

// ---- the operator's input --------------------------------------------------------------------

int PanelSheet::memberAt(QPoint at) const {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].control->visible() && members_[i].rect.contains(at)) return static_cast<int>(i);
    return -1;
}

bool PanelSheet::takesInput(const Member& m) const {
    return live_ && m.control->enabled() && m.control->visible() && (m.kind == Kind::Travel || m.kind == Kind::Lamp);
}

bool PanelSheet::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int i = memberAt(help->pos());
        QString text;
        if (i >= 0) {  // as the control's own widget: the layout's sentence, else its own
            const Member& m = members_[static_cast<std::size_t>(i)];
            text = QString::fromStdString(m.control->row().toolTip);
            if (text.isEmpty() && m.control->enabled()) text = instrumentToolTip(m.control->kind());
        }
        if (text.isEmpty()) e->ignore();
        showToolTip(this, help->globalPos(), text);
        return true;
    }
    return QWidget::event(e);
}

void PanelSheet::mousePressEvent(QMouseEvent* e) {
    pressedLamp_ = -1;
    const int i = memberAt(e->position().toPoint());
    if (i < 0 || !takesInput(members_[static_cast<std::size_t>(i)]) || e->button() != Qt::LeftButton) return;
    Member& m = members_[static_cast<std::size_t>(i)];
    if (m.kind == Kind::Lamp) {
        pressedLamp_ = i;
        return;
    }
    const double x = e->position().x() - m.rect.x();
    const int mark = travelMarkAt(*m.control, m.rect.width(), x);
    if (mark < 0) return;
    dragBar_ = i;
    dragMark_ = mark;
    dragX_ = x;
    draw(m);
    dirty(m.rect);
}

void PanelSheet::mouseMoveEvent(QMouseEvent* e) {
    if (dragBar_ < 0) return;
    Member& m = members_[static_cast<std::size_t>(dragBar_)];
    dragX_ = std::clamp(e->position().x() - m.rect.x(), static_cast<double>(kTravelPad),
                        static_cast<double>(m.rect.width() - kTravelPad));
    if (!valid_) return;
    draw(m);
    dirty(m.rect);
}

void PanelSheet::mouseReleaseEvent(QMouseEvent* e) {
    if (dragBar_ >= 0) {
        const int i = dragBar_, mark = dragMark_;
        dragBar_ = dragMark_ = -1;
        Member& m = members_[static_cast<std::size_t>(i)];
        const std::int64_t at = travelPositionAt(*m.control, m.rect.width(), e->position().x() - m.rect.x());
        m.control->dialog().dragMark(m.control->id(), mark, at);
        if (valid_) {
            draw(m);
            dirty(m.rect);
        }
        return;
    }
    const int pressed = pressedLamp_;
    pressedLamp_ = -1;
    if (pressed < 0 || e->button() != Qt::LeftButton || memberAt(e->position().toPoint()) != pressed) return;
    const ui::Control& lamp = *members_[static_cast<std::size_t>(pressed)].control;
    lamp.dialog().click(lamp.id());
}

void PanelSheet::wheelEvent(QWheelEvent* e) {
    const int i = memberAt(e->position().toPoint());
    const int steps = e->angleDelta().y() / 120;
    if (i < 0 || steps == 0 || !takesInput(members_[static_cast<std::size_t>(i)]) ||
        members_[static_cast<std::size_t>(i)].kind != Kind::Travel) {
        e->ignore();
        return;
    }
    const ui::Control& bar = *members_[static_cast<std::size_t>(i)].control;
    bar.dialog().zoomTravel(bar.id(), zoomedBy(bar.zoom(), steps));
    e->accept();
}

// ---- the keyboard focus among its lamps ------------------------------------------------------

bool PanelSheet::focusable(int i) const {
    const Member& m = members_[static_cast<std::size_t>(i)];
    return m.kind == Kind::Lamp && takesInput(m);
}

void PanelSheet::updateFocusPolicy() {
    bool any = false;
    for (int i = 0; i < static_cast<int>(members_.size()) && !any; ++i) any = focusable(i);
    setFocusPolicy(any ? Qt::TabFocus : Qt::NoFocus);
}

void PanelSheet::focusLamp(int i) {
    const int was = focused_;
    focused_ = i;
    for (int k : {was, i}) {
        if (k < 0 || !valid_) continue;
        Member& m = members_[static_cast<std::size_t>(k)];
        draw(m);
        dirty(m.rect);
    }
    Q_EMIT focusMoved();
}

QRect PanelSheet::focusArea() const {
    if (!hasFocus() || focused_ < 0) return {};
    return members_[static_cast<std::size_t>(focused_)].place;
}

void PanelSheet::focusInEvent(QFocusEvent* e) {
    const int n = static_cast<int>(members_.size());
    int i = focused_ >= 0 && focusable(focused_) ? focused_ : -1;
    if (e->reason() == Qt::TabFocusReason || i < 0)
        for (i = 0; i < n && !focusable(i); ++i) {}
    if (e->reason() == Qt::BacktabFocusReason)
        for (i = n - 1; i >= 0 && !focusable(i); --i) {}
    focusLamp(i < n ? i : -1);
    QWidget::focusInEvent(e);
}

void PanelSheet::focusOutEvent(QFocusEvent* e) {
    if (focused_ >= 0 && valid_) {
        Member& m = members_[static_cast<std::size_t>(focused_)];
        draw(m);
        dirty(m.rect);
    }
    QWidget::focusOutEvent(e);
}

bool PanelSheet::focusNextPrevChild(bool next) {
    if (hasFocus() && focused_ >= 0) {
        const int n = static_cast<int>(members_.size());
        for (int i = focused_ + (next ? 1 : -1); i >= 0 && i < n; i += next ? 1 : -1)
            if (focusable(i)) {
                focusLamp(i);
                return true;
            }
    }
    return QWidget::focusNextPrevChild(next);
}

void PanelSheet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && focused_ >= 0 && focusable(focused_)) {
        const ui::Control& lamp = *members_[static_cast<std::size_t>(focused_)].control;
        lamp.dialog().click(lamp.id());
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tarvo::qt
