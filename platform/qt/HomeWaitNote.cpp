/*
 * Lays out a message, a running count of seconds and a Stop button, and funnels the button, Esc
 * and the close box into stop(), which runs the call's callback at most once. The seconds come
 * from an elapsed clock that a repeating timer reads. Timer and input are served only while an
 * event loop runs, which waitPainting() provides for the length of a pause.
 */
#include "platform/qt/HomeWaitNote.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::qt {

namespace {
constexpr int kTickMs = 250;
} // namespace

HomeWaitNote::HomeWaitNote(const ui::BlockingCall& call, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      onStop_(call.stop) {
    setWindowTitle(QString::fromStdString(call.caption));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    text_ = new QLabel(QString::fromStdString(call.text), this);
    text_->setTextFormat(Qt::PlainText);
    elapsed_ = new QLabel(this);
    elapsed_->setTextFormat(Qt::PlainText);
    // Room for three-digit seconds, so that the note does not grow as they pass.
    elapsed_->setMinimumWidth(elapsed_->fontMetrics().horizontalAdvance(tr("Elapsed: %1 s").arg(888)));
    stop_ = new QPushButton(tr("Stop"), this);
    stop_->setDefault(true);
    stop_->setEnabled(static_cast<bool>(onStop_));
    connect(stop_, &QPushButton::clicked, this, [this] { stop(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text_);
    column->addWidget(elapsed_);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    showElapsed(0);
    clock_.start();
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] { showElapsed(clock_.elapsed()); });
    tick_.start();
    stop_->setFocus();
}

void HomeWaitNote::stop() {
    // The flag is set before the callback runs, so a second click or Esc handled during the
    // callback returns here. Without a callback the button never leaves its disabled state and
    // this does nothing.
    if (stopped_ || !onStop_) return;
    stopped_ = true;
    stop_->setEnabled(false);
    stop_->setText(tr("Stopping..."));
    onStop_();
}

void HomeWaitNote::reject() { stop(); }  // Esc and the close box stop; the call's end closes

QString HomeWaitNote::text() const { return text_->text(); }

QString HomeWaitNote::elapsedText() const { return elapsed_->text(); }

void HomeWaitNote::showElapsed(qint64 ms) {
    // Whole seconds, rounded down: 1999 ms still shows 1.
    elapsed_->setText(tr("Elapsed: %1 s").arg(ms / 1000));
}

void HomeWaitNote::waitPainting(int ms) {
    QEventLoop loop;
    QTimer done;
    done.setSingleShot(true);
    // Qt's default coarse timer may be off by about five percent, which would stretch or shorten
    // the pause.
    done.setTimerType(Qt::PreciseTimer);
    QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
    done.start(ms);
    loop.exec();
}

} // namespace tarvo::qt
