#pragma once
// One surface for a dialog's instrument panel (its controls of style Panel: labels, readouts,
// travel bars and lamps), drawn by one widget. The controls are drawn into an image kept with the
// widget, each only when it changes, and the widget repaints only the parts that changed, once
// for every control changed together: a grid of numbers that changes thirty times a second costs
// Qt one widget's repaint a frame, not one for each number, and redrawing a number allocates
// nothing. It looks as the controls' own widgets would, to the pixel, and takes the operator's
// input for them as they would: a click on a lamp, Tab to a lamp and Space, a switch mark
// dragged, the mouse wheel's zoom, their tooltips.
#include "platform/qt/ReadoutLabel.h"
#include "platform/ui/Control.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::qt {

class PanelSheet final : public QWidget {
    Q_OBJECT
public:
    // Whether the sheet draws a control: a label, travel bar or lamp of style Panel.
    static bool draws(const ui::Control& control);

    // `live`: the operator's input goes to the dialog; a snapshot's sheet only shows.
    PanelSheet(bool live, QWidget* parent);
    ~PanelSheet() override;

    // A control it draws, at `place` in the parent's coordinates. The sheet covers all of them
    // once endPlacing() has run.
    void add(const ui::Control& control, const QRect& place);
    // The control moves to `place` (the window fitted its controls anew); endPlacing() then.
    void setPlace(const ui::Control& control, const QRect& place);
    void endPlacing();
    QRect placeOf(const ui::Control& control) const;  // in the parent's coordinates; empty if not drawn here

    // A control it draws changed.
    void controlChanged(const ui::Control& control, ui::ControlChange what);
    // What changes between these is repainted together when they end.
    void changesBegin();
    void changesEnd();

    // The lamp that has the keyboard focus, in the parent's coordinates; empty when none has.
    QRect focusArea() const;

Q_SIGNALS:
    // The keyboard focus went from one of its lamps to another.
    void focusMoved();

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    bool event(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Kind { Label, Readout, Travel, Lamp };
    // What a travel bar's kept picture shows, but for the marks.
    struct TravelKey {
        std::int64_t lo = 0, hi = 0;
        int zoom = 0, dragging = -1;
        double dragX = 0;
        QSize size;
        bool enabled = true;
        bool operator==(const TravelKey&) const = default;
    };
    struct Member {
        const ui::Control* control = nullptr;
        Kind kind = Kind::Label;
        QRect place;  // in the parent's coordinates
        QRect rect;   // in the sheet's
        std::string shown;     // a readout's text as drawn
        bool glyphs = false;   // and drawn from the glyphs
        // A travel bar: its picture without the carriage, what the picture shows, and where the
        // carriage was drawn (in the sheet).
        QImage base;
        TravelKey key;
        std::vector<ui::TravelMark> marks;
        QRect carriage;
    };
    // A lamp as drawn, over the window's background, kept for each look it has had.
    struct LampPicture {
        std::string caption;
        QSize size;
        bool lit = false, focused = false, enabled = true;
        int state = 0;
        QImage image;
    };

    // The image of every member at the widget's size, scale, palette and font.
    void ensureImage();
    void invalidate();
    void draw(Member& m);
    void drawText(const Member& m);
    bool drawNumber(const Member& m);
    int redrawNumber(Member& m);
    void drawTravel(Member& m);
    void drawLamp(const Member& m);
    const QImage& lampPicture(const Member& m);
    TravelKey travelKey(const Member& m) const;
    bool travelAsDrawn(const Member& m) const;
    QPalette paletteOf(const ui::Control& control) const;
    // Repaints r (in the sheet): now, or with the others when the changes end.
    void dirty(const QRect& r);
    int memberAt(QPoint at) const;
    bool takesInput(const Member& m) const;
    bool focusable(int i) const;
    void focusLamp(int i);
    void updateFocusPolicy();

    bool live_;
    std::vector<Member> members_;
    std::unordered_map<const ui::Control*, int> index_;
    QImage image_;
    QPainter painter_;  // on image_ while it is valid: drawing a member begins no painter
    // Where a readout's changed end is drawn again before it is copied in (as large as the
    // largest readout), and its painter: the part copied stands for a clip, which allocates.
    QImage scratch_;
    QPainter scratchPainter_;
    bool valid_ = false;
    ReadoutGlyphs glyphs_;
    QGlyphRun run_;
    QPen ink_;  // the readouts' pen, kept: a pen made from a colour allocates
    std::vector<LampPicture> lampPictures_;
    // The changes of a batch, repainted when it ends.
    int batches_ = 0;
    QRect batchDirty_;
    // The operator's hands: the bar whose mark is dragged, the lamp pressed, the lamp focused.
    int dragBar_ = -1, dragMark_ = -1;
    double dragX_ = 0;
    int pressedLamp_ = -1;
    int focused_ = -1;
};

} // namespace tarvo::qt
