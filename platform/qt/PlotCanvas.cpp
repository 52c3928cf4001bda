#include "platform/qt/PlotCanvas.h"

#include <QImage>

#include <algorithm>

namespace tarvo::qt {

namespace {
const QColor kColors[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44), QColor(214, 39, 40),
                          QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127)};

// A legend entry that measures its text once and draws it from a picture made once for its size
// and pixel ratio: the library would lay out and shape the name on every layout and every replot.
// Exports (SVG, PDF) draw it as the library does, as vectors.
class LegendEntry final : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    QSize minimumOuterSizeHint() const override {
        if (!hint_.isValid()) hint_ = QCPPlottableLegendItem::minimumOuterSizeHint();
        return hint_;
    }
    void draw(QCPPainter* painter) override {
        if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) {
            QCPPlottableLegendItem::draw(painter);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        if (picture_.isNull() || picture_.devicePixelRatio() != ratio || pictureSize_ != mRect.size()) {
            pictureSize_ = mRect.size();
            picture_ = QImage((QSizeF(pictureSize_) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            // On the legend's own background, so that the text is blended as it would be there.
            const QBrush under = mParentLegend->brush();
            picture_.fill(under.style() == Qt::SolidPattern ? under.color() : QColor(Qt::transparent));
            QCPPainter p(&picture_);
            p.setRenderHints(painter->renderHints());
            p.setModes(painter->modes());
            p.translate(-mRect.topLeft());
            QCPPlottableLegendItem::draw(&p);
        }
        painter->drawImage(mRect.topLeft(), picture_);
    }

private:
    mutable QSize hint_;
    QImage picture_;
    QSize pictureSize_;
};
} // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QCustomPlot(parent) {
    setNotAntialiasedElements(QCP::aeAll);  // a third cheaper, and plain enough
    setAutoAddPlottableToLegend(false);     // its own entries, made with the graphs
    // Everything on one buffer: the overlay (a selection rectangle, unused here) would be a
    // second one to clear and to blend on every repaint.
    if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
    for (auto& c : cursors_) {
        c = new QCPItemStraightLine(this);
        c->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        c->setVisible(false);
    }
}

PlotCanvas::LayoutKey PlotCanvas::layoutKey() const {
    return {viewport(), xAxis->range().lower, xAxis->range().upper, yAxis->range().lower, yAxis->range().upper,
            legend->visible()};
}

void PlotCanvas::layOut() {
    QCustomPlot::updateLayout();
    laidOut_ = layoutKey();
}

void PlotCanvas::updateLayout() {
    // The replot after draw() keeps the layout draw() made, while nothing it depends on changed.
    if (laidOut_ && *laidOut_ == layoutKey()) {
        laidOut_.reset();
        return;
    }
    laidOut_.reset();
    QCustomPlot::updateLayout();
}

void PlotCanvas::makeTraces(const ui::PlotState& s) {
    std::vector<TraceKey> keys;
    keys.reserve(s.traces.size());
    for (const ui::PlotTrace& t : s.traces) keys.push_back({t.name, t.series.get(), t.dashed});
    if (made_ && keys == traces_ && s.xy == xy_) return;
    made_ = true;
    traces_ = std::move(keys);
    xy_ = s.xy;
    clearPlottables();  // their legend entries with them
    plottables_.clear();
    int i = 0;
    for (const ui::PlotTrace& t : s.traces) {
        QPen pen(kColors[i++ % 8]);
        if (t.dashed) pen.setStyle(Qt::DashLine);
        QCPAbstractPlottable* p = nullptr;
        if (s.xy) {
            p = new QCPCurve(xAxis, yAxis);
        } else {
            auto* graph = addGraph();
            graph->setAdaptiveSampling(false);  // handed a few points per column already
            p = graph;
        }
        p->setName(QString::fromStdString(t.name));
        p->setPen(pen);
        legend->addItem(new LegendEntry(legend, p));
        plottables_.push_back(p);
    }
}

