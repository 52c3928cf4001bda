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
#include <string_view>
#include <vector>

namespace tarvo::qt {

// The glyphs of the characters numbers are written with, looked up once for a font: a number
// laid out from them needs no text shaping and no allocation.
class ReadoutGlyphs {
public:
    static constexpr int kMaxGlyphs = 32;
    static constexpr std::string_view kChars = "0123456789-+. ";

    void prepare(const QFont& font);
    // False when the font lacks one of the characters: the general text drawing finds a fallback.
    bool valid() const { return raw_.isValid(); }
    const QRawFont& rawFont() const { return raw_; }
    // How far a glyph may reach left of its place, and a pixel.
    qreal overhang() const { return overhang_; }
    // The advance of one of kChars; -1 for another character.
    qreal advance(char c) const;
    // How far the ink of one of kChars reaches left and right of its place (pixels, to the
    // outline; a glyph's antialiased edge may lie a pixel beyond).
    qreal inkLeft(char c) const;
    qreal inkRight(char c) const;
    // `text` laid out with its top-left corner at `origin`, into at most kMaxGlyphs glyphs and
    // positions; its width. The count, or -1 for a text these glyphs cannot draw.
    int layOut(std::string_view text, QPointF origin, quint32* glyphs, QPointF* positions, qreal* width) const;
    // How much of `now`'s start stays where it was drawn when `before` is replaced by it: the
    // advances of the characters they share at their start; 0 when either needs the general
    // drawing.
    qreal keptWidth(std::string_view before, std::string_view now) const;

private:
    QRawFont raw_;
    qreal ascent_ = 0;
    qreal overhang_ = 1;
    std::array<quint32, kChars.size()> glyphOf_{};
    std::array<qreal, kChars.size()> advanceOf_{};
    std::array<qreal, kChars.size()> inkLeftOf_{}, inkRightOf_{};
};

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
    void prepareFont();

    std::string text_;
    bool fontReady_ = false;
    ReadoutGlyphs glyphs_;
    QGlyphRun run_;
    QPen pen_;
};

// Raises the widgets that repaint many times a second (`often`) above their siblings where no
// other widget overlaps them, which changes nothing drawn: Qt looks through the siblings above a
// repainted widget for those that cover it.
void raiseOftenRepainted(const std::vector<QWidget*>& siblings, const std::function<bool(std::size_t)>& often);

} // namespace tarvo::qt
