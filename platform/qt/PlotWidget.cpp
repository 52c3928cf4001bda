/*
 * Shows a plot control in a QCustomPlot and turns mouse input into calls on the control's dialog.
 * The state to draw belongs to the control: showState() compares its revision and the axis width
 * with those last drawn, and rebuild() makes the traces and cursors anew from it. Wheel and drag
 * do not set the axes here but pass a new view to movePlotView(), so a change becomes visible
 * through the next rebuild. The context menu places the second cursor or exports the plot.
 */
#include "platform/qt/PlotWidget.h"

#include "platform/ui/Dialog.h"

#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>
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

#include <cmath>

namespace tarvo::qt {

namespace {
// rebuild() indexes this modulo 8, so a change in the number of colours has to be made there as
// well. A ninth trace gets the first colour again.
const QColor kColors[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44), QColor(214, 39, 40),
                          QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127)};
}

PlotWidget::PlotWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plot_ = new QCustomPlot(this);
    plot_->setNotAntialiasedElements(QCP::aeAll);  // a third cheaper, and plain enough
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot_, &QWidget::customContextMenuRequested, this, &PlotWidget::contextMenu);
    // The plot covers the whole widget and receives the mouse itself, so its events are caught
    // before it handles them.
    plot_->installEventFilter(this);
    layout->addWidget(plot_);
}

void PlotWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    showState();
}

void PlotWidget::showState() {
    // The width counts besides the revision because traces are reduced to one column per pixel of
    // it.
    if (control_.plot().revision == drawn_ && plot_->axisRect()->width() == drawnWidth_) return;
    rebuild();
}

void PlotWidget::rebuild() {
    const ui::PlotState& s = control_.plot();
    drawn_ = s.revision;
    // QCustomPlot owns its plottables and items, so clearing deletes them and the ones created
    // below need no delete here.
    plot_->clearPlottables();
    plot_->clearItems();
    plot_->xAxis->setLabel(QString::fromStdString(s.xLabel));
    plot_->yAxis->setLabel(QString::fromStdString(s.yLabel));
    plot_->xAxis->setRange(s.view.x.from, s.view.x.to);
    plot_->yAxis->setRange(s.view.y.from, s.view.y.to);
    plot_->replot(QCustomPlot::rpImmediateRefresh);  // lays out the axis rect for its width
    drawnWidth_ = plot_->axisRect()->width();
    if (s.xy) {
        // A path is drawn at one scale on both axes, so that a circle is round: the range that
        // has fewer units a pixel is widened about its middle.
        const double w = std::max(1, plot_->axisRect()->width()), h = std::max(1, plot_->axisRect()->height());
        // Example: x from 0 to 100 on 200 pixels is 0.5 units a pixel, y from 0 to 100 on 100
        // pixels is 1. The x axis is widened to 1 * 200 units about 50, so it runs from -50 to
        // 150.
        const double perX = (s.view.x.to - s.view.x.from) / w, perY = (s.view.y.to - s.view.y.from) / h;
        if (perX > 0 && perY > 0) {
            QCPAxis* narrow = perX < perY ? plot_->xAxis : plot_->yAxis;
            const double pixels = perX < perY ? w : h;
            narrow->setRange(narrow->range().center(), std::max(perX, perY) * pixels, Qt::AlignCenter);
        }
    }
    const int columns = std::max(1, drawnWidth_);
    std::vector<ui::PlotColumn> cols;
    std::vector<ui::PlotPoint> pts;
    int i = 0;
    for (const ui::PlotTrace& t : s.traces) {
        QPen pen(kColors[i++ % 8]);
        if (t.dashed) pen.setStyle(Qt::DashLine);
        if (s.xy) {
            // A curve joins its points in the order given, so a path may turn back in x; a graph
            // would sort them by x.
            auto* curve = new QCPCurve(plot_->xAxis, plot_->yAxis);
            curve->setName(QString::fromStdString(t.name));
            curve->setPen(pen);
            QVector<double> xs, ys;
            for (std::size_t k = 0; k < t.series->size(); ++k) {
                xs.push_back(t.series->point(k).x);
                ys.push_back(t.series->point(k).y);
            }
            curve->setData(xs, ys);
            continue;
        }
        auto* graph = plot_->addGraph();
        graph->setName(QString::fromStdString(t.name));
        graph->setPen(pen);
        graph->setAdaptiveSampling(false);  // handed a few points per column already
        t.series->columns(s.view.x.from, s.view.x.to, columns, cols);
        QVector<double> keys, values;
        const double per = (s.view.x.to - s.view.x.from) / columns;
        for (int c = 0; c < columns; ++c) {
            const ui::PlotColumn& col = cols[static_cast<std::size_t>(c)];
            if (col.empty) continue;
            // The middle of the column: 0 to 100 on 200 columns puts column 0 at 0.25 and column 1
            // at 0.75.
            const double x = s.view.x.from + (c + 0.5) * per;
            // Four points at one x make a vertical stroke between min and max, joined to the
            // neighbouring columns at first and last. A peak narrower than a pixel therefore stays
            // visible.
            for (double y : {col.first, col.min, col.max, col.last}) {
                keys.push_back(x);
                values.push_back(y);
            }
        }
        // The last argument says that the keys are sorted already, which spares a sort; x grows
        // with the column.
        graph->setData(keys, values, true);
    }
    for (const auto& c : s.cursors) {
        if (!c) continue;
        auto* line = new QCPItemStraightLine(plot_);
        // Two points with equal x and different y make the endless line vertical.
        line->point1->setCoords(*c, 0);
        line->point2->setCoords(*c, 1);
        line->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    }
    plot_->legend->setVisible(s.legend && !s.traces.empty());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

bool PlotWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched != plot_) return QWidget::eventFilter(watched, e);
    ui::Dialog& d = control_.dialog();
    const ui::PlotView v = control_.plot().view;
    switch (e->type()) {
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        const double steps = w->angleDelta().y() / 120.0;
        // A wheel notch is 120 units, so one notch forward gives 0.85 and narrows the range to 85
        // percent; one back widens it by the same factor.
        const double f = std::pow(0.85, steps);
        ui::PlotView n = v;
        if (w->modifiers() & Qt::ControlModifier) {
            const double at = plot_->yAxis->pixelToCoord(w->position().y());
            n.y = {at - (at - v.y.from) * f, at + (v.y.to - at) * f};
            n.autoY = false;
        } else {
            const double at = plot_->xAxis->pixelToCoord(w->position().x());
            // Both distances from the value under the pointer are scaled, so that value stays in
            // place: 0 to 100 with the pointer at 20 becomes 3 to 88 after one notch forward.
            n.x = {at - (at - v.x.from) * f, at + (v.x.to - at) * f};
        }
        d.movePlotView(control_.id(), n);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return false;
        pressAt_ = m->position().toPoint();
        // Moves are measured from the press and applied to the view of that moment, so rounding
        // does not add up over a long drag.
        pressView_ = v;
        dragging_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton)) return false;
        const QPoint delta = m->position().toPoint() - pressAt_;
        // Less than 4 pixels of movement still counts as a click, so an unsteady hand can place a
        // cursor.
        if (!dragging_ && delta.manhattanLength() < 4) return true;
        dragging_ = true;
        // The difference is taken against the movement, so that the content follows the pointer:
        // 10 pixels to the right at 0.5 units a pixel give -5, and the view shifts to lower x.
        const double dx = plot_->xAxis->pixelToCoord(0) - plot_->xAxis->pixelToCoord(delta.x());
        const double dy = plot_->yAxis->pixelToCoord(0) - plot_->yAxis->pixelToCoord(delta.y());
        ui::PlotView n = pressView_;
        n.x = {pressView_.x.from + dx, pressView_.x.to + dx};
        if (!control_.plot().xy && delta.y() != 0) n.autoY = false;
        n.y = {pressView_.y.from + dy, pressView_.y.to + dy};
        d.movePlotView(control_.id(), n);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A release without a drag is a click and sets the first cursor, index 0, at a whole x
        // value.
        if (m->button() == Qt::LeftButton && !dragging_ && !control_.plot().xy)
            d.placePlotCursor(control_.id(), 0, std::round(plot_->xAxis->pixelToCoord(m->position().x())));
        dragging_ = false;
        return true;
    }
    default: return false;
    }
}

