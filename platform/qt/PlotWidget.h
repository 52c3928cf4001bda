#pragma once
// A plot control drawn with QCustomPlot (PlotCanvas): each trace reduced to the least and greatest
// value of each pixel column before it is handed to the library, drawn again only when the
// control's state has changed, once for all the changes made before the event loop runs. The wheel zooms time (Ctrl: the values), a drag pans, a left or right click places
// cursor 1 or 2; the context menu saves the traces as CSV and the view as PNG or SVG.
#include "platform/ui/Control.h"

#include <QWidget>

#include <cstdint>


namespace tarvo::qt {

class PlotCanvas;

class PlotWidget : public QWidget {
    Q_OBJECT
public:
    PlotWidget(ui::Control& control, QWidget* parent);
    // Draws the control's state when it differs from what was drawn: soon after, once for every
    // change made until then.
    void showState();
    // The view as a PNG or SVG file; false when it cannot be written.
    bool savePng(const QString& path);
    bool saveSvg(const QString& path);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void drawNow();
    void drawBeforePaint();
    void contextMenu(const QPoint& at);

    ui::Control& control_;
    PlotCanvas* plot_;
    std::uint64_t drawn_ = ~std::uint64_t{0};
    bool pending_ = false;
    QPoint pressAt_;
    bool dragging_ = false;
    ui::PlotView pressView_;
};

} // namespace tarvo::qt
