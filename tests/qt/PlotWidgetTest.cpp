// The plot control as the desktop front end draws it: traces at their place, a single-sample peak
// kept by the reduction to pixel columns, every pixel column of a trace covering its samples and
// nothing beyond them, new traces replacing the old ones, a picture taken at once showing the
// state set just before, a path at one scale on both axes, the
// mouse placing a cursor and zooming (both reaching the dialog), the view saved as PNG and
// SVG files, every legend entry inside the plot whatever the number of traces, and the plot in
// the colours of the palette, large numbers on the axes written in full.
#include "Probe.h"

#include "platform/qt/Appearance.h"
#include "platform/qt/PlotCanvas.h"
#include "platform/qt/PlotWidget.h"
#include "resources/ScopeLayout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::qt::test {
namespace {

constexpr int kPlot = 50;
const QColor kFirstTrace(31, 119, 180);  // the first trace's colour
const QColor kSecondTrace(255, 127, 14);
const QColor kThirdTrace(44, 160, 44);

ui::DialogTemplate makeTemplate() {
    ui::DialogTemplate t;
    t.id = 900;
    t.caption = "Plot";
    t.w = 300;
    t.h = 200;
    t.font = {"System", 8};
    ui::ControlTemplate p;
    p.id = kPlot;
    p.kind = ui::ControlKind::Plot;
    p.x = 0, p.y = 0, p.w = 300, p.h = 200;
    t.controls = {p};
    return t;
}
// A dialog keeps its template: one for the whole run.
const ui::DialogTemplate& plotTemplate() {
    static const ui::DialogTemplate t = makeTemplate();
    return t;
}

class PlotDialog : public ui::Dialog {
public:
    explicit PlotDialog(ui::EventLoop& loop) : ui::Dialog(loop, plotTemplate()) {
        on(kPlot, ui::Notify::PlotCursor, [this] { ++cursorNotices; });
        on(kPlot, ui::Notify::PlotView, [this] { ++viewNotices; });
    }
    int cursorNotices = 0, viewNotices = 0;
};

struct ShownPlot {
    QtFixture fx;
    PlotDialog dialog{fx.loop};
    PlotWidget* widget = nullptr;
    explicit ShownPlot(QSize size = QSize(600, 380)) {
        dialog.create(nullptr);
        dialog.show();
        widget = static_cast<PlotWidget*>(fx.host.window(dialog)->widget(kPlot));
        fx.host.window(dialog)->resize(size + QSize(40, 40));
        widget->resize(size);
    }
    ui::Control& plot() { return dialog.control(kPlot); }
    // The library's own widget inside, which takes the mouse.
    QWidget* surface() const { return widget->findChildren<QWidget*>().value(0); }
    QCustomPlot* canvas() const { return qobject_cast<QCustomPlot*>(surface()); }
    QImage picture() {
        QApplication::processEvents();
        widget->showState();
        QApplication::processEvents();
        return widget->grab().toImage();
    }
};

// The rows and columns where a colour is drawn.
struct Extent {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    bool any() const { return bottom >= 0; }
};
Extent extentOf(const QImage& img, const QColor& c) {
    Extent e;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) {
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            }
    return e;
}

std::shared_ptr<ui::PointSeries> series(int n, double (*f)(int)) {
    std::vector<ui::PlotPoint> pts;
    for (int i = 0; i < n; ++i) pts.push_back({static_cast<double>(i), f(i)});
    return std::make_shared<ui::PointSeries>(std::move(pts));
}

void showView(ui::Control& p, double x0, double x1, double y0, double y1, bool xy = false) {
    p.setPlotLabels("x", "y", xy);
    p.setPlotLegend(false);
    ui::PlotView v;
    v.x = {x0, x1};
    v.y = {y0, y1};
    v.autoY = false;
    p.setPlotView(v);
}

