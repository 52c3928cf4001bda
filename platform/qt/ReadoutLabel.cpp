#include "platform/qt/ReadoutLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvo::qt {

ReadoutLabel::ReadoutLabel(QWidget* parent) : QWidget(parent) {
    // It fills its own background: nothing under it is drawn when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadoutLabel::showText(const std::string& text) {
    if (text == text_) return;
    // A number drawn from glyphs keeps the place of the characters it shares at its start with
    // the one shown: only the rest repaints (a moving axis changes its last digits).
    qreal keep = 0;
    bool glyphs = laidOut_;
    std::size_t i = 0;
    for (; glyphs && i < text.size() && i < text_.size() && text[i] == text_[i]; ++i) {
        const std::size_t g = kGlyphChars.find(text[i]);
        glyphs = g != std::string_view::npos;
        if (glyphs) keep += advanceOf_[g];
    }
    for (std::size_t j = i; glyphs && j < text.size(); ++j) glyphs = kGlyphChars.find(text[j]) != std::string_view::npos;
    text_ = text;  // a short text stays in the string's own buffer
    laidOut_ = false;
    if (!glyphs || keep <= overhang_) {
        update();
        return;
    }
    const int from = static_cast<int>(std::floor(keep - overhang_));
    update(QRect(from, 0, width() - from, height()));
}

void ReadoutLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        fontReady_ = false;
        laidOut_ = false;
        update();
    }
    QWidget::changeEvent(e);
}

void ReadoutLabel::prepareFont() {
    fontReady_ = true;
    raw_ = QRawFont::fromFont(font());
    ascent_ = QFontMetricsF(font()).ascent();
    overhang_ = 1;
    if (!raw_.isValid()) return;
    for (std::size_t i = 0; i < kGlyphChars.size(); ++i) {
        const QChar c = QLatin1Char(kGlyphChars[i]);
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
        overhang_ = std::max(overhang_, 1 - raw_.boundingRect(glyph).left());
    }
}

bool ReadoutLabel::layOut() {
    if (!fontReady_) prepareFont();
    if (!raw_.isValid() || text_.size() > kMaxGlyphs) return false;
    qreal x = 0;
    count_ = 0;
    for (char ch : text_) {
        const std::size_t i = kGlyphChars.find(ch);
        if (i == std::string_view::npos) return false;
        glyphs_[static_cast<std::size_t>(count_)] = glyphOf_[i];
        positions_[static_cast<std::size_t>(count_)] = QPointF(x, ascent_);
        x += advanceOf_[i];
        ++count_;
    }
    run_.setRawFont(raw_);
    laidOut_ = true;
    return true;
}

void ReadoutLabel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), palette().brush(backgroundRole()));
    if (text_.empty()) return;
    const QColor ink = palette().color(foregroundRole());
    if (pen_.color() != ink) pen_.setColor(ink);  // kept: a pen made from a colour allocates
    p.setPen(pen_);
    if (laidOut_ || layOut()) {
        // Only the glyphs that reach into the part repainted.
        const qreal from = e->rect().left() - overhang_;
        int first = 0;
        while (first + 1 < count_ && positions_[static_cast<std::size_t>(first + 1)].x() <= from) ++first;
        run_.setRawData(glyphs_.data() + first, positions_.data() + first, count_ - first);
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
