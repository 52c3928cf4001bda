// The plotting libraries side by side: 28 traces of 10 s at 1 kHz (280,000 points) in a rolling
// view, redrawn offscreen into an image of the scope's size, one frame per 1/30 s of data. Prints
// the thread CPU time per frame (mean, 95th percentile, worst) and the share of one core at 30
// frames a second, for QCustomPlot (Qt 6 build) and Qt Charts.
// Usage: plot_bench [--frames N] [--width W] [--height H] [--only qcustomplot|qtcharts]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kTraces = 28;
constexpr int kSamples = 10'000;  // 10 s at 1 kHz
constexpr double kFrameMs = 1000.0 / 30;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A trace's value at time t (ms): moves of different lengths and speeds, like a rack at work.
// Tabled, so that the frames measure the plot and not the sine.
double value(int trace, double t) {
    static const std::vector<double> table = [] {
        std::vector<double> v(static_cast<std::size_t>(kTraces) * kSamples);
        for (int i = 0; i < kTraces; ++i)
            for (int k = 0; k < kSamples; ++k) {
                const double f = 0.2 + 0.05 * i;
                v[static_cast<std::size_t>(i) * kSamples + k] =
                    1000.0 * (i + 1) * std::sin(2 * M_PI * f * k / 1000) + 37.0 * std::sin(k / 7.0 + i);
            }
        return v;
    }();
    const auto k = static_cast<std::size_t>(static_cast<long long>(t) % kSamples);
    return table[static_cast<std::size_t>(trace) * kSamples + k];
}

struct Result {
    double mean = 0, p95 = 0, worst = 0;
};

Result summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Result r;
    for (double m : ms) r.mean += m;
    r.mean /= static_cast<double>(ms.size());
    r.p95 = ms[static_cast<std::size_t>(0.95 * static_cast<double>(ms.size() - 1))];
    r.worst = ms.back();
    return r;
}

// Runs `frames` frames: each appends the samples of one frame to every trace, drops those older
// than 10 s, sets the time axis to the last 10 s and draws the whole view into `image`.
template <class Advance, class Draw>
std::vector<double> run(int frames, Advance advance, Draw draw) {
    std::vector<double> ms;
    double t = kSamples;  // the first 10 s are already there
    for (int f = -10; f < frames; ++f) {  // ten frames of warm-up
        const double c0 = threadCpuMs();
        const double t1 = t + kFrameMs;
        advance(t, t1);
        draw();
        t = t1;
        if (f >= 0) ms.push_back(threadCpuMs() - c0);
    }
    return ms;
}

std::vector<double> benchQCustomPlot(int frames, QImage& image, bool antialiased) {
    QCustomPlot plot;
    plot.resize(image.size());
    if (!antialiased) plot.setNotAntialiasedElements(QCP::aeAll);
    plot.legend->setVisible(true);
    for (int i = 0; i < kTraces; ++i) {
        QCPGraph* g = plot.addGraph();
        g->setName(QString("trace %1").arg(i + 1));
        g->setPen(QPen(QColor::fromHsv((i * 360 / kTraces) % 360, 220, 200)));
        QVector<double> x(kSamples), y(kSamples);
        for (int k = 0; k < kSamples; ++k) {
            x[k] = k;
            y[k] = value(i, k);
        }
        g->setData(x, y, true);
    }
    plot.yAxis->setRange(-30000, 30000);
    double last = kSamples - 1;
    return run(
        frames,
        [&](double, double t1) {
            for (int i = 0; i < kTraces; ++i) {
                QCPGraph* g = plot.graph(i);
                for (double k = last + 1; k <= t1; k += 1) g->addData(k, value(i, k));
                g->data()->removeBefore(t1 - kSamples);
            }
            last = std::floor(t1);
            plot.xAxis->setRange(t1 - kSamples, t1);
        },
        [&] {
            QCPPainter painter(&image);
            plot.toPainter(&painter, image.width(), image.height());
        });
}

std::vector<double> benchQtCharts(int frames, QImage& image) {
    QChart chart;
    chart.legend()->setVisible(true);
    auto* ax = new QValueAxis;
    auto* ay = new QValueAxis;
    chart.addAxis(ax, Qt::AlignBottom);
    chart.addAxis(ay, Qt::AlignLeft);
    ay->setRange(-30000, 30000);
    std::vector<QLineSeries*> series;
    std::vector<QList<QPointF>> points(kTraces);
    for (int i = 0; i < kTraces; ++i) {
        auto* s = new QLineSeries;
        s->setName(QString("trace %1").arg(i + 1));
        s->setPen(QPen(QColor::fromHsv((i * 360 / kTraces) % 360, 220, 200)));
        for (int k = 0; k < kSamples; ++k) points[i].append(QPointF(k, value(i, k)));
        s->replace(points[i]);
        chart.addSeries(s);
        s->attachAxis(ax);
        s->attachAxis(ay);
        series.push_back(s);
    }
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(0, 0, image.width(), image.height());
    double last = kSamples - 1;
    auto result = run(
        frames,
        [&](double, double t1) {
            for (int i = 0; i < kTraces; ++i) {
                QList<QPointF>& p = points[i];
                for (double k = last + 1; k <= t1; k += 1) p.append(QPointF(k, value(i, k)));
                const auto old = std::find_if(p.begin(), p.end(), [&](const QPointF& q) { return q.x() >= t1 - kSamples; });
                p.erase(p.begin(), old);
                series[i]->replace(p);
            }
            last = std::floor(t1);
            ax->setRange(t1 - kSamples, t1);
        },
        [&] {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            scene.render(&painter, QRectF(0, 0, image.width(), image.height()), chart.geometry());
        });
    scene.removeItem(&chart);
    return result;
}

void print(const char* name, const std::vector<double>& ms) {
    const Result r = summarise(ms);
    std::printf("%-26s %10.2f %10.2f %10.2f %12.1f\n", name, r.mean, r.p95, r.worst, r.mean * 30 / 10);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 150, width = 1200, height = 700;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--width") width = std::max(100, std::atoi(argv[i + 1]));
        else if (a == "--height") height = std::max(100, std::atoi(argv[i + 1]));
        else if (a == "--only") only = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: plot_bench [--frames N] [--width W] [--height H] [--only qcustomplot|qtcharts]\n");
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    std::printf("%d traces x %d samples, %d x %d, %d frames\n", kTraces, kSamples, width, height, frames);
    std::printf("%-26s %10s %10s %10s %12s\n", "", "mean ms", "p95 ms", "worst ms", "% core @30");
    if (only.empty() || only == "qcustomplot") {
        print("QCustomPlot, antialiased", benchQCustomPlot(frames, image, true));
        print("QCustomPlot, aliased", benchQCustomPlot(frames, image, false));
    }
    // A frame of Qt Charts takes about half a second: a tenth of the frames tells as much.
    if (only.empty() || only == "qtcharts") print("Qt Charts", benchQtCharts(std::max(5, frames / 10), image));
    return 0;
}
