#include "platform/qt/ReadoutLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvo::qt {

// ---- the glyphs of numbers -------------------------------------------------------------------

void ReadoutGlyphs::prepare(const QFont& font) {
    raw_ = QRawFont::fromFont(font);
    ascent_ = QFontMetricsF(font).ascent();
    overhang_ = 1;
    if (!raw_.isValid()) return;
    for (std::size_t i = 0; i < kChars.size(); ++i) {
        const QChar c = QLatin1Char(kChars[i]);
        quint32 glyph = 0;
        int n = 1;
        if (!raw_.glyphIndexesForChars(&c, 1, &glyph, &n) || n != 1 || glyph == 0) {
            raw_ = QRawFont();  // a character the font lacks: the general drawing finds a fallback
            return;
        }
        QPointF advance;
        raw_.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances);
        glyphOf_[i] = glyph;
        advanceOf_[i] = advance.x();
        const QRectF ink = raw_.boundingRect(glyph);
        inkLeftOf_[i] = ink.left();
        inkRightOf_[i] = ink.right();
        overhang_ = std::max(overhang_, 1 - ink.left());
    }
}

qreal ReadoutGlyphs::advance(char c) const {
    const std::size_t i = kChars.find(c);
    return i == std::string_view::npos ? -1 : advanceOf_[i];
}

qreal ReadoutGlyphs::inkLeft(char c) const {
    const std::size_t i = kChars.find(c);
    return i == std::string_view::npos ? 0 : inkLeftOf_[i];
}

qreal ReadoutGlyphs::inkRight(char c) const {
    const std::size_t i = kChars.find(c);
    return i == std::string_view::npos ? 0 : inkRightOf_[i];
}

int ReadoutGlyphs::layOut(std::string_view text, QPointF origin, quint32* glyphs, QPointF* positions,
                          qreal* width) const {
    if (!raw_.isValid() || text.size() > kMaxGlyphs) return -1;
    qreal x = 0;
    int count = 0;
    for (char ch : text) {
        const std::size_t i = kChars.find(ch);
        if (i == std::string_view::npos) return -1;
        glyphs[count] = glyphOf_[i];
        positions[count] = QPointF(origin.x() + x, origin.y() + ascent_);
        x += advanceOf_[i];
        ++count;
    }
    *width = x;
    return count;
}

qreal ReadoutGlyphs::keptWidth(std::string_view before, std::string_view now) const {
    if (!raw_.isValid() || before.size() > kMaxGlyphs || now.size() > kMaxGlyphs) return 0;
    for (std::string_view t : {before, now})
        for (char ch : t)
            if (kChars.find(ch) == std::string_view::npos) return 0;
    qreal keep = 0;
    for (std::size_t i = 0; i < before.size() && i < now.size() && before[i] == now[i]; ++i) keep += advance(now[i]);
    return keep;
}

// ---- the label -------------------------------------------------------------------------------

ReadoutLabel::ReadoutLabel(QWidget* parent) : QWidget(parent) {
    // It fills its own background: nothing under it is drawn when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadoutLabel::prepareFont() {
    fontReady_ = true;
    glyphs_.prepare(font());
    run_.setRawFont(glyphs_.rawFont());
}

void ReadoutLabel::showText(const std::string& text) {
    if (text == text_) return;
    // A number drawn from glyphs keeps the place of the characters it shares at its start with
    // the one shown: only the rest repaints (a moving axis changes its last digits).
    if (!fontReady_) prepareFont();
    const qreal keep = glyphs_.keptWidth(text_, text);
    text_ = text;  // a short text stays in the string's own buffer
    if (keep <= glyphs_.overhang()) {
        update();
        return;
    }
    const int from = static_cast<int>(std::floor(keep - glyphs_.overhang()));
    update(QRect(from, 0, width() - from, height()));
}

void ReadoutLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        fontReady_ = false;
        update();
    }
    QWidget::changeEvent(e);
}

void ReadoutLabel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), palette().brush(backgroundRole()));
    if (text_.empty()) return;
    if (!fontReady_) prepareFont();
    const QColor ink = palette().color(foregroundRole());
    if (pen_.color() != ink) pen_.setColor(ink);  // kept: a pen made from a colour allocates
    p.setPen(pen_);
    std::array<quint32, ReadoutGlyphs::kMaxGlyphs> glyphs{};
    std::array<QPointF, ReadoutGlyphs::kMaxGlyphs> positions{};
    qreal w = 0;
    const int count = glyphs_.layOut(text_, QPointF(0, 0), glyphs.data(), positions.data(), &w);
    if (count >= 0) {
        // Only the glyphs that reach into the part repainted.
        const qreal from = e->rect().left() - glyphs_.overhang();
        int first = 0;
        while (first + 1 < count && positions[static_cast<std::size_t>(first + 1)].x() <= from) ++first;
        run_.setRawData(glyphs.data() + first, positions.data() + first, count - first);
        p.drawGlyphRun(QPointF(0, 0), run_);
        return;
    }
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text_));
}

void raiseOftenRepainted(const std::vector<QWidget*>& siblings, const std::function<bool(std::size_t)>& often) {
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (!often(i)) continue;
        const QRect r = siblings[i]->geometry();
        bool alone = true;
        for (std::size_t j = 0; j < siblings.size() && alone; ++j)
            alone = j == i || !siblings[j]->geometry().intersects(r);
        if (alone) siblings[i]->raise();
    }
}

} // namespace tarvo::qt
