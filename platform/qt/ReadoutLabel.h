#pragma once
// A label whose text changes many times a second (a position, a speed): one line drawn at the
// top left in the widget's font and text colour, as a plain label draws it, but without the
// label's size hints, layout and text shaping. Numbers are drawn from glyphs looked up once per
// font, so a new number costs no allocation and repaints only this widget; other texts are
// drawn as a label draws them.
#include <QGlyphRun>
#include <QPen>
#include <QRawFont>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tarvo::qt {

class ReadoutLabel : public QWidget {
    Q_OBJECT
public:
    explicit ReadoutLabel(QWidget* parent);
    // Shows `text`; the widget repaints only when it differs from what it shows.
    void showText(const std::string& text);
    const std::string& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    static constexpr int kMaxGlyphs = 32;
    static constexpr std::string_view kGlyphChars = "0123456789-+. ";
    void prepareFont();
    bool layOut();  // false: the text needs the general text drawing

    std::string text_;
    bool laidOut_ = false;
    bool fontReady_ = false;
    QRawFont raw_;
    qreal ascent_ = 0;
    qreal overhang_ = 1;  // how far a glyph may reach left of its place, and a pixel
    std::array<quint32, kGlyphChars.size()> glyphOf_{};
    std::array<qreal, kGlyphChars.size()> advanceOf_{};
    std::array<quint32, kMaxGlyphs> glyphs_{};
    std::array<QPointF, kMaxGlyphs> positions_{};
    int count_ = 0;
    QGlyphRun run_;
    QPen pen_;
};

// Raises the widgets that repaint many times a second (`often`) above their siblings where no
// other widget overlaps them, which changes nothing drawn: Qt looks through the siblings above a
// repainted widget for those that cover it.
void raiseOftenRepainted(const std::vector<QWidget*>& siblings, const std::function<bool(std::size_t)>& often);

} // namespace tarvo::qt