void PlotWidget::contextMenu(const QPoint& at) {
    QMenu menu(this);
    QAction* cursor2 = control_.plot().xy ? nullptr : menu.addAction(tr("Place cursor 2 here"));
    QAction* csv = menu.addAction(tr("Save traces as CSV..."));
    QAction* png = menu.addAction(tr("Save view as PNG..."));
    menu.addAction(tr("Save view as SVG..."));  // the one left
    QAction* chosen = menu.exec(plot_->mapToGlobal(at));
    // This test must come first: on an xy plot cursor2 is null, and a dismissed menu would
    // otherwise compare equal to it.
    if (!chosen) return;
    if (chosen == cursor2) {
        control_.dialog().placePlotCursor(control_.id(), 1, std::round(plot_->xAxis->pixelToCoord(at.x())));
        return;
    }
    const char* filter = chosen == csv ? "CSV (*.csv)" : chosen == png ? "PNG (*.png)" : "SVG (*.svg)";
    const QString path = QFileDialog::getSaveFileName(this, chosen->text(), QString(), tr(filter));
    if (path.isEmpty()) return;
    if (chosen == csv) {
        const std::string text = ui::plotCsv(control_.plot(), control_.plot().view.x);
        QSaveFile f(path);  // written whole or not at all
        if (f.open(QIODevice::WriteOnly)) {
            f.write(text.data(), static_cast<qint64>(text.size()));
            f.commit();
        }
    } else if (chosen == png) {
        savePng(path);
    } else {
        saveSvg(path);
    }
}

bool PlotWidget::savePng(const QString& path) {
    // Rebuilds without asking showState(), so the export has the control's current state even if
    // the screen was not yet brought up to date.
    rebuild();
    return plot_->savePng(path, plot_->width(), plot_->height());
}

bool PlotWidget::saveSvg(const QString& path) {
    rebuild();
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(plot_->size());
    svg.setViewBox(QRect(QPoint(0, 0), plot_->size()));
    QCPPainter painter;
    if (!painter.begin(&svg)) return false;
    // Draws the plot as vector commands at its widget size, which is also the size and view box
    // set above, so the scale is 1 to 1.
    plot_->toPainter(&painter, plot_->width(), plot_->height());
    return painter.end();
}

} // namespace tarvo::qt
