#pragma once
// The note that stands over a dialog while a library call blocks the program (the two-axis home
// search): what runs, the seconds it has taken, and a Stop button (Esc and the close box do the
// same). It is application-modal, so that no other window of the program takes input meanwhile.
#include "platform/ui/Host.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tarvo::qt {

class HomeWaitNote final : public QDialog {
    Q_OBJECT
public:
    HomeWaitNote(const ui::BlockingCall& call, QWidget* parent);

    // Runs the call's stop once; the button then says that the stop is under way.
    void stop();
    bool stopped() const { return stopped_; }
    QPushButton* stopButton() const { return stop_; }
    QString text() const;
    QString elapsedText() const;
    // Shows this many milliseconds as the elapsed time (the note's own timer does it every 250 ms).
    void showElapsed(qint64 ms);

    // The wait of a pause inside the call: every window paints and answers the window manager,
    // while the modal note keeps input away from the program's windows.
    static void waitPainting(int ms);

public Q_SLOTS:
    void reject() override;

private:
    std::function<void()> onStop_;
    bool stopped_ = false;
    QLabel* text_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QPushButton* stop_ = nullptr;
    QElapsedTimer clock_;
    QTimer tick_;
};

} // namespace tarvo::qt
