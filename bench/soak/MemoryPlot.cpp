/*
 * Draws a curve of byte counts with QCustomPlot and saves it as a PNG, creating a QApplication
 * first if the process has none. The points go into one graph with y converted to KiB, and the
 * axes are fitted to the data and then widened before saving.
 */
#include "bench/soak/MemoryPlot.h"

#include <QApplication>
#include <memory>
#include <qcustomplot.h>

namespace tarvo::bench {

bool plotPng(const std::string& path, const std::vector<Point>& points, const std::string& xLabel,
             const std::string& yLabel) {
    // Declared before the plot so that it is destroyed after it: a widget needs a living
    // application object.
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps references to argc and argv.
        static int argc = 1;
        static char name[] = "soak_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCustomPlot plot;
    QCPGraph* g = plot.addGraph();
    QVector<double> x, y;
    x.reserve(static_cast<qsizetype>(points.size()));
    y.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) {
        x.push_back(p.x);
        y.push_back(p.y / 1024);  // KiB
    }
    // The last argument says the data is already sorted, so points must arrive in ascending x.
    g->setData(x, y, true);
    g->setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 2));
    plot.xAxis->setLabel(QString::fromStdString(xLabel));
    plot.yAxis->setLabel(QString::fromStdString(yLabel) + " (KiB)");
    plot.xAxis->setNumberFormat("gb");
    plot.yAxis->setNumberFormat("f");
    plot.yAxis->setNumberPrecision(0);
    plot.rescaleAxes();
    // A flat curve still gets a readable range: at least 1 MiB, from 0 at the lowest.
    const QCPRange r = plot.yAxis->range();
    // Data from 40000 to 60000 KiB gets a pad of 2000, hence 38000 to 62000.
    const double pad = std::max(1024.0, r.size() * 0.1);
    plot.yAxis->setRange(std::max(0.0, r.lower - pad), r.upper + pad);
    if (plot.xAxis->range().upper < 1) plot.xAxis->setRange(0, 1);
    return plot.savePng(QString::fromStdString(path), 900, 480);
}

} // namespace tarvo::bench
