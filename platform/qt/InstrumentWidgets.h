#pragma once
// The widgets of the framework's instrument kinds, drawn with QPainter from the control's state:
// a travel bar (the travel to scale, the carriage, switch marks the operator drags, zoom by the
// mouse wheel), a cycling lamp (forced states hatched, outlined and lettered, so that they are
// never taken for a wired lamp), a dial turned by mouse drag, mouse wheel or the arrow keys.
// Their input goes to the dialog as operator input; they draw only when told that state changed.
#include "platform/ui/Control.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

namespace tarvo::qt {

class TravelBarWidget : public QWidget {
    Q_OBJECT
public:
    TravelBarWidget(ui::Control& control, QWidget* parent);
    // The bar's position on the screen of a travel position, and back (the view's scale).
    double xOf(std::int64_t position) const;
    std::int64_t positionAt(double x) const;
    // The control's travel changed: repaints all of the bar, or only where the carriage was and
    // is when nothing else changed.
    void travelChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    // What the kept picture of the bar shows, but for the marks.
    struct BaseKey {
        std::int64_t lo = 0, hi = 0;
        int zoom = 0, dragging = -1;
        double dragX = 0;
        QSize size;
        qreal dpr = 0;
        qint64 palette = 0;
        int colorGroup = 0;  // active, inactive, disabled
        bool operator==(const BaseKey&) const = default;
    };
    BaseKey baseKey() const;
    bool marksAsDrawn() const;
    QRect carriageRect() const;  // empty when the carriage is outside the view
    void drawBase();

    ui::Control& control_;
    int dragging_ = -1;  // the mark being dragged
    double dragX_ = 0;
    QPixmap base_;  // the bar without its carriage
    BaseKey drawnKey_;
    std::vector<ui::TravelMark> drawnMarks_;
    QRect shownCarriage_;
};

// The zoom of a travel bar after `steps` notches of the mouse wheel (x2 a notch, up to the most).
int zoomedBy(int zoom, int steps);

// What the mouse and the keys do to an instrument of this kind (a travel bar, a cycling lamp, a
// dial): its own tooltip, shown where its layout row gives it none; empty for any other kind.
QString instrumentToolTip(ui::ControlKind kind);

class CycleLampWidget : public QWidget {
    Q_OBJECT
public:
    CycleLampWidget(ui::Control& control, QWidget* parent);
    // A lamp of a stop signal lights red, the others green.
    static bool isStopSignal(const std::string& caption);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    ui::Control& control_;
};

class DialWidget : public QWidget {
    Q_OBJECT
public:
    DialWidget(ui::Control& control, QWidget* parent);
    static constexpr int kDetentsPerTurn = 24;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    double angleAt(QPointF p) const;  // degrees, counter-clockwise from the right
    void turn(std::int64_t detents);

    ui::Control& control_;
    double dragAngle_ = 0;
    double dragRest_ = 0;  // degrees turned that make no whole detent yet
    int wheelRest_ = 0;
};

} // namespace tarvo::qt
