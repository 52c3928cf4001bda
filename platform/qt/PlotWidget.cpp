#include "platform/qt/PlotWidget.h"

#include "platform/qt/PlotCanvas.h"

#include "platform/ui/Dialog.h"

#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tarvo::qt {

PlotWidget::PlotWidget(ui::Control& control, QWidget* parent) : QWidget(parent), control_(control) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plot_ = new PlotCanvas(this);
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot_, &QWidget::customContextMenuRequested, this, &PlotWidget::contextMenu);
    plot_->installEventFilter(this);
    layout->addWidget(plot_);
}

void PlotWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    showState();
}

void PlotWidget::showState() {
    if (control_.plot().revision == drawn_ && plot_->size() == plot_->drawnSize()) return;
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &PlotWidget::drawNow, Qt::QueuedConnection);
}

void PlotWidget::drawNow() {
    if (!pending_) return;
    pending_ = false;
    drawn_ = control_.plot().revision;
    plot_->draw(control_.plot());
}

void PlotWidget::drawBeforePaint() {
    // Painted before the event loop has run (a picture of the window taken now): the buffers are
    // drawn first, so that the library's widget shows the state now.
    if (!pending_) return;
    pending_ = false;
    drawn_ = control_.plot().revision;
    plot_->draw(control_.plot(), QCustomPlot::rpQueuedRefresh);
}

bool PlotWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched != plot_) return QWidget::eventFilter(watched, e);
    ui::Dialog& d = control_.dialog();
    const ui::PlotView v = control_.plot().view;
    switch (e->type()) {
    case QEvent::Paint: drawBeforePaint(); return false;
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        const double steps = w->angleDelta().y() / 120.0;
        const double f = std::pow(0.85, steps);
        ui::PlotView n = v;
        if (w->modifiers() & Qt::ControlModifier) {
            const double at = plot_->yAxis->pixelToCoord(w->position().y());
            n.y = {at - (at - v.y.from) * f, at + (v.y.to - at) * f};
            n.autoY = false;
        } else {
            const double at = plot_->xAxis->pixelToCoord(w->position().x());
            n.x = {at - (at - v.x.from) * f, at + (v.x.to - at) * f};
        }
        d.movePlotView(control_.id(), n);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return false;
        pressAt_ = m->position().toPoint();
        pressView_ = v;
        dragging_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton)) return false;
        const QPoint delta = m->position().toPoint() - pressAt_;
        if (!dragging_ && delta.manhattanLength() < 4) return true;
        dragging_ = true;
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
    pending_ = true;
    drawNow();
    return plot_->savePng(path, plot_->width(), plot_->height());
}

bool PlotWidget::saveSvg(const QString& path) {
    pending_ = true;
    drawNow();
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(plot_->size());
    svg.setViewBox(QRect(QPoint(0, 0), plot_->size()));
    QCPPainter painter;
    if (!painter.begin(&svg)) return false;
    plot_->toPainter(&painter, plot_->width(), plot_->height());
    return painter.end();
}

} // namespace tarvo::qt
