// The baseline of the start-up and idle benchmark: a bare Qt Widgets program that shows one
// dialog and runs as many window timers, at the same periods, as tarvo does when idle.
#include "platform/qt/BenchHooks.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarvo::qt::bench::installHooks();

    QDialog dialog;
    dialog.setWindowTitle("Bare");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A bare Qt dialog"));
    auto* ok = new QPushButton("OK");
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(466, 306);

    // Main window 999 ms; Configuration 50 ms; Basic Operation 49 and 50 ms; Advanced Feature 50
    // ms.
    long ticks = 0;
    for (int period : {999, 50, 49, 50, 50}) {
        auto* t = new QTimer(&dialog);
        t->setTimerType(Qt::PreciseTimer);
        QObject::connect(t, &QTimer::timeout, &dialog, [&ticks] { ++ticks; });
        t->start(period);
    }
    dialog.show();
    return app.exec();
}
