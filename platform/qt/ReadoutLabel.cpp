#include "platform/qt/ReadoutLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace tarvo::qt {

ReadoutLabel::ReadoutLabel(QWidget* parent) : QWidget(parent) {
    // It fills its own background: nothing under it is drawn when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadoutLabel::showText(const std::string& text) {
    if (text == text_) return;
    text_ = text;  // a short text stays in the string's own buffer
    laidOut_ = false;
    update();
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
    run_.setRawData(glyphs_.data(), positions_.data(), count_);
    laidOut_ = true;
    return true;
}

void ReadoutLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().brush(backgroundRole()));
    if (text_.empty()) return;
    p.setPen(palette().color(foregroundRole()));
    if (laidOut_ || layOut()) {
        p.drawGlyphRun(QPointF(0, 0), run_);
        return;
    }
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text_));
}

} // namespace tarvo::qt
