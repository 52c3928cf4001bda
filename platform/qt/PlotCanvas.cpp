#include "platform/qt/PlotCanvas.h"

#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

namespace tarvo::qt {

namespace {

// Ten, so that the plan's two traces and two axes' four each all differ (an eleventh trace takes
// the first one's colour again).
const QColor kColors[] = {QColor(31, 119, 180), QColor(255, 127, 14),  QColor(44, 160, 44),   QColor(214, 39, 40),
                          QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
                          QColor(188, 189, 34),  QColor(23, 190, 207)};
static_assert(std::size(kColors) == std::tuple_size_v<decltype(PlotColors::traces)>);

// A trace colour of less contrast with a dark background than graphical objects need (3:1) is
// too dark to stand out of it: it is lightened, to the contrast of text (4.5:1), so that it is
// drawn clearly rather than only just visible.
constexpr double kTooDark = 3.0, kLightened = 4.5;

double luminance(const QColor& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// `share` 255ths of the way from `from` to `to`, in whole steps: the library's greys on white
// (200 the grid, 128 the cursors) are 55 and 127 of the way to black.
QColor between(const QColor& from, const QColor& to, int share) {
    auto part = [&](int a, int b) { return a + (b - a) * share / 255; };
    return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()));
}

// `c`, or, on a dark background it is too dark for, the first lighter shade of it (same hue and
// saturation) with the contrast of a lightened one.
QColor traceColor(const QColor& c, const QColor& background) {
    if (background.lightness() >= 128 || contrastRatio(c, background) >= kTooDark) return c;
    const QColor hsl = c.toHsl();
    const float hue = std::max(0.0f, hsl.hslHueF()), saturation = hsl.hslSaturationF();
    for (float lightness = hsl.lightnessF(); lightness < 1.0f;) {
        lightness = std::min(1.0f, lightness + 0.01f);
        const QColor lighter(QColor::fromHslF(hue, saturation, lightness).rgb());  // in whole 8-bit steps, as drawn
        if (contrastRatio(lighter, background) >= kLightened) return lighter;
    }
    return QColor(Qt::white);
}

QPen withColor(QPen pen, const QColor& c) {
    pen.setColor(c);
    return pen;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PlotColors plotColors(const QPalette& palette) {
    PlotColors c;
    c.background = palette.color(QPalette::Active, QPalette::Base).toRgb();
    c.foreground = palette.color(QPalette::Active, QPalette::Text).toRgb();
    c.grid = between(c.background, c.foreground, 55);
    c.subGrid = between(c.background, c.foreground, 35);
    c.cursor = between(c.background, c.foreground, 127);
    for (std::size_t i = 0; i < c.traces.size(); ++i) c.traces[i] = traceColor(kColors[i], c.background);
    return c;
}

// The pieces of the drawing, named here only so that the canvas can hold them.
namespace detail {

// A legend entry that measures its text once and draws it from a picture made once for its size
// and pixel ratio: the library would lay out and shape the name on every layout and every replot.
// The canvas may set it in one of a few looks (font, icon, margins), each measured once.
// Exports (SVG, PDF) draw it as the library does, as vectors.
class LegendEntry final : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;
    // The look now set on it and its legend, numbered by the canvas.
    void setLook(std::size_t look) { look_ = look; }

protected:
    QSize minimumOuterSizeHint() const override {
        if (look_ >= hints_.size()) hints_.resize(look_ + 1);
        QSize& hint = hints_[look_];
        if (!hint.isValid()) hint = QCPPlottableLegendItem::minimumOuterSizeHint();
        return hint;
    }
    void draw(QCPPainter* painter) override {
        if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) {
            QCPPlottableLegendItem::draw(painter);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        // On the legend's own background, so that the text is blended as it would be there.
        const QBrush underBrush = mParentLegend->brush();
        const QColor under = underBrush.style() == Qt::SolidPattern ? underBrush.color() : QColor(Qt::transparent);
        const Colors colors{under.rgba(), mTextColor.rgba(), mPlottable ? mPlottable->pen().color().rgba() : 0};
        if (picture_.isNull() || picture_.devicePixelRatio() != ratio || pictureSize_ != mRect.size() ||
            pictureLook_ != look_ || pictureColors_ != colors) {
            pictureSize_ = mRect.size();
            pictureLook_ = look_;
            pictureColors_ = colors;
            picture_ = QImage((QSizeF(pictureSize_) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            picture_.fill(under);
            QCPPainter p(&picture_);
            p.setRenderHints(painter->renderHints());
            p.setModes(painter->modes());
            p.translate(-mRect.topLeft());
            QCPPlottableLegendItem::draw(&p);
        }
        painter->drawImage(mRect.topLeft(), picture_);
    }

private:
    // What the picture's pixels are drawn in: the background, the text and the icon's pen.
    struct Colors {
        QRgb under = 0, text = 0, icon = 0;
        friend bool operator==(const Colors&, const Colors&) = default;
    };
    std::size_t look_ = 0;
    mutable std::vector<QSize> hints_;  // by look; an invalid one not measured yet
    QImage picture_;
    QSize pictureSize_;
    std::size_t pictureLook_ = 0;
    Colors pictureColors_;
};
class ColumnTrace;

// The traces over time, drawn together, in their order, into one picture of the axis rect that
// is then laid on the plot: a solid opaque 1-pixel trace by setting the pixels of its polyline
// (what QPainter's cosmetic pen lights, without its setup for each segment), any other through
// QPainter. At the device's own pixels, so that at a scale of 2 a trace is as fine as its pen.
class TraceSet final : public QCPLayerable {
public:
    explicit TraceSet(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("main")) {}
    void setTraces(std::vector<ColumnTrace*> traces) { traces_ = std::move(traces); }
    static bool exporting(const QCPPainter* painter) {
        return painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        applyAntialiasingHint(painter, mParentPlot->antialiasedElements().testFlag(QCP::aePlottables), QCP::aePlottables);
    }
    QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
    void draw(QCPPainter* painter) override;

private:
    void setPixels(std::span<const QPoint> pts, QPoint origin, QRgb color);

    std::vector<ColumnTrace*> traces_;
    QImage picture_;
};

// A trace over time as the least, greatest, first and last value of each pixel column of the axis
// rect. Drawn as one polyline through whole pixels: a point on the pixel of the one before, or
// that only carries on a row or a column in the same direction, lights no other pixel and is
// left out, so that a trace costs what it shows rather than its number of columns.
class ColumnTrace final : public QCPAbstractPlottable {
public:
    ColumnTrace(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
        setSelectable(QCP::stNone);
    }
    // The columns of [from, from + per * cols.size()), one a pixel column, taken over: `cols` is
    // left with the ones before, for the next reduction to fill.
    void takeColumns(std::vector<ui::PlotColumn>& cols, double from, double per) {
        cols_.swap(cols);
        from_ = from;
        per_ = per;
        any_ = std::any_of(cols_.begin(), cols_.end(), [](const ui::PlotColumn& c) { return !c.empty; });
    }

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }
    QCPRange getKeyRange(bool& found, QCP::SignDomain) const override {
        found = any_;
        return QCPRange(from_, from_ + per_ * static_cast<double>(cols_.size()));
    }
    QCPRange getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const override {
        QCPRange r;
        found = false;
        for (const ui::PlotColumn& c : cols_) {
            if (c.empty) continue;
            r = found ? QCPRange(std::min(r.lower, c.min), std::max(r.upper, c.max)) : QCPRange(c.min, c.max);
            found = true;
        }
        return r;
    }

    // Its polyline through whole device pixels at `ratio` device pixels a unit of the plot:
    // the first, least, greatest and last value of each column, at the column's middle.
    std::span<const QPoint> outline(double ratio) {
        if (!any_ || !mKeyAxis || !mValueAxis) return {};
        // Columns and pixels in step: column c is the c-th pixel column from the key axis's start.
        const double x0 = mKeyAxis->coordToPixel(from_ + 0.5 * per_) * ratio;
        const double dx = (mKeyAxis->coordToPixel(from_ + 1.5 * per_) - mKeyAxis->coordToPixel(from_ + 0.5 * per_)) * ratio;
        const double y0 = mValueAxis->coordToPixel(0) * ratio, y1 = mValueAxis->coordToPixel(1) * ratio;
        const QRect r = clipRect();
        // Far outside the rect is as good as just outside it, and keeps the pixels in range.
        const int top = static_cast<int>((r.top() - r.height() - 2) * ratio);
        const int bottom = static_cast<int>((r.bottom() + r.height() + 2) * ratio);
        const double dy = y1 - y0, below = y0 - top, span = bottom - top;
        auto row = [&](double v) {
            // Whole pixels down from `top`, within [0, span] (a value that is no number at 0), so
            // that truncation is the floor.
            double y = below + dy * v;
            if (!(y > 0)) y = 0;
            else if (y > span) y = span;
            return top + static_cast<int>(y);
        };
        // Columns a whole number of device pixels wide (as they are, but for an export at another
        // size) step by whole pixels from the first.
        const bool whole = std::fabs(dx - std::round(dx)) < 1e-6;
        const int xStart = static_cast<int>(std::floor(x0)), xStep = static_cast<int>(std::round(dx));
        // Written through a pointer into room for four points a column, cut to size at the end.
        if (points_.size() < 4 * cols_.size() + 2) points_.resize(4 * cols_.size() + 2);
        QPoint* const out = points_.data();
        std::size_t n = 0;
        // A point on the pixel of the one before, or that only carries on along the same row or
        // column in the same direction, lights no other pixel: it replaces the one before or is
        // left out.
        auto add = [&](QPoint p) {
            if (n > 0 && out[n - 1] == p) return;
            if (n > 1) {
                const QPoint a = out[n - 2], b = out[n - 1];
                const bool alongRow = a.y() == b.y() && b.y() == p.y() && (a.x() < b.x()) == (b.x() < p.x());
                const bool alongColumn = a.x() == b.x() && b.x() == p.x() && (a.y() < b.y()) == (b.y() < p.y());
                if (alongRow || alongColumn) {
                    out[n - 1] = p;
                    return;
                }
            }
            out[n++] = p;
        };
        for (std::size_t c = 0; c < cols_.size(); ++c) {
            const ui::PlotColumn& col = cols_[c];
            if (col.empty) continue;
            const int x = whole ? xStart + static_cast<int>(c) * xStep
                                : static_cast<int>(std::floor(x0 + dx * static_cast<double>(c)));
            const int least = row(col.min), greatest = row(col.max);
            if (least == greatest) {  // the whole column on one row: its first and last are too
                add({x, least});
                continue;
            }
            // The first, least, greatest and last value; one on the row of the one before adds nothing.
            add({x, row(col.first)});
            add({x, least});
            add({x, greatest});
            add({x, row(col.last)});
        }
        if (n == 1) out[n++] = out[0];  // one lone pixel
        return {out, n};
    }

protected:
    // Drawn here only for an export (SVG, PDF); on the screen and in pictures the trace set
    // draws every trace at once.
    void draw(QCPPainter* painter) override {
        if (!TraceSet::exporting(painter)) return;
        const std::span<const QPoint> pts = outline(1);
        if (pts.empty()) return;
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        applyDefaultAntialiasingHint(painter);
        painter->drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override {
        // As the library's graph draws its icon: a line through the middle (5 more on the right,
        // so that a dashed pen shows its last dash).
        applyDefaultAntialiasingHint(painter);
        painter->setPen(mPen);
        const double y = rect.top() + rect.height() / 2.0;
        painter->drawLine(QLineF(rect.left(), y, rect.right() + 5, y));
    }

private:
    std::vector<ui::PlotColumn> cols_;
    double from_ = 0, per_ = 1;
    bool any_ = false;
    std::vector<QPoint> points_;  // room for the outline, kept from frame to frame
};
void TraceSet::draw(QCPPainter* painter) {
    if (exporting(painter) || traces_.empty()) return;
    const QRect r = clipRect();
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QSize size = (QSizeF(r.size()) * ratio).toSize();
    if (size.isEmpty()) return;
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(1);
    picture_.fill(Qt::transparent);
    const QPoint origin = (QPointF(r.topLeft()) * ratio).toPoint();
    for (ColumnTrace* t : traces_) {
        const std::span<const QPoint> pts = t->outline(ratio);
        if (pts.empty()) continue;
        const QPen pen = t->pen();
        if (pen.style() == Qt::SolidLine && pen.widthF() <= 1 && pen.color().alpha() == 255 && pen.brush().style() == Qt::SolidPattern) {
            setPixels(pts, origin, pen.color().rgba());
            continue;
        }
        QPainter p(&picture_);
        p.translate(-origin);
        QPen cosmetic = pen;
        if (qFuzzyCompare(cosmetic.widthF(), 1.0)) cosmetic.setWidth(0);
        p.setPen(cosmetic);
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
    picture_.setDevicePixelRatio(ratio);
    painter->drawImage(r.topLeft(), picture_);
}

// The pixels of the polyline through `pts` (device pixels, `origin` the picture's top left): each
// segment from one end to the other, both included, stepping along its longer side.
void TraceSet::setPixels(std::span<const QPoint> pts, QPoint origin, QRgb color) {
    const int w = picture_.width(), h = picture_.height();
    const qsizetype stride = picture_.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<QRgb*>(picture_.bits());
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h) bits[y * stride + x] = color;
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        int x = pts[i - 1].x() - origin.x(), y = pts[i - 1].y() - origin.y();
        const int x1 = pts[i].x() - origin.x(), y1 = pts[i].y() - origin.y();
        if (y == y1) {  // along a row: one run
            if (y < 0 || y >= h) continue;
            const int from = std::max(0, std::min(x, x1)), to = std::min(w - 1, std::max(x, x1));
            if (from <= to) std::fill(bits + y * stride + from, bits + y * stride + to + 1, color);
            continue;
        }
        const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
        int err = dx + dy;
        const bool inside = std::min(x, x1) >= 0 && std::max(x, x1) < w && std::min(y, y1) >= 0 && std::max(y, y1) < h;
        for (;;) {
            if (inside) bits[y * stride + x] = color;
            else plot(x, y);
            if (x == x1 && y == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}


// The axis labels, drawn in place of the library's (which lays out and shapes the text on every
// layout and every replot) from a picture made once for each text, size and pixel ratio. The axes
// are given no label of their own but the room for one as padding, so that the layout stays the
// library's; a label lies where the library puts it, at the outer edge of that room.
class AxisLabels final : public QCPLayerable {
public:
    explicit AxisLabels(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("axes")) {}
    void setText(QCPAxis* axis, const QString& text) {
        Label& l = axis->axisType() == QCPAxis::atLeft ? left_ : bottom_;
        if (l.axis && l.text == text) return;
        if (!l.axis) l.padding = axis->padding();  // the library's own, beyond the label
        l.axis = axis;
        l.text = text;
        l.picture = QImage();
        const int flags = Qt::TextDontClip | Qt::AlignHCenter | Qt::AlignVCenter;
        l.height = text.isEmpty() ? 0 : QFontMetrics(axis->labelFont()).boundingRect(0, 0, 0, 0, flags, text).height();
        axis->setLabel(QString());
        axis->setPadding(l.padding + (text.isEmpty() ? 0 : l.height + axis->labelPadding()));
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        applyAntialiasingHint(painter, mParentPlot->antialiasedElements().testFlag(QCP::aeAxes), QCP::aeAxes);
    }
    void draw(QCPPainter* painter) override {
        for (Label* l : {&bottom_, &left_}) {
            if (!l->axis || l->text.isEmpty() || !l->axis->visible()) continue;
            const QRect r = l->axis->axisRect()->rect();
            const bool left = l == &left_;
            // The axis's room beyond the rect, less the library's padding: the label's outer edge.
            const QMargins m = l->axis->axisRect()->margins();
            const int edge = (left ? m.left() : m.bottom()) - l->padding;
            const QRect box = left ? QRect(r.left() - edge, r.top(), l->height, r.height())
                                   : QRect(r.left(), r.bottom() - 1 + edge - l->height, r.width(), l->height);
            if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) {
                drawText(painter, *l, box);
                continue;
            }
            const qreal ratio = painter->device()->devicePixelRatioF();
            const QRgb color = l->axis->labelColor().rgba();
            if (l->picture.isNull() || l->picture.devicePixelRatio() != ratio || l->pictureSize != box.size() ||
                l->pictureColor != color) {
                l->pictureSize = box.size();
                l->pictureColor = color;
                l->picture = QImage((QSizeF(box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                l->picture.setDevicePixelRatio(ratio);
                l->picture.fill(Qt::transparent);
                QCPPainter p(&l->picture);
                p.setRenderHints(painter->renderHints());
                p.setModes(painter->modes());
                drawText(&p, *l, QRect(QPoint(0, 0), box.size()));
            }
            painter->drawImage(box.topLeft(), l->picture);
        }
    }

private:
    struct Label {
        QCPAxis* axis = nullptr;
        QString text;
        int padding = 0, height = 0;
        QImage picture;
        QSize pictureSize;
        QRgb pictureColor = 0;
    };
    // As the library draws an axis label: centred in its box, the left one turned to read upwards.
    static void drawText(QCPPainter* painter, const Label& l, const QRect& box) {
        painter->setFont(l.axis->labelFont());
        painter->setPen(QPen(l.axis->labelColor()));
        if (l.axis->axisType() == QCPAxis::atLeft) {
            const QTransform before = painter->transform();
            painter->translate(box.left(), box.bottom());
            painter->rotate(-90);
            painter->drawText(0, 0, box.height(), box.width(), Qt::TextDontClip | Qt::AlignCenter, l.text);
            painter->setTransform(before);
        } else {
            painter->drawText(box, Qt::TextDontClip | Qt::AlignCenter, l.text);
        }
    }

    Label bottom_, left_;
};
} // namespace detail

using detail::AxisLabels;
using detail::ColumnTrace;
using detail::LegendEntry;
using detail::TraceSet;

PlotCanvas::PlotCanvas(QWidget* parent) : QCustomPlot(parent) {
    setNotAntialiasedElements(QCP::aeAll);  // a third cheaper, and plain enough
    setAutoAddPlottableToLegend(false);     // its own entries, made with the graphs
    // Everything on one buffer: the overlay (a selection rectangle, unused here) would be a
    // second one to clear and to blend on every repaint.
    if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
    ownLegend_ = {legend->iconSize(), legend->iconTextPadding(), legend->rowSpacing(), legend->columnSpacing(),
                  legend->margins(), QMargins(), legend->font()};
    // Whole numbers of up to ten digits in full (a time axis an hour on, millions of pulses): the
    // library's six digits would write them as powers of ten.
    for (QCPAxis* axis : {xAxis, yAxis}) axis->setNumberPrecision(10);
    labels_ = new AxisLabels(this);
    traceSet_ = new TraceSet(this);
    // The cursors over the traces, whenever the traces were made.
    addLayer(QStringLiteral("cursors"), layer(QStringLiteral("main")), limAbove);
    for (auto& c : cursors_) {
        c = new QCPItemStraightLine(this);
        c->setLayer(QStringLiteral("cursors"));
        c->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        c->setVisible(false);
    }
    applyColors();
}

bool PlotCanvas::applyColors() {
    const PlotColors c = plotColors(palette());
    if (colors_ == c) return false;
    colors_ = c;
    setBackground(QBrush(c.background));
    for (QCPAxis* axis : axisRect()->axes()) {
        axis->setBasePen(withColor(axis->basePen(), c.foreground));
        axis->setTickPen(withColor(axis->tickPen(), c.foreground));
        axis->setSubTickPen(withColor(axis->subTickPen(), c.foreground));
        axis->setTickLabelColor(c.foreground);
        axis->setLabelColor(c.foreground);
        QCPGrid* grid = axis->grid();
        grid->setPen(withColor(grid->pen(), c.grid));
        grid->setZeroLinePen(withColor(grid->zeroLinePen(), c.grid));
        grid->setSubGridPen(withColor(grid->subGridPen(), c.subGrid));
    }
    legend->setBrush(QBrush(c.background));
    legend->setBorderPen(withColor(legend->borderPen(), c.foreground));
    legend->setTextColor(c.foreground);  // every entry's too
    for (QCPItemStraightLine* cursor : cursors_) cursor->setPen(withColor(cursor->pen(), c.cursor));
    for (std::size_t i = 0; i < plottables_.size(); ++i)
        plottables_[i]->setPen(withColor(plottables_[i]->pen(), c.traces[i % c.traces.size()]));
    return true;
}

void PlotCanvas::changeEvent(QEvent* e) {
    QCustomPlot::changeEvent(e);
    // Drawn again in the new palette's colours now, so that the repaint the change brings shows
    // them rather than the old ones.
    if (e->type() == QEvent::PaletteChange && applyColors()) replot(rpQueuedRefresh);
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
    std::vector<ColumnTrace*> columnTraces;
    int i = 0;
    for (const ui::PlotTrace& t : s.traces) {
        QPen pen(colors_->traces[i++ % colors_->traces.size()]);
        if (t.dashed) pen.setStyle(Qt::DashLine);
        QCPAbstractPlottable* p = nullptr;
        if (s.xy) {
            p = new QCPCurve(xAxis, yAxis);
        } else {
            columnTraces.push_back(new ColumnTrace(xAxis, yAxis));
            p = columnTraces.back();
        }
        p->setName(QString::fromStdString(t.name));
        p->setPen(pen);
        auto* entry = new LegendEntry(legend, p);
        ownLegend_.itemMargins = entry->margins();  // as the library makes an entry
        legend->addItem(entry);
        plottables_.push_back(p);
    }
    traceSet_->setTraces(std::move(columnTraces));
    // The new entries took the legend's font of the last fit: all in the first look, which their
    // sizes are measured for at the next layout, and fitted again.
    applyLegendLook(ownLegend_, 0);
    legendRoom_.reset();
}

void PlotCanvas::applyLegendLook(const LegendLook& look, std::size_t number) {
    legend->setIconSize(look.icon);
    legend->setIconTextPadding(look.iconTextPadding);
    legend->setRowSpacing(look.rowSpacing);
    legend->setColumnSpacing(look.columnSpacing);
    legend->setMargins(look.margins);
    legend->setFont(look.font);  // every entry's too
    // (The count is of the grid's cells, and a last column not full has empty ones.)
    for (int i = 0; i < legend->itemCount(); ++i) {
        QCPAbstractLegendItem* item = legend->item(i);
        if (!item) continue;
        item->setMargins(look.itemMargins);
        if (auto* entry = dynamic_cast<LegendEntry*>(item)) entry->setLook(number);
    }
    arrangeLegend(0);
}

void PlotCanvas::arrangeLegend(int rows) {
    // Down each column first, in the order of the traces.
    legend->setWrap(rows);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
}

bool PlotCanvas::fitLegend() {
    if (!legend->visible()) return false;
    const QSize room = axisRect()->insetLayout()->rect().size();
    if (legendRoom_ == room) return false;
    legendRoom_ = room;
    const auto fits = [&] {
        const QSize need = legend->minimumOuterSizeHint();
        return need.width() <= room.width() && need.height() <= room.height();
    };
    // A few traces: as the library sets a legend, in one column.
    applyLegendLook(ownLegend_, 0);
    const int n = legend->itemCount();  // one column, one entry a cell
    if (n == 0 || fits()) return true;
    // More: short icons, no room between the rows, in as many columns as the height needs, each
    // as full as the others; a smaller font while the columns are wider than the axis rect.
    LegendLook tight{QSize(16, 8), 4, 0, 6, QMargins(4, 2, 4, 2), QMargins(2, 0, 2, 0), ownLegend_.font};
    const double scales[] = {1.0, 0.9, 0.8, 0.7, 0.6};
    for (std::size_t k = 0; k < std::size(scales); ++k) {
        if (ownLegend_.font.pointSizeF() > 0) tight.font.setPointSizeF(ownLegend_.font.pointSizeF() * scales[k]);
        else tight.font.setPixelSize(std::max(1, static_cast<int>(std::lround(ownLegend_.font.pixelSize() * scales[k]))));
        applyLegendLook(tight, k + 1);
        int entry = 1;
        for (int i = 0; i < n; ++i)
            if (QCPAbstractLegendItem* item = legend->item(i))
                entry = std::max(entry, item->minimumOuterSizeHint().height());
        const int height = room.height() - tight.margins.top() - tight.margins.bottom();
        const int most = std::clamp((height + tight.rowSpacing) / (entry + tight.rowSpacing), 1, n);
        const int columns = (n + most - 1) / most;
        arrangeLegend((n + columns - 1) / columns);
        if (fits()) break;
    }
    // A plot too small for even the smallest font keeps it, at the rect's top right.
    return true;
}

void PlotCanvas::draw(const ui::PlotState& s, RefreshPriority refresh) {
    makeTraces(s);
    if (s.xLabel != xLabel_) labels_->setText(xAxis, QString::fromStdString(xLabel_ = s.xLabel));
    if (s.yLabel != yLabel_) labels_->setText(yAxis, QString::fromStdString(yLabel_ = s.yLabel));
    xAxis->setRange(s.view.x.from, s.view.x.to);
    yAxis->setRange(s.view.y.from, s.view.y.to);
    legend->setVisible(s.legend && !s.traces.empty());
    // The axis rect for these ranges and labels: its width is the number of columns a trace is
    // reduced to. The replot that follows keeps this layout.
    layOut();
    if (fitLegend()) layOut();
    if (s.xy) fitPath(s);
    columns_ = std::max(1, axisRect()->width());
    drawnSize_ = size();
    for (std::size_t i = 0; i < s.traces.size(); ++i) {
        if (!s.traces[i].series) continue;
        if (s.xy) fillCurve(static_cast<QCPCurve*>(plottables_[i]), *s.traces[i].series);
        else fillColumns(plottables_[i], *s.traces[i].series, s.view.x);
    }
    placeCursors(s);
    replot(refresh);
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

void PlotCanvas::fillColumns(QCPAbstractPlottable* trace, const ui::PlotSeries& series, const ui::PlotRange& x) {
    series.columns(x.from, x.to, columns_, cols_);
    static_cast<ColumnTrace*>(trace)->takeColumns(cols_, x.from, (x.to - x.from) / columns_);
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