TEST(PlotWidget, DrawsEachTraceWhereItsValuesLie) {
    ShownPlot s;
    // A low flat trace and a rising one: the first stays in the lower part, the second spans it.
    s.plot().setPlotTraces({{"low", series(1000, [](int) { return 10.0; }), false},
                            {"ramp", series(1000, [](int i) { return i / 10.0; }), false}});
    showView(s.plot(), 0, 1000, 0, 100);
    const QImage img = s.picture();
    const Extent low = extentOf(img, kFirstTrace), ramp = extentOf(img, kSecondTrace);
    ASSERT_TRUE(low.any());
    ASSERT_TRUE(ramp.any());
    EXPECT_LE(low.bottom - low.top, 2);  // flat
    EXPECT_GT(low.top, img.height() / 2);
    EXPECT_GT(ramp.bottom - ramp.top, img.height() / 2);
    EXPECT_GT(ramp.right - ramp.left, img.width() / 2);
    // Nothing changed: nothing is drawn again, and a new revision is.
    const std::uint64_t before = s.plot().plot().revision;
    s.widget->showState();
    s.plot().plotSamplesChanged();
    EXPECT_NE(s.plot().plot().revision, before);
}

TEST(PlotWidget, ReducingToPixelColumnsKeepsEveryPeak) {
    // 200,000 samples on a few hundred columns, each peak a single sample: up or down, near
    // either end or in the middle. Each one still reaches its extreme on the picture.
    struct Peak {
        int at;
        double value;
    };
    for (const Peak peak : {Peak{100'001, 90}, Peak{700, 90}, Peak{199'990, -90}, Peak{55'555, -90}}) {
        ShownPlot s;
        std::vector<ui::PlotPoint> pts;
        for (int i = 0; i < 200'000; ++i) pts.push_back({static_cast<double>(i), i == peak.at ? peak.value : 0.0});
        // A second trace holds the peak's value all along: the peak must reach its row.
        const double level = peak.value;
        std::vector<ui::PlotPoint> ref;
        for (int i = 0; i < 200'000; i += 100) ref.push_back({static_cast<double>(i), level});
        s.plot().setPlotTraces({{"spiky", std::make_shared<ui::PointSeries>(std::move(pts)), false},
                                {"level", std::make_shared<ui::PointSeries>(std::move(ref)), false}});
        showView(s.plot(), 0, 200'000, -100, 100);
        const QImage img = s.picture();
        const Extent e = extentOf(img, kFirstTrace), r = extentOf(img, kSecondTrace);
        ASSERT_TRUE(e.any());
        ASSERT_TRUE(r.any());
        const int reached = level > 0 ? e.top : e.bottom;
        EXPECT_LE(std::abs(reached - r.top), 1) << peak.at;
        // ... at its own place in time (a column's width either side).
        const int column = r.left + static_cast<int>((r.right - r.left) * (peak.at / 200'000.0));
        int peakColumn = -1;
        for (int x = 0; x < img.width() && peakColumn < 0; ++x)
            if (img.pixelColor(x, reached) == kFirstTrace) peakColumn = x;
        EXPECT_LE(std::abs(peakColumn - column), 3) << peak.at;
    }
}

// The rows of colour `c` in pixel column x.
std::vector<int> rowsOf(const QImage& img, int x, const QColor& c) {
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y) == c) rows.push_back(y);
    return rows;
}

TEST(PlotWidget, EveryPixelColumnCoversItsSamplesAndNothingBeyondThem) {
    // 20,000 samples on a few hundred columns, many to a column. Two flat traces above and below
    // everything give the rows of two values and the columns of the view.
    struct Signal {
        const char* name;
        double (*f)(int);
    };
    const Signal signals[] = {
        {"noise", [](int i) { return static_cast<double>((i * 7919L * 104729L) % 161) - 80; }},
        {"square", [](int i) { return (i / 37) % 2 ? 60.0 : -60.0; }},
        {"slow ramp", [](int i) { return -80 + 160.0 * i / 20'000; }},
        {"single-sample spikes", [](int i) { return i % 1013 == 0 ? ((i / 1013) % 2 ? 90.0 : -90.0) : 0.0; }},
        {"fast sine", [](int i) { return 85 * std::sin(i / 5.0); }},
    };
    constexpr int kSamples = 20'000;
    for (const Signal& sig : signals) {
        ShownPlot s;
        s.plot().setPlotTraces({{"signal", series(kSamples, sig.f), false},
                                {"top", series(kSamples, [](int) { return 95.0; }), false},
                                {"bottom", series(kSamples, [](int) { return -95.0; }), false}});
        showView(s.plot(), 0, kSamples, -100, 100);
        const QImage img = s.picture();
        const Extent top = extentOf(img, kSecondTrace), bottom = extentOf(img, kThirdTrace);
        ASSERT_TRUE(top.any() && bottom.any()) << sig.name;
        ASSERT_EQ(top.top, top.bottom) << sig.name;
        const auto row = [&](double v) { return bottom.top + (v + 95) * (top.top - bottom.top) / 190.0; };
        // The first column lies under the value axis's line.
        const int left = bottom.left - 1;
        ASSERT_EQ(img.pixelColor(left, bottom.top), QColor(Qt::black)) << sig.name;
        const int columns = bottom.right - left + 1;
        ASSERT_GT(columns, 300) << sig.name;
        const double per = static_cast<double>(kSamples) / columns;
        // The least and greatest value of the samples of columns [from, to].
        const auto extremes = [&](int from, int to) {
            double lo = 1e9, hi = -1e9;
            for (int i = std::max(0, static_cast<int>(std::ceil(from * per))); i < kSamples && i < (to + 1) * per; ++i) {
                lo = std::min(lo, sig.f(i));
                hi = std::max(hi, sig.f(i));
            }
            return std::pair{lo, hi};
        };
        // (The first few columns lie under the value axis's ticks.)
        for (int c = 6; c < columns; ++c) {
            const std::vector<int> lit = rowsOf(img, left + c, kFirstTrace);
            ASSERT_FALSE(lit.empty()) << sig.name << " column " << c;
            // Every row between the column's least and greatest value is lit (a pixel either way
            // for rounding) ...
            const auto [lo, hi] = extremes(c, c);
            for (int y = static_cast<int>(std::ceil(row(hi))) + 1; y <= static_cast<int>(row(lo)) - 1; ++y)
                ASSERT_TRUE(std::binary_search(lit.begin(), lit.end(), y)) << sig.name << " column " << c << " row " << y;
            // ... and nothing beyond the values of it and its neighbours, which the joins reach.
            const auto [nlo, nhi] = extremes(c - 1, c + 1);
            EXPECT_GE(lit.front(), std::floor(row(nhi)) - 1) << sig.name << " column " << c;
            EXPECT_LE(lit.back(), std::ceil(row(nlo)) + 1) << sig.name << " column " << c;
        }
    }
}

TEST(PlotWidget, NewTracesReplaceTheOldOnesAndTheLastChangeIsWhatIsDrawn) {
    ShownPlot s;
    s.plot().setPlotTraces({{"low", series(1000, [](int) { return 10.0; }), false},
                            {"ramp", series(1000, [](int i) { return i / 10.0; }), false}});
    showView(s.plot(), 0, 1000, 0, 100);
    const QImage first = s.picture();
    ASSERT_TRUE(extentOf(first, kSecondTrace).any());
    // One trace in place of the two, and two views set before the event loop runs: the last one
    // is drawn, with the one trace only.
    s.plot().setPlotTraces({{"high", series(1000, [](int) { return 90.0; }), false}});
    ui::PlotView v = s.plot().plot().view;
    v.x = {0, 500};
    s.plot().setPlotView(v);
    v.y = {50, 100};
    s.plot().setPlotView(v);
    const QImage second = s.picture();
    EXPECT_FALSE(extentOf(second, kSecondTrace).any());
    const Extent high = extentOf(second, kFirstTrace);
    ASSERT_TRUE(high.any());
    EXPECT_LE(high.bottom - high.top, 1);
    EXPECT_LT(high.bottom, second.height() / 2);  // 90 of 50..100: the upper part
    EXPECT_LT(high.top, extentOf(first, kFirstTrace).top);
}

TEST(PlotWidget, APictureTakenBeforeTheEventLoopRunsShowsTheStateNow) {
    // As a window's picture for a report or a shot is taken: the state set, then grabbed at once.
    ShownPlot s;
    s.picture();
    s.plot().setPlotTraces({{"ramp", series(1000, [](int i) { return i / 10.0; }), false}});
    showView(s.plot(), 0, 1000, 0, 100);
    const Extent ramp = extentOf(s.widget->grab().toImage(), kFirstTrace);
    ASSERT_TRUE(ramp.any());
    EXPECT_GT(ramp.right - ramp.left, s.widget->width() / 2);
}

TEST(PlotWidget, APathIsDrawnAtOneScaleOnBothAxes) {
    ShownPlot s;
    std::vector<ui::PlotPoint> circle;
    for (int i = 0; i <= 720; ++i)
        circle.push_back({1000 * std::cos(i * M_PI / 360), 1000 * std::sin(i * M_PI / 360)});
    s.plot().setPlotTraces({{"travelled", std::make_shared<ui::PointSeries>(std::move(circle)), false}});
    // A square range on a wide plot: drawn round all the same, and again when the plot grows
    // with its window, in height alone too.
    showView(s.plot(), -1100, 1100, -1100, 1100, true);
    for (const QSize size : {QSize(600, 380), QSize(600, 560), QSize(420, 560), QSize(900, 560)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        s.widget->resize(size);
        const Extent e = extentOf(s.picture(), kFirstTrace);
        ASSERT_TRUE(e.any());
        const int w = e.right - e.left, h = e.bottom - e.top;
        EXPECT_GT(h, 100);
        EXPECT_LE(std::abs(w - h), 3) << w << " x " << h;
    }
}

TEST(PlotWidget, TickLabelsWriteLargeNumbersInFull) {
    ShownPlot s;
    s.plot().setPlotTraces({{"flat", series(10, [](int) { return 0.0; }), false}});
    struct Case {
        double from, to;
    };
    // An hour and five hours of the desktop's clock, a run of millions of pulses, a short zoom.
    for (const Case c : {Case{3'590'000, 3'600'000}, Case{19'232'000, 19'242'000}, Case{-4'000'000, 4'000'000},
                         Case{0, 10}, Case{0.25, 0.75}}) {
        SCOPED_TRACE(std::to_string(c.from));
        showView(s.plot(), c.from, c.to, c.from, c.to);
        s.picture();
        for (QCPAxis* axis : {s.canvas()->xAxis, s.canvas()->yAxis}) {
            const QList<QString> labels = axis->tickVectorLabels();
            ASSERT_FALSE(labels.isEmpty());
            for (const QString& l : labels)
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$")).match(l).hasMatch())
                    << l.toStdString();
        }
    }
}

TEST(PlotWidget, MouseClickPlacesACursorAndTheWheelZoomsThroughTheDialog) {
    ShownPlot s;
    s.plot().setPlotTraces({{"ramp", series(1000, [](int i) { return i / 10.0; }), false}});
    showView(s.plot(), 0, 1000, 0, 100);
    s.picture();
    QWidget* surface = s.surface();
    ASSERT_NE(surface, nullptr);
    const QPoint middle(surface->width() / 2, surface->height() / 2);
    QTest::mouseClick(surface, Qt::LeftButton, {}, middle);
    EXPECT_EQ(s.dialog.cursorNotices, 1);
    ASSERT_TRUE(s.plot().plot().cursors[0].has_value());
    // The middle of the widget is near the middle of the range (the axis labels sit on the left).
    EXPECT_NEAR(*s.plot().plot().cursors[0], 500, 120);
    EXPECT_EQ(*s.plot().plot().cursors[0], std::round(*s.plot().plot().cursors[0]));  // whole milliseconds
    EXPECT_FALSE(s.plot().plot().cursors[1].has_value());

    QWheelEvent wheel(QPointF(middle), surface->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    EXPECT_EQ(s.dialog.viewNotices, 1);
    const ui::PlotView v = s.plot().plot().view;
    EXPECT_LT(v.x.to - v.x.from, 1000);  // zoomed in on time, values untouched
    EXPECT_EQ(v.y.from, 0);
    EXPECT_EQ(v.y.to, 100);
}

TEST(PlotWidget, SavesTheViewAsValidPngAndSvgFiles) {
    ShownPlot s;
    s.plot().setPlotTraces({{"ramp", series(1000, [](int i) { return i / 10.0; }), false}});
    showView(s.plot(), 0, 1000, 0, 100);
    s.picture();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("view.png"), svg = dir.filePath("view.svg");
    ASSERT_TRUE(s.widget->savePng(png));
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), s.surface()->size());
    EXPECT_TRUE(extentOf(img, kFirstTrace).any());

    ASSERT_TRUE(s.widget->saveSvg(svg));
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    bool root = false;
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("svg")) root = true;
        if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline")) ++paths;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    EXPECT_GT(paths, 0);
    // A folder that does not exist: refused, nothing left behind.
    EXPECT_FALSE(s.widget->savePng(dir.filePath("missing/view.png")));
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

// The scope's traces for `n` of them: each axis of seven four-axis modules with its four
// quantities, in the scope's order and with its names.
std::vector<ui::PlotTrace> scopeTraces(int n) {
    static const auto flat = series(100, [](int i) { return i / 10.0; });
    const char* const quantities[] = {"logic", "encoder", "speed", "error"};
    std::vector<ui::PlotTrace> traces;
    for (int i = 0; i < n; ++i) {
        const int axis = i / 4;
        const std::string name = "slot" + std::to_string(axis / 4 + 1) + '.' + "XYZU"[axis % 4] + ' ' + quantities[i % 4];
        traces.push_back({name, flat, false});
    }
    return traces;
}

// Every entry of the legend, once, inside the axis rect with room for its icon and whole name, in
// the order of `traces` down each column, none over another; a few of them as the library sets
// a legend (one column, its icons).
void expectWholeLegend(QCustomPlot* plot, const std::vector<ui::PlotTrace>& traces) {
    ASSERT_NE(plot, nullptr);
    const QRect inside = plot->axisRect()->rect();
    ASSERT_TRUE(plot->legend->visible());
    EXPECT_TRUE(inside.contains(plot->legend->outerRect())) << plot->legend->outerRect().height();
    std::vector<QRect> rects;
    for (int i = 0; i < plot->legend->itemCount(); ++i) {
        auto* entry = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i));
        if (!entry) continue;
        ASSERT_LT(rects.size(), traces.size());
        const std::string& name = traces[rects.size()].name;
        EXPECT_EQ(entry->plottable()->name().toStdString(), name);
        const QRect r = entry->outerRect();
        EXPECT_TRUE(inside.contains(r)) << name;
        const QFontMetrics metrics(entry->font());
        const QRect text = metrics.boundingRect(entry->plottable()->name());
        EXPECT_GE(r.width(), plot->legend->iconSize().width() + plot->legend->iconTextPadding() + text.width()) << name;
        EXPECT_GE(r.height(), metrics.height()) << name;
        for (const QRect& before : rects) EXPECT_FALSE(before.intersects(r)) << name;
        if (!rects.empty()) {
            EXPECT_TRUE(r.top() > rects.back().top() || r.left() > rects.back().left()) << name;
        }
        rects.push_back(r);
    }
    EXPECT_EQ(rects.size(), traces.size());
    if (traces.size() <= 4) {
        EXPECT_EQ(plot->legend->columnCount(), 1);
        EXPECT_EQ(plot->legend->iconSize(), QCustomPlot().legend->iconSize());
        EXPECT_EQ(plot->legend->font(), QCustomPlot().legend->font());
    }
}

// The scope's plot keeps its layout size at every window size (the window gives more room to its
// lists).
QSize scopePlotSize() {
    for (const ui::ControlTemplate& c : layout::scope::dialogTemplate().controls)
        if (c.id == layout::scope::kTracePlot) {
            const ui::DialogUnits units = ui::dialogUnitsFor(layout::scope::dialogTemplate().font);
            return {units.toPixelsX(c.w), units.toPixelsY(c.h)};
        }
    return {};
}

void showTraces(ShownPlot& s, const std::vector<ui::PlotTrace>& traces) {
    s.plot().setPlotTraces(traces);
    showView(s.plot(), 0, 100, 0, 10);
    s.plot().setPlotLegend(true);
    s.picture();
}

TEST(PlotWidget, EveryLegendEntryLiesInsideThePlotWhateverTheNumberOfTraces) {
    // The scope's plot, and a smaller one. 112 traces are every quantity of every axis of a full rack.
    const QSize scope = scopePlotSize(), small(360, 220);
    ASSERT_FALSE(scope.isEmpty());
    struct Case {
        int traces;
        QSize size;
    };
    for (const Case c : {Case{1, scope}, Case{4, scope}, Case{12, scope}, Case{28, scope}, Case{112, scope},
                         Case{1, small}, Case{4, small}, Case{12, small}, Case{28, small}}) {
        SCOPED_TRACE(std::to_string(c.traces) + " traces on " + std::to_string(c.size.width()) + " x " +
                     std::to_string(c.size.height()));
        ShownPlot s(c.size);
        const std::vector<ui::PlotTrace> traces = scopeTraces(c.traces);
        showTraces(s, traces);
        ASSERT_EQ(s.canvas()->size(), c.size);
        expectWholeLegend(s.canvas(), traces);
    }
}

TEST(PlotWidget, TheLegendFitsAgainWhenThePlotOrItsTracesChange) {
    ShownPlot s(scopePlotSize());
    const std::vector<ui::PlotTrace> many = scopeTraces(28), few = scopeTraces(4);
    showTraces(s, many);
    expectWholeLegend(s.canvas(), many);
    // Smaller, and back.
    s.widget->resize(360, 220);
    s.picture();
    expectWholeLegend(s.canvas(), many);
    s.widget->resize(scopePlotSize());
    s.picture();
    expectWholeLegend(s.canvas(), many);
    // Fewer traces, made while the legend was set for many: the library's legend again.
    showTraces(s, few);
    expectWholeLegend(s.canvas(), few);
}

TEST(PlotWidget, ASavedViewShowsTheWholeLegend) {
    ShownPlot s(QSize(558, 309));  // the scope's plot
    const std::vector<ui::PlotTrace> traces = scopeTraces(28);
    s.plot().setPlotTraces(traces);
    showView(s.plot(), 0, 100, 0, 10);
    s.plot().setPlotLegend(true);
    s.picture();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("view.png");
    ASSERT_TRUE(s.widget->savePng(png));
    const QImage img(png);
    ASSERT_EQ(img.size(), s.canvas()->size());
    // The legend's frame is whole in the picture: its bottom edge lies above the plot's bottom
    // axis, and is drawn.
    const QRect legend = s.canvas()->legend->outerRect();
    const QRect inside = s.canvas()->axisRect()->rect();
    ASSERT_TRUE(inside.contains(legend));
    int frame = 0;
    for (int y = legend.bottom() - 1; y <= legend.bottom() + 1; ++y)
        if (img.pixelColor(legend.center().x(), y) == QColor(Qt::black)) ++frame;
    EXPECT_GT(frame, 0);
    // The SVG names every trace, as vectors of the same layout.
    const QString svg = dir.filePath("view.svg");
    ASSERT_TRUE(s.widget->saveSvg(svg));
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    std::vector<std::string> texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString());
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const ui::PlotTrace& t : traces)
        EXPECT_NE(std::find(texts.begin(), texts.end(), t.name), texts.end()) << t.name;
    EXPECT_EQ(s.canvas()->legend->outerRect(), legend);
}

// The library's own colours, on which the light palette's plot is drawn: the colours of a plot
// made and left alone.
TEST(PlotColors, OnTheLightPaletteAreTheLibrarysOwn) {
    const QPalette before = QApplication::palette();
    ASSERT_TRUE(setPalette("light"));
    const PlotColors c = plotColors(QApplication::palette());
    QCustomPlot plain;
    EXPECT_EQ(c.background, QColor(Qt::white));  // the library's background (it gives no way to read it)
    EXPECT_EQ(c.foreground, plain.xAxis->basePen().color());
    EXPECT_EQ(c.foreground, plain.xAxis->tickLabelColor());
    EXPECT_EQ(c.foreground, plain.legend->borderPen().color());
    EXPECT_EQ(c.foreground, plain.legend->textColor());
    EXPECT_EQ(c.background, plain.legend->brush().color());
    EXPECT_EQ(c.grid, plain.xAxis->grid()->pen().color());
    EXPECT_EQ(c.grid, plain.xAxis->grid()->zeroLinePen().color());
    EXPECT_EQ(c.subGrid, plain.xAxis->grid()->subGridPen().color());
    EXPECT_EQ(c.cursor, QColor(Qt::darkGray));
    EXPECT_EQ(c.traces[0], kFirstTrace);
    EXPECT_EQ(c.traces[1], kSecondTrace);
    EXPECT_EQ(c.traces[2], kThirdTrace);
    EXPECT_EQ(c.traces[5], QColor(140, 86, 75));
    QApplication::setPalette(before);
}

// The plan's two traces and two axes' four each: ten traces, ten colours, on either palette.
TEST(PlotColors, TenTracesHaveTenColours) {
    const QPalette before = QApplication::palette();
    for (const char* palette : {"light", "dark"}) {
        SCOPED_TRACE(palette);
        ASSERT_TRUE(setPalette(palette));
        const PlotColors c = plotColors(QApplication::palette());
        ASSERT_GE(c.traces.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            for (std::size_t j = i + 1; j < 10; ++j) EXPECT_NE(c.traces[i], c.traces[j]) << i << ' ' << j;
    }
    QApplication::setPalette(before);
}

TEST(PlotColors, OnTheDarkPaletteEveryTraceStandsOutAndKeepsItsHue) {
    const QPalette before = QApplication::palette();
    ASSERT_TRUE(setPalette("light"));
    const PlotColors light = plotColors(QApplication::palette());
    ASSERT_TRUE(setPalette("dark"));
    const PlotColors dark = plotColors(QApplication::palette());
    const QColor base = QApplication::palette().color(QPalette::Base), text = QApplication::palette().color(QPalette::Text);
    QApplication::setPalette(before);

    EXPECT_EQ(dark.background, base);
    EXPECT_EQ(dark.foreground, text);
    EXPECT_LT(dark.background.lightness(), 64);
    EXPECT_GT(dark.foreground.lightness(), 192);
    for (std::size_t i = 0; i < dark.traces.size(); ++i) {
        SCOPED_TRACE("trace colour " + std::to_string(i));
        const QColor& d = dark.traces[i];
        const QColor& l = light.traces[i];
        EXPECT_GE(contrastRatio(d, dark.background), 3.0);
        // Its own colour, or a lighter shade of it.
        if (d != l) {
            EXPECT_GT(d.lightness(), l.lightness());
            EXPECT_NEAR(d.hslHueF(), l.hslHueF(), 0.01);
            EXPECT_NEAR(d.hslSaturationF(), l.hslSaturationF(), 0.02);
        }
        // Apart from the others, the grid and the cursors.
        for (std::size_t k = 0; k < i; ++k) EXPECT_NE(d, dark.traces[k]);
        EXPECT_NE(d, dark.grid);
        EXPECT_NE(d, dark.cursor);
    }
    // The one too dark on it, the brown, is lightened; those that stand out keep their colour.
    EXPECT_NE(dark.traces[5], light.traces[5]);
    EXPECT_EQ(dark.traces[1], light.traces[1]);
    // The grid and the cursors stand out of the background as on the light palette, not more.
    EXPECT_GT(contrastRatio(dark.grid, dark.background), 1.3);
    EXPECT_LT(contrastRatio(dark.grid, dark.background), contrastRatio(dark.cursor, dark.background));
}

// Flat traces, one in each colour, one above the other; the legend on and a cursor placed.
void showATraceOfEachColour(ShownPlot& s) {
    std::vector<ui::PlotTrace> traces;
    const int n = static_cast<int>(PlotColors{}.traces.size());
    for (int i = 0; i < n; ++i) {
        std::vector<ui::PlotPoint> pts;
        for (int k = 0; k <= 1000; ++k) pts.push_back({k / 10.0, (i + 0.5) * 100.0 / n});
        traces.push_back({"trace " + std::to_string(i), std::make_shared<ui::PointSeries>(std::move(pts)), false});
    }
    s.plot().setPlotTraces(traces);
    showView(s.plot(), 0, 100, 0, 100);
    s.plot().setPlotLegend(true);
    s.plot().setPlotCursors({50.0, std::nullopt});
}

// The pixels of `r` within `by` of colour `c` in each of red, green and blue.
int pixelsOf(const QImage& img, const QRect& r, const QColor& c, int by = 0) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) <= by && std::abs(p.green() - c.green()) <= by &&
                 std::abs(p.blue() - c.blue()) <= by;
        }
    return n;
}

TEST(PlotWidget, DrawsInThePalettesColoursAndAgainWhenThePaletteChanges) {
    const QPalette before = QApplication::palette();
    ASSERT_TRUE(setPalette("light"));
    ShownPlot s;
    showATraceOfEachColour(s);
    const QImage light = s.picture();
    const QRect inside = s.canvas()->axisRect()->rect(), legend = s.canvas()->legend->outerRect();
    ASSERT_EQ(light.pixelColor(1, 1), QColor(Qt::white));

    // While the plot is shown: drawn again, every part in the dark palette's colours.
    ASSERT_TRUE(setPalette("dark"));
    const PlotColors c = plotColors(QApplication::palette());
    const QImage dark = s.picture();
    EXPECT_EQ(dark.pixelColor(1, 1), c.background);
    EXPECT_EQ(dark.pixelColor(inside.center().x() - 20, inside.top() + 3), c.background);  // between the traces
    EXPECT_EQ(dark.pixelColor(legend.left() + 2, legend.bottom() - 2), c.background);
    EXPECT_EQ(pixelsOf(dark, dark.rect(), QColor(Qt::white)), 0);  // no white left anywhere
    EXPECT_EQ(pixelsOf(dark, dark.rect(), QColor(Qt::black)), 0);
    // The axes' lines and the legend's frame and text in the palette's text colour.
    const Extent first = extentOf(dark, c.traces[0]);
    ASSERT_TRUE(first.any());
    EXPECT_EQ(dark.pixelColor(first.left - 1, inside.center().y()), c.foreground);  // under the first column
    EXPECT_EQ(dark.pixelColor(legend.center().x(), legend.top()), c.foreground);
    EXPECT_GT(pixelsOf(dark, legend.adjusted(1, 1, -1, -1), c.foreground, 40), 100);
    // The grid and the cursor.
    EXPECT_GT(pixelsOf(dark, inside, c.grid), 50);
    const int cursorX = static_cast<int>(std::lround(s.canvas()->xAxis->coordToPixel(50)));
    EXPECT_GT(pixelsOf(dark, QRect(cursorX - 1, inside.top(), 3, inside.height()), c.cursor), inside.height() / 4);
    // Every trace in its colour for the dark palette, clearly apart from the background.
    for (std::size_t i = 0; i < c.traces.size(); ++i) {
        SCOPED_TRACE("trace " + std::to_string(i));
        const Extent e = extentOf(dark, c.traces[i]);
        ASSERT_TRUE(e.any());
        EXPECT_GT(e.right - e.left, inside.width() / 2);
        EXPECT_GE(contrastRatio(c.traces[i], c.background), 3.0);
    }
    // A saved view is the one on the screen.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(s.widget->savePng(dir.filePath("dark.png")));
    const QImage saved(dir.filePath("dark.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixelColor(1, 1), c.background);
    EXPECT_TRUE(extentOf(saved, c.traces[5]).any());
    ASSERT_TRUE(s.widget->saveSvg(dir.filePath("dark.svg")));
    QFile svg(dir.filePath("dark.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString vectors = QString::fromUtf8(svg.readAll()).toLower();
    EXPECT_TRUE(vectors.contains(c.background.name())) << c.background.name().toStdString();
    EXPECT_TRUE(vectors.contains(c.foreground.name()));
    EXPECT_TRUE(vectors.contains(c.traces[5].name()));
    EXPECT_FALSE(vectors.contains(QLatin1String("#ffffff")));

    // And back: the very picture of the light palette again.
    ASSERT_TRUE(setPalette("light"));
    const QImage again = s.picture();
    EXPECT_EQ(again, light);
    QApplication::setPalette(before);
}

} // namespace
} // namespace tarvo::qt::test