void PlotCanvas::draw(const ui::PlotState& s, bool now) {
    makeTraces(s);
    if (s.xLabel != xLabel_) xAxis->setLabel(QString::fromStdString(xLabel_ = s.xLabel));
    if (s.yLabel != yLabel_) yAxis->setLabel(QString::fromStdString(yLabel_ = s.yLabel));
    xAxis->setRange(s.view.x.from, s.view.x.to);
    yAxis->setRange(s.view.y.from, s.view.y.to);
    legend->setVisible(s.legend && !s.traces.empty());
    // The axis rect for these ranges and labels: its width is the number of columns a trace is
    // reduced to. The replot that follows keeps this layout.
    layOut();
    if (s.xy) fitPath(s);
    columns_ = std::max(1, axisRect()->width());
    for (std::size_t i = 0; i < s.traces.size(); ++i) {
        if (!s.traces[i].series) continue;
        if (s.xy) fillCurve(static_cast<QCPCurve*>(plottables_[i]), *s.traces[i].series);
        else fillGraph(static_cast<QCPGraph*>(plottables_[i]), *s.traces[i].series, s.view.x);
    }
    placeCursors(s);
    replot(now ? rpImmediateRefresh : rpQueuedReplot);
}

void PlotCanvas::fitPath(const ui::PlotState& s) {
    // A path is drawn at one scale on both axes, so that a circle is round: the range that has
    // fewer units a pixel is widened about its middle.
    const double w = std::max(1, axisRect()->width()), h = std::max(1, axisRect()->height());
    const double perX = (s.view.x.to - s.view.x.from) / w, perY = (s.view.y.to - s.view.y.from) / h;
    if (!(perX > 0 && perY > 0)) return;
    QCPAxis* narrow = perX < perY ? xAxis : yAxis;
    const double pixels = perX < perY ? w : h;
    narrow->setRange(narrow->range().center(), std::max(perX, perY) * pixels, Qt::AlignCenter);
    // The widened range may need other tick labels, and so another layout.
    layOut();
}

void PlotCanvas::fillGraph(QCPGraph* graph, const ui::PlotSeries& series, const ui::PlotRange& x) {
    series.columns(x.from, x.to, columns_, cols_);
    const double per = (x.to - x.from) / columns_;
    QCPGraphDataContainer& data = *graph->data();
    data.clear();  // keeps its storage
    // Each column's first, least, greatest and last value, in that order, at its middle: a
    // value equal to the one before it would only add a segment of no length.
    for (int c = 0; c < columns_; ++c) {
        const ui::PlotColumn& col = cols_[static_cast<std::size_t>(c)];
        if (col.empty) continue;
        const double key = x.from + (c + 0.5) * per;
        double last = col.first;
        data.add(QCPGraphData(key, last));
        for (double y : {col.min, col.max, col.last}) {
            if (y == last) continue;
            data.add(QCPGraphData(key, y));
            last = y;
        }
    }
}

void PlotCanvas::fillCurve(QCPCurve* curve, const ui::PlotSeries& series) {
    QCPCurveDataContainer& data = *curve->data();
    data.clear();
    // In the order travelled: the curve's sort key is that order.
    for (std::size_t k = 0; k < series.size(); ++k) {
        const ui::PlotPoint p = series.point(k);
        data.add(QCPCurveData(static_cast<double>(k), p.x, p.y));
    }
}

void PlotCanvas::placeCursors(const ui::PlotState& s) {
    for (std::size_t i = 0; i < cursors_.size(); ++i) {
        const auto& at = s.cursors[i];
        cursors_[i]->setVisible(at.has_value());
        if (!at) continue;
        cursors_[i]->point1->setCoords(*at, 0);
        cursors_[i]->point2->setCoords(*at, 1);
    }
}

} // namespace tarvo::qt
