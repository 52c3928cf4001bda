#pragma once
// The drawing of a plot control's state with QCustomPlot, kept between frames: the graphs, their
// legend entries and the cursors are made once for a set of traces and only given new points
// after; each trace is reduced to its pixel columns; the legend's entries keep their size and
// picture; and a frame lays the plot out once and draws it once, into one buffer. The legend keeps
// the library's look while it fits the axis rect in one column; more entries go into columns, more
// tightly set and if need be in a smaller font, so that every one of them stays in view. Its
// colours follow the widget's palette, and a palette change draws it again in the new ones.
#include "platform/ui/Plot.h"

// The library's header uses Qt's keywords (and foreach), which this front end switches off (QT_NO_KEYWORDS).
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach

#include <QColor>
#include <QPalette>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::qt {

// The colours of a plot drawn on a palette: its background (the palette's base), the text and
// lines of its axes and legend (the palette's text), the grid and the cursors between the two,
// and the traces'. On a palette of black text on white they are the plotting library's own; on a
// dark one a trace colour too dark to stand out of the background is drawn in a lighter shade.
struct PlotColors {
    QColor background, foreground, grid, subGrid, cursor;
    std::array<QColor, 10> traces;  // the traces' in turn
    friend bool operator==(const PlotColors&, const PlotColors&) = default;
};
PlotColors plotColors(const QPalette& palette);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrastRatio(const QColor& a, const QColor& b);

namespace detail {
class AxisLabels;
class TraceSet;
}

class PlotCanvas final : public QCustomPlot {
public:
    explicit PlotCanvas(QWidget* parent);
    // Brings the drawing to `s`: the objects that changed, the points of every trace, and one
    // replot, queued by default (rpQueuedRefresh: drawn now, for a picture being taken).
    void draw(const ui::PlotState& s, RefreshPriority refresh = rpQueuedReplot);
    // The size the plot was last drawn at: the traces' pixel columns and a path's one scale
    // hold for it alone.
    QSize drawnSize() const { return drawnSize_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    struct TraceKey {
        std::string name;
        const ui::PlotSeries* series = nullptr;
        bool dashed = false;
        friend bool operator==(const TraceKey&, const TraceKey&) = default;
    };
    void makeTraces(const ui::PlotState& s);
    void fitPath(const ui::PlotState& s);
    void fillColumns(QCPAbstractPlottable* trace, const ui::PlotSeries& series, const ui::PlotRange& x);
    void fillCurve(QCPCurve* curve, const ui::PlotSeries& series);
    void placeCursors(const ui::PlotState& s);
    // Sets the colours of the palette on every part of the plot; false when they are the ones set.
    bool applyColors();
    // What a layout depends on that a frame changes: the size and the ranges.
    struct LayoutKey {
        QRect viewport;
        double x0, x1, y0, y1;
        bool legend;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey layoutKey() const;
    // How the legend is set: its entries' icon, spacing and font (in one column). Looks are
    // numbered, so that an entry measures its name once for each.
    struct LegendLook {
        QSize icon;
        int iconTextPadding = 0, rowSpacing = 0, columnSpacing = 0;
        QMargins margins, itemMargins;
        QFont font;
    };
    void applyLegendLook(const LegendLook& look, std::size_t number);
    // The entries in columns of `rows` (0: all in one).
    void arrangeLegend(int rows);
    // Sets the legend for the room the axis rect leaves it; true when it was set anew, for a
    // layout that places it.
    bool fitLegend();
    void layOut();
    void updateLayout() override;

    std::vector<TraceKey> traces_;
    bool xy_ = false;
    bool made_ = false;
    std::string xLabel_, yLabel_;
    std::vector<QCPAbstractPlottable*> plottables_;  // one a trace, in the order of the traces
    std::array<QCPItemStraightLine*, 2> cursors_{};
    detail::AxisLabels* labels_ = nullptr;  // both owned by the plot, as its layerables are
    detail::TraceSet* traceSet_ = nullptr;
    std::vector<ui::PlotColumn> cols_;
    int columns_ = -1;
    QSize drawnSize_;
    std::optional<LayoutKey> laidOut_;  // the layout draw() made, which the replot may keep
    LegendLook ownLegend_;              // the library's look, as it made the legend and its entries
    std::optional<QSize> legendRoom_;   // the room the legend was last fitted to
    std::optional<PlotColors> colors_;  // the colours set on the plot
};

} // namespace tarvo::qt
